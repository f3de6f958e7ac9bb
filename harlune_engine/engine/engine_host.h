#pragma once

#include "harlune_engine/engine/device_ring.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

// The server other devices and the voice agent reach the engine through. The engine makes one when the
// host side starts and keeps it for the rest of the run; a new one is made only when the last one could not
// open its port.
class EngineHost {
public:
    virtual ~EngineHost() = default;

    // Opens the ports. A port that cannot be opened does not fail: failure() then holds why.
    virtual QCoro::Task<void> start() = 0;
    virtual bool listening() const = 0;
    // Why the ports could not be opened; none while listening or before start().
    virtual std::optional<QString> failure() const = 0;
    // The credential the voice agent presents to the engine.
    virtual QString engineToken() const = 0;
    // The port the local API listens on; 0 while it does not listen.
    virtual quint16 port() const { return 0; }
    // Whether phones searching the local network get an answer.
    virtual bool discoverable() const { return false; }

    // Makes a new pairing code in place of the one on show; none where devices cannot pair.
    virtual std::optional<QString> newCode() { return std::nullopt; }
    // Ends a device's open link at once (its socket is closed); false when it had none.
    virtual bool dropDevice(qint64 /*device*/) { return false; }

    // The paired devices with an open event socket. A host without devices rings nobody.
    virtual int connectedDevices() const { return 0; }
    virtual bool deviceConnected(qint64 /*device*/) const { return false; }
    // Rings the connected devices and gives the first answer: "ai" with no device when nobody answers.
    virtual QCoro::Task<DeviceAnswer> ringDevices(DeviceRing /*ring*/) {
        co_return DeviceAnswer{QStringLiteral("ai"), {}};
    }
    // Ends the pending ring of a call id with "cancel"; nothing when none is pending.
    virtual void withdrawRing(const QString& /*callId*/) {}
};

} // namespace harlune
