#pragma once

#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/prefs.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

class AccountStore;
class Auth;
class ControlApi;

// The steps every way of signing in ends with: hand the tokens to Auth, remember the e-mail address, the
// way of signing in and a trusted-device token on this device, then let the session load the person.
// Nothing is stored before the sign-in request has succeeded.
class SignInCompletion {
public:
    SignInCompletion(ControlApi& api, Auth& auth, AccountStore& accounts, Prefs prefs);

    // A one-time link token waiting for the person's authenticator code.
    std::optional<QString> pendingTotpToken;
    // Loads the signed-in person and chooses the stage; set by the cloud session.
    std::function<QCoro::Task<void>()> afterSignIn;

    QCoro::Task<void> useSignIn(SignedIn signedIn);
    QCoro::Task<void> usePhoneSignIn(SignedIn signedIn);
    // Completes a link, browser or OAuth sign-in token. Request failures propagate as ApiException (the
    // code "totp_required" asks for the authenticator code, then this is called again with `totp`).
    QCoro::Task<void> signInWithToken(QString token, std::optional<QString> totp = std::nullopt,
                                      bool trustDevice = false);

private:
    QCoro::Task<void> runAfterSignIn();

    ControlApi& _api;
    Auth& _auth;
    AccountStore& _accounts;
    Prefs _prefs;
};

} // namespace brenvik
