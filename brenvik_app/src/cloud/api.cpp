/*
 * Sends the cloud API's requests and turns each answer into JSON, bytes or an open event stream,
 * or into an ApiException. A request is prepared once as method, address, headers and body, then
 * handed to ApiTransport, which calls back for a fresh copy on each attempt. A 401 may first renew
 * the tokens and, in _request, a step-up refusal may prompt; the repeat then re-enters the same
 * method with that permission used up. The hooks are public members read when they are needed, so
 * a change to one counts from its next use.
 */
#include "brenvik_app/src/cloud/api.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "platform/async/clock.h"
#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QStringDecoder>

#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcControlApi, "brenvik.cloud")

// The version of the business terms this client knows; the cloud refuses what needs newer terms.
constexpr char businessTermsVersion[] = "2026-10-26";
// An answer larger than this is not read: it ends as a clear failure instead of filling the memory.
constexpr qsizetype answerByteLimit = 16 * 1024 * 1024;
constexpr int redirectLimit = 5;

using platform::http::ClientRequest;
using platform::http::ClientResponse;
using platform::http::ClientStream;
using platform::http::HeaderList;
using platform::http::HttpClient;

platform::http::HttpClient& processClient() {
    // Never destroyed: requests may still be finishing while the process shuts down.
    static HttpClient* const shared = new HttpClient();
    return *shared;
}

// A request as prepared once: every attempt sends its own copy, since a sent request cannot be sent again.
struct PreparedRequest {
    QByteArray method;
    QUrl url;
    HeaderList headers;
    QByteArray body;
};

// Leaves the answer's size limit unset: sendCopy adds it for answers read whole, while a stream
// opened by openCopy gets none from here.
ClientRequest copyOfPrepared(const PreparedRequest& prepared, std::chrono::milliseconds timeout) {
    ClientRequest request;
    request.method = prepared.method;
    request.url = prepared.url;
    request.headers = prepared.headers;
    request.body = prepared.body;
    request.timeout = timeout;
    request.maxRedirects = redirectLimit;
    return request;
}

// The prepared request is taken by value so that the coroutine's frame owns it across the wait; a
// reference could dangle once the attempt lambda has returned.
QCoro::Task<ClientResponse> sendCopy(HttpClient* client, PreparedRequest prepared,
                                     std::chrono::milliseconds timeout, ApiTransport::AttemptCancel cancel) {
    ClientRequest request = copyOfPrepared(prepared, timeout);
    request.cancel = cancel;
    request.maxBodyBytes = answerByteLimit;
    auto sending = client->send(std::move(request));
    ClientResponse response = co_await std::move(sending);
    co_return response;
}

QCoro::Task<ClientResponse> sendThroughTransport(HttpClient* client, PreparedRequest prepared,
                                                 std::chrono::milliseconds timeout, bool mayResend) {
    // A resend comes after a pause, by which time the client may have gone with its owner.
    std::function<QCoro::Task<ClientResponse>(ApiTransport::AttemptCancel)> attempt =
        [client, alive = client->lifetime(), prepared, timeout](ApiTransport::AttemptCancel cancel) {
            // This lambda is no coroutine: the test runs when the transport calls it, before the
            // raw client pointer is used and before a task exists.
            if (alive.expired())
                throw platform::CancelledError();
            return sendCopy(client, prepared, timeout, cancel);
        };
    auto running = ApiTransport::run<ClientResponse>(timeout, mayResend, std::move(attempt));
    ClientResponse response = co_await std::move(running);
    co_return response;
}

// The charset parameter of a content type; empty when it names none.
QByteArray charsetOf(const QByteArray& contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    // Starts at 1 because part 0 is the media type itself. For text/html; Charset="utf-8" the name
    // matches in lower case and the quotes are stripped, leaving utf-8.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // The size test keeps a lone quote, which both starts and ends with one, from being cut as
        // a pair.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// The body as JSON object; none for an empty body, text that is not JSON (or nests too deep) and any JSON
// value that is not an object.
std::optional<Json> readAnswerObject(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    std::optional<Json> parsed = platform::parseJson(text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

// For callers to whom an unreadable answer and {} mean the same; _request keeps the optional
// because objectAnswer must tell them apart.
Json answerObjectOfText(const QString& text) {
    return readAnswerObject(text).value_or(Json::object());
}

// Decoded by the charset the content type names (UTF-8 when it names none or one unknown here); bytes that
// do not decode become replacement characters.
std::optional<Json> readAnswerObject(const QByteArray& body, const QByteArray& contentType) {
    if (body.isEmpty())
        return std::nullopt;
    const QByteArray charset = charsetOf(contentType);
    QStringDecoder decoder(charset.isEmpty() ? QByteArrayLiteral("utf-8") : charset);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    return readAnswerObject(text);
}

Json answerObject(const QByteArray& body, const QByteArray& contentType) {
    return readAnswerObject(body, contentType).value_or(Json::object());
}

// Strict UTF-8: an answer with a byte that does not decode is unreadable as a whole.
Json strictAnswerObject(const QByteArray& body) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Storing the result in a QString is what runs the decoding, so the decoder's error state may
    // only be asked after this line.
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return Json::object();
    return answerObjectOfText(text);
}

std::optional<QString> textMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    // A value of another kind counts as absent, so a number under "code" or "message" leads to the
    // fallback text.
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return platform::stringOf(*found);
}

// The error of an answer outside 2xx, from the cloud's "error" object where it sent one; `fallback` (with
// "%1" for the status) where it sent no message.
ApiException refusalOf(int status, const Json& answer, const QString& fallback) {
    // Starts as {} so that an answer without an "error" object sends both texts to their
    // fallbacks: status 500 then gives the code "http_500" and, with the default wording,
    // "Something went wrong (500). Please try again."
    Json error = Json::object();
    if (const auto found = answer.find("error"); found != answer.end() && found->is_object())
        error = *found;
    const QString code = textMember(error, "code").value_or(QStringLiteral("http_%1").arg(status));
    const QString message = textMember(error, "message").value_or(fallback.arg(status));
    // The error object is moved only after code and message were read from it. It travels on as
    // the exception's details, where StepUpChallenge::fromError looks for "area", "methods" and
    // "phone".
    return ApiException(status, code, message, std::move(error));
}

ApiException refusalOf(int status, const Json& answer) {
    return refusalOf(status, answer, QStringLiteral("Something went wrong (%1). Please try again."));
}

// The source is taken by value so that the function object lives in this frame while its task
// runs: a lambda coroutine reaches its captures through the closure, and tokenSource may be
// replaced meanwhile.
QCoro::Task<std::optional<QString>> tokenFrom(std::function<QCoro::Task<std::optional<QString>>()> source) {
    if (!source)
        co_return std::nullopt;
    auto asking = source();
    std::optional<QString> token = co_await std::move(asking);
    // An empty token counts as none; otherwise the request would carry a bearer header with
    // nothing after the word.
    if (token && token->isEmpty())
        co_return std::nullopt;
    co_return token;
}

void addBearer(HeaderList& headers, const std::optional<QString>& token) {
    if (token)
        headers.append({QByteArrayLiteral("authorization"), "Bearer " + token->toUtf8()});
}

// The token is a parameter and so is kept in this coroutine's own frame; the task stays valid even
// when the lambda that called it, in makeControlApi, is gone.
QCoro::Task<std::optional<QString>> fixedToken(QString token) {
    co_return token;
}

void tellHook(const std::function<void(const ApiException&)>& hook, const ApiException& error) {
    // A copy: the hook may replace itself while it runs.
    const auto call = hook;
    try {
        call(error);
    } catch (const std::exception& failure) {
        // The caller is owed the request's own error, not the hook's.
        qCWarning(lcControlApi) << "A cloud request's hook failed:" << failure.what();
    }
}

bool isSuccessStatus(int status) {
    return status >= 200 && status <= 299;
}

} // namespace

StepUpChallenge StepUpChallenge::fromError(const ApiException& error) {
    const Json& details = error.details();
    StepUpChallenge challenge;
    challenge.area = platform::fields::textForm(platform::fields::member(details, "area"));
    const Json& methods = platform::fields::member(details, "methods");
    // Only a value that is no list leads to the e-mail default; an empty list stays empty.
    if (methods.is_array()) {
        for (const Json& method : methods)
            challenge.methods.append(platform::fields::textForm(method));
    } else {
        challenge.methods = {QStringLiteral("email")};
    }
    challenge.phone = textMember(details, "phone");
    return challenge;
}

bool isStepUpRequired(const ApiException& error) {
    return error.status() == 403 && error.code() == QStringLiteral("stepup_required");
}

quint64 ControlApi::nextSerial() {
    // Counts up before returning, so the first client gets 1 and 0 can stand for no client.
    static quint64 next = 0;
    return ++next;
}

ControlApi::ControlApi(QUrl baseUri)
    : ControlApi(std::move(baseUri), Options()) {}

ControlApi::ControlApi(QUrl baseUri, Options options)
    : _baseUri(std::move(baseUri))
    , _options(std::move(options)) {}

// A client given in the options is borrowed, not owned: whoever set it must keep it alive as long
// as this object uses it.
platform::http::HttpClient& ControlApi::client() const {
    return _options.client ? *_options.client : processClient();
}

const platform::Clock& ControlApi::clock() const {
    return _options.clock ? *_options.clock : platform::systemClock();
}

QUrl ControlApi::_uri(const QString& path, const std::optional<QMap<QString, QString>>& query) const {
    QUrl address = _baseUri;
    // The encoded form is read and set again, so escapes in the base path survive. A base path
    // "/v1/" loses its last slash and joins with "/api/me" to "/v1/api/me"; without the cut it
    // would hold two slashes in a row.
    QString basePath = _baseUri.path(QUrl::FullyEncoded);
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    // Tolerant: ids in the path arrive percent-encoded and must stay so.
    address.setPath(basePath + path, QUrl::TolerantMode);
    if (query && !query->isEmpty()) {
        QByteArray text;
        // QMap iterates in key order, so the same entries give the same address however they were
        // inserted: b=2 and a="x y" become "a=x%20y&b=2".
        for (auto item = query->cbegin(); item != query->cend(); ++item) {
            if (!text.isEmpty())
                text += '&';
            text += QUrl::toPercentEncoding(item.key()) + '=' + QUrl::toPercentEncoding(item.value());
        }
        // Keys and values are already percent-encoded, so an "&" or "=" inside a value cannot
        // split it; the text is plain ASCII by now, which makes the Latin-1 conversion lossless.
        address.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    }
    return address;
}

QMap<QByteArray, QByteArray> ControlApi::_languageHeader() const {
    // The language function is asked for every request, so a change of language takes effect with
    // the next one.
    const bool persian = _options.language && _options.language() == QStringLiteral("fa");
    return {
        {QByteArrayLiteral("accept-language"), persian ? QByteArrayLiteral("fa") : QByteArrayLiteral("en")}};
}

// Decides whether the transport may send a request again when no answer came. A POST may already
// have been carried out by then, so a repeat could do it twice; sign-in is the one POST let
// through, and other methods such as PATCH are refused.
bool ControlApi::_isRetryable(const QByteArray& method, const QUrl& address) const {
    if (method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "PUT" || method == "DELETE")
        return true;
    if (method == "POST") {
        // Built through _uri so that both sides carry the same base path; only paths are compared,
        // so a query makes no difference.
        const QUrl login = _uri(QStringLiteral("/api/auth/login"), std::nullopt);
        return address.path(QUrl::FullyEncoded) == login.path(QUrl::FullyEncoded);
    }
    return false;
}

Json ControlApi::appField() const {
    if (_options.app == QStringLiteral("customer"))
        return Json::object();
    return Json{{"app", platform::toStdString(_options.app)}};
}

platform::http::HeaderList ControlApi::fixedHeaders() const {
    HeaderList headers;
    headers.append({QByteArrayLiteral("x-brenvik-terms"), QByteArray(businessTermsVersion)});
    const auto language = _languageHeader();
    for (auto field = language.cbegin(); field != language.cend(); ++field)
        headers.append({field.key(), field.value()});
    headers.append({QByteArrayLiteral("accept"), QByteArrayLiteral("application/json")});
    return headers;
}

// Returns the caller's options with one permission used up, body and query kept for the repeat.
// The chain of repeats is finite: a 401 clears retry, a confirmed step-up clears askStepUp and
// allows one more renewal, and a further 401 clears retry for good, so a call is sent at most four
// times through here.
QCoro::Task<std::optional<RequestOptions>> ControlApi::repeatAfter(ApiException error,
                                                                   RequestOptions options) {
    if (options.signedIn && options.retry && error.status() == 401 && renewal) {
        // The local copy keeps the function object alive through the wait, even if the member is
        // replaced while the renewal runs.
        const auto renew = renewal;
        auto renewing = renew();
        const bool renewed = co_await std::move(renewing);
        if (renewed) {
            options.retry = false;
            co_return options;
        }
    }
    // A failed renewal also arrives here, but its 401 is not a step-up refusal, so the condition
    // ends before stepUp is looked at.
    if (options.signedIn && options.askStepUp && isStepUpRequired(error) && stepUp) {
        const auto prompt = stepUp;
        auto asking = prompt(StepUpChallenge::fromError(error));
        const bool confirmed = co_await std::move(asking);
        if (confirmed) {
            options.askStepUp = false;
            // The prompt may stay open longer than the access token lasts, so the repeat may renew
            // once more even if a renewal was already used.
            options.retry = true;
            co_return options;
        }
    }
    co_return std::nullopt;
}

void ControlApi::tellHooks(const ApiException& error) const {
    if (error.code() == QStringLiteral("agreement_required") && onAgreementRequired)
        tellHook(onAgreementRequired, error);
    if ((error.code() == QStringLiteral("wallet_exhausted") ||
         error.code() == QStringLiteral("ai_cap_reached")) &&
        onWalletBlocked)
        tellHook(onWalletBlocked, error);
}

QCoro::Task<platform::http::HeaderList> ControlApi::requestHeaders(bool withBody, bool signedIn) const {
    platform::http::HeaderList headers = fixedHeaders();
    if (withBody)
        headers.append({QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json")});
    if (signedIn) {
        // tokenFrom gets its own copy of tokenSource before the wait, and only locals are used
        // afterwards. The coroutine can therefore finish even if the client goes meanwhile;
        // _request tests for that once the headers are back.
        auto asking = tokenFrom(tokenSource);
        const std::optional<QString> token = co_await std::move(asking);
        addBearer(headers, token);
    }
    co_return headers;
}

QCoro::Task<Json> ControlApi::_request(QByteArray method, QString path, RequestOptions options) {
    // Requests run in the background too (token renewals): this client, and what it was given (its clock),
    // may go with their owner while one is under way. The request then ends as cancelled.
    const std::weak_ptr<const int> alive = _lifetime;
    PreparedRequest prepared;
    prepared.method = method;
    prepared.url = _uri(path, options.query);
    if (options.body)
        prepared.body = QByteArray::fromStdString(platform::dumpJson(*options.body));
    auto heading = requestHeaders(options.body.has_value(), options.signedIn);
    prepared.headers = co_await std::move(heading);
    if (alive.expired())
        throw platform::CancelledError();
    // Members are read again only here, after the lifetime test; from this point the transport
    // works on copies.
    const bool mayResend = _isRetryable(prepared.method, prepared.url);
    auto sending = sendThroughTransport(&client(), prepared, _options.timeout, mayResend);
    const ClientResponse response = co_await std::move(sending);
    if (alive.expired())
        throw platform::CancelledError();
    // Parsed before the status is looked at because both outcomes need it: a 2xx returns the
    // object, a refusal takes its error from it.
    const std::optional<Json> read = readAnswerObject(response.body, response.header("content-type"));
    if (isSuccessStatus(response.status)) {
        // Without objectAnswer an empty or unreadable 2xx body falls through to {}, as for calls
        // that answer nothing.
        if (!read && options.objectAnswer)
            throw SignedIn::invalidAnswer();
        co_return read.value_or(Json::object());
    }

    const ApiException error = refusalOf(response.status, read.value_or(Json::object()));
    auto deciding = repeatAfter(error, options);
    const std::optional<RequestOptions> again = co_await std::move(deciding);
    if (again) {
        // Starts over from method and path rather than sending the prepared request again, because
        // the headers must be rebuilt to carry the token that tokenSource gives now.
        auto repeating = _request(method, path, *again);
        Json repeated = co_await std::move(repeating);
        co_return repeated;
    }
    // Reached only when no repeat follows. A failing repeat leaves through the co_await above,
    // having told the hooks in its own call, so they hear of one failure once.
    tellHooks(error);
    throw error;
}

QCoro::Task<Json> ControlApi::send(QByteArray method, QString path, RequestOptions options) {
    // Turns off the prompt only; a 401 still renews the tokens and repeats.
    options.askStepUp = false;
    auto requesting = _request(std::move(method), std::move(path), std::move(options));
    Json answer = co_await std::move(requesting);
    co_return answer;
}

QCoro::Task<Json> ControlApi::getSignedOut(QString path) {
    RequestOptions options;
    // Besides leaving out the token, this closes both branches of repeatAfter, so a refusal here
    // neither renews nor prompts.
    options.signedIn = false;
    auto requesting = send(QByteArrayLiteral("GET"), std::move(path), std::move(options));
    Json answer = co_await std::move(requesting);
    co_return answer;
}

// Runs apart from _request: it has its own time-out, reads the answer as strict UTF-8, and neither
// prompts for a step-up nor calls the agreement and wallet hooks. An unreadable 2xx answer gives
// {}.
QCoro::Task<Json> ControlApi::postAudio(QString path, QByteArray recording, QMap<QString, QString> query,
                                        bool retry) {
    PreparedRequest prepared;
    prepared.method = QByteArrayLiteral("POST");
    prepared.url = _uri(path, query);
    prepared.headers = fixedHeaders();
    prepared.headers.append({QByteArrayLiteral("content-type"), QByteArrayLiteral("audio/mp4")});
    prepared.body = recording;
    auto asking = tokenFrom(tokenSource);
    const std::optional<QString> token = co_await std::move(asking);
    addBearer(prepared.headers, token);
    // False for any POST but sign-in, so a recording whose answer was lost is not uploaded a
    // second time by the transport.
    const bool mayResend = _isRetryable(prepared.method, prepared.url);
    auto sending = sendThroughTransport(&client(), prepared, _options.audioTimeout, mayResend);
    const ClientResponse response = co_await std::move(sending);
    const Json answer = strictAnswerObject(response.body);
    if (isSuccessStatus(response.status))
        co_return answer;

    if (retry && response.status == 401 && renewal) {
        const auto renew = renewal;
        auto renewing = renew();
        const bool renewed = co_await std::move(renewing);
        if (renewed) {
            // Passing false for retry ends the chain: a second 401 is thrown as the refusal it is.
            auto repeating = postAudio(path, recording, query, false);
            Json repeated = co_await std::move(repeating);
            co_return repeated;
        }
    }
    throw refusalOf(response.status, answer);
}

QCoro::Task<QByteArray> ControlApi::getBytes(QString pathAndQuery, bool retry) {
    // Splits at the first question mark: "/api/t/x/photo?sig=1" gives the path "/api/t/x/photo"
    // and the query "sig=1"; a later question mark stays part of the query.
    const qsizetype mark = pathAndQuery.indexOf(QLatin1Char('?'));
    const QString path = mark < 0 ? pathAndQuery : pathAndQuery.left(mark);
    PreparedRequest prepared;
    prepared.method = QByteArrayLiteral("GET");
    // The query is left out here because _uri would take it as separate entries, sort them and
    // encode them anew.
    prepared.url = _uri(path, std::nullopt);
    if (mark >= 0)
        // As written: a signed address's query must reach the server byte for byte.
        prepared.url.setQuery(pathAndQuery.mid(mark + 1), QUrl::TolerantMode);
    auto heading = requestHeaders(false, true);
    prepared.headers = co_await std::move(heading);
    // Resending is allowed outright since this is always a GET.
    auto sending = sendThroughTransport(&client(), prepared, _options.bytesTimeout, true);
    const ClientResponse response = co_await std::move(sending);
    if (isSuccessStatus(response.status))
        co_return response.body;

    if (retry && response.status == 401 && renewal) {
        const auto renew = renewal;
        auto renewing = renew();
        const bool renewed = co_await std::move(renewing);
        if (renewed) {
            auto repeating = getBytes(pathAndQuery, false);
            QByteArray repeated = co_await std::move(repeating);
            co_return repeated;
        }
    }
    throw refusalOf(response.status, answerObject(response.body, response.header("content-type")),
                    QStringLiteral("Couldn’t get it (%1). Please try again."));
}

namespace {

// Turns a refusal into an ApiException inside the attempt, with the cloud's status on it, so that
// streamEvents can tell it from a failure to reach the cloud.
QCoro::Task<std::unique_ptr<ClientStream>> openCopy(HttpClient* client, PreparedRequest prepared,
                                                    std::chrono::milliseconds timeout,
                                                    ApiTransport::AttemptCancel cancel) {
    ClientRequest request = copyOfPrepared(prepared, timeout);
    request.cancel = cancel;
    std::unique_ptr<ClientStream> stream;
    try {
        auto opening = client->openStream(std::move(request));
        stream = co_await std::move(opening);
    } catch (const platform::http::HttpStatusError& refused) {
        // An answer came: the cloud's refusal, not a transport failure; the transport passes it on as it is.
        // Its body is read as UTF-8 whatever the type says.
        throw refusalOf(refused.status(), answerObjectOfText(QString::fromUtf8(refused.body())));
    }
    co_return stream;
}

} // namespace

QCoro::Task<std::unique_ptr<platform::http::ClientStream>>
ControlApi::streamEvents(QByteArray method, QString path, bool retry) {
    PreparedRequest prepared;
    prepared.method = method;
    prepared.url = _uri(path, std::nullopt);
    // Built by hand instead of with fixedHeaders, whose "accept" asks for JSON; there is no
    // "content-type" because the request has no body.
    prepared.headers.append({QByteArrayLiteral("x-brenvik-terms"), QByteArray(businessTermsVersion)});
    const auto language = _languageHeader();
    for (auto field = language.cbegin(); field != language.cend(); ++field)
        prepared.headers.append({field.key(), field.value()});
    prepared.headers.append({QByteArrayLiteral("accept"), QByteArrayLiteral("text/event-stream")});
    auto asking = tokenFrom(tokenSource);
    const std::optional<QString> token = co_await std::move(asking);
    addBearer(prepared.headers, token);
    const bool mayResend = _isRetryable(prepared.method, prepared.url);
    HttpClient* const http = &client();
    const std::chrono::milliseconds timeout = _options.timeout;
    std::function<QCoro::Task<std::unique_ptr<ClientStream>>(ApiTransport::AttemptCancel)> attempt =
        [http, alive = http->lifetime(), prepared, timeout](ApiTransport::AttemptCancel cancel) {
            if (alive.expired())
                throw platform::CancelledError();
            return openCopy(http, prepared, timeout, cancel);
        };
    // Holds the refusal beyond the handler, because C++ does not allow co_await inside a catch
    // block and the renewal has to be awaited.
    std::optional<ApiException> refused;
    try {
        auto opening =
            ApiTransport::run<std::unique_ptr<ClientStream>>(timeout, mayResend, std::move(attempt));
        std::unique_ptr<ClientStream> stream = co_await std::move(opening);
        co_return stream;
    } catch (const ApiException& error) {
        // Status 0 marks a failure without an answer from the cloud; new tokens would not help, so
        // it goes to the caller unchanged.
        if (error.status() == 0)
            throw;
        refused.emplace(error);
    }
    // The refusal is always set here: the block above either returned the stream, threw, or stored
    // it.
    if (retry && refused->status() == 401 && renewal) {
        const auto renew = renewal;
        auto renewing = renew();
        const bool renewed = co_await std::move(renewing);
        if (renewed) {
            auto repeating = streamEvents(method, path, false);
            std::unique_ptr<ClientStream> stream = co_await std::move(repeating);
            co_return stream;
        }
    }
    throw *refused;
}

std::unique_ptr<ControlApi> makeControlApi(const ControlApi& from, QString accessToken) {
    // The options are copied, so the new client shares the borrowed HTTP client and clock, which
    // must outlive it too. Apart from tokenSource its hooks stay unset: a 401 is not renewed but
    // reaches the caller.
    auto made = std::make_unique<ControlApi>(from.baseUri(), from.options());
    made->tokenSource = [accessToken] { return fixedToken(accessToken); };
    return made;
}

QString pathSegment(const QString& id) {
    // Percent-encoding leaves dots as they are, so "." and ".." would survive it and need this
    // refusal; "a/b" needs none, since it becomes "a%2Fb" and stays one segment.
    if (id.isEmpty() || id == u"." || id == u"..")
        throw ApiException(0, QStringLiteral("client_error"),
                           transportMessage(QStringLiteral("client_error")));
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Only the tenant is encoded, so "a b" with "/terms" gives "/api/t/a%20b/terms"; `rest` is
// appended as it stands, and ids inside it must have gone through pathSegment already. An empty
// tenant throws before any request is made.
QString tenantPath(const QString& tenantId, const QString& rest) {
    return QStringLiteral("/api/t/") + pathSegment(tenantId) + rest;
}

} // namespace brenvik
