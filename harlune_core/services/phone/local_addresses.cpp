/*
 * Flattens the interfaces' IPv4 lists into one, keeping order and any duplicates.
 */
#include "harlune_core/services/phone/local_addresses.h"

#include <QHostAddress>

namespace harlune {

QStringList localAddressesOf(const QList<InterfaceAddresses>& interfaces) {
    QStringList kept;
    for (const InterfaceAddresses& entry : interfaces) {
        for (const QString& address : entry.ipv4) {
            if (QHostAddress(address).isLoopback() || address.startsWith(u"127.") ||
                address.startsWith(u"169.254"))
                continue;
            kept.append(address);
        }
    }
    return kept;
}

// Nothing is awaited here, so `list` runs to its end in the calling thread; a slow one holds up
// the caller.
QCoro::Task<QStringList> localAddresses(std::function<QList<InterfaceAddresses>()> list) {
    co_return localAddressesOf(list());
}

} // namespace harlune
