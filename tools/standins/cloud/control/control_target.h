#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace cloud_standin {

// How long each kind of token the stand-in hands out lives, in seconds.
struct Lifetimes {
    qint64 access = 900;
    qint64 refresh = 30 * 24 * 3600;
    // Login links, app OAuth codes, phone challenges and pending browser sign-ins.
    qint64 link = 15 * 60;
    qint64 ticket = 60;
};

// Which completion route a browser sign-in finished "at the cloud" is picked up by.
enum class BrowserRoute { loginLink, business, oauth };

struct PhoneChallenge {
    QString challengeToken;
    QString code;
};

// A device credential as passkey or biometric sign-in registers one: its id (which the client's
// sign-out revokes) and the refresh token that goes with it.
struct DeviceCredential {
    QString id;
    QString refreshToken;
};

// What the control routes ask of the stand-in's state. An `account` is an account id or an e-mail
// address.
class ControlTarget {
public:
    virtual ~ControlTarget() = default;

    // Empties the state; the clock and the lifetimes stay.
    virtual void reset() = 0;
    // Loads a fixture (the JSON of --seed) into the state. Throws std::exception with a plain sentence
    // when the fixture cannot be used.
    virtual void seed(const Json& fixture) = 0;
    // The clock every issued expiry and every expiry check uses.
    virtual qint64 nowMs() const = 0;
    virtual void advanceClock(qint64 seconds) = 0;
    virtual Lifetimes lifetimes() const = 0;
    // Applies to the tokens issued from then on.
    virtual void setLifetimes(const Lifetimes& lifetimes) = 0;
    // Revokes every live token of the account: how many, or nullopt when there is no such account.
    virtual std::optional<int> revokeAccount(const QString& account) = 0;
    // Revokes the live token with this raw value, whatever its kind; false when there is none.
    virtual bool revokeToken(const QString& rawToken) = 0;
    // A one-time e-mail link token for the login-link confirmation. `purchase` (an object, or null for
    // none) is handed out with the sign-in, as when the person bought a business while signing in.
    virtual std::optional<QString> issueLoginLink(const QString& account, const Json& purchase) = 0;
    // The next request to that route without a token of its own completes for this account, once, with
    // `purchase` as for a login link.
    virtual bool pendBrowserSignIn(const QString& account, BrowserRoute route, const Json& purchase) = 0;
    // The code of an app OAuth sign-in; completing it must send this verifier.
    virtual std::optional<QString> issueOAuthCode(const QString& account, const QString& verifier) = 0;
    virtual std::optional<PhoneChallenge> issuePhoneChallenge(const QString& account) = 0;
    virtual std::optional<DeviceCredential> issueDeviceCredential(const QString& account) = 0;
};

} // namespace cloud_standin
