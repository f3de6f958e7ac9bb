#include "brenvik_app/src/cloud/printing/network_driver.h"
#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/printing/printer_drivers.h"
#include "brenvik_app/src/cloud/printing/relay_remote_calls.h"
#include "brenvik_app/src/cloud/printing/rpc_failure.h"
#include "brenvik_app/src/cloud/printing/rpc_print_api.h"
#include "brenvik_app/src/cloud/printing/tests/manual_print_timers.h"
#include "brenvik_app/src/cloud/printing/tests/print_engine_site.h"
#include "brenvik_app/src/cloud/printing/tests/stand_in_network_driver.h"
#include "harlune_model/print/testing/printer_standin.h"
#include "platform/process/child_process.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brenvik::testing::rpc_print_api_test {
namespace {

using platform::testing::runTask;
using std::chrono::milliseconds;

// Remote calls that record what they were asked and answer from a script.
class RecordingCalls : public RemoteCalls {
public:
    QCoro::Task<Json> call(QString method, Json args, Json named) override {
        sent.push_back(Json{{"m", platform::toStdString(method)}, {"a", args}, {"n", named}});
        if (failure)
            std::rethrow_exception(failure);
        // A copy: every call gets the scripted answer.
        co_return std::as_const(answer);
    }

    std::vector<Json> sent;
    Json answer;
    std::exception_ptr failure;
};

template <typename T>
QCoro::Task<void> resultDropped(QCoro::Task<T> task) {
    co_await std::move(task);
}

struct NamedCase {
    const char* what;
    std::function<QCoro::Task<void>(PrintApi&)> run;
    const char* method;
    const char* named;
};

TEST(RpcPrintApi, EachCallSendsItsMethodAndExactlyItsNamedArguments) {
    const harlune::PrinterSetup kitchen = *harlune::PrinterSetup::fromJson(
        Json::parse(R"({"id":"kit","name":"Kitchen","link":"network","address":"10.0.0.9"})"));
    const std::vector<NamedCase> cases = {
        {"setup", [](PrintApi& api) { return resultDropped(api.setup()); }, "print.setup", "{}"},
        {"setup with an app", [](PrintApi& api) { return resultDropped(api.setup(7)); }, "print.setup",
         R"({"app":7})"},
        {"save with nothing",
         [](PrintApi& api) { return resultDropped(api.save(std::nullopt, std::nullopt)); }, "print.save",
         "{}"},
        {"save with only printOrders false",
         [](PrintApi& api) { return resultDropped(api.save(std::nullopt, false)); }, "print.save",
         R"({"print_orders":false})"},
        {"save with printers",
         [kitchen](PrintApi& api) {
             return resultDropped(api.save(std::vector<harlune::PrinterSetup>{kitchen}, true));
         },
         "print.save", nullptr},
        {"test", [](PrintApi& api) { return resultDropped(api.test(QStringLiteral("kit"))); }, "print.test",
         R"({"printer":"kit"})"},
        {"order",
         [](PrintApi& api) {
             return resultDropped(api.order(QStringLiteral("orders"), 12, QStringLiteral("kit")));
         },
         "print.order", R"({"table":"orders","id":12,"printer":"kit"})"},
        {"order with an app",
         [](PrintApi& api) {
             return resultDropped(api.order(QStringLiteral("orders"), 12, QStringLiteral("kit"), 3));
         },
         "print.order", R"({"table":"orders","id":12,"printer":"kit","app":3})"},
        {"ticket",
         [](PrintApi& api) {
             return resultDropped(api.ticket(QStringLiteral("orders"), 4, harlune::TicketStyle::kitchen));
         },
         "print.ticket", R"({"table":"orders","id":4,"style":"kitchen"})"},
        {"take",
         [](PrintApi& api) {
             return resultDropped(api.take(QStringLiteral("dev-1"),
                                           QStringList{QStringLiteral("kit"), QStringLiteral("bar")}));
         },
         "print.take", R"({"device":"dev-1","printers":["kit","bar"]})"},
        {"finish ok",
         [](PrintApi& api) { return api.finish(5, QStringLiteral("dev-1"), true, std::nullopt, false); },
         "print.finish", R"({"job":5,"device":"dev-1","ok":true})"},
        {"finish failed, back to waiting",
         [](PrintApi& api) {
             return api.finish(5, QStringLiteral("dev-1"), false, QStringLiteral("Kitchen: jammed"), true);
         },
         "print.finish", R"({"job":5,"device":"dev-1","ok":false,"error":"Kitchen: jammed","retry":true})"},
    };
    for (const NamedCase& entry : cases) {
        SCOPED_TRACE(entry.what);
        auto remote = std::make_shared<RecordingCalls>();
        // An answer every reader takes: a set-up, a ticket and (for take) a list all read from an object
        // except take, which is given null.
        remote->answer = QString::fromLatin1(entry.method) == QLatin1String("print.take")
                             ? Json()
                             : Json::parse(R"({"title":"T","lines":[]})");
        RpcPrintApi api(remote);
        runTask(entry.run(api));
        ASSERT_EQ(remote->sent.size(), 1u);
        EXPECT_EQ(remote->sent[0]["m"], entry.method);
        EXPECT_EQ(remote->sent[0]["a"], Json::array());
        if (entry.named)
            EXPECT_EQ(platform::dumpJson(remote->sent[0]["n"]), entry.named);
        else
            EXPECT_EQ(platform::dumpJson(remote->sent[0]["n"]),
                      platform::dumpJson(
                          Json{{"printers", Json::array({kitchen.toJson()})}, {"print_orders", true}}));
    }
}

TEST(RpcPrintApi, AnErrorAnswerIsARefusalAndAnUnansweredCallStaysALinkFailure) {
    auto remote = std::make_shared<RecordingCalls>();
    RpcPrintApi api(remote);

    remote->failure = std::make_exception_ptr(
        RpcFailure::answer(QStringLiteral("That printer isn’t there any more."), QStringLiteral("gone")));
    try {
        runTask(api.finish(3, QStringLiteral("dev"), true, std::nullopt));
        FAIL() << "an error answer passed as success";
    } catch (const PrintRefusal& refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("That printer isn’t there any more."));
    }

    remote->failure = std::make_exception_ptr(RpcFailure::unanswered(RelayRemoteCalls::droppedText()));
    try {
        runTask(api.finish(3, QStringLiteral("dev"), true, std::nullopt));
        FAIL() << "a dropped call passed as success";
    } catch (const PrintRefusal&) {
        FAIL() << "a call that got no answer must not read as the engine's refusal";
    } catch (const RpcFailure& failure) {
        EXPECT_FALSE(failure.answered());
        EXPECT_EQ(failure.message(), RelayRemoteCalls::droppedText());
    }
}

TEST(RpcPrintApi, WithoutALinkEveryCallFailsAsNotConnected) {
    RpcPrintApi api(nullptr);
    try {
        runTask(api.take(QStringLiteral("dev"), {QStringLiteral("kit")}));
        FAIL() << "a call without a link succeeded";
    } catch (const PrintLinkError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The business isn’t connected."));
    }
}

// A WebSocket server in the test's own hands: it keeps what it receives and sends what it is told.
class ScriptedRelay {
public:
    explicit ScriptedRelay(quint16 port = 0) {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, port));
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket* socket = server.nextPendingConnection()) {
                socket->setParent(&server); // the server hands its sockets over to the caller
                client = socket;
                ++connections;
                QObject::connect(socket, &QWebSocket::textMessageReceived,
                                 [this](const QString& text) { received.append(text); });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server.serverPort())); }
    bool waitForFrames(int count) {
        return QTest::qWaitFor([&] { return received.size() >= count; }, 5000);
    }
    void send(const char* text) { client->sendTextMessage(QString::fromUtf8(text)); }

    QWebSocketServer server{QStringLiteral("scripted"), QWebSocketServer::NonSecureMode};
    QPointer<QWebSocket> client;
    QStringList received;
    int connections = 0;
};

struct LinkFixture {
    std::shared_ptr<ManualPrintTimers> timers = std::make_shared<ManualPrintTimers>();
    ScriptedRelay relay;
    RelayRemoteCalls calls{relay.url(), timers};

    StartedTask<Json> start(const char* method, Json named = Json::object()) {
        return StartedTask<Json>(calls.call(QString::fromLatin1(method), Json::array(), std::move(named)));
    }
};

TEST(RelayRemoteCalls, RequestsAreNumberedFromOneAndCarryNamedArgumentsOnlyWhenThereAreSome) {
    LinkFixture link;
    StartedTask<Json> first = link.start("print.setup");
    ASSERT_TRUE(link.relay.waitForFrames(1));
    StartedTask<Json> second =
        link.start("print.take", Json{{"device", "d"}, {"printers", Json::array({"kit"})}});
    ASSERT_TRUE(link.relay.waitForFrames(2));
    EXPECT_EQ(link.relay.received[0], QStringLiteral(R"({"id":1,"m":"print.setup","a":[]})"));
    EXPECT_EQ(link.relay.received[1],
              QStringLiteral(R"({"id":2,"m":"print.take","a":[],"n":{"device":"d","printers":["kit"]}})"));

    // Answered out of order, each call gets its own answer.
    link.relay.send(R"({"id":2,"r":[1,2]})");
    link.relay.send(R"({"id":1,"r":{"printers":[]}})");
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    EXPECT_FALSE(first.error());
    EXPECT_FALSE(second.error());
    EXPECT_EQ(link.calls.openCalls(), 0);
}

// A "print.test" call whose result or failure is kept for the test.
QCoro::Task<void> testCallKept(RelayRemoteCalls* calls, std::shared_ptr<std::optional<Json>> result,
                               std::shared_ptr<std::optional<RpcFailure>> failed) {
    QString method = QStringLiteral("print.test");
    Json named = Json::object();
    named["printer"] = "kit";
    try {
        Json args = Json::array();
        *result = co_await calls->call(std::move(method), std::move(args), std::move(named));
    } catch (const RpcFailure& failure) {
        *failed = failure;
    }
}

QCoro::Task<void> finishCallKept(RelayRemoteCalls* calls, std::shared_ptr<Json> out) {
    QString method = QStringLiteral("print.finish");
    Json args = Json::array();
    Json named = Json::object();
    *out = co_await calls->call(std::move(method), std::move(args), std::move(named));
}

TEST(RelayRemoteCalls, StateEventsAndQuestionsLeaveTheCallOpenAndAnErrorCarriesItsCodeAndArea) {
    LinkFixture link;
    auto task = std::make_shared<std::optional<Json>>();
    auto error = std::make_shared<std::optional<RpcFailure>>();
    StartedTask<void> running(testCallKept(&link.calls, task, error));
    ASSERT_TRUE(link.relay.waitForFrames(1));
    link.relay.send(R"({"state":{"x":1},"id":1})");
    link.relay.send(R"({"ev":"progress","id":1,"v":{}})");
    link.relay.send(R"({"ask":"q7","id":1,"v":{"text":"Sure?"}})");
    ASSERT_TRUE(link.relay.waitForFrames(2));
    EXPECT_EQ(link.relay.received[1], QStringLiteral(R"({"re":"q7","ok":false})"));
    EXPECT_FALSE(running.done());
    EXPECT_EQ(link.calls.openCalls(), 1);

    link.relay.send(R"({"id":1,"e":"Confirm it’s you first.","code":"stepup_required","area":"printing"})");
    ASSERT_TRUE(running.finish());
    ASSERT_TRUE(error->has_value());
    EXPECT_EQ((*error)->message(), QStringLiteral("Confirm it’s you first."));
    EXPECT_EQ((*error)->code(), QStringLiteral("stepup_required"));
    EXPECT_EQ((*error)->area(), QStringLiteral("printing"));
    EXPECT_TRUE((*error)->isStepUp());
    EXPECT_TRUE((*error)->answered());
}

TEST(RelayRemoteCalls, AnAnswerWithoutAResultGivesNull) {
    LinkFixture link;
    auto result = std::make_shared<Json>(Json("unset"));
    StartedTask<void> running(finishCallKept(&link.calls, result));
    ASSERT_TRUE(link.relay.waitForFrames(1));
    link.relay.send(R"({"id":1})");
    ASSERT_TRUE(running.finish());
    EXPECT_FALSE(running.error());
    EXPECT_TRUE(result->is_null());
}

std::optional<QString> failureOf(const StartedTask<Json>& task) {
    try {
        if (task.error())
            std::rethrow_exception(task.error());
    } catch (const RpcFailure& failure) {
        EXPECT_FALSE(failure.answered());
        return failure.message();
    } catch (...) {
        return QStringLiteral("(another failure)");
    }
    return std::nullopt;
}

TEST(RelayRemoteCalls, ADropFailsEveryOpenCallAndTheNextCallConnectsAgain) {
    LinkFixture link;
    StartedTask<Json> first = link.start("print.setup");
    StartedTask<Json> second = link.start("print.take");
    ASSERT_TRUE(link.relay.waitForFrames(2));
    link.relay.client->close();
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    EXPECT_EQ(failureOf(first), RelayRemoteCalls::droppedText());
    EXPECT_EQ(failureOf(second), RelayRemoteCalls::droppedText());

    // Ids go on after the reconnect.
    StartedTask<Json> third = link.start("print.setup");
    ASSERT_TRUE(link.relay.waitForFrames(3));
    EXPECT_EQ(link.relay.connections, 2);
    EXPECT_EQ(link.relay.received[2], QStringLiteral(R"({"id":3,"m":"print.setup","a":[]})"));
}

TEST(RelayRemoteCalls, AMessageOverTheLimitClosesTheSocket) {
    LinkFixture link;
    StartedTask<Json> call = link.start("print.ticket");
    ASSERT_TRUE(link.relay.waitForFrames(1));
    const QString huge = QStringLiteral(R"({"id":1,"r":")") +
                         QString(int(RelayRemoteCalls::maxMessageBytes), QLatin1Char('x')) +
                         QStringLiteral("\"}");
    link.relay.client->sendTextMessage(huge);
    ASSERT_TRUE(call.finish());
    EXPECT_EQ(failureOf(call), RelayRemoteCalls::droppedText());
}

TEST(RelayRemoteCalls, ACallWithoutAConnectionWaitsFifteenSecondsThenCannotReach) {
    auto timers = std::make_shared<ManualPrintTimers>();
    // Nothing listens there: every attempt is refused.
    const quint16 port = platform::testing::freePort();
    RelayRemoteCalls calls(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)), timers);
    StartedTask<Json> call(calls.call(QStringLiteral("print.setup"), Json::array(), Json::object()));
    // Refused attempts are tried again while the call waits.
    ASSERT_TRUE(timers->waitFor(RelayRemoteCalls::retryDelay));
    timers->advance(RelayRemoteCalls::connectWait - milliseconds(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(call.done());
    timers->advance(milliseconds(1));
    ASSERT_TRUE(call.finish());
    EXPECT_EQ(failureOf(call), RelayRemoteCalls::unreachableText());
}

TEST(RelayRemoteCalls, ACallMadeBeforeTheRelayListensIsSentOnceItDoes) {
    auto timers = std::make_shared<ManualPrintTimers>();
    const quint16 port = platform::testing::freePort();
    RelayRemoteCalls calls(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)), timers);
    StartedTask<Json> call(calls.call(QStringLiteral("print.setup"), Json::array(), Json::object()));
    ASSERT_TRUE(timers->waitFor(RelayRemoteCalls::retryDelay));
    ScriptedRelay relay(port);
    timers->advance(RelayRemoteCalls::retryDelay);
    ASSERT_TRUE(relay.waitForFrames(1));
    EXPECT_EQ(relay.received[0], QStringLiteral(R"({"id":1,"m":"print.setup","a":[]})"));
    relay.send(R"({"id":1,"r":{"printers":[]}})");
    ASSERT_TRUE(call.finish());
    EXPECT_FALSE(call.error());
}

TEST(RelayRemoteCalls, ClosingTheLinkWithACallOpenFailsItAsDropped) {
    ScriptedRelay relay;
    auto calls = std::make_unique<RelayRemoteCalls>(relay.url(), std::make_shared<ManualPrintTimers>());
    StartedTask<Json> call(calls->call(QStringLiteral("print.take"), Json::array(), Json::object()));
    ASSERT_TRUE(relay.waitForFrames(1));
    calls.reset();
    ASSERT_TRUE(call.finish());
    EXPECT_EQ(failureOf(call), RelayRemoteCalls::droppedText());
}

// The relay program as a child process, with its output kept.
class RelayProcess {
public:
    RelayProcess(QString database, QString printersFile)
        : _database(std::move(database))
        , _printers(std::move(printersFile)) {}
    ~RelayProcess() { kill(); }

    bool start(QStringList faults = {}, quint16 port = 0) {
        _child = std::make_unique<platform::ChildProcess>();
        auto output = std::make_shared<QByteArray>();
        _output = output;
        _child->setOutputHandler(
            [output](platform::OutputChannel, const QByteArray& piece) { *output += piece; });
        platform::ProcessCommand command;
        command.program = QStringLiteral(PRINT_RELAY_PATH);
        command.arguments = QStringList{QStringLiteral("--db"),       _database,
                                        QStringLiteral("--printers"), _printers,
                                        QStringLiteral("--port"),     QString::number(port)} +
                            faults;
        runTask(_child->start(command));
        static const QByteArray ready("listening ws://127.0.0.1:");
        if (!QTest::qWaitFor([&] { return output->contains('\n') || !_child->running(); }, 10000) ||
            !_child->running())
            return false;
        const qsizetype at = output->indexOf(ready);
        if (at < 0)
            return false;
        _port = quint16(output->mid(at + ready.size()).split('/').first().toUInt());
        return _port != 0;
    }
    void kill() {
        if (_child && _child->running()) {
            _child->sendSignal(SIGKILL);
            runTask(_child->waitForExit());
        }
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(_port)); }
    quint16 port() const { return _port; }
    QByteArray output() const { return _output ? *_output : QByteArray(); }

private:
    QString _database;
    QString _printers;
    std::unique_ptr<platform::ChildProcess> _child;
    std::shared_ptr<QByteArray> _output;
    quint16 _port = 0;
};

// A takeaway's engine database with orders ready to print, the printers file, and its relay.
class RelayTest : public ::testing::Test {
protected:
    // The kitchen printer's address is a shop network's; the station reaches the printer stand-in instead.
    void writePrinters() {
        QFile file(dir.filePath(QStringLiteral("printers.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const Json printers = Json::array(
            {Json{{"id", "kit"}, {"name", "Kitchen"}, {"link", "network"}, {"address", "192.168.1.50"}},
             Json{{"id", "bt"},
                  {"name", "Till"},
                  {"link", "ble"},
                  {"address", "AA:BB:CC:DD:EE:FF"},
                  {"device", "another"}}});
        file.write(QByteArray::fromStdString(platform::dumpJson(printers)));
    }
    // Orders placed in the engine before the relay opens its database.
    std::vector<qint64> placeOrders(const QStringList& names) {
        platform::SystemClock clock;
        QFile file(dir.filePath(QStringLiteral("printers.json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        PrintEngineSite site(database(), Json::parse(file.readAll().toStdString()), clock);
        std::vector<qint64> ids;
        for (const QString& name : names)
            ids.push_back(runTask(site.addOrder(name)));
        return ids;
    }
    QString database() const { return dir.filePath(QStringLiteral("engine.db")); }

    QTemporaryDir dir;
    RelayProcess relay{database(), dir.filePath(QStringLiteral("printers.json"))};
};

TEST_F(RelayTest, TheRelaysAnswersReadIntoSetUpTasksAndRefusals) {
    writePrinters();
    const std::vector<qint64> orders = placeOrders({QStringLiteral("Guest Ada")});
    ASSERT_TRUE(relay.start()) << relay.output().constData();
    auto calls = std::make_shared<RelayRemoteCalls>(relay.url());
    RpcPrintApi api(calls);

    const PrintSetup before = runTask(api.setup());
    ASSERT_EQ(before.printers.size(), 2u);
    EXPECT_EQ(before.printers[0].id, QStringLiteral("kit"));
    EXPECT_TRUE(before.jobs.empty());

    runTask(api.order(QStringLiteral("orders"), orders[0], QStringLiteral("kit")));
    const TakenJobs taken = runTask(api.take(QStringLiteral("dev-a"), {QStringLiteral("kit")}));
    ASSERT_EQ(taken.tasks.size(), 1u);
    EXPECT_EQ(taken.tasks[0].printer.id, QStringLiteral("kit"));
    EXPECT_TRUE(taken.unreadable.empty());
    // Held by this device: another device gets nothing.
    EXPECT_TRUE(runTask(api.take(QStringLiteral("dev-b"), {QStringLiteral("kit")})).tasks.empty());

    runTask(api.finish(taken.tasks[0].id, QStringLiteral("dev-a"), true, std::nullopt));
    const PrintSetup after = runTask(api.setup());
    ASSERT_EQ(after.jobs.size(), 1u);
    EXPECT_EQ(after.jobs[0].id, taken.tasks[0].id);
    EXPECT_EQ(after.jobs[0].state, QStringLiteral("printed"));

    try {
        runTask(api.save(std::nullopt, false));
        FAIL() << "the relay saved printers";
    } catch (const PrintRefusal& refusal) {
        EXPECT_FALSE(refusal.message().isEmpty());
    }
    try {
        runTask(calls->call(QStringLiteral("menu.list"), Json::array(), Json::object()));
        FAIL() << "a method that is not a print call was served";
    } catch (const RpcFailure& failure) {
        EXPECT_TRUE(failure.answered());
        EXPECT_EQ(failure.message(), QStringLiteral("That isn't served here."));
    }
}

TEST_F(RelayTest, ARelayThatDropsAfterAnAnswerCostsOnlyTheCallsAfterIt) {
    writePrinters();
    ASSERT_TRUE(relay.start({QStringLiteral("--drop-after"), QStringLiteral("1")}))
        << relay.output().constData();
    RpcPrintApi api(std::make_shared<RelayRemoteCalls>(relay.url()));
    EXPECT_EQ(runTask(api.setup()).printers.size(), 2u);
    // The socket closed after that answer; the next call opens a new one.
    EXPECT_EQ(runTask(api.setup()).printers.size(), 2u);
    EXPECT_EQ(relay.output().count("print.setup"), 2);
}

TEST_F(RelayTest, GarbageAndSilenceEndInADroppedLinkAfterTheAnswerWait) {
    writePrinters();
    for (const char* fault : {"--garbage", "--silent"}) {
        SCOPED_TRACE(fault);
        RelayProcess faulty(database(), dir.filePath(QStringLiteral("printers.json")));
        ASSERT_TRUE(faulty.start({QString::fromLatin1(fault)})) << faulty.output().constData();
        auto timers = std::make_shared<ManualPrintTimers>();
        RelayRemoteCalls calls(faulty.url(), timers);
        RpcPrintApi api(std::shared_ptr<RemoteCalls>(&calls, [](RemoteCalls*) {}));
        StartedTask<PrintSetup> call(api.setup());
        ASSERT_TRUE(QTest::qWaitFor([&] { return faulty.output().contains("print.setup"); }, 5000));
        ASSERT_TRUE(timers->waitFor(RelayRemoteCalls::answerWait));
        timers->advance(RelayRemoteCalls::answerWait - milliseconds(1));
        QTest::qWait(0);
        EXPECT_FALSE(call.done());
        timers->advance(milliseconds(1));
        ASSERT_TRUE(call.finish());
        try {
            std::rethrow_exception(call.error());
        } catch (const PrintRefusal&) {
            FAIL() << "an unanswered call read as a refusal";
        } catch (const RpcFailure& failure) {
            EXPECT_EQ(failure.message(), RelayRemoteCalls::droppedText());
        } catch (...) {
            FAIL() << "another failure";
        }
    }
}

class IdleStationTimer : public StationTimer {
public:
    void start(std::chrono::milliseconds, std::function<void()>) override {}
    void stop() override {}
};

class ForegroundLifecycle : public AppLifecycle {
public:
    void listen(std::function<void(bool)>) override {}
    void stop() override {}
};

TEST_F(RelayTest, AStationOverTheLinkPrintsEachJobOnceAcrossARelayRestart) {
    harlune::testing::PrinterStandIn printer;
    writePrinters();
    const std::vector<qint64> orders =
        placeOrders({QStringLiteral("Guest One"), QStringLiteral("Guest Two")});
    ASSERT_TRUE(relay.start()) << relay.output().constData();
    auto calls = std::make_shared<RelayRemoteCalls>(relay.url());
    auto api = std::make_shared<RpcPrintApi>(calls);

    Prefs prefs(KeyValueStore::open(dir.filePath(QStringLiteral("prefs.json"))));
    PrintStationParts parts;
    parts.api = api;
    parts.drivers = std::make_shared<PrinterDrivers>(std::vector<std::shared_ptr<PrinterDriver>>{
        std::make_shared<StandInNetworkDriver>(printer.address())});
    parts.journalFolder = dir.filePath(QStringLiteral("journal"));
    parts.timer = std::make_unique<IdleStationTimer>();
    parts.lifecycle = std::make_unique<ForegroundLifecycle>();
    PrintStation station(prefs, std::move(parts));

    runTask(api->order(QStringLiteral("orders"), orders[0], QStringLiteral("kit")));
    runTask(station._poke(), std::chrono::seconds(10));
    EXPECT_EQ(printer.tickets(), 1);
    std::vector<PrintJob> jobs = runTask(api->setup()).jobs;
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, QStringLiteral("printed"));

    // The relay dies the moment the second ticket is out, before the station can report it, and comes
    // back on the same port.
    runTask(api->order(QStringLiteral("orders"), orders[1], QStringLiteral("kit")));
    const quint16 port = relay.port();
    bool restarted = false;
    QObject::connect(&printer, &harlune::testing::PrinterStandIn::ticketPrinted, &printer, [&] {
        if (printer.tickets() != 2)
            return;
        relay.kill();
        restarted = relay.start({}, port);
    });
    runTask(station._poke(), std::chrono::seconds(20));
    ASSERT_TRUE(restarted);
    EXPECT_EQ(printer.tickets(), 2);
    // Whether the report failed with the drop or waited for the new relay, it reaches the new relay, once
    // the station polls again at the latest.
    runTask(station._poke(), std::chrono::seconds(20));
    runTask(station._poke(), std::chrono::seconds(20));
    EXPECT_TRUE(relay.output().contains("print.finish")) << relay.output().constData();
    jobs = runTask(api->setup()).jobs;
    ASSERT_EQ(jobs.size(), 2u);
    for (const PrintJob& job : jobs)
        EXPECT_EQ(job.state, QStringLiteral("printed")) << job.id;
    EXPECT_EQ(printer.tickets(), 2);
    std::map<QString, int> byName;
    for (const harlune::testing::DecodedTicket& ticket : printer.printed()) {
        for (const QString& row : ticket.texts()) {
            if (row.contains(QStringLiteral("Guest")))
                ++byName[row.trimmed()];
        }
    }
    EXPECT_EQ(byName[QStringLiteral("Guest One")], 1);
    EXPECT_EQ(byName[QStringLiteral("Guest Two")], 1);
}

} // namespace
} // namespace brenvik::testing::rpc_print_api_test
