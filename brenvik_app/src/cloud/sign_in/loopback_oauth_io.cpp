/*
 * Receives a browser sign-in's return on a short-lived local HTTP server. loopbackSignIn binds the
 * port, opens the browser and sleeps on a LoopbackWait; a request goes through answerReturn, which
 * lets loopbackReturn judge it, stores the first good address in the wait and wakes the sleeper. A
 * timer can end the same wait instead, and whichever of the two comes first shuts the other out.
 * The handler and the timer hold the wait weakly, so both leave it alone once the sign-in is gone.
 */
#include "brenvik_app/src/cloud/sign_in/loopback_oauth_io.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/wakeup.h"
#include "platform/http/http_server.h"
#include "platform/http/router.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrlQuery>

#include <memory>

namespace brenvik {

namespace {

using platform::http::Request;
using platform::http::Response;

constexpr qsizetype kLongestValue = 2048;

// The one wait of a loopback sign-in, shared with the request handler, which may outlive it.
struct LoopbackWait {
    // At most one of `answered` and `expired` gets set, since each setter checks the other first.
    std::optional<QUrl> answered{};
    bool expired = false;
    platform::Wakeup wake{};
};

// The Host field of a return: the IPv4 loopback address and at most a port, nothing a URI parser could
// read a user, another host or a path from.
std::optional<int> loopbackPortOf(const Request& request) {
    int hosts = 0;
    for (const auto& [name, value] : request.headers())
        hosts += name.compare("host", Qt::CaseInsensitive) == 0 ? 1 : 0;
    // A missing Host field is refused, and so is a repeated one, which would leave open which of
    // them counts.
    if (hosts != 1)
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral("^127\\.0\\.0\\.1(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(request.header("host")));
    if (!match.hasMatch())
        return std::nullopt;
    // -1 is QUrl's value for "no port", so the caller can pass it to setPort as it is.
    if (match.captured(1).isEmpty())
        return -1;
    const int port = match.captured(1).toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// One value at most under `key`, and no longer than a return's value may be.
bool singleValue(const QUrlQuery& query, const QString& key, bool& present, bool allowEmpty) {
    const QStringList values = query.allQueryItemValues(key, QUrl::FullyDecoded);
    present = !values.isEmpty();
    // A missing key passes; the caller uses `present` to insist on at least one of its two keys.
    if (!present)
        return true;
    return values.size() == 1 && values.front().size() <= kLongestValue &&
           (allowEmpty || !values.front().isEmpty());
}

QCoro::Task<Response> answerReturn(std::weak_ptr<LoopbackWait> wait, Request request) {
    const std::optional<QUrl> uri = loopbackReturn(request);
    if (uri) {
        // The waiter resumes on a later turn of the event loop, after this answer has gone out.
        if (const std::shared_ptr<LoopbackWait> waiting = wait.lock();
            waiting && !waiting->answered && !waiting->expired) {
            // Set before the wake, because the waiter looks at this field when it resumes. A later
            // return, such as a reloaded page, still gets the page but leaves the first address in
            // place.
            waiting->answered = uri;
            waiting->wake.wake();
        }
    }
    co_return loopbackAnswer(uri.has_value());
}

// Closes the server however the wait ends.
struct ClosedOnExit {
    platform::http::HttpServer& server;
    ~ClosedOnExit() { server.close(); }
};

} // namespace

QByteArray signedInPage() {
    return QByteArrayLiteral(
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<title>Brenvik</title>\n"
        "<style>\n"
        "html,body{height:100%;margin:0}\n"
        "body{background:#10233A;font-family:system-ui,-apple-system,\"Segoe UI\",Roboto,sans-serif;"
        "font-size:16px;line-height:1.5;display:flex;align-items:center;justify-content:center}\n"
        ".card{background:#fff;border-radius:16px;padding:28px 32px;max-width:360px;margin:20px;"
        "text-align:center}\n"
        "h1{font-size:21px;margin:8px 0;color:#10233A}\n"
        "p{color:#5b6b7f;margin:0}\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<div class=\"card\"><h1>You\xE2\x80\x99re signed in</h1>"
        "<p>Go back to Brenvik: it has carried on. You can close this page.</p></div>\n"
        "<script>setTimeout(function(){try{window.close()}catch(e){}},1200)</script>\n"
        "</body>\n"
        "</html>\n");
}

std::optional<QUrl> loopbackReturn(const Request& request) {
    // The target must begin with a slash, which rules out the absolute form that requests to a
    // proxy use.
    if (request.method() != "GET" || !request.target().startsWith('/') || request.path() != u"/signed-in")
        return std::nullopt;
    const std::optional<int> port = loopbackPortOf(request);
    if (!port)
        return std::nullopt;
    const qsizetype mark = request.target().indexOf('?');
    if (mark < 0)
        return std::nullopt;
    QUrl uri;
    uri.setScheme(QStringLiteral("http"));
    uri.setHost(QStringLiteral("127.0.0.1"));
    uri.setPort(*port);
    uri.setPath(QStringLiteral("/signed-in"));
    // Strict mode takes the query as already encoded; a malformed one makes the whole address
    // invalid, which the next check catches.
    uri.setQuery(QString::fromLatin1(request.target().mid(mark + 1)), QUrl::StrictMode);
    if (!uri.isValid())
        return std::nullopt;
    const QUrlQuery query(uri);
    bool code = false;
    bool error = false;
    // A code must be one; an error may be empty (it then reads as the provider's failure).
    if (!singleValue(query, QStringLiteral("code"), code, false) ||
        !singleValue(query, QStringLiteral("error"), error, true) || (!code && !error))
        return std::nullopt;
    return uri;
}

Response loopbackAnswer(bool accepted) {
    if (!accepted)
        return Response(404);
    Response page(200, signedInPage(), QByteArrayLiteral("text/html; charset=utf-8"));
    // The address of this page carries the sign-in code, so the page is kept out of caches and its
    // address out of referrers.
    page.setHeader(QByteArrayLiteral("cache-control"), QByteArrayLiteral("no-store"));
    page.setHeader(QByteArrayLiteral("referrer-policy"), QByteArrayLiteral("no-referrer"));
    page.setCompressible(false);
    return page;
}

QCoro::Task<std::optional<QUrl>> loopbackSignIn(std::function<QUrl(quint16 port)> startAddress,
                                                LoopbackIo io) {
    const auto wait = std::make_shared<LoopbackWait>();
    platform::http::Router router;
    // Any path and method comes here, and loopbackReturn sorts them out. The weak pointer and the
    // request are passed by value, so they live in answerReturn's own frame and don't depend on
    // this lambda.
    router.any(QStringLiteral("/{rest...}"), [weak = std::weak_ptr<LoopbackWait>(wait)](Request request) {
        return answerReturn(weak, std::move(request));
    });
    platform::http::ServerLimits limits;
    // A browser's return carries no body; nobody else gets to keep much memory here.
    limits.maxBodyBytes = 4096;
    limits.maxConnections = 32;
    platform::http::HttpServer server(std::move(router), limits);
    // Port 0 lets the system choose a free port, so the start address can be made only after this
    // call.
    if (!server.listen(QHostAddress(QHostAddress::LocalHost), 0))
        throw LoopbackUnavailable(server.errorString());
    // Declared after the server, so it is destroyed first and closes a server that still exists,
    // also when the browser doesn't open or startAddress throws.
    const ClosedOnExit closing{server};

    const QUrl start = startAddress(server.port());
    const platform::UrlOpener open = io.open ? io.open : platform::systemUrlOpener();
    if (!open(start))
        co_return std::nullopt;

    std::unique_ptr<platform::ClockTimers> ownTimers;
    platform::ClockTimers* timers = io.timers;
    if (!timers) {
        ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
        timers = ownTimers.get();
    }
    // With the default limit of 300,000 milliseconds the wait expires after five minutes.
    const platform::ClockTimers::Id limit =
        timers->start(io.limit, [weak = std::weak_ptr<LoopbackWait>(wait)] {
            if (const std::shared_ptr<LoopbackWait> waiting = weak.lock(); waiting && !waiting->answered) {
                waiting->expired = true;
                waiting->wake.wake();
            }
        });
    // The fields are tested before each sleep, so an answer that is already there isn't slept
    // over, and a wake without a result leads back to sleep.
    while (!wait->answered && !wait->expired)
        co_await wait->wake.wait();
    // The timers may belong to the caller and outlive this wait, so the time-out is taken back.
    timers->cancel(limit);
    // `closing` calls close() once more on the way out, so close() has to bear a second call.
    server.close();
    if (!wait->answered)
        throw BrowserSignInExpired();
    co_return *wait->answered;
}

} // namespace brenvik
