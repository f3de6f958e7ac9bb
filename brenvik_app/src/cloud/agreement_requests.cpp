/*
 * Reads and saves a workspace's AI training consent and sends the acceptance of business terms.
 * Loading and saving the consent share one path and one reading of "allowed", so both interpret an
 * answer alike. The account comes back in two ways: agreeToTerms asks for it in a second request,
 * while joinBusinessApp takes it from the answer to its first.
 */
#include "brenvik_app/src/cloud/agreement_requests.h"

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/invitations.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include "platform/json/json_fields.h"

namespace brenvik {
namespace {
// Named, so that the constant meets no namesake of a file built beside this one.
namespace agreement_requests {

QString consentPath(const QString& tenantId) {
    return tenantPath(tenantId, QStringLiteral("/ai-training"));
}

// Only an exact false refuses: a missing or odd "allowed" leaves the data in use.
bool allowedIn(const Json& answer) {
    // The type test guards get<bool>(), which throws on other types. So false gives false, while
    // true, null, 0 and the text "false" all give true.
    const Json& allowed = platform::fields::member(answer, "allowed");
    return !(allowed.is_boolean() && !allowed.get<bool>());
}

} // namespace agreement_requests
} // namespace

QCoro::Task<AiTrainingConsent> loadAiTraining(ControlApi& api, QString tenantId) {
    const QString path = agreement_requests::consentPath(tenantId);
    auto request = api._request(QByteArrayLiteral("GET"), path);
    const Json answer = co_await std::move(request);
    // Leans the opposite way from "allowed": only an exact true grants the right to change, and a
    // missing or odd value denies it.
    const Json& canChange = platform::fields::member(answer, "canChange");
    co_return AiTrainingConsent{agreement_requests::allowedIn(answer),
                                canChange.is_boolean() && canChange.get<bool>()};
}

QCoro::Task<bool> saveAiTraining(ControlApi& api, QString tenantId, bool allowed) {
    const QString path = agreement_requests::consentPath(tenantId);
    RequestOptions options;
    options.body = Json{{"allowed", allowed}};
    auto request = api._request(QByteArrayLiteral("PUT"), path, std::move(options));
    // The result is what the service answered, not the argument, so a caller should show the
    // returned value: after sending false, an answer without "allowed" still returns true.
    const Json answer = co_await std::move(request);
    co_return agreement_requests::allowedIn(answer);
}

QCoro::Task<Account> agreeToTerms(ControlApi& api) {
    RequestOptions options;
    options.body = Json{{"version", kCurrentBusinessTerms}, {"app", "business"}};
    auto request =
        api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/me/terms"), std::move(options));
    // The acceptance has to finish before me() is called, so that the account is read after it. If
    // it throws, the second request is never made.
    const Json accepted = co_await std::move(request);
    (void)accepted;
    auto reading = api.me();
    Me me = co_await std::move(reading);
    co_return me.account;
}

QCoro::Task<Account> joinBusinessApp(ControlApi& api) {
    RequestOptions options;
    options.body = Json{{"app", "business"}, {"terms_version", kCurrentBusinessTerms}};
    auto request =
        api._request(QByteArrayLiteral("POST"), QStringLiteral("/api/me/apps"), std::move(options));
    const Json answer = co_await std::move(request);
    const Json& user = platform::fields::member(answer, "user");
    if (!user.is_object())
        throw SignedIn::invalidAnswer();
    co_return Account::fromJson(user);
}

QCoro::Task<BusinessTermsStatus> ControlApi::acceptBusinessTerms(QString tenantId,
                                                                 std::optional<QString> version) {
    Json body = Json::object();
    // No version means the current one, while a present but empty version is sent as "". The
    // std::string wrapper gives both branches the same type.
    body["version"] = version ? platform::toStdString(*version) : std::string(kCurrentBusinessTerms);
    // Always named, the customer app too: the service records which app accepted.
    body["app"] = platform::toStdString(_options.app);
    RequestOptions options;
    options.body = std::move(body);
    auto request =
        _request(QByteArrayLiteral("POST"), tenantPath(tenantId, QStringLiteral("/terms")), options);
    // Unlike termsStatus, a 404 is not turned into accepted terms here; it reaches the caller as
    // an exception.
    const Json answer = co_await std::move(request);
    co_return BusinessTermsStatus::fromJson(answer);
}

} // namespace brenvik
