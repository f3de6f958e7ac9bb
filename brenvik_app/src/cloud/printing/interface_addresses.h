#pragma once

#include <QHostAddress>
#include <QList>

namespace brenvik {

// The IPv4 addresses of this device's network interfaces, in interface order.
class InterfaceAddresses {
public:
    virtual ~InterfaceAddresses() = default;
    virtual QList<QHostAddress> ipv4() const = 0;
};

// The interfaces that are up, as the system lists them.
class SystemInterfaceAddresses final : public InterfaceAddresses {
public:
    QList<QHostAddress> ipv4() const override;
};

} // namespace brenvik
