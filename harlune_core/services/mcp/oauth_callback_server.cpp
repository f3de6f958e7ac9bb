/*
 * Runs a small local HTTP server that catches the browser's return from a sign-in and hands the
 * result to a waiting coroutine. The request handler and code() share one Outcome: the handler
 * fills it in and raises its signal, and code() waits for that signal and turns the fields into a
 * code or an error. The order is listen(), then redirectUri() and expectState(), then code().
 */
#include "harlune_core/services/mcp/oauth_callback_server.h"

#include "harlune_core/services/mcp/mcp_auth_error.h"
#include "platform/http/http_error.h"
#include "platform/http/http_server.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QObject>
#include <QTimer>

#include <optional>

namespace harlune {

namespace {

class Arrival : public QObject {
    Q_OBJECT
signals:
    void arrived();
};

// How long a page already handed to the browser may take to leave once the sign-in is over.
constexpr std::chrono::milliseconds kPageGrace{2000};

// The text can come from the request, so it is escaped; the heading goes in as it stands and must
// be fixed wording. One arg() call fills in both, so a "%1" inside the text is not replaced again.
QByteArray page(const QString& heading, const QString& text) {
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Harlune</title></head>"
                          "<body style=\"font-family: sans-serif; padding: 40px\"><h2>%1</h2><p>%2</p>"
                          "</body></html>")
        .arg(heading, text.toHtmlEscaped())
        .toUtf8();
}

} // namespace

struct OAuthCallbackServer::Outcome {
    QString expectedState;
    bool handled = false;
    // Set when the state matched too; if it is still unset once `handled` is true, `error` holds
    // the reason.
    std::optional<QString> code;
    QString error;
    Arrival signal;
};

OAuthCallbackServer::OAuthCallbackServer()
    : _outcome(std::make_shared<Outcome>()) {}

OAuthCallbackServer::~OAuthCallbackServer() {
    close();
}

void OAuthCallbackServer::listen(const QList<quint16>& ports) {
    using namespace platform::http;
    Router router;
    // Held weakly because close() lets the server outlive this object for a moment; once the
    // outcome is gone, a request gets 404.
    std::weak_ptr<Outcome> weak = _outcome;
    router.get(QStringLiteral("/callback"), [weak](Request request) -> QCoro::Task<Response> {
        const std::shared_ptr<Outcome> outcome = weak.lock();
        if (!outcome || outcome->handled)
            throw HttpError(404, QStringLiteral("Not found."));
        // Set before the answer is judged, so a failed callback uses up the one attempt as well
        // and a reload gets 404.
        outcome->handled = true;
        const QString code = request.queryValue(QStringLiteral("code"));
        const QString error = request.queryValue(QStringLiteral("error"));
        const bool succeeded =
            !code.isEmpty() && request.queryValue(QStringLiteral("state")) == outcome->expectedState;
        Response answer(200, {}, "text/html; charset=utf-8");
        // A browser keeping this connection would send the next sign-in's answer to this server.
        answer.setHeader("Connection", "close");
        if (succeeded) {
            outcome->code = code;
            answer.setBody(page(QStringLiteral("Signed in to Harlune"),
                                QStringLiteral("You can close this window and go back to the app.")));
        } else {
            // With the expected state "s1", "code=abc&state=s2" ends here as "no code" and abc is
            // not kept. "error=access_denied" is stored as that word, which the page also shows
            // when no description came.
            outcome->error = error.isEmpty() ? QStringLiteral("no code") : error;
            QString text = request.queryValue(QStringLiteral("error_description"));
            if (text.isEmpty())
                text = error;
            if (text.isEmpty())
                text = QStringLiteral("Please try again.");
            answer.setBody(page(QStringLiteral("Sign-in failed"), text));
        }
        // The waiter resumes on a later turn of the loop, after this answer is on its way.
        QMetaObject::invokeMethod(&outcome->signal, &Arrival::arrived, Qt::QueuedConnection);
        co_return answer;
    });
    _server = std::make_unique<HttpServer>(std::move(router));
    for (quint16 port : ports) {
        if (_server->listen(QHostAddress::LocalHost, port))
            return;
    }
    // Port 0 lets the system choose, so the real number is known from port() after this call.
    if (!_server->listen(QHostAddress::LocalHost, 0))
        throw McpAuthError(QStringLiteral("The sign-in page could not be opened on this computer."));
}

quint16 OAuthCallbackServer::port() const {
    return _server ? _server->port() : 0;
}

// Usable between listen() and close(); outside that time port() is 0.
QString OAuthCallbackServer::redirectUri() const {
    return QStringLiteral("http://127.0.0.1:%1/callback").arg(port());
}

void OAuthCallbackServer::expectState(QString state) {
    _outcome->expectedState = std::move(state);
}

QCoro::Task<QString> OAuthCallbackServer::code(std::chrono::milliseconds wait) {
    std::shared_ptr<Outcome> outcome = _outcome;
    // A signal raised before this call would be missed and the wait would time out, so the flag is
    // checked first. The local pointer keeps the outcome alive if the server object goes during
    // the wait.
    if (!outcome->handled)
        co_await qCoro(&outcome->signal, &Arrival::arrived, wait);
    if (!outcome->handled)
        throw McpAuthError(QStringLiteral("Sign-in timed out."));
    if (!outcome->code)
        throw McpAuthError(QStringLiteral("Sign-in was cancelled or failed: ") + outcome->error);
    co_return *outcome->code;
}

void OAuthCallbackServer::close() {
    if (!_server)
        return;
    _server->stopListening();
    platform::http::HttpServer* server = _server.release();
    // The application owns it meanwhile, so it still goes when the application ends within the grace.
    server->setParent(QCoreApplication::instance());
    // With the server as context object, the timer does nothing if the application has already
    // destroyed it.
    QTimer::singleShot(kPageGrace, server, [server] { server->deleteLater(); });
}

} // namespace harlune

#include "oauth_callback_server.moc"
