#include "harlune_core/services/voice_engine/lan_ip.h"

#include <QNetworkInterface>

#include <algorithm>

namespace harlune {

QList<InterfaceAddresses> systemInterfaces() {
    QList<InterfaceAddresses> found;
    for (const QNetworkInterface& device : QNetworkInterface::allInterfaces()) {
        if (device.flags().testFlag(QNetworkInterface::IsLoopBack) ||
            !device.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        InterfaceAddresses entry{device.name(), {}};
        for (const QNetworkAddressEntry& address : device.addressEntries()) {
            const QHostAddress ip = address.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLinkLocal())
                entry.ipv4.append(ip.toString());
        }
        found.append(entry);
    }
    return found;
}

std::optional<QString> lanIp(QList<InterfaceAddresses> interfaces) {
    std::stable_partition(interfaces.begin(), interfaces.end(),
                          [](const InterfaceAddresses& entry) { return entry.name == u"en0"; });
    for (const InterfaceAddresses& entry : interfaces) {
        if (entry.name.startsWith(u"utun") || entry.name.startsWith(u"bridge"))
            continue;
        for (const QString& address : entry.ipv4) {
            if (QHostAddress(address).isLoopback() || address.startsWith(u"169.254") ||
                address.startsWith(u"100."))
                continue;
            return address;
        }
    }
    return std::nullopt;
}

} // namespace harlune
