// A request body too long for one write reaches the server without waiting for its delayed
// acknowledgement: the client's connection is low-delay (TCP_NODELAY) before the body's last piece goes.
#include "platform/http/client_stream.h"
#include "platform/http/http_client.h"
#include "platform/http/http_server.h"
#include "platform/http/network_access.h"
#include "platform/http/response_stream.h"
#include "platform/http/tests/open_sockets.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QHttpMultiPart>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <functional>
#include <memory>
#include <optional>

using namespace std::chrono_literals;
using platform::http::ClientRequest;
using platform::http::HttpClient;
using platform::http::HttpServer;
using platform::http::NetworkAccess;
using platform::http::Request;
using platform::http::Response;
using platform::http::Router;
using platform::http::testing::OpenSocket;
using platform::http::testing::openSockets;
using platform::testing::runEventsUntil;
using platform::testing::runTask;

namespace {

// Qt writes a body in pieces of 16 KiB.
const QByteArray kLongBody(40 * 1024, 'b');

// Answers with the length of the body it took, and keeps the client's port of the connection it came on.
class TakingServer {
public:
    TakingServer() {
        Router router;
        auto take = [this](Request request) -> QCoro::Task<Response> {
            clientPort = request.remotePort();
            co_return Response::text(QString::number(request.body().size()));
        };
        router.post("/take", take);
        router.add("PUT", QStringLiteral("/take"), take);
        router.post("/stream", [this](Request request) -> QCoro::Task<Response> {
            clientPort = request.remotePort();
            std::shared_ptr<platform::http::ResponseStream> stream = request.startEventStream();
            stream->sendEvent(QByteArray::number(request.body().size()));
            stream->finish();
            co_return Response();
        });
        server = std::make_unique<HttpServer>(std::move(router));
        server->listen(QHostAddress::LocalHost, 0);
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(path));
    }

    // TCP_NODELAY on the client's end of the connection the last request came on; nullopt when not found.
    std::optional<int> clientNoDelay() const {
        for (const OpenSocket& socket : openSockets()) {
            if (socket.localPort != clientPort || socket.peerPort != server->port())
                continue;
            int on = 0;
            socklen_t length = sizeof on;
            if (::getsockopt(socket.descriptor, IPPROTO_TCP, TCP_NODELAY, &on, &length) == 0)
                return on;
        }
        return std::nullopt;
    }

    std::unique_ptr<HttpServer> server;
    quint16 clientPort = 0;
};

// What a request brought back, and TCP_NODELAY on its connection while the client still had it.
struct Exchanged {
    QByteArray answer;
    std::optional<int> noDelay;
};
using Sender = std::function<Exchanged(const TakingServer&)>;

ClientRequest longRequest(const QByteArray& method, const QUrl& url) {
    ClientRequest request;
    request.method = method;
    request.url = url;
    request.body = kLongBody;
    return request;
}

// Each with a client of its own, so that no connection an earlier case made is used again.
Exchanged sent(const QByteArray& method, const TakingServer& server) {
    HttpClient client;
    const QByteArray answer =
        runTask(client.send(longRequest(method, server.url(QStringLiteral("/take")))), 10s).body;
    return {answer, server.clientNoDelay()};
}

Exchanged streamed(const TakingServer& server) {
    HttpClient client;
    std::unique_ptr<platform::http::ClientStream> stream =
        runTask(client.openStream(longRequest("POST", server.url(QStringLiteral("/stream")))), 10s);
    const std::optional<platform::http::ServerSentEvent> event = runTask(stream->nextEvent(), 10s);
    return {event ? event->data.toUtf8() : QByteArray(), server.clientNoDelay()};
}

// A form posted on the manager alone, as the speech client does.
Exchanged posted(const TakingServer& server) {
    NetworkAccess manager;
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"a.wav\"");
    part.setBody(kLongBody);
    form->append(part);
    std::unique_ptr<QNetworkReply> reply(
        manager.post(QNetworkRequest(server.url(QStringLiteral("/take"))), form));
    form->setParent(reply.get());
    if (!runEventsUntil([&] { return reply->isFinished(); }, 10s))
        return {};
    return {reply->readAll(), server.clientNoDelay()};
}

TEST(ClientLowDelay, ABodyInSeveralPiecesGoesOnALowDelayConnection) {
    struct Case {
        const char* name;
        Sender send;
        // The length the server took, as it answers it.
        QByteArray taken;
    };
    const QByteArray whole = QByteArray::number(kLongBody.size());
    const Case cases[] = {
        {"POST, sent once", [](const TakingServer& server) { return sent("POST", server); }, whole},
        {"PUT, which may go again", [](const TakingServer& server) { return sent("PUT", server); }, whole},
        {"streamed answer", streamed, whole},
        // The form's own framing comes on top of the file.
        {"form on the manager alone", posted, {}},
    };
    for (const Case& which : cases) {
        TakingServer server;
        const Exchanged outcome = which.send(server);
        if (!which.taken.isEmpty())
            EXPECT_EQ(outcome.answer, which.taken) << which.name;
        else
            EXPECT_GT(outcome.answer.toLongLong(), kLongBody.size()) << which.name;
        EXPECT_EQ(outcome.noDelay, 1) << which.name;
    }
}

} // namespace
