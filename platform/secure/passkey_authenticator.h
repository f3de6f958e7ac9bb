#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// WebAuthn's values as the platform's passkey authenticator takes and gives them. Binary values stay in
// the base64url texts the service sent; the authenticator decodes what it needs.
struct PasskeyCredentialDescriptor {
    QString type{};
    QString id{};
    QStringList transports{};

    bool operator==(const PasskeyCredentialDescriptor&) const = default;
};

struct PasskeyAuthenticatorSelection {
    std::optional<QString> authenticatorAttachment{};
    bool requireResidentKey = false;
    QString residentKey = QStringLiteral("discouraged");
    QString userVerification = QStringLiteral("preferred");

    bool operator==(const PasskeyAuthenticatorSelection&) const = default;
};

struct PasskeyCredentialParameter {
    QString type{};
    qint64 alg = 0;

    bool operator==(const PasskeyCredentialParameter&) const = default;
};

// What a new passkey is made from (WebAuthn's creation options).
struct PasskeyRegistrationRequest {
    QString challenge{};
    QString rpName{};
    QString rpId{};
    QString userDisplayName{};
    QString userName{};
    // The user handle as the service encodes it.
    QString userId{};
    std::vector<PasskeyCredentialDescriptor> excludeCredentials{};
    std::optional<PasskeyAuthenticatorSelection> authenticatorSelection{};
    std::vector<PasskeyCredentialParameter> pubKeyCredParams{};
    std::optional<qint64> timeoutMs{};
    std::optional<QString> attestation{};
    // The PRF extension's first salt, the only extension passed on.
    std::optional<QString> prfFirst{};

    bool operator==(const PasskeyRegistrationRequest&) const = default;
};

enum class PasskeyMediation {
    // The platform's own sign-in sheet.
    ordinary,
    // Offered quietly (autofill) while the sign-in screen is open.
    conditional,
};

// What an assertion is asked with (WebAuthn's request options).
struct PasskeyAssertionRequest {
    QString challenge{};
    QString rpId{};
    std::optional<qint64> timeoutMs{};
    std::optional<QString> userVerification{};
    // Empty: any passkey of the relying party.
    std::vector<PasskeyCredentialDescriptor> allowCredentials{};
    std::optional<QString> prfFirst{};
    PasskeyMediation mediation = PasskeyMediation::ordinary;
    // Fail at once when this device holds no matching passkey instead of offering another device.
    bool preferImmediatelyAvailable = false;

    bool operator==(const PasskeyAssertionRequest&) const = default;
};

// base64url texts, as WebAuthn's JSON forms carry them.
struct PasskeyRegistration {
    QString id{};
    QString clientDataJSON{};
    QString attestationObject{};
};

struct PasskeyAssertion {
    QString id{};
    QString clientDataJSON{};
    QString authenticatorData{};
    QString signature{};
    std::optional<QString> userHandle{};
};

// The platform's passkey authenticator. Failures raise PlatformException: the code "CANCELED" when the
// person dismissed the platform's prompt, "UNIMPLEMENTED" where the platform has no authenticator.
class PasskeyAuthenticator {
public:
    virtual ~PasskeyAuthenticator() = default;

    virtual QCoro::Task<bool> passkeysAvailable() = 0;
    virtual QCoro::Task<PasskeyRegistration> createPasskey(PasskeyRegistrationRequest request) = 0;
    virtual QCoro::Task<PasskeyAssertion> getAssertion(PasskeyAssertionRequest request) = 0;
    // Ends the running operation, which then fails with "CANCELED". Nothing happens when none runs.
    virtual QCoro::Task<void> cancel() = 0;
};

// This desktop's authenticator: it has none, so every call but cancel fails with "UNIMPLEMENTED".
std::shared_ptr<PasskeyAuthenticator> systemPasskeyAuthenticator();

} // namespace platform
