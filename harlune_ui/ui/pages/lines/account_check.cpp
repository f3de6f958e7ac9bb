/*
 * Asks Twilio or Telnyx which phone numbers an account holds and turns the reply into an
 * AccountCheck with a sentence to show. checkTwilio and checkTelnyx each build an address with
 * under, send it through fetch and give the response to twilioAnswer or telnyxAnswer. The helpers
 * may throw, for example on a body of the wrong shape. The two checks catch std::exception around
 * all of these steps and return a result whose ok is false.
 */
#include "harlune_ui/ui/pages/lines/account_check.h"

#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QStringList>

#include <exception>
#include <stdexcept>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(checkLog, "harlune.ui.lines.check")

namespace fields = platform::fields;

QString unreachable(const QString& why) {
    return QStringLiteral("Could not reach the provider: ") + why;
}

// The "phone_number" of each entry of the list under `key`; throws when the answer is not that shape.
QList<QString> numbersIn(const QByteArray& body, const char* key) {
    // Text that is no JSON and JSON that is no object end in the same error. Its words reach the
    // user, since the checks put them into the message.
    const std::optional<Json> answer = platform::parseJson(body);
    if (!answer || !answer->is_object())
        throw std::runtime_error("the answer was not the expected JSON");
    const Json& list = fields::member(*answer, key);
    if (!list.is_array())
        throw std::runtime_error("the answer was not the expected JSON");
    QList<QString> numbers;
    for (const Json& entry : list) {
        const QString number = fields::trimmed(fields::textForm(fields::member(entry, "phone_number")));
        // An entry without a usable number is skipped and the rest are kept. An empty list is a
        // valid answer and gives an empty result.
        if (!number.isEmpty())
            numbers.append(number);
    }
    return numbers;
}

// Reads the provider's own explanation from an error reply. Such a body can be anything, so unlike
// numbersIn this gives nullopt instead of throwing, and the caller leaves the detail out.
std::optional<QString> messageIn(const QByteArray& body) {
    const std::optional<Json> answer = platform::parseJson(body);
    if (!answer || !answer->is_object())
        return std::nullopt;
    const Json& message = fields::member(*answer, "message");
    if (!message.is_string())
        return std::nullopt;
    return platform::toQString(message.get<std::string>());
}

// Keeps any path the base already has and replaces its query. Slashes at the end of the base are
// removed first, because `path` brings its own: a base path of "/proxy/" with "/v2/phone_numbers"
// gives "/proxy/v2/phone_numbers", without a double slash.
QUrl under(const QUrl& base, const QString& path, const QString& query) {
    QUrl url = base;
    QString root = url.path();
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    url.setPath(root + path);
    url.setQuery(query);
    return url;
}

// The parameters are taken by value so that they live in the coroutine's own frame and stay valid
// while it is suspended.
QCoro::Task<platform::http::ClientResponse> fetch(QUrl url, QByteArray authorization,
                                                  std::chrono::milliseconds timeout) {
    platform::http::HttpClient client;
    platform::http::ClientRequest request;
    request.url = std::move(url);
    request.setHeader("Authorization", authorization);
    request.setHeader("Accept", "application/json");
    request.timeout = timeout;
    // At most 4 MiB of body (4,194,304 bytes), which bounds the memory one reply can take.
    request.maxBodyBytes = 4 * 1024 * 1024;
    // Redirects are not followed, so the Authorization header goes only to the address given in
    // `url`.
    request.maxRedirects = 0;
    auto sending = client.send(std::move(request));
    platform::http::ClientResponse response = co_await std::move(sending);
    co_return response;
}

AccountCheck twilioAnswer(const platform::http::ClientResponse& response) {
    AccountCheck check;
    if (response.status == 200) {
        check.numbers = numbersIn(response.body, "incoming_phone_numbers");
        // Set after numbersIn has returned: a 200 whose body has the wrong shape throws above and
        // is never reported as verified.
        check.ok = true;
        check.message =
            check.numbers.isEmpty()
                ? QString::fromUtf16(u"Account verified, but it has no phone numbers yet. Buy one in "
                                     u"the Twilio console (Phone Numbers \u2192 Buy a number), then "
                                     u"check again.")
                : QStringLiteral("Account verified. Pick your number below.");
        return check;
    }
    // Read only for replies other than 200. The 401 text puts it in brackets and the last branch
    // after a colon; the 404 text does not use it.
    const std::optional<QString> detail = messageIn(response.body);
    if (response.status == 401) {
        check.message =
            QString::fromUtf16(u"Twilio didn\u2019t accept these details") +
            (detail ? QStringLiteral(" (") + *detail + QStringLiteral(")") : QString()) +
            QString::fromUtf16(u". Copy the Account SID and Auth token again from the Twilio console "
                               u"home page (click \u201cShow\u201d on the token).");
    } else if (response.status == 404) {
        check.message =
            QStringLiteral("Twilio has no account with that Account SID. It starts with AC and is on "
                           "the Twilio console home page.");
    } else {
        // For example, a 503 with the message "Busy" gives "Twilio said 503: Busy." and one
        // without a message gives "Twilio said 503."
        check.message = QStringLiteral("Twilio said ") + QString::number(response.status) +
                        (detail ? QStringLiteral(": ") + *detail : QString()) + QStringLiteral(".");
    }
    return check;
}

AccountCheck telnyxAnswer(const platform::http::ClientResponse& response) {
    AccountCheck check;
    if (response.status != 200) {
        check.message = QStringLiteral("Telnyx said ") + QString::number(response.status) +
                        QStringLiteral(": check the API key.");
        return check;
    }
    check.numbers = numbersIn(response.body, "data");
    check.ok = true;
    // An account without numbers still counts as verified and reads "Numbers: none yet".
    check.message =
        QStringLiteral("Account verified. Numbers: ") +
        (check.numbers.isEmpty() ? QStringLiteral("none yet") : QStringList(check.numbers).join(", "));
    return check;
}

} // namespace

// One object for the whole process, created on the first call. The reference can be written
// through, so a change is seen by later callers, while a check already running keeps the copy it
// took by value.
AccountCheckSettings& accountCheckSettings() {
    static AccountCheckSettings settings;
    return settings;
}

QCoro::Task<AccountCheck> checkTwilio(QString sid, QString token, QString keySid,
                                      AccountCheckSettings settings) {
    try {
        // The key SID, when given, replaces the account SID as the user name only. The address
        // below still names the account by `sid`.
        const QString user = keySid.isEmpty() ? sid : keySid;
        const QByteArray authorization = "Basic " + (user + QLatin1Char(':') + token).toUtf8().toBase64();
        // One page of up to 100 numbers is requested, and no further page is fetched.
        const QUrl url = under(settings.twilioApi,
                               QStringLiteral("/2010-04-01/Accounts/") +
                                   QString::fromLatin1(QUrl::toPercentEncoding(sid)) +
                                   QStringLiteral("/IncomingPhoneNumbers.json"),
                               QStringLiteral("PageSize=100"));
        auto task = fetch(url, authorization, settings.timeout);
        const platform::http::ClientResponse response = co_await std::move(task);
        // Called inside the try block because reading the numbers can throw as well as sending.
        co_return twilioAnswer(response);
    } catch (const std::exception& error) {
        // The reason only: the request carried the secret in a header, never in the text.
        qCInfo(checkLog) << "Twilio account check failed:" << error.what();
        co_return AccountCheck{false, unreachable(QString::fromUtf8(error.what())), {}};
    }
}

QCoro::Task<AccountCheck> checkTelnyx(QString apiKey, AccountCheckSettings settings) {
    try {
        // Here the single page holds up to 20 numbers.
        const QUrl url =
            under(settings.telnyxApi, QStringLiteral("/v2/phone_numbers"), QStringLiteral("page[size]=20"));
        auto task = fetch(url, "Bearer " + apiKey.toUtf8(), settings.timeout);
        const platform::http::ClientResponse response = co_await std::move(task);
        co_return telnyxAnswer(response);
    } catch (const std::exception& error) {
        qCInfo(checkLog) << "Telnyx account check failed:" << error.what();
        co_return AccountCheck{false, unreachable(QString::fromUtf8(error.what())), {}};
    }
}

} // namespace harlune::ui
