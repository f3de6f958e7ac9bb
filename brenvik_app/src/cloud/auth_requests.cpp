#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/me.h"

#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// The terms every sign-up accepts.
constexpr const char* signUpTermsVersion = "2026-10-26";

// Adds `fields` after what the body holds: the body keeps the order its fields were put in.
void appendAuthFields(Json& body, const Json& fields) {
    if (!fields.is_object())
        return;
    for (auto field = fields.begin(); field != fields.end(); ++field)
        body[field.key()] = field.value();
}

// Nobody is signed in yet: a bearer token left from another account must not go along.
RequestOptions signedOut(std::optional<Json> body) {
    RequestOptions options;
    options.body = std::move(body);
    options.signedIn = false;
    return options;
}

std::optional<QString> stringMember(const Json& answer, const char* key) {
    const Json& value = platform::fields::member(answer, key);
    if (!value.is_string())
        return std::nullopt;
    return platform::stringOf(value);
}

bool given(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

} // namespace

QCoro::Task<AuthOptions> ControlApi::authOptions() {
    RequestOptions options = signedOut(std::nullopt);
    // The application's one platform (as in DeviceTrust): another value would be offered e-mail and password
    // only.
    options.query = QMap<QString, QString>{{QStringLiteral("platform"), QStringLiteral("macos")}};
    // Without an answer the screen offers e-mail and password, which always work.
    try {
        auto request = send(QByteArrayLiteral("GET"), QStringLiteral("/api/auth/options"), options);
        const Json answer = co_await std::move(request);
        // An unreadable body arrives as {}: nothing was read, so nothing was said either.
        if (answer.is_object() && !answer.empty())
            co_return AuthOptions::fromJson(answer);
    } catch (const platform::CancelledError&) {
        throw;
    } catch (...) {
    }
    co_return AuthOptions::defaults();
}

QCoro::Task<SignedIn> ControlApi::login(QString email, QString password, DeviceTrust device,
                                        std::optional<QString> side, std::optional<QString> totp) {
    Json body = Json::object();
    body["email"] = platform::toStdString(email);
    body["password"] = platform::toStdString(password);
    if (side)
        body["side"] = platform::toStdString(*side);
    if (given(totp))
        body["totp"] = platform::toStdString(*totp);
    appendAuthFields(body, device.toJson());
    auto request =
        send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/login"), signedOut(std::move(body)));
    const Json answer = co_await std::move(request);
    co_return SignedIn::fromAnswer(answer, clock());
}

QCoro::Task<void> ControlApi::signInLink(QString email) {
    Json body = Json::object();
    body["email"] = platform::toStdString(email);
    appendAuthFields(body, appField());
    auto request =
        send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/login-link"), signedOut(std::move(body)));
    co_await std::move(request);
}

QCoro::Task<EmailCheck> ControlApi::checkEmail(QString email) {
    Json body = Json::object();
    body["email"] = platform::toStdString(email);
    auto request =
        send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/check-email"), signedOut(std::move(body)));
    const Json answer = co_await std::move(request);
    EmailCheck check;
    const Json& ok = platform::fields::member(answer, "ok");
    check.ok = ok.is_boolean() && ok.get<bool>();
    check.problem = stringMember(answer, "problem");
    check.suggestion = stringMember(answer, "suggestion");
    co_return check;
}

QCoro::Task<SignedIn> ControlApi::signup(SignUpRequest request) {
    const bool consumer = request.accountType == QStringLiteral("consumer");
    Json body = Json::object();
    body["email"] = platform::toStdString(request.email);
    body["password"] = platform::toStdString(request.password);
    body["phone"] = platform::toStdString(request.phone);
    if (given(request.company))
        body["company"] = platform::toStdString(*request.company);
    if (request.country && !consumer)
        body["country"] = platform::toStdString(*request.country);
    if (request.invite)
        body["invite"] = platform::toStdString(*request.invite);
    if (request.businessReferralCode)
        body["business_referral_code"] = platform::toStdString(*request.businessReferralCode);
    if (request.accountType)
        body["account_type"] = platform::toStdString(*request.accountType);
    if (!consumer) {
        body["mcp_food_allowed"] = request.foodConnectorAllowed;
        body["mcp_business_allowed"] = request.businessConnectorAllowed;
    }
    body["terms_version"] = signUpTermsVersion;
    appendAuthFields(body, appField());
    auto sending =
        send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/signup"), signedOut(std::move(body)));
    const Json answer = co_await std::move(sending);
    SignedIn signedIn = SignedIn::fromAnswer(answer, clock());
    if (const Json& tenant = platform::fields::member(answer, "tenant"); !tenant.is_null()) {
        if (!tenant.is_object())
            throw SignedIn::invalidAnswer();
        // The person who signed up owns what the sign-up opened, whether the answer says so or not.
        Json owned = tenant;
        if (platform::fields::member(owned, "role").is_null())
            owned["role"] = "owner";
        Workspace opened = Workspace::fromJson(owned);
        // Without an id there is nothing to remember as the current business.
        if (!opened.id.isEmpty())
            signedIn.workspace = std::move(opened);
    }
    co_return signedIn;
}

} // namespace brenvik
