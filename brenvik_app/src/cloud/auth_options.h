#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik {

// The ways of signing in the service offers on this platform. Until it answers, and whenever it cannot be
// asked, only e-mail and password are offered.
struct AuthOptions {
    bool deviceCredential = false;
    bool email = true;
    bool password = true;
    bool passkey = false;
    bool phone = false;
    bool apple = false;
    bool google = false;
    bool microsoft = false;

    static AuthOptions defaults();
    // Each option is on only when its key holds exactly the boolean true: "true", 1 or null leave it off.
    static AuthOptions fromJson(const Json& answer);

    // Whether the screen may offer `method` ("phone", "apple", "google", "microsoft", "email", "password",
    // "passkey"); every other name is false. The device credential is device sign-in's own business.
    bool supports(const QString& method) const;
    // Phone or a browser provider: the screen shows the "or" divider and the buttons above it.
    bool offersOtherWays() const;
};

} // namespace brenvik
