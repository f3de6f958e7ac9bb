#pragma once

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/auth_options.h"
#include "brenvik_app/src/cloud/device_trust.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/cloud/tokens.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/timeout_error.h"
#include "platform/http/client_stream.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace platform::http {
class HttpClient;
}

namespace brenvik {

struct Account;
struct Billing;
struct BusinessTermsStatus;
struct InviteInfo;
struct InviteList;
struct Me;
struct StepUpSettings;
struct Workspace;

// The body of POST "/api/me/business".
struct CreateBusinessRequest {
    QString name{};
    QString country{};
    std::optional<QString> referralCode{};
    QString businessType{};
    bool mcpFoodAllowed = false;
    bool mcpBusinessAllowed = false;
};

// The answer of POST "/api/auth/check-email": whether the address looks deliverable, and if not, why and
// what the person may have meant.
struct EmailCheck {
    bool ok = false;
    std::optional<QString> problem{};
    std::optional<QString> suggestion{};
};

// The body of POST "/api/auth/signup".
struct SignUpRequest {
    QString email{};
    QString password{};
    QString phone{};
    std::optional<QString> accountType{};
    bool businessConnectorAllowed = true;
    std::optional<QString> businessReferralCode{};
    std::optional<QString> company{};
    std::optional<QString> country{};
    bool foodConnectorAllowed = true;
    std::optional<QString> invite{};
};

// What a 403 "stepup_required" answer asks for: the area to confirm and the ways the person may do it.
struct StepUpChallenge {
    // The protected area's code ("payments", "team", ...); empty when the cloud named none.
    QString area{};
    // "totp", "sms", "email", ... in the cloud's order.
    QStringList methods{};
    // The masked number text-message codes go to.
    std::optional<QString> phone{};

    // From the refusal's "error" object; without "methods" only the e-mail confirmation is offered.
    static StepUpChallenge fromError(const ApiException& error);
};

// A 403 with the code "stepup_required".
bool isStepUpRequired(const ApiException& error);

// Who asks for a password reset and where the code goes: "email", or "sms" to the account's verified phone.
struct PasswordResetRequest {
    QString email{};
    QString method = QStringLiteral("email");
    // Sent only with the method "sms".
    std::optional<QString> phone{};
};

// The named options of ControlApi::_request and ControlApi::send.
struct RequestOptions {
    std::optional<Json> body{};
    std::optional<QMap<QString, QString>> query{};
    bool askStepUp = true;
    bool retry = true;
    bool signedIn = true;
    // A successful answer must be one JSON object: an empty body, or one that is not JSON or not an
    // object, fails with SignedIn::invalidAnswer() instead of reading as {}. For answers whose empty
    // reading would mean "all is well".
    bool objectAnswer = false;
};

// The cloud API client: every REST request goes through here with the app's headers and the access token,
// and every failure comes out as ApiException. It and its HTTP client must outlive the requests it started.
class ControlApi {
public:
    struct Options {
        QString app = "customer";
        // Null: the process's default client.
        platform::http::HttpClient* client = nullptr;
        // The UI language code; only "fa" changes the "accept-language" header (otherwise "en").
        std::function<QString()> language{};
        // The time each attempt may take, for the JSON requests and for audio uploads.
        std::chrono::milliseconds timeout{30'000};
        std::chrono::milliseconds audioTimeout{40'000};
        // The time a byte download (getBytes) may take.
        std::chrono::milliseconds bytesTimeout{40'000};
        // What token lifetimes are counted from; null: the system clock.
        const platform::Clock* clock = nullptr;
    };

    explicit ControlApi(QUrl baseUri);
    ControlApi(QUrl baseUri, Options options);
    ControlApi(const ControlApi&) = delete;
    ControlApi& operator=(const ControlApi&) = delete;

    const QUrl& baseUri() const { return _baseUri; }
    const QString& app() const { return _options.app; }
    platform::http::HttpClient& client() const;
    const std::function<QString()>& language() const { return _options.language; }
    // The screen's language follows the person's business: the root view installs and removes it.
    void setLanguage(std::function<QString()> language) { _options.language = std::move(language); }
    const Options& options() const { return _options; }
    const platform::Clock& clock() const;
    // A number no other client of this run has: records that outlive a client (the evidence outbox) are
    // keyed by it, never by the client's address, which a later client may take.
    quint64 serial() const { return _serial; }
    // Expires when the client goes, for work that may still run afterwards.
    std::weak_ptr<const int> lifetime() const { return _lifetime; }

    // Hooks, set by whoever keeps the tokens and shows the prompts; unset ones are skipped.
    // The access token for the next request (nullopt: none).
    std::function<QCoro::Task<std::optional<QString>>()> tokenSource;
    // Tries to renew the tokens after a 401; true when a new access token is there.
    std::function<QCoro::Task<bool>()> renewal;
    // Shows the step-up prompt; true when the person confirmed and the request may be sent again.
    std::function<QCoro::Task<bool>(StepUpChallenge)> stepUp;
    // Told once per failed call; the call still throws.
    std::function<void(const ApiException&)> onAgreementRequired;
    std::function<void(const ApiException&)> onWalletBlocked;

    // One request below the API base; answers the JSON object of the body ({} for an empty or unreadable
    // 2xx body). Throws ApiException for every failure.
    QCoro::Task<Json> _request(QByteArray method, QString path, RequestOptions options = {});
    // _request without the step-up prompt.
    QCoro::Task<Json> send(QByteArray method, QString path, RequestOptions options = {});
    // Uploads a recording (audio/mp4) with the longer audio time-out.
    QCoro::Task<Json> postAudio(QString path, QByteArray recording, QMap<QString, QString> query,
                                bool retry = true);
    // GET of a path below the API base with its query as written ("/api/t/x/photo?sig=1"), signed in; the
    // body's bytes. A 401 renews the tokens once (with `retry`) and repeats; any other status outside 2xx
    // is the ApiException of the cloud's error.
    QCoro::Task<QByteArray> getBytes(QString pathAndQuery, bool retry = true);
    // A request without body or query whose answer is read as a stream ("accept": "text/event-stream").
    // Returns once the response head of a 2xx is there; any other status ends as the ApiException of the
    // cloud's error, a 401 first renewing the tokens once (with `retry`) and repeating. Read the body
    // through readApiStream.
    QCoro::Task<std::unique_ptr<platform::http::ClientStream>> streamEvents(QByteArray method, QString path,
                                                                            bool retry = true);
    // GET without an access token: start-up's region and capability reads.
    QCoro::Task<Json> getSignedOut(QString path);

    QUrl _uri(const QString& path, const std::optional<QMap<QString, QString>>& query) const;
    QMap<QByteArray, QByteArray> _languageHeader() const;
    bool _isRetryable(const QByteArray& method, const QUrl& address) const;
    // {"app": app}, or {} for the customer app.
    Json appField() const;

    // Request functions, defined beside the parts that use them.
    QCoro::Task<Tokens> refresh(QString refreshToken);
    QCoro::Task<void> logout();
    QCoro::Task<Json> completeOAuth(QString token, Json fields);
    QCoro::Task<SignedIn> completeSignIn(QString token, DeviceTrust device = {},
                                         std::optional<QString> side = {}, std::optional<QString> totp = {});
    QCoro::Task<SignedIn> confirmPhone(QString challengeToken, QString code, std::optional<QString> totp);

    // Codes and links that prove the person (verification_requests.cpp).
    // Step-up: signed in, never asking for a step-up themselves, so a refusal cannot open a second prompt.
    QCoro::Task<void> stepUpSend(QString method);
    // The end of the elevation the cloud answered; none when it named none readable.
    QCoro::Task<std::optional<QDateTime>> stepUpVerify(QString method, QString code);
    // The e-mail link's token, without the access token; true when the address was confirmed before.
    QCoro::Task<bool> verifyEmailLink(QString token);
    QCoro::Task<void> confirmPasswordReset(QString token, QString password);
    // Phone sign-in's first step, without the access token; the answer as the cloud gave it ("phone",
    // "resend_after_seconds", "challenge_token").
    QCoro::Task<Json> startPhoneSignIn(QString phone);
    // Password recovery, without the access token.
    QCoro::Task<void> sendPasswordReset(PasswordResetRequest request);
    QCoro::Task<void> resetPasswordWithCode(PasswordResetRequest request, QString code, QString password);
    // The signed-in person's phone ("/api/me/phone"), all without the step-up prompt.
    QCoro::Task<Json> phoneStatus();
    QCoro::Task<void> phoneLater();
    QCoro::Task<void> startPhoneVerification(QString phone);
    QCoro::Task<void> verifyPhone(QString code);

    // Signing in and up, all without the access token (auth_requests.cpp).
    // Never fails: without a usable answer, AuthOptions::defaults().
    QCoro::Task<AuthOptions> authOptions();
    QCoro::Task<SignedIn> login(QString email, QString password, DeviceTrust device = {},
                                std::optional<QString> side = std::nullopt,
                                std::optional<QString> totp = std::nullopt);
    QCoro::Task<void> signInLink(QString email);
    QCoro::Task<EmailCheck> checkEmail(QString email);
    QCoro::Task<SignedIn> signup(SignUpRequest request);

    // The signed-in person, their invitations and businesses (account_requests.cpp).
    QCoro::Task<Me> me();
    QCoro::Task<StepUpSettings> stepUpSettings();
    QCoro::Task<InviteList> invites();
    // Sent without the access token; none for an unknown token (404).
    QCoro::Task<std::optional<InviteInfo>> inviteInfo(QString token);
    // Both answer the joined business's id.
    QCoro::Task<QString> acceptInviteToken(QString token);
    QCoro::Task<QString> acceptInvite(QString inviteId);
    // A 404 counts as accepted: a service without terms never blocks a business.
    QCoro::Task<BusinessTermsStatus> termsStatus(QString tenantId);
    // Accepts the business terms of `version` (none: the version this client knows) for the business; the
    // answer is the business's terms status after it (agreement_requests.cpp).
    QCoro::Task<BusinessTermsStatus> acceptBusinessTerms(QString tenantId,
                                                         std::optional<QString> version = std::nullopt);
    QCoro::Task<Workspace> createBusiness(CreateBusinessRequest request);
    QCoro::Task<void> setTenantCountry(QString tenantId, QString country);
    QCoro::Task<void> setTourDone(QString tenantId);
    QCoro::Task<void> setPartnerCompany(QString tenantId, QString number);
    QCoro::Task<void> updatePartner(QString tenantId, QString legalName, QString tradingName);
    QCoro::Task<Account> confirmEmailCode(QString code);
    QCoro::Task<void> resendVerification();
    QCoro::Task<void> logoutAll();
    // This device's push registration under this build's platform name; the device id, or none.
    QCoro::Task<std::optional<QString>> registerDevice(QString app, QString appVersion, QString pushToken);
    // Withdraws a push registration (the id percent-encoded), without the step-up prompt.
    QCoro::Task<void> deleteDevice(QString deviceId);
    // Whether the push device (its id percent-encoded) gets order and booking alerts.
    QCoro::Task<void> setOrderUpdates(QString deviceId, bool on);
    QCoro::Task<void> declineCall(QString tenantId, QString callId);
    // The workspace's billing (billing_requests.cpp).
    QCoro::Task<Billing> billing(QString tenantId);

private:
    static quint64 nextSerial();
    quint64 _serial = nextSerial();
    std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);
    platform::http::HeaderList fixedHeaders() const;
    // The fixed headers, "content-type" for a body, and the bearer token of a signed-in request.
    QCoro::Task<platform::http::HeaderList> requestHeaders(bool withBody, bool signedIn) const;
    // The options of the one repeat a refusal allows (after a renewal or a confirmed step-up); nullopt
    // when the refusal stands.
    QCoro::Task<std::optional<RequestOptions>> repeatAfter(ApiException error, RequestOptions options);
    void tellHooks(const ApiException& error) const;

    QUrl _baseUri;
    Options _options;
};

// One read of a stream from ControlApi::streamEvents (nextChunk, nextEvent or nextJsonLine): a failure
// while the body streams comes out as the ApiException of a failed first attempt. The caller's own
// cancel stays platform::CancelledError.
//
//     auto reading = readApiStream(stream->nextEvent());
//     const std::optional<platform::http::ServerSentEvent> event = co_await std::move(reading);
template <typename T>
QCoro::Task<T> readApiStream(QCoro::Task<T> read) {
    try {
        T value = co_await std::move(read);
        co_return value;
    } catch (const platform::CancelledError&) {
        throw;
    } catch (...) {
        throw transportFailure(std::current_exception(), 1);
    }
}

// An id from outside as one percent-encoded path segment. "", "." and ".." would change which route a
// request reaches, so they are refused with the client_error ApiException before anything is sent.
QString pathSegment(const QString& id);
// "/api/t/" + the tenant as one segment + `rest` ("/terms", ...).
QString tenantPath(const QString& tenantId, const QString& rest = {});

// A client like `from` (base, app, HTTP client, language) that always sends `accessToken`.
std::unique_ptr<ControlApi> makeControlApi(const ControlApi& from, QString accessToken);

class Auth;
// Makes `auth` the client's token source and renewal.
void attachAuth(Auth& auth, ControlApi& api);

} // namespace brenvik
