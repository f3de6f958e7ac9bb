/*
 * Builds the texts of the pairing dialog and shows it as an overlay, handing the code, addresses
 * and intro to the QML view as properties.
 */
#include "harlune/ui/desktop/devices_section/pairing_dialog.h"

#include "harlune_core/services/companion/host_server.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace harlune::desk {

QStringList pairingAddresses(const QStringList& addresses, quint16 port) {
    const int shown = port != 0 ? port : HostServerOptions::defaultPort;
    QStringList lines;
    lines.reserve(addresses.size());
    for (const QString& address : addresses)
        lines.append(address + u':' + QString::number(shown));
    return lines;
}

QString pairingIntro(const QString& productName) {
    // A single arg() fills both places, since it replaces every occurrence of the lowest-numbered
    // marker.
    return QStringLiteral("On your phone, open %1 and choose “Connect to my %1 computer”.").arg(productName);
}

// Both parameters are taken by value, so they live in the coroutine's frame while the dialog is
// open.
QCoro::Task<void> showPairingDialog(QPointer<QQuickItem> context, PairingDetails details) {
    if (!context)
        co_return;
    const QUrl source(QStringLiteral("qrc:/Harlune/Desk/Devices/PairingDialog.qml"));
    QVariantMap properties{{QStringLiteral("code"), details.code},
                           {QStringLiteral("addresses"), details.addresses},
                           {QStringLiteral("intro"), details.intro}};
    auto showing = harlune::ui::showOverlayDialog(context.data(), source, std::move(properties));
    co_await std::move(showing);
}

} // namespace harlune::desk
