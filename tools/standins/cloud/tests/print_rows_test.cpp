// The shop devices' print calls over the remote link, answered by the engine the stand-in hosts.

#include "brenvik_app/src/cloud/printing/network_driver.h"
#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/printing/printer_driver.h"
#include "brenvik_app/src/cloud/printing/printer_drivers.h"
#include "brenvik_app/src/cloud/printing/rpc_print_api.h"
#include "brenvik_remote_ui/rpc/rpc_client.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "harlune_apps/print/takeaway_print_site.h"
#include "harlune_model/print/testing/printer_standin.h"
#include "platform/async/start_guarded.h"
#include "tools/standins/cloud/tests/engine_link.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace brenvik::testing::print_rows_test {
namespace {

using platform::testing::runTask;

// A task started without waiting for it, so the test can act on the link while it runs.
template <typename T>
class RunningCall {
public:
    explicit RunningCall(QCoro::Task<T> task)
        : _outcome(std::make_shared<Outcome>()) {
        _driver = drive(std::move(task), _outcome);
    }

    bool done() const { return _outcome->done; }
    // Runs the event loop until the task has finished; false after `patienceMs` of real time.
    bool finish(int patienceMs) {
        return QTest::qWaitFor([this] { return _outcome->done; }, patienceMs);
    }
    std::exception_ptr error() const { return _outcome->error; }

private:
    struct Outcome {
        bool done = false;
        std::exception_ptr error;
    };

    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<Outcome> outcome) {
        try {
            co_await std::move(task);
        } catch (...) {
            outcome->error = std::current_exception();
        }
        outcome->done = true;
    }

    std::shared_ptr<Outcome> _outcome;
    QCoro::Task<void> _driver;
};

// The real network driver, sending to the printer stand-in's loopback address instead of the shop's
// (printer set-ups only take private or .local addresses).
class LoopbackNetworkDriver : public PrinterDriver {
public:
    explicit LoopbackNetworkDriver(QString address)
        : _address(std::move(address)) {}

    harlune::PrinterLink link() const override { return harlune::PrinterLink::network; }
    std::unique_ptr<PrinterSearchStream> search(std::chrono::milliseconds timeout) override {
        return _network.search(timeout);
    }
    QCoro::Task<void> print(QString, QByteArray bytes) override {
        QString address = _address;
        co_await _network.print(std::move(address), std::move(bytes));
    }
    QCoro::Task<void> deliver(QString, QByteArray bytes, std::function<void()> sending) override {
        QString address = _address;
        co_await _network.deliver(std::move(address), std::move(bytes), std::move(sending));
    }

private:
    QString _address;
    NetworkDriver _network;
};

// The takeaway's printers: the kitchen's on a shop network (the station reaches the printer stand-in
// instead), the till's on another device.
Json takeawayPrinters() {
    return Json::array(
        {Json{{"id", "kit"}, {"name", "Kitchen"}, {"link", "network"}, {"address", "192.168.1.50"}},
         Json{{"id", "bt"},
              {"name", "Till"},
              {"link", "ble"},
              {"address", "AA:BB:CC:DD:EE:FF"},
              {"device", "another"}}});
}

// The engine's database with the takeaway's app and these orders placed, before the stand-in opens it.
std::function<void(const QString&)> takeawayWithOrders(QStringList names,
                                                       std::shared_ptr<std::vector<qint64>> ids) {
    return [names, ids](const QString& databaseFile) {
        platform::SystemClock clock;
        harlune::TakeawayPrintSite site(databaseFile, takeawayPrinters(), clock);
        site.db().execute(
            QStringLiteral("UPDATE apps SET spec = ? WHERE id = ?"),
            {platform::dumpJsonQ(harlune::TakeawayPrintSite::specWith(takeawayPrinters()).toJson()),
             harlune::TakeawayPrintSite::app});
        for (const QString& name : names)
            ids->push_back(runTask(site.addOrder(name)));
    };
}

QCoro::Task<std::optional<QString>> givenToken(QString token) {
    co_return std::optional<QString>(token);
}

// The link a shop device opens to the business's engine, signed in with the owner's access token.
std::shared_ptr<RpcClient> linkTo(const cloud_standin::testing::EngineStandin& standin) {
    RpcClient::Options options;
    options.base = QUrl(standin.wsUrl());
    const QString token = standin.token;
    options.accessToken = [token] { return givenToken(token); };
    auto link = std::make_shared<RpcClient>(std::move(options));
    platform::startGuarded(nullptr, link->connect());
    return link;
}

int framesCalling(platform::testing::CloudStandin& cloud, const char* method) {
    int count = 0;
    for (const Json& entry : cloud.requests())
        count += entry["method"] == "RPC" && entry["body"].value("m", std::string()) == method ? 1 : 0;
    return count;
}

TEST(PrintRows, TheEnginesAnswersReadIntoSetUpTasksChangesAndRefusals) {
    auto orders = std::make_shared<std::vector<qint64>>();
    cloud_standin::testing::EngineStandin standin(takeawayWithOrders({QStringLiteral("Guest Ada")}, orders));
    std::shared_ptr<RpcClient> calls = linkTo(standin);
    RpcPrintApi api(calls);

    const PrintSetup before = runTask(api.setup(), std::chrono::seconds(20));
    ASSERT_EQ(before.printers.size(), 2u);
    EXPECT_EQ(before.printers[0].id, QStringLiteral("kit"));
    EXPECT_TRUE(before.jobs.empty());

    runTask(api.order(QStringLiteral("orders"), orders->at(0), QStringLiteral("kit")));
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

    // The hosted engine changes what it is sent, and only that.
    const PrintSetup switched = runTask(api.save(std::nullopt, false));
    EXPECT_FALSE(switched.printOrders);
    EXPECT_EQ(switched.printers, after.printers);
    harlune::PrinterSetup front = after.printers[0];
    front.id = QStringLiteral("front");
    front.name = QStringLiteral("Front");
    front.address = QStringLiteral("192.168.1.77:9101");
    const std::vector<harlune::PrinterSetup> list{after.printers[1], front};
    const PrintSetup saved = runTask(api.save(list, std::nullopt));
    EXPECT_EQ(saved.printers, list);
    EXPECT_FALSE(saved.printOrders);
    const PrintSetup read = runTask(api.setup());
    EXPECT_EQ(read.printers, list);
    EXPECT_FALSE(read.printOrders);
    EXPECT_EQ(read.jobs.size(), 1u);
    harlune::PrinterSetup outside = front;
    outside.address = QStringLiteral("8.8.8.8");
    try {
        runTask(api.save(std::vector<harlune::PrinterSetup>{outside}, true));
        FAIL() << "the engine saved a printer outside the shop";
    } catch (const PrintRefusal& refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("A printer isn’t right: check its name and address (a "
                                                    "printer in the shop, like 192.168.1.50)."));
    }
    EXPECT_EQ(runTask(api.setup()).printers, list);
    try {
        runTask(api.setup(42));
        FAIL() << "an unknown app had a set-up";
    } catch (const PrintRefusal& refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("There is no app with id 42."));
    }
    try {
        runTask(calls->call(QStringLiteral("print.nothing"), Json::array(), Json::object()));
        FAIL() << "a method nobody serves was answered";
    } catch (const RpcFailure& failure) {
        EXPECT_TRUE(failure.answered());
        EXPECT_EQ(failure.message(), QStringLiteral("Unknown method."));
    }
}

TEST(PrintRows, ALinkThatDropsAfterAnAnswerCostsOnlyTheCallsAfterIt) {
    auto orders = std::make_shared<std::vector<qint64>>();
    cloud_standin::testing::EngineStandin standin(takeawayWithOrders({}, orders));
    standin.cloud->control("POST", QStringLiteral("/_standin/rpc/link"), Json{{"dropAfter", 1}});
    RpcPrintApi api(linkTo(standin));
    EXPECT_EQ(runTask(api.setup(), std::chrono::seconds(20)).printers.size(), 2u);
    // The socket closed after that answer; the next call opens a new one.
    EXPECT_EQ(runTask(api.setup(), std::chrono::seconds(20)).printers.size(), 2u);
    EXPECT_EQ(framesCalling(*standin.cloud, "print.setup"), 2);
}

// Neither a frame that is not JSON nor silence reads as an answer; the call stays open until the socket
// ends, and then fails as unanswered.
TEST(PrintRows, GarbageAndSilenceAreNoAnswerAndTheSocketsEndFailsTheCallUnanswered) {
    struct Case {
        const char* what;
        Json link;
        bool stopped; // else the link closes the socket itself right after its garbage
    };
    const std::vector<Case> cases = {
        {"garbage", Json{{"garbage", true}, {"dropAfter", 1}}, false},
        {"silence", Json{{"silent", true}}, true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        auto orders = std::make_shared<std::vector<qint64>>();
        cloud_standin::testing::EngineStandin standin(takeawayWithOrders({}, orders));
        standin.cloud->control("POST", QStringLiteral("/_standin/rpc/link"), entry.link);
        RpcPrintApi api(linkTo(standin));
        RunningCall<PrintSetup> call(api.setup());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return framesCalling(*standin.cloud, "print.setup") == 1; }, 20000));
        if (entry.stopped) {
            EXPECT_FALSE(call.done());
            standin.cloud->stop();
        }
        ASSERT_TRUE(call.finish(20000));
        try {
            std::rethrow_exception(call.error());
        } catch (const PrintRefusal&) {
            FAIL() << "an unanswered call read as a refusal";
        } catch (const RpcFailure& failure) {
            EXPECT_FALSE(failure.answered());
            EXPECT_EQ(failure.message(), RpcClient::droppedText());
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

TEST(PrintRows, AStationOverTheLinkPrintsEachJobOnceAcrossAnOutageOfTheCloud) {
    harlune::testing::PrinterStandIn printer;
    auto orders = std::make_shared<std::vector<qint64>>();
    cloud_standin::testing::EngineStandin standin(
        takeawayWithOrders({QStringLiteral("Guest One"), QStringLiteral("Guest Two")}, orders));
    auto api = std::make_shared<RpcPrintApi>(linkTo(standin));

    QTemporaryDir dir;
    Prefs prefs(KeyValueStore::open(dir.filePath(QStringLiteral("prefs.json"))));
    PrintStationParts parts;
    parts.api = api;
    parts.drivers = std::make_shared<PrinterDrivers>(std::vector<std::shared_ptr<PrinterDriver>>{
        std::make_shared<LoopbackNetworkDriver>(printer.address())});
    parts.journalFolder = dir.filePath(QStringLiteral("journal"));
    parts.timer = std::make_unique<IdleStationTimer>();
    parts.lifecycle = std::make_unique<ForegroundLifecycle>();
    PrintStation station(prefs, std::move(parts));

    runTask(api->order(QStringLiteral("orders"), orders->at(0), QStringLiteral("kit")),
            std::chrono::seconds(20));
    runTask(station._poke(), std::chrono::seconds(20));
    EXPECT_EQ(printer.tickets(), 1);
    std::vector<PrintJob> jobs = runTask(api->setup()).jobs;
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, QStringLiteral("printed"));

    // The cloud (and the engine behind it) goes down the moment the second ticket is out, before the
    // station can report it, and comes back on the same port over the same data.
    runTask(api->order(QStringLiteral("orders"), orders->at(1), QStringLiteral("kit")));
    const quint16 port = standin.cloud->port();
    bool restarted = false;
    QObject::connect(&printer, &harlune::testing::PrinterStandIn::ticketPrinted, &printer, [&] {
        if (printer.tickets() != 2)
            return;
        standin.cloud.reset();
        platform::testing::CloudStandin::Options options = cloud_standin::testing::seededStandin();
        options.dataDir = standin.cloudDir();
        options.arguments = {QStringLiteral("--engine-data"), standin.engineDir(), QStringLiteral("--port"),
                             QString::number(port)};
        options.startTimeout = std::chrono::seconds(60);
        standin.cloud = std::make_unique<platform::testing::CloudStandin>(options);
        restarted = standin.cloud->port() == port;
    });
    runTask(station._poke(), std::chrono::seconds(60));
    ASSERT_TRUE(restarted);
    EXPECT_EQ(printer.tickets(), 2);
    // Whether the report failed with the drop or waited for the link to come back, it reaches the engine,
    // once the station polls again at the latest.
    runTask(station._poke(), std::chrono::seconds(30));
    runTask(station._poke(), std::chrono::seconds(30));
    EXPECT_GE(framesCalling(*standin.cloud, "print.finish"), 1);
    jobs = runTask(api->setup(), std::chrono::seconds(30)).jobs;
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
} // namespace brenvik::testing::print_rows_test
