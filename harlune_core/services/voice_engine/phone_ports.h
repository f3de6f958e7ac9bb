#pragma once

#include <QtGlobal>

namespace harlune {

// Ports of the phone programs; settings so that tests can move them off the fixed ones.
struct PhonePorts {
    // The media server's SIP service, which the gateway and the bridge hand calls to.
    quint16 sipService = 5080;
    // The gateway's SIP port towards providers (UDP and TCP).
    quint16 gatewaySip = 5070;
    // The gateway's loopback listener for the media server's outbound calls.
    quint16 gatewayInternal = 5092;
};

} // namespace harlune
