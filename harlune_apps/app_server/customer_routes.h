#pragma once

#include "harlune_apps/app_data/customer.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/refusal_pause.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/http/request.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class CustomerStore;
class RequestGuards;

// The customer signed in by the "hl_cust" cookie: none without the cookie, while customer accounts are
// off for the site, or for a token the store does not accept. "x-visitor" does not matter here.
QCoro::Task<std::optional<Customer>> customerOf(platform::http::Request request, CustomerStore& store,
                                                AppSpec spec, QString signingSecret);

// A local path to send a browser back to: the trimmed text when it has 1 to 300 characters, begins with
// one "/" (not "//") and holds no backslash or control character; "/" otherwise.
QString safeReturnPath(const QString& text);

// The website's customer accounts: sign-up, sign-in and out, the address book, profile, password and
// consent changes, closing the account, the account view and order tracking, and the manager's list of
// accounts with password resets and deletions. Claims "_me/customer", "_customer", "_customers" and the
// paths below the last two.
class CustomerRoutes {
public:
    using SecretSource = std::function<QString()>;
    // Waits before a refused sign-in is answered.
    using Pause = RefusalPause;
    // Told after a change of a customer's marketing consent was stored: (customer, on, source).
    using ConsentHook = std::function<QCoro::Task<void>(Customer customer, bool on, QString source)>;

    static constexpr std::chrono::milliseconds refusedSignInPause{400};

    // The store and guards must outlive the routes; `secret` gives the key that signs customer sessions.
    CustomerRoutes(RequestGuards& guards, CustomerStore& store, const platform::Clock& clock,
                   SecretSource secret, Pause pause = {});

    // Set by the apps manager; empty tells nobody.
    ConsentHook consentHook;

    // Answers the paths it claims and gives true; false (nothing read or written) for every other path.
    QCoro::Task<bool> routes(ApiRequest call);

    // Stores the customer's consent {"on", "at" (UTC), "source"} when it differs from the stored one (a
    // missing one differs from both), then tells the consent hook; the customer as stored afterwards.
    QCoro::Task<Customer> noteConsent(Customer customer, bool on, QString source);

private:
    QCoro::Task<void> managerRoutes(ApiRequest call);
    QCoro::Task<void> customerPaths(ApiRequest call);
    QCoro::Task<void> signUp(ApiRequest call);
    QCoro::Task<void> signIn(ApiRequest call);
    QCoro::Task<void> signOut(ApiRequest call);
    QCoro::Task<void> addressRoutes(ApiRequest call, Customer customer);
    QCoro::Task<void> closeAccount(ApiRequest call, Customer customer);
    QCoro::Task<void> changeAccount(ApiRequest call, Customer customer);
    QCoro::Task<void> track(ApiRequest call, Customer customer, qint64 orderId);
    void setSession(const SiteReply& reply, const Customer& customer) const;

    RequestGuards& _guards;
    CustomerStore& _store;
    const platform::Clock& _clock;
    SecretSource _secret;
    Pause _pause;
};

} // namespace harlune
