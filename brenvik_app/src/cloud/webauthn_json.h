#pragma once

#include "platform/core/user_error.h"
#include "platform/json/json.h"
#include "platform/secure/passkey_authenticator.h"

#include <QString>

namespace brenvik {

// WebAuthn options from the service that cannot be read: "Expected "rp" to be a Map, got String".
class WebAuthnFormatError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// More entries than this in one list of the options is a broken answer, not a real account.
inline constexpr std::size_t webAuthnListLimit = 64;

// The creation options of "/api/auth/passkey/register/options" as the platform's authenticator takes them.
// "rp" and "user" must be objects (checked in that order); list elements that are not objects are
// skipped. Throws WebAuthnFormatError.
platform::PasskeyRegistrationRequest registrationRequestFromJson(const Json& options);
// The request options of "/api/auth/passkey/login/options": conditional mediation preferring this device's
// passkeys when automatic, the platform's own sheet otherwise. Throws WebAuthnFormatError.
platform::PasskeyAssertionRequest assertionRequestFromJson(const Json& options, bool automatic);

// The bodies the service takes back: exactly these keys, nothing more.
Json registrationResultJson(const platform::PasskeyRegistration& registration);
Json assertionResultJson(const platform::PasskeyAssertion& assertion);

} // namespace brenvik
