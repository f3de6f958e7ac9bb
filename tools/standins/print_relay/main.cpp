// The remote link's relay for the print calls, for tests: a WebSocket server on 127.0.0.1 at path "/ws"
// that answers every request frame {"id", "m", "a", "n"} whose method starts with "print." from a
// takeaway's engine over an SQLite file, exactly as the engine's serving side answers it.
//
//     print_relay --db FILE --printers JSON-FILE [--port N] [--drop-after N] [--silent] [--garbage]
//
//     --db FILE           the engine's database, created with one takeaway app when missing
//     --printers FILE     the takeaway's printers, a JSON array of printer entries
//     --port N            the port; 0 (the default) takes a free one
//     --drop-after N      closes each socket after it has sent N answers
//     --silent            never answers
//     --garbage           answers with frames that are not JSON
//
// Once it listens it prints "listening ws://127.0.0.1:PORT/ws"; then one line per request, "call ID
// METHOD".

#include "brenvik_app/src/cloud/printing/desk_print_api.h"
#include "harlune_apps/print/print_error.h"
#include "harlune_apps/print/takeaway_print_site.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using harlune::TakeawayPrintSite;

// This 16 MiB limit (16,777,216 bytes) bounds incoming WebSocket frames and messages, and also how
// much of the printers file is read. A longer printers file is cut at that point, which normally
// leaves JSON that no longer parses.
constexpr qint64 relayMaxMessageBytes = 16 * 1024 * 1024;

// Filled once from the command line and then copied into each connection's handler, so a running
// relay keeps the same faults. Without a value, dropAfter means the relay closes no socket on
// account of its answers.
struct RelayFaults {
    std::optional<int> dropAfter{};
    bool silent = false;
    bool garbage = false;
};

// One client socket and how many answers it has had.
struct RelayClient {
    // Becomes null once the socket is deleted. An answer still being worked out may hold this
    // client after its connection has gone.
    QPointer<QWebSocket> socket;
    int answers = 0;
};

// With silent set this returns before counting, so silent wins over garbage and dropAfter has no
// effect. With dropAfter 2, the first answer leaves the count at 1 and the second brings it to 2
// and closes the socket.
void sendAnswer(const RelayFaults& faults, const std::shared_ptr<RelayClient>& client, const Json& answer) {
    if (!client->socket || faults.silent)
        return;
    // The object is opened but not closed, as in {"id": 0, not json. The number is the count of
    // answers sent so far on this socket, not the request's id.
    if (faults.garbage)
        client->socket->sendTextMessage(QStringLiteral("{\"id\": ") + QString::number(client->answers) +
                                        QStringLiteral(", not json"));
    else
        client->socket->sendTextMessage(platform::dumpJsonQ(answer));
    ++client->answers;
    if (faults.dropAfter && client->answers >= *faults.dropAfter)
        client->socket->close();
}

// Faults, client and request are taken by value because the message handler returns while this
// coroutine may still be suspended. The site is a plain pointer and must outlive every pending
// call.
QCoro::Task<void> answerRequest(TakeawayPrintSite* site, RelayFaults faults,
                                std::shared_ptr<RelayClient> client, Json request) {
    const Json id = platform::fields::member(request, "id");
    const QString method = platform::stringOf(platform::fields::member(request, "m"));
    std::printf("call %s %s\n", platform::dumpJson(id).c_str(), method.toUtf8().constData());
    // Output to a pipe is buffered in blocks, so without the flush a test reading it could wait
    // for a line that was already printed.
    std::fflush(stdout);
    Json answer = Json::object();
    answer["id"] = id;
    // A method outside "print." still gets an answer with its id and an error text, and that
    // answer counts towards dropAfter.
    if (!method.startsWith(QLatin1String("print."))) {
        answer["e"] = "That isn't served here.";
        sendAnswer(faults, client, answer);
        co_return;
    }
    Json named = platform::fields::member(request, "n");
    // An "n" that is not an object is replaced by an empty one, so the call is given an object
    // whatever the client sent.
    brenvik::PrintCall call{method, named.is_object() ? std::move(named) : Json::object()};
    brenvik::PrintDeskService service{&site->desk(), [site](qint64 app) { return site->appData(app); },
                                      TakeawayPrintSite::app, QStringLiteral("Relay")};
    // Failures during the awaited call, even after it was suspended, become text under "e", while
    // success goes under "r". Either way control reaches the one sendAnswer() below.
    try {
        answer["r"] = co_await brenvik::servePrintCall(std::move(service), std::move(call));
    } catch (const brenvik::PrintRefusal& refusal) {
        answer["e"] = platform::toStdString(refusal.message());
    } catch (const harlune::PrintError& error) {
        answer["e"] = platform::toStdString(error.message());
    } catch (const std::exception& error) {
        answer["e"] = error.what();
    }
    sendAnswer(faults, client, answer);
}

// The WebSocket handshake is already complete here, so a wrong path is refused with a close frame
// and not with an HTTP status.
void acceptClient(TakeawayPrintSite* site, const RelayFaults& faults, QWebSocket* socket) {
    if (socket->requestUrl().path() != QLatin1String("/ws")) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        socket->deleteLater();
        return;
    }
    socket->setMaxAllowedIncomingFrameSize(quint64(relayMaxMessageBytes));
    socket->setMaxAllowedIncomingMessageSize(quint64(relayMaxMessageBytes));
    auto client = std::make_shared<RelayClient>();
    client->socket = socket;
    // The server owns its accepted sockets and would otherwise keep closed ones until it is
    // destroyed itself.
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(
        socket, &QWebSocket::textMessageReceived, socket, [site, faults, client](const QString& text) {
            // A frame that is not a JSON object with an "id" is dropped without a log line, since
            // there is no id to answer under. Accepted requests are started without waiting for
            // earlier ones, so clients should match answers by id, not by order.
            std::optional<Json> request = platform::parseJson(text);
            if (!request || !request->is_object() || !request->contains("id"))
                return;
            platform::startGuarded(nullptr, answerRequest(site, faults, client, std::move(*request)));
        });
}

// Gives nothing when the file cannot be opened, does not parse or holds something other than an
// array. An empty array is accepted.
std::optional<Json> readPrinters(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<Json> printers = platform::parseJson(file.read(relayMaxMessageBytes));
    if (!printers || !printers->is_array())
        return std::nullopt;
    return printers;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("The engine's database."),
                                      QStringLiteral("file"));
    const QCommandLineOption printersOption(QStringLiteral("printers"),
                                            QStringLiteral("The takeaway's printers (JSON array)."),
                                            QStringLiteral("file"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The port; 0 takes a free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption dropOption(QStringLiteral("drop-after"),
                                        QStringLiteral("Close each socket after this many answers."),
                                        QStringLiteral("count"));
    const QCommandLineOption silentOption(QStringLiteral("silent"), QStringLiteral("Never answer."));
    const QCommandLineOption garbageOption(QStringLiteral("garbage"),
                                           QStringLiteral("Answer with frames that are not JSON."));
    parser.addOptions({dbOption, printersOption, portOption, dropOption, silentOption, garbageOption});
    parser.addHelpOption();
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    RelayFaults faults;
    faults.silent = parser.isSet(silentOption);
    faults.garbage = parser.isSet(garbageOption);
    if (parser.isSet(dropOption)) {
        bool countOk = false;
        // A text that is not a number converts to 0 with countOk false. An explicit 0 is refused
        // too, since dropping only happens after an answer has been sent.
        faults.dropAfter = parser.value(dropOption).toInt(&countOk);
        if (!countOk || *faults.dropAfter < 1) {
            std::fprintf(stderr, "print_relay: --drop-after needs a count of 1 or more\n");
            return 2;
        }
    }
    // The range check must come before the cast to quint16 below, which would turn 70000 into port
    // 4464. Bad arguments exit with 2, failures while starting the server with 1.
    if (!parser.isSet(dbOption) || !parser.isSet(printersOption) || !portOk || port > 65535) {
        std::fprintf(stderr, "usage: print_relay --db FILE --printers JSON-FILE [--port N] [--drop-after N] "
                             "[--silent] [--garbage]\n");
        return 2;
    }
    const std::optional<Json> printers = readPrinters(parser.value(printersOption));
    if (!printers) {
        std::fprintf(stderr, "print_relay: --printers must name a file with a JSON array\n");
        return 2;
    }
    // The order of these locals matters: they are destroyed in reverse, so the server and its
    // sockets go before the site that their handlers point to, and the site goes before the clock
    // it was given.
    try {
        platform::SystemClock clock;
        TakeawayPrintSite site(parser.value(dbOption), *printers, clock);
        QWebSocketServer server(QStringLiteral("print_relay"), QWebSocketServer::NonSecureMode);
        if (!server.listen(QHostAddress::LocalHost, quint16(port))) {
            std::fprintf(stderr, "print_relay: %s\n", server.errorString().toUtf8().constData());
            return 1;
        }
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [&] {
            while (QWebSocket* socket = server.nextPendingConnection())
                acceptClient(&site, faults, socket);
        });
        // Printed only after listen() has succeeded, so whoever reads the line can connect at
        // once. serverPort() gives the port really taken when 0 was asked for.
        std::printf("listening ws://127.0.0.1:%u/ws\n", unsigned(server.serverPort()));
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "print_relay: %s\n", error.what());
        return 1;
    }
}
