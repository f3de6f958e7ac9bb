/*
 * Stores the result of a successful sign-in and then lets the session load the person. All three
 * paths save the e-mail address, then pass the tokens to Auth, and run afterSignIn last, so the
 * hook finds everything in place. Each step is awaited before the next, so a step that throws
 * stops the ones after it.
 */
#include "brenvik_app/src/cloud/sign_in_completion.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// The business a sign-in purchase was made for; none when the purchase names none.
std::optional<QString> purchasedTenant(const Json& purchase) {
    // A string or a number is accepted and turned into text; other kinds, and empty text, count as
    // no business.
    const Json& tenant = platform::fields::member(purchase, "tenant");
    if (!tenant.is_string() && !tenant.is_number())
        return std::nullopt;
    const QString id = platform::fields::textForm(tenant);
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

} // namespace

// The three services are held by reference and must outlive this object and its running tasks.
SignInCompletion::SignInCompletion(ControlApi& api, Auth& auth, AccountStore& accounts, Prefs prefs)
    : _api(api)
    , _auth(auth)
    , _accounts(accounts)
    , _prefs(std::move(prefs)) {}

QCoro::Task<void> SignInCompletion::runAfterSignIn() {
    if (!afterSignIn)
        co_return;
    // The copy keeps the callable alive across the await; a coroutine lambda's captures live in it
    // and would vanish if afterSignIn were reassigned.
    const std::function<QCoro::Task<void>()> hook = afterSignIn;
    auto run = hook();
    co_await std::move(run);
}

QCoro::Task<void> SignInCompletion::useSignIn(SignedIn signedIn) {
    auto email = saveLastEmail(_prefs, signedIn.account.email);
    co_await std::move(email);
    auto tokens = _auth.setTokens(signedIn.tokens);
    co_await std::move(tokens);
    co_await runAfterSignIn();
}

QCoro::Task<void> SignInCompletion::usePhoneSignIn(SignedIn signedIn) {
    // A finished phone sign-in makes a link token still waiting for its authenticator code
    // obsolete.
    pendingTotpToken.reset();
    auto via = saveSignInVia(_prefs, std::nullopt);
    co_await std::move(via);
    auto email = saveLastEmail(_prefs, signedIn.account.email);
    co_await std::move(email);
    auto method = saveLastSignInMethod(_prefs, QStringLiteral("phone"));
    co_await std::move(method);
    auto tokens = _auth.setTokens(signedIn.tokens);
    co_await std::move(tokens);
    co_await runAfterSignIn();
}

QCoro::Task<void> SignInCompletion::signInWithToken(QString token, std::optional<QString> totp,
                                                    bool trustDevice) {
    DeviceTrust device;
    // The account is known only from the answer, so the tokens are looked up by the last saved
    // address.
    auto known = _accounts.trustedTokens(lastEmail(_prefs));
    const QStringList tokens = co_await std::move(known);
    device.deviceTokens = tokens.mid(0, AccountStore::maxTrustedTokens);
    device.trustDevice = trustDevice;

    // If this throws, nothing below runs: pendingTotpToken and the stored values stay for a retry
    // with `totp`.
    auto request = _api.completeSignIn(token, device, std::nullopt, totp);
    const SignedIn signedIn = co_await std::move(request);

    if (signedIn.trustedDevice) {
        // Filed under the answer's address, which may differ from the one looked up above.
        auto trust = _accounts.trust(signedIn.account.email, signedIn.trustedDevice);
        co_await std::move(trust);
    }
    pendingTotpToken.reset();
    auto via = saveSignInVia(_prefs, std::nullopt);
    co_await std::move(via);
    auto email = saveLastEmail(_prefs, signedIn.account.email);
    co_await std::move(email);
    auto keep = _auth.setTokens(signedIn.tokens);
    co_await std::move(keep);
    // Chosen before the hook runs; a purchase without a business leaves the earlier choice alone.
    if (signedIn.purchase) {
        if (const std::optional<QString> tenant = purchasedTenant(*signedIn.purchase)) {
            auto choose = _prefs.setTenant(tenant);
            co_await std::move(choose);
        }
    }
    co_await runAfterSignIn();
}

} // namespace brenvik
