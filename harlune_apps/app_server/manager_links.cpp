#include "harlune_apps/app_server/manager_links.h"

#include "harlune_apps/app_server/site_responses.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QRegularExpression>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace harlune {

namespace {

// Long enough to reach the browser from the engine's window, short enough that a link found later in the
// history has ended even if it was never opened.
constexpr std::chrono::seconds kLinkLife{60};
// The redirect and the page's trade follow at once; the cookie's own age says the same.
constexpr std::chrono::seconds kHandOverLife{60};

QByteArray handOverCookie(const QString& code, qint64 seconds) {
    // Read once by the page's script, so not HttpOnly; never sent from another site's page.
    return QByteArray(ManagerLinks::cookieName) + '=' + code.toLatin1() +
           "; Path=/manage; Max-Age=" + QByteArray::number(seconds) + "; SameSite=Strict";
}

} // namespace

ManagerLinks::ManagerLinks(platform::Clock& clock)
    : _links(clock, kLinkLife)
    , _handOvers(clock, kHandOverLife) {}

QString ManagerLinks::make(const QString& view) {
    static const QRegularExpression viewName(QStringLiteral("^[A-Za-z0-9_-]{0,40}$"));
    if (!viewName.match(view).hasMatch())
        throw std::invalid_argument("A manager view is a short name of letters, digits, \"_\" and \"-\"");
    return QString::fromLatin1(path) + QStringLiteral("?t=") + _links.make(view);
}

bool ManagerLinks::serve(const platform::http::Request& request, const SiteReply& reply, const QString& pin) {
    if (request.path() != QLatin1String(path))
        return false;
    const QByteArray method = request.method();
    if (method == "GET")
        open(request, reply);
    else if (method == "POST")
        handOver(request, reply, pin);
    else
        sendJson(reply, 405, Json{{"error", "Use GET"}});
    return true;
}

void ManagerLinks::open(const platform::http::Request& request, const SiteReply& reply) {
    const std::optional<QString> view = _links.take(request.queryValue(QStringLiteral("t")));
    if (!view) {
        // An ended or spent link: the page asks for the PIN as usual.
        redirect(reply, QStringLiteral("/manage"));
        return;
    }
    reply.response().addHeader(QByteArrayLiteral("Set-Cookie"),
                               handOverCookie(_handOvers.make(), kHandOverLife.count()));
    redirect(reply, view->isEmpty() ? QStringLiteral("/manage") : QStringLiteral("/manage#") + *view);
}

void ManagerLinks::handOver(const platform::http::Request& request, const SiteReply& reply,
                            const QString& pin) {
    const bool traded = _handOvers.take(request.cookie(QString::fromLatin1(cookieName))).has_value();
    reply.response().addHeader(QByteArrayLiteral("Set-Cookie"), handOverCookie(QString(), 0));
    if (!traded || pin.isEmpty()) {
        sendJson(reply, 401, Json{{"error", "This sign-in link has ended. Sign in with the PIN."}});
        return;
    }
    sendJson(reply, 200, Json{{"pin", platform::toStdString(pin)}});
}

} // namespace harlune
