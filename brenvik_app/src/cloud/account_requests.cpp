/*
 * Sends the account, invite, workspace and device requests of ControlApi. Each method puts its
 * arguments into the path or a JSON body, starts the request, awaits it and then reads a typed
 * result from the answer, or returns nothing where success is all that counts. A failed request
 * reaches the caller as an exception, except in the two places where a 404 is turned into a
 * result. Where an answer must hold a certain object, its absence is thrown as
 * SignedIn::invalidAnswer() rather than read as an empty value.
 */
#include "brenvik_app/src/cloud/api.h"

#include "brenvik_app/src/cloud/invitations.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/step_up_settings.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// Sets the body and leaves the other options at their defaults; a caller that needs more changes
// the returned copy before sending, as inviteInfo does with signedIn.
RequestOptions accountBody(Json body) {
    RequestOptions options;
    options.body = std::move(body);
    return options;
}

// Shared by both ways of accepting an invite, which take "tenant" as text. In createBusiness the
// same name has to be an object, so this helper does not fit there.
QString tenantOf(const Json& answer) {
    return platform::fields::textForm(platform::fields::member(answer, "tenant"));
}

} // namespace

QCoro::Task<Me> ControlApi::me() {
    auto request = _request(QByteArrayLiteral("GET"), QStringLiteral("/api/me"));
    const Json answer = co_await std::move(request);
    co_return Me::fromJson(answer);
}

QCoro::Task<StepUpSettings> ControlApi::stepUpSettings() {
    // Without the prompt: these settings are what decides whether to show one.
    auto request = send(QByteArrayLiteral("GET"), QStringLiteral("/api/me/stepup"));
    const Json answer = co_await std::move(request);
    co_return StepUpSettings::fromJson(answer);
}

QCoro::Task<InviteList> ControlApi::invites() {
    auto request = _request(QByteArrayLiteral("GET"), QStringLiteral("/api/me/invites"));
    const Json answer = co_await std::move(request);
    co_return InviteList::fromJson(answer);
}

// The token is taken by value, so the coroutine keeps its own copy: it is needed again after the
// await, when the answer is read together with it.
QCoro::Task<std::optional<InviteInfo>> ControlApi::inviteInfo(QString token) {
    RequestOptions options = accountBody(Json{{"token", platform::toStdString(token)}});
    // Asked before sign-in too, and never on behalf of whoever is signed in.
    options.signedIn = false;
    // Declared outside the try so that it can be read after it. Only the request is covered by the
    // catch; an error while reading the answer goes straight to the caller.
    Json answer;
    try {
        auto request = _request(QByteArrayLiteral("POST"), QStringLiteral("/api/invites/info"), options);
        answer = co_await std::move(request);
    } catch (const ApiException& error) {
        // A 404 becomes an empty result, so the caller can tell an unknown invite from a failure.
        // Any other status, such as 500, is rethrown unchanged.
        if (error.status() == 404)
            co_return std::nullopt;
        throw;
    }
    co_return InviteInfo::fromJson(answer, token);
}

QCoro::Task<QString> ControlApi::acceptInviteToken(QString token) {
    // A braced pair whose first item is a string makes a JSON object, so the token "abc" is sent
    // as {"token": "abc"}.
    const RequestOptions options = accountBody(Json{{"token", platform::toStdString(token)}});
    auto request = _request(QByteArrayLiteral("POST"), QStringLiteral("/api/invites/accept"), options);
    const Json answer = co_await std::move(request);
    co_return tenantOf(answer);
}

// Accepts by the invite's id, which travels in the path with no body, whereas acceptInviteToken
// sends its token in the body. Both return the tenant of the joined workspace.
QCoro::Task<QString> ControlApi::acceptInvite(QString inviteId) {
    const QString path =
        QStringLiteral("/api/me/invites/") + pathSegment(inviteId) + QStringLiteral("/accept");
    auto request = _request(QByteArrayLiteral("POST"), path);
    const Json answer = co_await std::move(request);
    co_return tenantOf(answer);
}

QCoro::Task<BusinessTermsStatus> ControlApi::termsStatus(QString tenantId) {
    const QString path = tenantPath(tenantId, QStringLiteral("/terms"));
    Json answer;
    try {
        auto request = _request(QByteArrayLiteral("GET"), path);
        answer = co_await std::move(request);
    } catch (const ApiException& error) {
        // Only a 404 counts as accepted. A 403 or 500 is thrown on, so that a passing failure is
        // not mistaken for accepted terms.
        if (error.status() != 404)
            throw;
        // A service without business terms never blocks a workspace.
        BusinessTermsStatus accepted;
        accepted.accepted = true;
        co_return accepted;
    }
    co_return BusinessTermsStatus::fromJson(answer);
}

// Trims the name but sends the country and the business type as given. The result is the new
// workspace, read from the answer's "tenant".
QCoro::Task<Workspace> ControlApi::createBusiness(CreateBusinessRequest request) {
    Json body = Json::object();
    body["name"] = platform::toStdString(platform::fields::trimmed(request.name));
    body["country"] = platform::toStdString(request.country);
    // Without a code the key is left out altogether. A code that is present but empty is still
    // sent, as "", so a caller with nothing to send must pass no value.
    if (request.referralCode)
        body["business_referral_code"] = platform::toStdString(*request.referralCode);
    body["business_type"] = platform::toStdString(request.businessType);
    body["mcp_food_allowed"] = request.mcpFoodAllowed;
    body["mcp_business_allowed"] = request.mcpBusinessAllowed;
    const RequestOptions options = accountBody(std::move(body));
    auto sending = _request(QByteArrayLiteral("POST"), QStringLiteral("/api/me/business"), options);
    const Json answer = co_await std::move(sending);
    const Json& tenant = platform::fields::member(answer, "tenant");
    // Checked before the workspace is built, so a missing or non-object "tenant" ends in an error
    // instead of a workspace without data.
    if (!tenant.is_object())
        throw SignedIn::invalidAnswer();
    co_return Workspace::fromJson(tenant);
}

// The answer is not read: returning without an exception is the only sign of success, as in the
// other methods here that return no value.
QCoro::Task<void> ControlApi::setTenantCountry(QString tenantId, QString country) {
    const RequestOptions options = accountBody(Json{{"country", platform::toStdString(country)}});
    auto request = _request(QByteArrayLiteral("PATCH"), tenantPath(tenantId), options);
    co_await std::move(request);
}

// Sends only true, so the mark can be set through this method but not taken back.
QCoro::Task<void> ControlApi::setTourDone(QString tenantId) {
    const RequestOptions options = accountBody(Json{{"done", true}});
    auto request =
        _request(QByteArrayLiteral("PUT"), tenantPath(tenantId, QStringLiteral("/me/tour")), options);
    co_await std::move(request);
}

// The number goes out exactly as passed; unlike the names in updatePartner it is not trimmed here.
QCoro::Task<void> ControlApi::setPartnerCompany(QString tenantId, QString number) {
    const RequestOptions options = accountBody(Json{{"number", platform::toStdString(number)}});
    auto request = _request(QByteArrayLiteral("POST"),
                            tenantPath(tenantId, QStringLiteral("/partner/company")), options);
    co_await std::move(request);
}

// Both names are in every request. One made only of spaces is trimmed to "" and still sent, not
// left out, so a caller changing one name has to supply the other as well.
QCoro::Task<void> ControlApi::updatePartner(QString tenantId, QString legalName, QString tradingName) {
    Json body = Json::object();
    body["legalName"] = platform::toStdString(platform::fields::trimmed(legalName));
    body["tradingName"] = platform::toStdString(platform::fields::trimmed(tradingName));
    const RequestOptions options = accountBody(std::move(body));
    auto request =
        _request(QByteArrayLiteral("PUT"), tenantPath(tenantId, QStringLiteral("/partner")), options);
    co_await std::move(request);
}

QCoro::Task<Account> ControlApi::confirmEmailCode(QString code) {
    const RequestOptions options = accountBody(Json{{"code", platform::toStdString(code)}});
    auto request =
        _request(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/verify-email/code"), options);
    const Json answer = co_await std::move(request);
    const Json& user = platform::fields::member(answer, "user");
    if (!user.is_object())
        throw SignedIn::invalidAnswer();
    co_return Account::fromJson(user);
}

QCoro::Task<void> ControlApi::resendVerification() {
    RequestOptions options;
    // The customer app sends no body: the service then mails the customer app's link.
    if (const Json app = appField(); !app.empty())
        options.body = app;
    auto request =
        _request(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/verify-email/resend"), options);
    co_await std::move(request);
}

QCoro::Task<void> ControlApi::logoutAll() {
    RequestOptions options;
    // Every sign-in ends here: a renewal first would only make one more to end.
    options.retry = false;
    auto request = _request(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/logout-all"), options);
    co_await std::move(request);
}

QCoro::Task<std::optional<QString>> ControlApi::registerDevice(QString app, QString appVersion,
                                                               QString pushToken) {
    Json body = Json::object();
    // The one platform name of this build's push registrations.
    body["platform"] = "linux";
    body["app"] = platform::toStdString(app);
    body["fcmToken"] = platform::toStdString(pushToken);
    // Sent as an explicit null, so the key is present in the body even though there is no such
    // token to give.
    body["voipToken"] = nullptr;
    body["appVersion"] = platform::toStdString(appVersion);
    const RequestOptions options = accountBody(std::move(body));
    auto request = _request(QByteArrayLiteral("POST"), QStringLiteral("/api/me/devices"), options);
    const Json answer = co_await std::move(request);
    const Json& id = platform::fields::member(answer, "id");
    // The type is tested first because get_ref throws on a value that is not a string. A missing
    // id, a number such as 7 and "" all give no value; "d1" gives "d1".
    if (!id.is_string() || id.get_ref<const std::string&>().empty())
        co_return std::nullopt;
    co_return platform::stringOf(id);
}

QCoro::Task<void> ControlApi::deleteDevice(QString deviceId) {
    RequestOptions options;
    // Switches off asking for step-up for this request alone; setOrderUpdates, on the same device
    // path, keeps the default.
    options.askStepUp = false;
    auto request = _request(QByteArrayLiteral("DELETE"),
                            QStringLiteral("/api/me/devices/") + pathSegment(deviceId), options);
    co_await std::move(request);
}

QCoro::Task<void> ControlApi::setOrderUpdates(QString deviceId, bool on) {
    const QString path =
        QStringLiteral("/api/me/devices/") + pathSegment(deviceId) + QStringLiteral("/notifications");
    auto request = _request(QByteArrayLiteral("PUT"), path, accountBody(Json{{"orderUpdates", on}}));
    co_await std::move(request);
}

// The call id passes through pathSegment while the suffix is built, and tenantPath then puts the
// tenant's part in front. The request has no body, and its answer is not read.
QCoro::Task<void> ControlApi::declineCall(QString tenantId, QString callId) {
    const QString path =
        tenantPath(tenantId, QStringLiteral("/calls/") + pathSegment(callId) + QStringLiteral("/decline"));
    auto request = _request(QByteArrayLiteral("POST"), path);
    co_await std::move(request);
}

} // namespace brenvik
