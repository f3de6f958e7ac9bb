#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// A network interface with its IPv4 addresses, as the operating system lists it.
struct InterfaceAddresses {
    QString name;
    QStringList ipv4;
};

// The computer's interfaces that are up, loopback interfaces and link-local addresses left out.
QList<InterfaceAddresses> systemInterfaces();

// The LAN address other devices reach this computer at: "en0" first, tunnels ("utun") and bridges
// ("bridge") skipped, loopback, link-local ("169.254") and carrier-grade ("100.") addresses passed over.
std::optional<QString> lanIp(QList<InterfaceAddresses> interfaces);

} // namespace harlune
