/*
 * Performs a real HTTP exchange where the code under test would open a browser, and blocks the
 * caller until it is over. opener() and press() both fill a Visit through fetchOnThread, which
 * runs fetchInto on a fresh thread; press() first searches the landed page's HTML for the form to
 * send. Only the opener's callback adds to the shared list, and it does so after the fetch thread
 * has ended. That list has no lock, so callbacks and readers belong on one thread.
 */
#include "platform/testing/fetching_url_opener.h"

#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QRegularExpression>
#include <QThread>

#include <exception>

namespace platform::testing {

namespace {

using Visit = FetchingUrlOpener::Visit;

// Runs on the fetch thread, whose own event loop drives the request.
void fetchInto(Visit& visit, http::ClientRequest request) {
    const QString scheme = visit.address.scheme().toLower();
    // A file: address, for example, stops here with status 0, so the opener answers false without
    // a request being made.
    if (!visit.address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        visit.error = QStringLiteral("not a web address: ") + visit.address.toString();
        return;
    }
    // Made here rather than by the caller, as Qt objects belong to the thread that creates them
    // and need its event loop.
    http::HttpClient client;
    request.url = visit.address;
    const std::chrono::milliseconds timeout = request.timeout;
    try {
        // The client's own time-out ends the exchange first; the wait only guards against a stuck loop.
        const http::ClientResponse response =
            runTask(client.send(request), timeout + std::chrono::seconds(5));
        visit.landed = response.url.isEmpty() ? visit.address : response.url;
        visit.status = response.status;
        visit.headers = response.headers;
        visit.body = response.body;
    } catch (const std::exception& error) {
        visit.error = QString::fromUtf8(error.what());
    }
}

// Fetches on a thread of its own and returns once it has answered.
void fetchOnThread(Visit& visit, http::ClientRequest request) {
    // Capturing the visit by reference holds only because wait() keeps this frame alive until
    // fetchInto has returned. The wait also keeps a running QThread from being destroyed.
    std::unique_ptr<QThread> fetch(
        QThread::create([&visit, request = std::move(request)] { fetchInto(visit, request); }));
    fetch->start();
    fetch->wait();
}

// Matches double-quoted values only; a missing attribute and an empty one both give an empty
// string. The white space demanded before the name keeps "action" from matching inside
// "data-action".
QString attribute(const QString& tag, const QString& name) {
    const QRegularExpression pattern(QStringLiteral("\\s%1\\s*=\\s*\"([^\"]*)\"").arg(name),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return QString();
    QString value = match.captured(1);
    // The ampersand goes last: "&amp;lt;" must become "&lt;", and replacing it first would end in
    // "<".
    value.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return value;
}

// The opening tag of the form holding the element with this id; empty when there is none.
QString formTagAround(const QString& html, const QString& id) {
    const QRegularExpression element(
        QStringLiteral("\\sid\\s*=\\s*\"%1\"").arg(QRegularExpression::escape(id)));
    const QRegularExpressionMatch found = element.match(html);
    if (!found.hasMatch())
        return QString();
    const qsizetype at = found.capturedStart();
    const qsizetype opened = html.lastIndexOf(QStringLiteral("<form"), at, Qt::CaseInsensitive);
    // A closing tag between the last opening tag and the element means that form had already
    // ended, so the element stands outside it.
    if (opened < 0 || html.lastIndexOf(QStringLiteral("</form"), at, Qt::CaseInsensitive) > opened)
        return QString();
    const qsizetype closed = html.indexOf(u'>', opened);
    return closed < 0 ? QString() : html.mid(opened, closed - opened + 1);
}

} // namespace

struct FetchingUrlOpener::Shared {
    std::chrono::milliseconds timeout;
    QList<Visit> visits;
};

FetchingUrlOpener::FetchingUrlOpener(std::chrono::milliseconds timeout)
    : _shared(std::make_shared<Shared>(Shared{timeout, {}})) {}

UrlOpener FetchingUrlOpener::opener() const {
    // Holds the shared state and not this, which is what lets the callback outlive the object.
    return [shared = _shared](const QUrl& address) {
        Visit visit;
        visit.address = address;
        http::ClientRequest request;
        request.timeout = shared->timeout;
        fetchOnThread(visit, std::move(request));
        // Failed visits are recorded too, with their error.
        shared->visits.append(visit);
        return visit.status != 0;
    };
}

FetchingUrlOpener::Visit FetchingUrlOpener::press(const Visit& page, const QString& buttonId) const {
    Visit pressed;
    const QString form = formTagAround(QString::fromUtf8(page.body), buttonId);
    if (form.isEmpty()) {
        pressed.address = page.landed;
        pressed.error =
            QStringLiteral("no button \"%1\" in a form on %2").arg(buttonId, page.landed.toString());
        return pressed;
    }
    // A relative action is read against the page: "done" on /pay/start leads to /pay/done. A
    // missing or empty one gives the page's own address.
    pressed.address = page.landed.resolved(QUrl(attribute(form, QStringLiteral("action"))));
    http::ClientRequest request;
    request.timeout = _shared->timeout;
    if (attribute(form, QStringLiteral("method")).compare(QLatin1String("post"), Qt::CaseInsensitive) == 0) {
        request.method = "POST";
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    }
    fetchOnThread(pressed, std::move(request));
    return pressed;
}

QList<FetchingUrlOpener::Visit> FetchingUrlOpener::visits() const {
    return _shared->visits;
}

QList<QUrl> FetchingUrlOpener::opened() const {
    QList<QUrl> addresses;
    for (const Visit& visit : _shared->visits)
        addresses.append(visit.address);
    return addresses;
}

} // namespace platform::testing
