#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace harlune::ui {
class TextController;
}

namespace brenvik {

// The card that hands the order over without the customer's code, once the driver accepts the
// responsibility for it; an optional photo goes with it. Its sheet runs the delivery and owns busy.
class WithoutCodeHandover : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the door problem sheet.")
    Q_PROPERTY(bool accepted READ accepted WRITE setAccepted NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool photoAdded READ photoAdded NOTIFY changed)
    Q_PROPERTY(QString photoLabel READ photoLabel NOTIFY changed)
    Q_PROPERTY(bool canAddPhoto READ canAddPhoto NOTIFY changed)
    Q_PROPERTY(bool canDeliver READ canDeliver NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
public:
    using Deliver = std::function<QCoro::Task<void>(Json)>;
    using SavePhoto = std::function<QCoro::Task<void>(QByteArray)>;

    // `note` is the hand-over screen's note; `context` the view snack bars show over.
    WithoutCodeHandover(Deliver onDeliver, harlune::ui::TextController* note, SavePhoto savePhoto,
                        QPointer<QQuickItem> context, QString wording, QObject* parent = nullptr);

    bool accepted() const { return _accepted; }
    void setAccepted(bool accepted);
    bool busy() const { return _busy; }
    // The sheet's busy flag; the acceptance stays usable meanwhile.
    void setBusy(bool busy);
    // A photo picked on this card has been kept.
    bool photoAdded() const { return _photo.has_value(); }
    QString photoLabel() const;
    bool canAddPhoto() const { return !_busy; }
    bool canDeliver() const { return !_busy && _accepted; }
    QVariantMap words() const;

    // What the delivery sends: {"kind": "without_code", "accept_responsibility": true} and "handover_note"
    // with the trimmed note when it is not empty.
    static Json deliverFields(const QString& note);

    Q_INVOKABLE void toggleAccepted() { setAccepted(!_accepted); }
    Q_INVOKABLE void addPhoto();
    Q_INVOKABLE void deliver();
    // The delivery through the sheet, once accepted; its failure is the sheet's to show.
    QCoro::Task<void> deliverNow();
    // Picks a photo and keeps it; a photo that cannot be kept shows a snack bar.
    QCoro::Task<void> addPhotoNow();

signals:
    void changed();

private:
    Deliver _onDeliver;
    QPointer<harlune::ui::TextController> _note;
    SavePhoto _savePhoto;
    QPointer<QQuickItem> _context;
    QString _wording;
    bool _accepted = false;
    bool _busy = false;
    std::optional<QByteArray> _photo{};
};

} // namespace brenvik
