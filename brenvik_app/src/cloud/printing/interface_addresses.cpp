/*
 * Collects the IPv4 addresses of the interfaces that are up, asking Qt afresh on each call.
 */
#include "brenvik_app/src/cloud/printing/interface_addresses.h"

#include <QNetworkInterface>

namespace brenvik {

QList<QHostAddress> SystemInterfaceAddresses::ipv4() const {
    QList<QHostAddress> addresses;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            // One interface can give several addresses, and loopback is not left out here.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses.append(entry.ip());
        }
    }
    return addresses;
}

} // namespace brenvik
