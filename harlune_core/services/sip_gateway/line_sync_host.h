#pragma once

#include "harlune_core/services/sip_gateway/sip_line_status.h"
#include "platform/json/json.h"

#include <QCoroTask>

#include <memory>

namespace harlune {

class SipGatewayClient;

// What a synchronisation of the own-number lines needs of the engine state that runs it.
class LineSyncHost {
public:
    virtual ~LineSyncHost() = default;

    // The running gateway's client, starting the gateway when needed; never null. Fails with one
    // sentence when the gateway cannot run.
    [[nodiscard]] virtual QCoro::Task<std::shared_ptr<SipGatewayClient>> startSipGateway() = 0;
    // True when the voice engine exists, is ready and has its SIP service running, so that a line can
    // take calls here.
    virtual bool canTakeCalls() const = 0;
    // Sets up incoming calls of an own-number line in the media server.
    [[nodiscard]] virtual QCoro::Task<void> addGatewayLine(Json settings, qint64 lineId) = 0;
    // Records a line's registration status for the lines page.
    virtual void setLineStatus(qint64 lineId, SipLineStatus status) = 0;
    // Tells the engine state's listeners that it changed.
    virtual void notifyChanged() = 0;
};

} // namespace harlune
