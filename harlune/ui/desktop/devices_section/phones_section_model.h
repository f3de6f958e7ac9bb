#pragma once

#include "harlune/ui/desktop/devices_section/device_rows.h"
#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune_core/services/voice_engine/lan_ip.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQuickItem;

namespace harlune::desk {

// The main computer's paired devices: which are connected, which ring for calls, removing one, a test ring
// and the pairing code for a new one. It follows the engine's host server: without one (a companion, or
// before the first-run setup) nothing can be paired here.
class PhonesSectionModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The header's buttons work.
    Q_PROPERTY(bool hasHost READ hasHost NOTIFY changed)
    // The host listens, so the device list shows; otherwise `hostNote` says why not.
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    Q_PROPERTY(QString hostNote READ hostNote NOTIFY changed)
    // What the empty list tells the owner to do, naming the app as the phone shows it.
    Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY changed)
    Q_PROPERTY(DeviceRows* devices READ devices CONSTANT)
public:
    static inline const QString kNotHere = QStringLiteral("Pairing is only available on the main computer.");

    explicit PhonesSectionModel(QObject* parent = nullptr);
    ~PhonesSectionModel() override;

    bool hasHost() const { return _hasHost; }
    bool listening() const { return _listening; }
    const QString& hostNote() const { return _hostNote; }
    QString emptyNote() const;
    DeviceRows* devices() { return &_rows; }

    // Rings the connected devices; the engine shows how it ended.
    Q_INVOKABLE void testRing();
    // Makes a new pairing code and shows it with this computer's addresses in the window of `from`.
    Q_INVOKABLE void pair(QQuickItem* from);
    // Whether the device rings for calls and test rings.
    Q_INVOKABLE void setRing(qint64 id, bool on);
    // Cuts the device's live link and forgets it: its token stops working.
    Q_INVOKABLE void remove(qint64 id);

    // Where the pairing dialog reads this computer's network interfaces from; the system's by default.
    void setInterfaces(std::function<QList<InterfaceAddresses>()> interfaces);

protected:
    void stateChanged() override;

private:
    void rebuild();
    // The product's name, as the phone's app and its "Connect to my … computer" button show it.
    QString productName() const;
    QCoro::Task<void> pairFlow(QPointer<QQuickItem> from);
    QCoro::Task<void> removeDevice(qint64 id, QString name);
    // The engine's notification, once the engine's state is still there.
    static void notify(const QPointer<AppState>& state);

    DeviceRows _rows;
    bool _hasHost = false;
    bool _listening = false;
    QString _hostNote = kNotHere;
    std::function<QList<InterfaceAddresses>()> _interfaces = systemInterfaces;
};

} // namespace harlune::desk
