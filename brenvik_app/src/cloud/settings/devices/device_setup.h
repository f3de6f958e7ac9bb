#pragma once

#include "brenvik_app/src/views/qr_code.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

// A device's setup link and code while the setup dialog shows them. They are secrets: held only here, never
// logged, and dropped when the dialog closes (the state goes with it).
class DeviceSetupState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeviceSetupState)
    QML_UNCREATABLE("Made by showDeviceSetup.")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString setupUrl READ setupUrl NOTIFY changed)
    Q_PROPERTY(QString setupCode READ setupCode NOTIFY changed)
    // Empty: no note.
    Q_PROPERTY(QString emailNote READ emailNote NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)

public:
    DeviceSetupState(QString deviceName, QString setupUrl, QString setupCode,
                     std::optional<QString> emailNote, QString wording, QObject* parent = nullptr);

    QString title() const;
    const QString& deviceName() const { return _deviceName; }
    const QString& setupUrl() const { return _setupUrl; }
    const QString& setupCode() const { return _setupCode; }
    QString emailNote() const { return _emailNote.value_or(QString()); }
    QVariantMap words() const;
    bool downloading() const { return _downloading; }

    // Draws the QR of the link into a PNG and hands it to the share sheet of the view the dialog was opened
    // from as "brenvik-device-setup.png", anchored at `anchor`; a failure to share shows its sentence in the
    // snack bar.
    Q_INVOKABLE void download(QQuickItem* anchor);
    // Forgets the link and the code.
    void drop();
    // The view the dialog was opened from: its share sheet is the one used.
    void setOrigin(QQuickItem* origin) { _origin = origin; }

signals:
    void changed();

private:
    QString _deviceName{};
    QString _setupUrl{};
    QString _setupCode{};
    std::optional<QString> _emailNote{};
    QString _wording{};
    QPointer<QQuickItem> _origin{};
    bool _downloading = false;
};

// Paints the QR code of the setup link of `setup` on white, filling the item.
class DeviceQrItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brenvik::DeviceSetupState* setup READ setup WRITE setSetup NOTIFY setupChanged)

public:
    explicit DeviceQrItem(QQuickItem* parent = nullptr);

    DeviceSetupState* setup() const { return _setup; }
    void setSetup(DeviceSetupState* setup);
    void paint(QPainter* painter) override;

signals:
    void setupChanged();

private:
    QPointer<DeviceSetupState> _setup{};
    QMetaObject::Connection _changes{};
};

// The QR symbol of `text` (its UTF-8 bytes, level M), one pixel per module, black on white, without a quiet
// zone; null when it cannot be encoded.
QImage deviceQrSymbol(const QString& text);

// Shows the setup dialog for the answer of a create or setup-code action (its "device"."name", or "the
// device", "setup_url" and "setup_code", each as text) with the note; completes when it closes. A tap
// outside does not close it.
QCoro::Task<void> showDeviceSetup(QQuickItem* context, Json answer,
                                  std::optional<QString> emailNote = std::nullopt);

} // namespace brenvik
