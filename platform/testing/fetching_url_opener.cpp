#include "platform/testing/fetching_url_opener.h"

#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QThread>

#include <exception>

namespace platform::testing {

namespace {

using Visit = FetchingUrlOpener::Visit;

// Runs on the fetch thread, whose own event loop drives the request.
void fetchInto(Visit& visit, std::chrono::milliseconds timeout) {
    const QString scheme = visit.address.scheme().toLower();
    if (!visit.address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        visit.error = QStringLiteral("not a web address: ") + visit.address.toString();
        return;
    }
    http::HttpClient client;
    http::ClientRequest request;
    request.url = visit.address;
    request.timeout = timeout;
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

} // namespace

struct FetchingUrlOpener::Shared {
    std::chrono::milliseconds timeout;
    QList<Visit> visits;
};

FetchingUrlOpener::FetchingUrlOpener(std::chrono::milliseconds timeout)
    : _shared(std::make_shared<Shared>(Shared{timeout, {}})) {}

UrlOpener FetchingUrlOpener::opener() const {
    return [shared = _shared](const QUrl& address) {
        Visit visit;
        visit.address = address;
        std::unique_ptr<QThread> fetch(
            QThread::create([&visit, timeout = shared->timeout] { fetchInto(visit, timeout); }));
        fetch->start();
        fetch->wait();
        shared->visits.append(visit);
        return visit.status != 0;
    };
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
