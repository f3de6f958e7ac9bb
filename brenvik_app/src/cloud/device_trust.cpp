/*
 * Writes the device's trust state as two independent groups of keys: held tokens are sent even
 * when trust is not asked for, trust can be asked for without a token, and an unused group is
 * absent.
 */
#include "brenvik_app/src/cloud/device_trust.h"

namespace brenvik {

Json DeviceTrust::toJson() const {
    Json json = Json::object();
    if (!deviceTokens.isEmpty()) {
        json["deviceToken"] = ::platform::toStdString(deviceTokens.first());
        Json tokens = Json::array();
        for (const QString& token : deviceTokens)
            tokens.push_back(::platform::toStdString(token));
        json["deviceTokens"] = std::move(tokens);
    }
    if (trustDevice) {
        json["trustDevice"] = true;
        json["deviceName"] = ::platform::toStdString(deviceName);
        json["platform"] = ::platform::toStdString(platform);
    }
    return json;
}

} // namespace brenvik
