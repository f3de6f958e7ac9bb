#pragma once

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/tokens.h"

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace platform {
class Clock;
}

namespace brenvik {

class ApiException;

// The result of every sign-in request.
struct SignedIn {
    Account account{};
    Tokens tokens{};
    // A trusted-device token the cloud issued for this device.
    std::optional<QString> trustedDevice{};
    // A purchase made while signing in; its "tenant" names the business bought for.
    std::optional<Json> purchase{};
    // The business a sign-up opened.
    std::optional<Workspace> workspace{};

    // Reads the answer of a one-time-token sign-in: "user", the tokens ("accessToken", "refreshToken",
    // "expiresIn"), "purchase" and "trustedDevice". Throws invalidAnswer() for an answer it cannot use.
    static SignedIn fromAnswer(const Json& answer, const platform::Clock& clock);
    // Reads the answer of a phone confirmation: "user", "access_token", "refresh_token" and "expires_in"
    // (all required; the lifetime in whole seconds). Throws invalidAnswer() for an answer it cannot use.
    static SignedIn fromPhoneAnswer(const Json& answer, const platform::Clock& clock);

    // The error of a sign-in answer that came but cannot be used: status 200, code "invalid_answer".
    static ApiException invalidAnswer();
};

} // namespace brenvik
