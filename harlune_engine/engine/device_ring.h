#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

// One ring of the paired devices, as the host server sends it.
struct DeviceRing {
    // One pending ring per call id; a new ring for the same id replaces it.
    QString callId;
    QString from;
    QString line;
    QString number;
    // {"url", "token", "room", "brief", "from"} so that a device can join the caller's room directly.
    std::optional<Json> join;
    // Only this device, or every device that allows ringing.
    std::optional<qint64> onlyDevice;
    int timeoutSeconds = 20;
};

// The first answer of the rung devices: "me", "decline", "ai" or "cancel"; the device's name when a person
// chose it.
struct DeviceAnswer {
    QString action;
    QString device;
};

} // namespace harlune
