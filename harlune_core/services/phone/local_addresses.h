#pragma once

#include "harlune_core/services/voice_engine/lan_ip.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <functional>

namespace harlune {

// This computer's IPv4 addresses on the local network, in the order the interfaces list them: loopback
// (127.x.x.x) and link-local ("169.254") addresses left out. May be empty.
QStringList localAddressesOf(const QList<InterfaceAddresses>& interfaces);
QCoro::Task<QStringList> localAddresses(std::function<QList<InterfaceAddresses>()> list = systemInterfaces);

} // namespace harlune
