#pragma once

#include "platform/secure/passkey_authenticator.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace platform::testing {

// A platform passkey authenticator made in software, for tests: ES256 (P-256) keys made with OpenSSL,
// attestation in the "none" format and assertions signed as a platform authenticator that verifies the
// person (flags UP and UV). Its credentials live in memory; clientDataJSON names the origin
// "https://" + the relying party's id. Failures raise PlatformException as the platform's would:
// "BAD_OPTIONS" for undecodable options, "NOT_SUPPORTED" without ES256 or while unavailable, "EXCLUDED"
// for an excluded credential it holds, "NO_CREDENTIAL", "CANCELED".
class SoftwarePasskeyAuthenticator : public QObject, public PasskeyAuthenticator {
    Q_OBJECT
public:
    SoftwarePasskeyAuthenticator();
    ~SoftwarePasskeyAuthenticator() override;

    // passkeysAvailable's answer; when false, creation and assertion fail with "NOT_SUPPORTED".
    bool available = true;
    // The code the next operation that reaches the person's prompt fails with (used once).
    std::optional<QString> failNext{};
    // Assertions wait at the person's prompt until release() or cancel(); cancel makes them fail with
    // "CANCELED". The signal assertionHeld() tells that one has started waiting.
    bool holdAssertions = false;
    // Calls of cancel().
    int cancels = 0;
    // The requests as received, so that tests can check what the caller mapped.
    std::optional<PasskeyRegistrationRequest> lastRegistration{};
    std::optional<PasskeyAssertionRequest> lastAssertion{};

    // Lets the held assertions go on.
    void release();
    // Assertions waiting at the prompt now.
    int heldAssertions() const { return static_cast<int>(_holds.size()); }
    // Drops every credential of the relying party, as the person deleting the passkeys would.
    void forget(const QString& rpId);
    int credentialCount() const;

    QCoro::Task<bool> passkeysAvailable() override;
    QCoro::Task<PasskeyRegistration> createPasskey(PasskeyRegistrationRequest request) override;
    QCoro::Task<PasskeyAssertion> getAssertion(PasskeyAssertionRequest request) override;
    QCoro::Task<void> cancel() override;

signals:
    void assertionHeld();
    // The held assertions were released or cancelled (internal wake-up of the waiting calls).
    void holdChanged();

private:
    struct Credential;
    struct Hold {
        bool ended = false;
        bool cancelled = false;
    };

    QCoro::Task<void> waitAtPrompt();
    void endHolds(bool cancelled);
    void failIfAsked();
    Credential* pickCredential(const QString& rpId, const std::vector<QByteArray>& allowed);

    std::vector<std::unique_ptr<Credential>> _credentials;
    // The assertions waiting at the prompt.
    std::vector<std::shared_ptr<Hold>> _holds;
};

} // namespace platform::testing
