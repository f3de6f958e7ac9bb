#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

namespace brenvik {

// The device part of every sign-in request body.
struct DeviceTrust {
    // The trusted-device tokens this device holds for the person (may be empty).
    QStringList deviceTokens{};
    // Whether the person asked to trust this device.
    bool trustDevice = false;
    // The cloud knows this application by the one platform it is made for, whatever machine runs it: the
    // sign-in ways it offers and the trusted devices it lists are keyed by that value, and it knows no other
    // for this application.
    QString deviceName = QStringLiteral("Brenvik on Mac");
    QString platform = QStringLiteral("macos");

    // "deviceToken" (the first token) and "deviceTokens" when there is a token; "trustDevice": true,
    // "deviceName" and "platform" only when the device is trusted. The default value gives {}.
    Json toJson() const;
};

} // namespace brenvik
