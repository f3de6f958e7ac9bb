#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// The account's two-step state (GET "/api/me/stepup").
struct StepUpSettings {
    // Two-step protection is on.
    bool enabled = false;
    // The protected area codes.
    QStringList areas{};
    // An authenticator app is set up, and ready to confirm with.
    bool totp = false;
    bool totpReady = false;
    // The (masked) phone number text-message codes go to, as the service sends it.
    std::optional<QString> smsPhone{};
    // The address e-mail codes go to ("" when the cloud named none).
    QString email{};
    // The confirmation methods usable now.
    QStringList usable{};
    // Text messages can be sent now.
    bool smsAvailable = false;
    // How long one confirmation lasts.
    int minutes = 10;
    // Until when an earlier confirmation still counts.
    std::optional<QDateTime> elevatedUntil{};

    // Throws SignedIn::invalidAnswer() when "areas" or "usable" is there but not a list.
    static StepUpSettings fromJson(const Json& json);
};

} // namespace brenvik
