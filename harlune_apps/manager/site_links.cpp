/*
 * Lists the addresses an app can be opened at, one for this computer and one for each local
 * network address found. siteLinks needs a whole-number port in the app's row and throws
 * AppStateError without one.
 */
#include "harlune_apps/manager/app_state_error.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_core/services/phone/local_addresses.h"

namespace harlune {

QCoro::Task<QList<QPair<QString, QString>>>
AppsManager::siteLinks(BuiltApp app, std::function<QList<InterfaceAddresses>()> interfaces) {
    // A row that is no object or has no port gives a null value, which the check below refuses
    // like a port stored as text.
    const Json port = app.row.is_object() && app.row.contains("port") ? app.row.at("port") : Json();
    if (!port.is_number_integer())
        throw AppStateError(QStringLiteral("This app has no port to open it at."));
    const QString portText = QString::number(port.get<qint64>());
    QList<QPair<QString, QString>> links;
    // Added before the network is asked, so this link is there even when no address is found.
    links.append({QStringLiteral("On this computer"), QStringLiteral("http://localhost:") + portText});
    auto listing = localAddresses(std::move(interfaces));
    const QStringList addresses = co_await std::move(listing);
    for (const QString& address : addresses)
        links.append({QStringLiteral("On your Wi-Fi (phones)"),
                      QStringLiteral("http://") + address + QStringLiteral(":") + portText});
    co_return links;
}

} // namespace harlune
