#pragma once

#include "harlune_ui/state/app_model.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace harlune::ui {

// How the lines page opens its two dialogs; each completes when its dialog closed.
struct LinesDialogs {
    // With the line's row to change it, or none to add one.
    std::function<QCoro::Task<void>(QQuickItem* opener, AppModel* model, std::optional<Json> line)> line;
    std::function<QCoro::Task<void>(QQuickItem* opener, AppModel* model, QList<Json> lines)> landline;
};
// The dialogs every lines page uses unless it is given its own.
LinesDialogs& defaultLinesDialogs();

// The phone lines page: its texts for where the engine runs, what each line's row shows, and its actions.
class LinesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    Q_PROPERTY(QString headText READ headText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // Moves on every model notification, so bindings that read the model through lineView() run again.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // The page's fixed words by name.
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    explicit LinesPageModel(QObject* parent = nullptr);

    AppModel* model() const { return _model; }
    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);
    void setDialogs(LinesDialogs dialogs) { _dialogs = std::move(dialogs); }

    QString headText() const;
    QString emptyText() const;
    int revision() const { return _revision; }
    QVariantMap words() const;

    // Everything one line's row shows: logo, title, number line, which controls apply, the pill, the
    // sign-in sentence, the gateway rows and the forwarding text.
    QVariantMap lineView(const Json& row) const;
    // `revision` is only there so that a binding reads the view again when the model changed.
    Q_INVOKABLE QVariantMap lineView(const QVariantMap& row, int revision = 0) const;

    Q_INVOKABLE void addLine(QQuickItem* opener);
    Q_INVOKABLE void editLine(QQuickItem* opener, const QVariantMap& row);
    // `rows` is the page's Rows over the table "lines".
    Q_INVOKABLE void forwardLandline(QQuickItem* opener, QObject* rows);
    Q_INVOKABLE void removeLine(const QVariant& id);

    QCoro::Task<void> openLine(QQuickItem* opener, std::optional<Json> row);
    QCoro::Task<void> openLandline(QQuickItem* opener, QList<Json> rows);
    QCoro::Task<void> remove(qint64 id);

signals:
    void changed();

private:
    void fail(const QString& what, const std::exception& error) const;
    const LinesDialogs& dialogs() const;

    QPointer<AppModel> _model;
    QMetaObject::Connection _watch;
    int _revision = 0;
    std::optional<LinesDialogs> _dialogs;
};

} // namespace harlune::ui
