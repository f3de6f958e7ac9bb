#pragma once

#include "harlune_ui/ui/shared/photo_pick.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class RpcBusinessApi;

// The logo or cover tile: shows the business's picture and replaces it with a photo picked on the device,
// sent at once ("business.setPicture"). After a cover is sent the owner may have it improved by AI; the
// improved photo replaces it only when the owner uses it.
class PictureTileState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PictureTileState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The screen item the pickers and sheets open over.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY changed)
    // "logo" or "cover".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    // The picture reference the business has now; empty for none.
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY changed)
    Q_PROPERTY(QString pictureBase READ pictureBase WRITE setPictureBase NOTIFY changed)
    // What the preview shows: the picked photo (a data address), else the current picture's address.
    Q_PROPERTY(QString source READ source NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The line under the label.
    Q_PROPERTY(QString line READ line NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The icon when there is no picture.
    Q_PROPERTY(QString icon READ icon NOTIFY changed)

public:
    using Picker = std::function<QCoro::Task<QList<harlune::ui::PickedPhoto>>(QPointer<QQuickItem> context)>;
    using Asker = std::function<QCoro::Task<bool>(QPointer<QQuickItem> context)>;

    explicit PictureTileState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context; }
    void setContext(QQuickItem* context);
    const QString& label() const { return _label; }
    void setLabel(const QString& label);
    const QString& kind() const { return _kind; }
    void setKind(const QString& kind);
    const QString& current() const { return _current; }
    void setCurrent(const QString& current);
    const QString& pictureBase() const { return _pictureBase; }
    void setPictureBase(const QString& base);
    // Where photos are picked (the device's dialog over the context unless set).
    void setPicker(Picker picker) { _picker = std::move(picker); }
    // Whether the owner wants the cover improved (the improver's question sheet unless set).
    void setAsker(Asker asker) { _asker = std::move(asker); }

    QString source() const;
    bool busy() const { return _busy; }
    QString line() const;
    bool failed() const { return _status.has_value(); }
    QString icon() const;
    const std::optional<QByteArray>& picked() const { return _picked; }

    Q_INVOKABLE void tap();
    QCoro::Task<void> _tap();

signals:
    void changed();

private:
    RpcBusinessApi api() const;
    std::optional<QString> resolved() const;

    QPointer<QObject> _engine{};
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    QString _label{};
    QString _kind = QStringLiteral("logo");
    QString _current{};
    QString _pictureBase{};
    std::optional<QByteArray> _picked{};
    bool _busy = false;
    std::optional<QString> _status{};
    Picker _picker{};
    Asker _asker{};
};

} // namespace brenvik
