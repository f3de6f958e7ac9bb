// Feeds raw bytes, in pieces, to one HTTP connection and checks that whatever comes back is framed as
// HTTP answers. Run under AddressSanitizer and UBSan (scripts/build_fuzzers.sh).
#include "platform/http/connection.h"
#include "platform/http/fuzz/fuzz_device.h"
#include "platform/http/response_stream.h"

#include <QCoreApplication>
#include <QIODevice>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using platform::http::Request;
using platform::http::Response;
using platform::http::fuzzing::FuzzDevice;

// Routes for a plain answer, a body echoed with path and query parameters, a rest-of-path
// parameter with a cookie, an event stream and a WebSocket upgrade.
std::shared_ptr<const platform::http::Router> makeRouter() {
    auto router = std::make_shared<platform::http::Router>();
    router->get("/", [](Request) -> QCoro::Task<Response> { co_return Response::text("home"); });
    router->post("/echo/{id}", [](Request request) -> QCoro::Task<Response> {
        co_return Response(200, request.body() + request.param("id").toUtf8() +
                                    request.query().toString().toUtf8());
    });
    router->get("/files/{rest...}", [](Request request) -> QCoro::Task<Response> {
        co_return Response::text(request.param("rest") + request.cookie("a"));
    });
    router->get("/events", [](Request request) -> QCoro::Task<Response> {
        auto stream = request.startEventStream();
        if (stream) {
            stream->sendEvent(request.header("x-data"), "e");
            stream->write("tail");
        }
        co_return Response();
    });
    router->addWebSocket("/ws", [](QWebSocket*, Request) {});
    return router;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt's timers and posted events need an application object; being static, it outlives every
    // input run after this call.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<const platform::http::Router> router = makeRouter();
    if (size == 0)
        return 0;
    // piece runs from 1 to 64, so the feeding loop always advances: a first byte of 130 gives 1 +
    // 130 % 64 = 3 bytes at a time.
    const auto [piece, input] = platform::http::fuzzing::piecedInput(data, size);

    auto* device = new FuzzDevice;
    platform::http::detail::ConnectionContext context;
    context.router = router;
    // Low limits let short inputs run into them.
    context.limits.maxHeaderBytes = 1024;
    context.limits.maxBodyBytes = 512;
    context.remoteAddress = QHostAddress::LocalHost;
    // The callback owns the device it is given and deletes it. After that, device must not be
    // used, so the code below touches it only while the connection exists and is not released.
    context.handOverWebSocket = [](QIODevice* handed, Request, const platform::http::Router::Route*) {
        delete handed;
    };
    QPointer<platform::http::detail::Connection> connection =
        new platform::http::detail::Connection(device, context);
    connection->start();
    for (qsizetype at = 0; at < input.size() && connection && !connection->isReleased(); at += piece)
        device->feed(input.mid(at, piece));
    if (connection && !connection->isReleased()) {
        // No output is accepted too, as the request may still be incomplete.
        if (!device->output.isEmpty() && !device->output.startsWith("HTTP/1.1 "))
            abort();
        device->end();
    }
    // No event loop runs here, so pending deleteLater() calls are carried out by hand; a
    // connection that deleted itself leaves the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (connection)
        delete connection.data();
    return 0;
}
