#include "harlune_core/services/companion/loopback.h"

#include <QHostAddress>

namespace harlune {

bool isLoopbackAddress(const QHostAddress& address) {
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? (ipv4 >> 24) == 127 : address.isLoopback();
}

} // namespace harlune
