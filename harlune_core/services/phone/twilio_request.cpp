/*
 * Sends the signed HTTP requests behind TwilioSetup and turns the answers into JSON objects or
 * exceptions. The URL builders join a configured host, an API prefix and an already encoded path;
 * request adds the credentials and an optional form, and throws PhoneError for a status of 300 or
 * more. findInList runs on top of request, reading a list page by page and asking nextPage where
 * to go on. Error text taken from an answer passes through withoutSecrets before it is thrown.
 */
#include "harlune_core/services/phone/twilio_fields.h"
#include "harlune_core/services/phone/twilio_setup.h"
#include "harlune_core/services/voice_engine/phone_error.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"

namespace harlune {
namespace {

using twilio_fields::text;

// Enough for any account this product sets up; a list that keeps pointing further is not followed forever.
constexpr int kMaxPages = 20;

// Twilio's own texts are shown to people: a secret of the line that an answer repeats is blanked out.
QString withoutSecrets(QString message, const Json& settings,
                       const std::optional<platform::http::FormFields>& form) {
    // A password that is only now being created is not in the settings yet, so the form about to
    // be sent is searched as well.
    QStringList secrets{text(settings, "token"), text(settings, "sipPass")};
    if (form) {
        for (const auto& [name, value] : *form) {
            if (name == u"Password")
                secrets << value;
        }
    }
    for (const QString& secret : secrets) {
        // An empty search string would match between all characters and fill the message with
        // markers.
        if (!secret.isEmpty())
            message.replace(secret, QStringLiteral("[hidden]"));
    }
    return message;
}

int portOf(const QUrl& url) {
    // An explicit port wins, otherwise the scheme's default counts: host h over https and the same
    // host with :443 are one origin.
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           portOf(a) == portOf(b);
}

// Where the next page of a list answer is: "next_page_uri" (a path on the same host) in the REST API,
// "meta"/"next_page_url" (a whole URL) in the trunking API. None on the last page.
std::optional<QUrl> nextPage(const Json& answer, const QUrl& current) {
    QString next;
    if (const auto uri = answer.find("next_page_uri"); uri != answer.end())
        next = platform::stringOf(*uri);
    if (next.isEmpty()) {
        if (const auto meta = answer.find("meta"); meta != answer.end() && meta->is_object()) {
            if (const auto url = meta->find("next_page_url"); url != meta->end())
                next = platform::stringOf(*url);
        }
    }
    if (next.isEmpty())
        return std::nullopt;
    // Resolving against the current page handles both forms: a path keeps the current scheme and
    // host, a whole URL replaces them. fromEncoded keeps existing percent escapes from being
    // encoded twice.
    const QUrl url = current.resolved(QUrl::fromEncoded(next.toUtf8()));
    // request sends the line's credentials to the URL it is given, so a link to another scheme,
    // host or port ends the list.
    if (!url.isValid() || !sameOrigin(url, current))
        return std::nullopt;
    return url;
}

} // namespace

QByteArray twilioAuth(const Json& settings) {
    QString user = text(settings, "keySid");
    if (user.isEmpty())
        user = text(settings, "sid");
    return "Basic " + (user + u':' + text(settings, "token")).toUtf8().toBase64();
}

TwilioSetup::TwilioSetup(platform::http::HttpClient& client)
    : _client(client) {}

QUrl TwilioSetup::accountUrl(const Json& settings, const QByteArray& path) const {
    // The path is appended as text, so the query, the fragment and one trailing slash have to go
    // first; a base ending in a slash would otherwise give a double slash before 2010-04-01.
    QByteArray base = _hosts.api.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (base.endsWith('/'))
        base.chop(1);
    // The account SID goes into the path even when an API key signs the request.
    return QUrl::fromEncoded(base + "/2010-04-01/Accounts/" + QUrl::toPercentEncoding(text(settings, "sid")) +
                                 path,
                             QUrl::StrictMode);
}

QUrl TwilioSetup::trunkingUrl(const QByteArray& path) const {
    QByteArray base = _hosts.trunking.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (base.endsWith('/'))
        base.chop(1);
    return QUrl::fromEncoded(base + "/v1/Trunks" + path, QUrl::StrictMode);
}

QCoro::Task<Json> TwilioSetup::request(Json settings, QByteArray method, QUrl url,
                                       std::optional<platform::http::FormFields> form) {
    platform::http::ClientRequest request;
    request.method = method;
    request.url = url;
    request.timeout = _timeout;
    request.setHeader("Authorization", twilioAuth(settings));
    if (form) {
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
        request.body = platform::http::formEncode(*form);
    }
    const platform::http::ClientResponse response = co_await _client.send(std::move(request));

    Json answer = response.json();
    // A JSON null counts as an empty object, so callers can look up keys without a check of their
    // own.
    if (answer.is_null())
        answer = Json::object();
    // Checked before the status, so an array or a string sent with an error status is a
    // ClientError as well.
    if (!answer.is_object())
        throw platform::http::ClientError(QStringLiteral("Twilio sent an answer that is not a JSON object."));
    if (response.status < 300)
        co_return answer;

    QString message = text(answer, "message");
    if (message.isEmpty())
        message = QString::fromUtf8(response.body);
    // The message is inserted last, so a percent sign and digit inside it are not taken for a
    // placeholder.
    throw PhoneError(withoutSecrets(QStringLiteral("Twilio said %1: %2").arg(response.status).arg(message),
                                    settings, form));
}

// The arguments are held by value because they must outlive each suspension of the coroutine.
// Running out of pages gives nullopt, the same as a list without a match.
QCoro::Task<std::optional<Json>> TwilioSetup::findInList(Json settings, QUrl url, std::string key,
                                                         std::function<bool(const Json&)> match) {
    for (int page = 0; page < kMaxPages; ++page) {
        const Json answer = co_await request(settings, QByteArrayLiteral("GET"), url);
        const auto list = answer.find(key);
        // A missing list is an error rather than "not found", because callers create what they do
        // not find.
        if (list == answer.end() || !list->is_array())
            throw PhoneError(QStringLiteral("Twilio sent an answer without its list of %1.")
                                 .arg(QString::fromStdString(key)));
        for (const Json& entry : *list) {
            if (entry.is_object() && match(entry))
                co_return entry;
        }
        const std::optional<QUrl> next = nextPage(answer, url);
        if (!next)
            break;
        // The new page also becomes the base against which the following link is resolved and
        // compared.
        url = *next;
    }
    co_return std::nullopt;
}

} // namespace harlune
