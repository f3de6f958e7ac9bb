/*
 * Runs PrintStation against a scripted engine, scripted printers and a hand-driven clock, timer
 * and lifecycle, so that a poll happens only when a test causes one. A poll that finds work goes
 * through setup, take, deliver and finish, and the engine and both drivers append to one shared
 * event list, which lets a test check the order across them. The ticket's title ties the parts
 * together: rendering yields just the title, and the driver picks its answer by it. Jobs and
 * answers must therefore be queued before the poll that should meet them.
 */
#include "brenvik_app/src/cloud/printing/driver_sentences.h"
#include "brenvik_app/src/cloud/printing/print_journal.h"
#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/printing/printer_drivers.h"
#include "brenvik_app/src/cloud/printing/printer_problem.h"
#include "platform/async/wakeup.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>

namespace brenvik::testing::print_station_test {
namespace {

using harlune::PrinterLink;
using harlune::PrinterSetup;
using platform::testing::runTask;

// Caps the wait at five seconds, so a condition that never comes true cannot hang the run. Needed
// wherever a parked print resumes through the event loop.
bool runEventsUntil(const std::function<bool()>& done) {
    return platform::testing::runEventsUntil(done, std::chrono::seconds(5));
}

// What happened, in order, across the engine and the printers.
using Events = std::shared_ptr<QStringList>;

// One outcome report as the engine accepted it. Reports that are lost or refused leave no Finish,
// only an entry in the event list.
struct Finish {
    qint64 job = 0;
    QString device{};
    bool ok = false;
    std::optional<QString> error{};
    bool retry = false;

    // Compares every field, so one EXPECT_EQ also catches a wrong retry flag or an error set on a
    // successful job.
    bool operator==(const Finish&) const = default;
};

// The engine's print calls as the test scripts them.
class ScriptedPrintApi : public PrintApi {
public:
    explicit ScriptedPrintApi(Events events)
        : _events(std::move(events)) {}

    // Copied into the answer at each setup call, so a change made here reaches the station only
    // with its next reload.
    std::vector<PrinterSetup> printers{};
    bool setupFails = false;
    // Each take call uses up the front entry. Once the queue is empty a take answers with no jobs,
    // so extra polls print nothing.
    std::deque<TakenJobs> takes{};
    // Its size is the number of polls that got as far as the engine's take, which most polling
    // tests count.
    std::vector<QStringList> takenFor{};
    std::vector<Finish> finishes{};
    // The next reports fail as a lost link would, or are refused.
    int finishesLost = 0;
    // Looked at only when finishesLost is zero, because finish checks for a lost link first.
    int finishesRefused = 0;
    int setups = 0;

    // Counts and logs the call before it can fail, so a failed load still shows in setups and
    // events.
    QCoro::Task<PrintSetup> setup(std::optional<qint64>) override {
        ++setups;
        _events->append(QStringLiteral("setup"));
        if (setupFails)
            throw std::runtime_error("link lost");
        PrintSetup answer;
        answer.printers = printers;
        co_return answer;
    }
    QCoro::Task<PrintSetup> save(std::optional<std::vector<PrinterSetup>>, std::optional<bool>) override {
        throw std::logic_error("not called by the station");
        // Never reached, but the co_return makes this function a coroutine, so the exception above
        // is stored in the task instead of escaping at the call. The stubs below rely on the same
        // thing.
        co_return PrintSetup();
    }
    QCoro::Task<Json> test(QString) override {
        throw std::logic_error("not called by the station");
        co_return Json();
    }
    QCoro::Task<Json> order(QString, qint64, QString, std::optional<qint64>) override {
        throw std::logic_error("not called by the station");
        co_return Json();
    }
    QCoro::Task<harlune::Ticket> ticket(QString, qint64, harlune::TicketStyle,
                                        std::optional<qint64>) override {
        throw std::logic_error("not called by the station");
        co_return harlune::Ticket();
    }
    // Logs the ids joined by commas, so a poll for kitchen and bar would read "take kit,bar" in
    // the event list.
    QCoro::Task<TakenJobs> take(QString device, QStringList printerIds) override {
        _events->append(QStringLiteral("take ") + printerIds.join(','));
        takenFor.push_back(printerIds);
        lastDevice = device;
        TakenJobs answer;
        if (!takes.empty()) {
            answer = std::move(takes.front());
            takes.pop_front();
        }
        co_return answer;
    }
    // Logs the attempt before deciding its fate. With finishesLost at 2, three attempts give three
    // "finish" events but one entry in finishes.
    QCoro::Task<void> finish(qint64 job, QString device, bool ok, std::optional<QString> error,
                             bool retry) override {
        _events->append(QStringLiteral("finish %1").arg(job));
        if (finishesLost > 0) {
            --finishesLost;
            throw std::runtime_error("link lost");
        }
        if (finishesRefused > 0) {
            --finishesRefused;
            // The exception type matters: after a PrintRefusal the station drops the outcome,
            // while after the plain runtime_error above it keeps it and sends it again at the next
            // poll.
            throw PrintRefusal(QStringLiteral("That print job isn’t held by this device."));
        }
        finishes.push_back({job, device, ok, error, retry});
        co_return;
    }

    QString lastDevice{};

private:
    Events _events;
};

// How a printer answers a job, chosen by the ticket's title (the stub renderer prints just the title).
struct Answer {
    // Before and after refer to the sending() callback in deliver. The holds answer calls it,
    // parks on the gate, and then counts as printed.
    enum Kind { prints, problemBefore, problemAfter, crashBefore, crashAfter, holds } kind = prints;
    QString message{};
    // Handed on to PrinterProblem as it is. The station doesn't rely on it alone: a problem after
    // sending() counts as unconfirmed even when this is false.
    bool mayHavePrinted = false;
};

class ScriptedDriver : public PrinterDriver {
public:
    ScriptedDriver(PrinterLink link, Events events)
        : _link(link)
        , _events(std::move(events)) {}

    // A title with no entry here prints normally, so tests list only the exceptions.
    std::map<QString, Answer> answers{};
    // Counts the deliveries that ran to their end; one that threw part way is not included.
    std::map<QString, int> delivered{};
    platform::Wakeup gate;
    // True while a delivery is parked on the gate. Tests assert it before they act, to be sure
    // that the print really is under way.
    bool holding = false;

    PrinterLink link() const override { return _link; }
    std::unique_ptr<PrinterSearchStream> search(std::chrono::milliseconds) override {
        auto stream = std::make_unique<PrinterSearchStream>();
        stream->end();
        return stream;
    }
    QCoro::Task<void> print(QString, QByteArray) override {
        throw std::logic_error("the station prints through deliver");
        co_return;
    }
    // Plays out the answer chosen for the title in the bytes. Where it throws, before or after
    // sending(), decides whether the station may offer the job for another try.
    QCoro::Task<void> deliver(QString, QByteArray bytes, std::function<void()> sending) override {
        const QString title = QString::fromUtf8(bytes);
        _events->append(QStringLiteral("deliver ") + title);
        // Copied, because the test may change the answers while this coroutine is parked on the
        // gate.
        const Answer answer = answers.count(title) ? answers.at(title) : Answer();
        if (answer.kind == Answer::problemBefore)
            throw PrinterProblem(answer.message, answer.mayHavePrinted);
        if (answer.kind == Answer::crashBefore)
            throw std::runtime_error("the socket blew up");
        // From here on the station must assume that paper may have come out, so a failure past
        // this call is reported as unconfirmed with retry false.
        sending();
        if (answer.kind == Answer::holds) {
            holding = true;
            co_await gate.wait();
            holding = false;
        }
        if (answer.kind == Answer::problemAfter)
            throw PrinterProblem(answer.message, answer.mayHavePrinted);
        if (answer.kind == Answer::crashAfter)
            throw std::runtime_error("the socket blew up");
        ++delivered[title];
    }

private:
    PrinterLink _link;
    Events _events;
};

// Throws inside rendering, before any driver is called, so an "unrenderable" ticket leaves no
// "deliver" event.
QCoro::Task<QByteArray> titleBytes(harlune::Ticket ticket, PrinterSetup) {
    if (ticket.title == QLatin1String("unrenderable"))
        throw std::runtime_error("no font for that");
    co_return ticket.title.toUtf8();
}

// Keeps the callback even after stop, so a test can either go through fire, which respects the
// stop, or call tick directly to imitate a tick that arrives too late.
class ManualStationTimer : public StationTimer {
public:
    std::chrono::milliseconds period{0};
    bool running = false;
    int stops = 0;
    std::function<void()> tick{};

    void start(std::chrono::milliseconds every, std::function<void()> callback) override {
        period = every;
        running = true;
        tick = std::move(callback);
    }
    void stop() override {
        running = false;
        ++stops;
    }
    void fire() {
        if (running)
            tick();
    }
};

// Tests call changed themselves, with true for the foreground and false for the background. The
// callback survives stop, so a late notice can be tried as well.
class ManualLifecycle : public AppLifecycle {
public:
    std::function<void(bool)> changed{};
    int stops = 0;

    void listen(std::function<void(bool)> callback) override { changed = std::move(callback); }
    void stop() override { ++stops; }
};

// Dereferences the parsed setup without a check, so the JSON must describe a complete printer.
PrinterSetup printerOf(const char* json) {
    return *PrinterSetup::fromJson(Json::parse(json));
}

// Has no device entry, as a network printer is served whichever device the station runs on.
PrinterSetup kitchen() {
    return printerOf(R"({"id":"kit","name":"Kitchen","link":"network","address":"192.168.1.50"})");
}

PrinterSetup bar() {
    return printerOf(R"({"id":"bar","name":"Bar","link":"network","address":"192.168.1.51"})");
}

// The printer travels inside the task, so a job can name one that is absent from the list the
// station loaded.
PrintTask taskOf(qint64 id, const QString& title, const PrinterSetup& printer = kitchen()) {
    return PrintTask{id, printer, harlune::Ticket{.title = title, .lines = {}}};
}

TakenJobs takenOf(std::vector<PrintTask> tasks, std::vector<UnreadableJob> unreadable = {}) {
    return TakenJobs{std::move(tasks), std::move(unreadable)};
}

// The members depend on their order. The folder exists before the preferences open a file in it,
// and events exists before the fakes that share it. The station is declared after the clock and
// notifier it points to, so it is destroyed before them.
class PrintStationTest : public ::testing::Test {
protected:
    // One network printer is enough for a poll to reach take; tests that need another list replace
    // it before they poll.
    void SetUp() override { api->printers = {kitchen()}; }

    void makeStation() {
        auto timerOwned = std::make_unique<ManualStationTimer>();
        auto lifecycleOwned = std::make_unique<ManualLifecycle>();
        // The raw pointers are taken before ownership moves into the station's parts. They are
        // replaced each time a station is made.
        timer = timerOwned.get();
        lifecycle = lifecycleOwned.get();
        PrintStationParts parts;
        parts.api = api;
        parts.drivers = drivers;
        parts.render = titleBytes;
        parts.journalFolder = journalFolder();
        parts.clock = &clock;
        parts.timer = std::move(timerOwned);
        parts.lifecycle = std::move(lifecycleOwned);
        parts.marketRequestsChanged = &marketRequests;
        station = std::make_unique<PrintStation>(prefs, std::move(parts));
        // Reset for each station, so after a restart the count covers that station's notifications
        // alone.
        notified = 0;
        station->addListener([this] { ++notified; });
    }
    // The station after a restart of the application: the same preferences and journal.
    void restartStation() {
        // Destroys the old station first. Assigning the new one directly would build it while the
        // old one still existed on the same journal folder.
        station.reset();
        makeStation();
    }
    QString journalFolder() const { return dir.filePath(QStringLiteral("journal")); }
    // Runs one whole poll to its end, so it can't be used while an answer holds the print.
    void poll() { runTask(station->_poke()); }
    // Looks the title up before calling at, which would throw for a ticket that was never
    // delivered.
    int deliveries(const QString& title) const {
        return network->delivered.count(title) ? network->delivered.at(title) : 0;
    }

    QTemporaryDir dir;
    Prefs prefs{KeyValueStore::open(dir.filePath(QStringLiteral("prefs.json")))};
    platform::ManualClock clock;
    Events events = std::make_shared<QStringList>();
    std::shared_ptr<ScriptedPrintApi> api = std::make_shared<ScriptedPrintApi>(events);
    std::shared_ptr<ScriptedDriver> network = std::make_shared<ScriptedDriver>(PrinterLink::network, events);
    std::shared_ptr<ScriptedDriver> ble = std::make_shared<ScriptedDriver>(PrinterLink::ble, events);
    // Offers only network and ble, so no driver is registered for the "bluetooth" link that one
    // test lists.
    std::shared_ptr<PrinterDrivers> drivers =
        std::make_shared<PrinterDrivers>(std::vector<std::shared_ptr<PrinterDriver>>{network, ble});
    platform::Notifier marketRequests;
    ManualStationTimer* timer = nullptr;
    ManualLifecycle* lifecycle = nullptr;
    std::unique_ptr<PrintStation> station;
    int notified = 0;
};

// The job is already delivered when start returns, without running any events, because none of the
// fakes waits. The later tick takes again but finds the queue empty.
TEST_F(PrintStationTest, StartTicksEveryFiveSecondsAndPollsAtOnce) {
    makeStation();
    api->takes.push_back(takenOf({taskOf(1, QStringLiteral("Order #1"))}));
    station->start();
    EXPECT_EQ(timer->period, std::chrono::seconds(5));
    EXPECT_EQ(deliveries(QStringLiteral("Order #1")), 1);
    ASSERT_EQ(api->finishes.size(), 1u);
    EXPECT_EQ(api->finishes[0], (Finish{1, prefs.printDevice(), true, std::nullopt, false}));
    EXPECT_EQ(api->lastDevice, prefs.printDevice());
    EXPECT_EQ(notified, 1);

    timer->fire();
    EXPECT_EQ(api->takenFor.size(), 2u);
}

// Neither printer belongs to this device, so no poll gets past the list. The polls fall at 0, 30,
// 60 and 60.001 seconds and only the first and last load it: at exactly one minute the list still
// counts as fresh.
TEST_F(PrintStationTest, WithoutServedPrintersTheListLoadsAtMostOnceAMinuteAndNothingIsTaken) {
    api->printers = {
        printerOf(
            R"({"id":"ble1","name":"Counter","link":"ble","address":"AA-BB-CC-DD","device":"other-device"})"),
        printerOf(
            R"({"id":"bt1","name":"Old","link":"bluetooth","address":"00:11:22:33:44:55","device":"x"})"),
    };
    makeStation();
    poll();
    clock.advance(std::chrono::seconds(30));
    poll();
    clock.advance(std::chrono::seconds(30));
    poll();
    EXPECT_EQ(api->setups, 1);
    clock.advance(std::chrono::milliseconds(1));
    poll();
    EXPECT_EQ(api->setups, 2);
    EXPECT_TRUE(api->takenFor.empty());
    EXPECT_TRUE(station->servedPrinters().isEmpty());
}

// The ids go out in the order of the list, with "ble1" left out because it names another device:
// kit, ble2, bar.
TEST_F(PrintStationTest, ServesNetworkPrintersAndThisDevicesBluetoothPrintersOnly) {
    const QString device = prefs.printDevice();
    api->printers = {
        kitchen(),
        printerOf(R"({"id":"ble1","name":"Counter","link":"ble","address":"AA-BB-CC-DD","device":"other"})"),
        *PrinterSetup::fromJson(Json{{"id", "ble2"},
                                     {"name", "Till"},
                                     {"link", "ble"},
                                     {"address", "AA-BB-CC-EE"},
                                     {"device", platform::toStdString(device)}}),
        bar(),
    };
    makeStation();
    poll();
    ASSERT_EQ(api->takenFor.size(), 1u);
    EXPECT_EQ(api->takenFor[0], (QStringList{"kit", "ble2", "bar"}));
}

// The clock stands still between the two polls, so the second load shows that a failed one doesn't
// start the one-minute wait.
TEST_F(PrintStationTest, AFailedSetupIsRetriedByTheNextPoll) {
    api->setupFails = true;
    makeStation();
    poll();
    EXPECT_TRUE(api->takenFor.empty());
    api->setupFails = false;
    poll();
    EXPECT_EQ(api->setups, 2);
    EXPECT_EQ(api->takenFor.size(), 1u);
}

// Tries all four ways to start a poll while a print is parked. None of them may be saved up
// either: one more tick afterwards brings the takes to exactly two.
TEST_F(PrintStationTest, APollDuringAPrintDoesNothing) {
    network->answers[QStringLiteral("Order #1")] = {Answer::holds};
    api->takes.push_back(takenOf({taskOf(1, QStringLiteral("Order #1"))}));
    makeStation();
    station->start();
    ASSERT_TRUE(network->holding);
    EXPECT_TRUE(station->busy());

    timer->fire();
    marketRequests.notifyListeners();
    lifecycle->changed(true);
    runTask(station->_poke());
    EXPECT_EQ(api->takenFor.size(), 1u);
    EXPECT_EQ(api->setups, 1);

    network->gate.wake();
    ASSERT_TRUE(runEventsUntil([&] { return !station->busy(); }));
    EXPECT_EQ(api->finishes.size(), 1u);
    timer->fire();
    EXPECT_EQ(api->takenFor.size(), 2u);
}

// Going to the background is no reason to poll, and while there neither the tick nor an order
// change does. The takes go 1, 2, stay at 2, then reach 3 on the return.
TEST_F(PrintStationTest, AnOrderChangeAndAReturnToTheForegroundEachPollAtOnce) {
    makeStation();
    station->start();
    EXPECT_EQ(api->takenFor.size(), 1u);
    marketRequests.notifyListeners();
    EXPECT_EQ(api->takenFor.size(), 2u);

    lifecycle->changed(false);
    EXPECT_FALSE(station->awake());
    EXPECT_EQ(api->takenFor.size(), 2u);
    timer->fire();
    marketRequests.notifyListeners();
    EXPECT_EQ(api->takenFor.size(), 2u) << "nothing polls in the background";

    lifecycle->changed(true);
    EXPECT_EQ(api->takenFor.size(), 3u);
}

// With the switch off not even the printer list is loaded. The preference is read again at each
// poll, so the next tick after switching on takes jobs.
TEST_F(PrintStationTest, WithTheStationSwitchOffPollsReturnAtOnceAndTurningItOnNeedsNoRestart) {
    runTask(prefs.setPrintStationOn(false));
    makeStation();
    station->start();
    timer->fire();
    EXPECT_EQ(api->setups, 0);
    EXPECT_TRUE(events->isEmpty());
    runTask(prefs.setPrintStationOn(true));
    timer->fire();
    EXPECT_EQ(api->takenFor.size(), 1u);
}

// Job 8 is for bar, which is not in the loaded list, yet it prints because the task carries its
// own printer. Each finished job notifies the listeners once, hence two.
TEST_F(PrintStationTest, TasksPrintInAnswerOrderEachReportedBeforeTheNext) {
    api->takes.push_back(
        takenOf({taskOf(7, QStringLiteral("Order #7")), taskOf(8, QStringLiteral("Order #8"), bar())}));
    makeStation();
    poll();
    EXPECT_EQ(*events, (QStringList{"setup", "take kit", "deliver Order #7", "finish 7", "deliver Order #8",
                                    "finish 8"}));
    EXPECT_EQ(notified, 2);
}

// One way for a print to fail, with the wording and the retry flag the station should report for
// it.
struct FailureCase {
    const char* what;
    Answer answer;
    QString title;
    // What the job's error and the station's last error say, after the printer's name and ": ".
    QString reason;
    bool retry;
};

// Retry is true only for a PrinterProblem raised before sending(). Any failure after it gets the
// unconfirmed wording, whatever the driver said, and unknown exceptions or render failures are
// final even though nothing went out.
TEST_F(PrintStationTest, AFailedPrintSetsTheLastErrorAndReportsIt) {
    const QString unconfirmed = driver_sentences::unconfirmed();
    const QString noAnswer = driver_sentences::noAnswer(QStringLiteral("192.168.1.50"));
    const FailureCase cases[] = {
        {"unreachable printer",
         {Answer::problemBefore, noAnswer, false},
         QStringLiteral("Order #1"),
         noAnswer,
         true},
        {"paper out before sending",
         {Answer::problemBefore, driver_sentences::outOfPaper(), false},
         QStringLiteral("Order #1"),
         driver_sentences::outOfPaper(),
         true},
        {"stopped mid-ticket",
         {Answer::problemAfter, driver_sentences::stoppedAnswering(), true},
         QStringLiteral("Order #1"),
         unconfirmed,
         false},
        {"unconfirmed",
         {Answer::problemAfter, unconfirmed, true},
         QStringLiteral("Order #1"),
         unconfirmed,
         false},
        {"problem after sending that claims nothing went out",
         {Answer::problemAfter, noAnswer, false},
         QStringLiteral("Order #1"),
         unconfirmed,
         false},
        {"other failure before sending",
         {Answer::crashBefore},
         QStringLiteral("Order #1"),
         QStringLiteral("It couldn’t print (the socket blew up)."),
         false},
        {"other failure after sending", {Answer::crashAfter}, QStringLiteral("Order #1"), unconfirmed, false},
        {"render failure",
         {},
         QStringLiteral("unrenderable"),
         QStringLiteral("It couldn’t print (no font for that)."),
         false},
    };
    qint64 job = 0;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a job number of its own, because the journal outlives the restart and
        // would recognise a number used by an earlier case.
        ++job;
        network->answers[c.title] = c.answer;
        api->takes.push_back(takenOf({taskOf(job, c.title)}));
        // A fresh station starts with no last error and a zero count, so neither can carry over
        // from the case before.
        restartStation();
        poll();
        const QString error = QStringLiteral("Kitchen: ") + c.reason;
        EXPECT_EQ(station->lastError(), error);
        ASSERT_FALSE(api->finishes.empty());
        EXPECT_EQ(api->finishes.back(), (Finish{job, prefs.printDevice(), false, error, c.retry}));
        EXPECT_EQ(notified, 1);
        network->answers.clear();
    }
}

// Both jobs come in one take: the first runs out of paper and the second prints, so only the
// second outcome decides what lastError holds at the end.
TEST_F(PrintStationTest, TheNextSuccessfulPrintClearsTheLastError) {
    network->answers[QStringLiteral("Order #1")] = {Answer::problemBefore, driver_sentences::outOfPaper(),
                                                    false};
    api->takes.push_back(
        takenOf({taskOf(1, QStringLiteral("Order #1")), taskOf(2, QStringLiteral("Order #2"))}));
    makeStation();
    poll();
    EXPECT_EQ(station->lastError(), std::nullopt);
    ASSERT_EQ(api->finishes.size(), 2u);
    EXPECT_FALSE(api->finishes[0].ok);
    EXPECT_TRUE(api->finishes[1].ok);
}

// The list is loaded at 0 s and given again at 50 s, so at 100 s it is 50 s old and not reloaded.
// The changed list is adopted then without a setup call, and 61 s later it has expired.
TEST_F(PrintStationTest, AnUnchangedListOnlyPostponesTheReloadAndAChangedOneIsAdoptedAtOnce) {
    makeStation();
    poll();
    EXPECT_EQ(api->setups, 1);
    clock.advance(std::chrono::seconds(50));
    station->usePrinters({kitchen()});
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(api->takenFor.size(), 1u) << "an unchanged list polls nothing";
    clock.advance(std::chrono::seconds(50));
    poll();
    EXPECT_EQ(api->setups, 1) << "the list given 50 s ago is still fresh";

    station->usePrinters({kitchen(), bar()});
    EXPECT_EQ(notified, 1);
    // The takes are the polls at 0 s and 100 s and the one that adopting the changed list set off.
    ASSERT_EQ(api->takenFor.size(), 3u);
    EXPECT_EQ(api->takenFor.back(), (QStringList{"kit", "bar"}));
    EXPECT_EQ(api->setups, 1);
    clock.advance(std::chrono::seconds(61));
    poll();
    EXPECT_EQ(api->setups, 2);
}

// Every source that could reach the station is triggered after dispose, and the event list must
// not grow.
TEST_F(PrintStationTest, AfterDisposeNothingCallsTheStation) {
    makeStation();
    station->start();
    const qsizetype before = events->size();
    station->dispose();
    EXPECT_FALSE(timer->running);
    EXPECT_EQ(lifecycle->stops, 1);

    // Calls tick itself, because fire would do nothing on a stopped timer and the test would prove
    // nothing.
    timer->tick();
    lifecycle->changed(true);
    marketRequests.notifyListeners();
    station->usePrinters({kitchen(), bar()});
    runTask(station->_poke());
    EXPECT_EQ(events->size(), before);
    EXPECT_EQ(notified, 0);
}

// The station object is destroyed while its print is parked on the gate. The print must still end
// and be reported, since the paper may be out already, but the second job of the same take is left
// alone.
TEST_F(PrintStationTest, ADisposedStationFinishesThePrintUnderWayAndTakesNoFurtherTask) {
    network->answers[QStringLiteral("Order #1")] = {Answer::holds};
    api->takes.push_back(
        takenOf({taskOf(1, QStringLiteral("Order #1")), taskOf(2, QStringLiteral("Order #2"))}));
    makeStation();
    station->start();
    ASSERT_TRUE(network->holding);
    station.reset();
    network->gate.wake();
    // The driver lets go first and the report follows, so the two are waited for one after the
    // other.
    ASSERT_TRUE(runEventsUntil([&] { return !network->holding; }));
    ASSERT_TRUE(runEventsUntil([&] { return !api->finishes.empty(); }));
    EXPECT_EQ(api->finishes[0].job, 1);
    EXPECT_EQ(deliveries(QStringLiteral("Order #2")), 0);
}

// The unreadable job is reported before any printing starts. Its error has no "Kitchen: " in
// front, because no printer is known for it.
TEST_F(PrintStationTest, AnUnreadableJobIsReportedFailedAloneAndTheOthersPrint) {
    api->takes.push_back(takenOf({taskOf(10, QStringLiteral("Order #10"))},
                                 {UnreadableJob{9, QStringLiteral("its ticket isn’t readable")}}));
    makeStation();
    poll();
    ASSERT_EQ(api->finishes.size(), 2u);
    EXPECT_EQ(api->finishes[0],
              (Finish{9, prefs.printDevice(), false,
                      QStringLiteral("It couldn’t print (its ticket isn’t readable)."), false}));
    EXPECT_EQ(api->finishes[1].job, 10);
    EXPECT_TRUE(api->finishes[1].ok);
    EXPECT_EQ(deliveries(QStringLiteral("Order #10")), 1);
}

// Two losses use up the report of the first poll and the repeat in the second; the third gets
// through. No "setup" shows in that poll because the clock hasn't moved and the list is still
// fresh.
TEST_F(PrintStationTest, AnUnreportedOutcomeIsSentAgainAtTheStartOfEveryPollBeforeAnyTake) {
    api->takes.push_back(takenOf({taskOf(5, QStringLiteral("Order #5"))}));
    api->finishesLost = 2;
    makeStation();
    poll();
    poll();
    EXPECT_TRUE(api->finishes.empty());
    events->clear();
    poll();
    EXPECT_EQ(*events, (QStringList{"finish 5", "take kit"}));
    ASSERT_EQ(api->finishes.size(), 1u);
    EXPECT_TRUE(api->finishes[0].ok);
    events->clear();
    poll();
    EXPECT_EQ(*events, (QStringList{"take kit"})) << "once the engine has it, it is not sent again";
    EXPECT_EQ(deliveries(QStringLiteral("Order #5")), 1);
}

// A refusal is an answer from the engine, unlike a lost link, so repeating the report would change
// nothing and the next poll goes straight to take.
TEST_F(PrintStationTest, AnOutcomeTheEngineRefusesIsNotSentAgain) {
    api->takes.push_back(takenOf({taskOf(5, QStringLiteral("Order #5"))}));
    api->finishesRefused = 1;
    makeStation();
    poll();
    events->clear();
    poll();
    EXPECT_EQ(*events, (QStringList{"take kit"}));
}

// The journal on disk is what carries the printed outcome over the restart; the new station has no
// other memory of job 5.
TEST_F(PrintStationTest, APrintedJobThatComesBackAfterARestartIsOnlyReported) {
    api->takes.push_back(takenOf({taskOf(5, QStringLiteral("Order #5"))}));
    api->finishesLost = 1;
    makeStation();
    poll();
    ASSERT_EQ(deliveries(QStringLiteral("Order #5")), 1);

    // The engine never got the report, so the held job comes back to this device; the outcome is sent
    // before the take, and the job is reported again without printing.
    restartStation();
    api->takes.push_back(takenOf({taskOf(5, QStringLiteral("Order #5"))}));
    events->clear();
    poll();
    // The stored outcome goes out even before the list is loaded. "setup" appears because the new
    // station has no list yet, and there is no "deliver" between the take and the second report.
    EXPECT_EQ(*events, (QStringList{"finish 5", "setup", "take kit", "finish 5"}));
    EXPECT_EQ(deliveries(QStringLiteral("Order #5")), 1);
    ASSERT_EQ(api->finishes.size(), 2u);
    EXPECT_TRUE(api->finishes[0].ok);
    EXPECT_TRUE(api->finishes[1].ok);
}

// Seeds the journal as if an earlier run had stopped after sending began and before any outcome
// was noted. Whether paper came out can't be known, so a possible double print is avoided at the
// cost of a failed report.
TEST_F(PrintStationTest, AJobInterruptedWhileSendingIsReportedAsMaybePrintedAndNeverSentAgain) {
    {
        // Lives in its own scope so that this journal is closed before the station opens the same
        // folder.
        PrintJournal journal(journalFolder());
        journal.sending(6, QStringLiteral("Kitchen"));
    }
    api->takes.push_back(takenOf({taskOf(6, QStringLiteral("Order #6"))}));
    makeStation();
    poll();
    const QString error = QStringLiteral("Kitchen: ") + driver_sentences::unconfirmed();
    EXPECT_EQ(*events, (QStringList{"finish 6", "setup", "take kit", "finish 6"}));
    ASSERT_EQ(api->finishes.size(), 2u);
    EXPECT_EQ(api->finishes[0], (Finish{6, prefs.printDevice(), false, error, false}));
    EXPECT_EQ(api->finishes[1], api->finishes[0]);
    EXPECT_EQ(deliveries(QStringLiteral("Order #6")), 0);
    EXPECT_EQ(station->lastError(), std::nullopt) << "it is not a failure of this run's printing";
}

// The counterpart to the interrupted job: here the printer failed before sending(), so the journal
// must not block job 4 when the engine hands it out again.
TEST_F(PrintStationTest, AJobThePrinterNeverGotPrintsWhenItComesBack) {
    network->answers[QStringLiteral("Order #4")] = {Answer::problemBefore, driver_sentences::outOfPaper(),
                                                    false};
    api->takes.push_back(takenOf({taskOf(4, QStringLiteral("Order #4"))}));
    makeStation();
    poll();
    ASSERT_EQ(api->finishes.size(), 1u);
    EXPECT_TRUE(api->finishes[0].retry);

    network->answers.clear();
    api->takes.push_back(takenOf({taskOf(4, QStringLiteral("Order #4"))}));
    poll();
    EXPECT_EQ(deliveries(QStringLiteral("Order #4")), 1);
    ASSERT_EQ(api->finishes.size(), 2u);
    EXPECT_TRUE(api->finishes[1].ok);
}

// Puts a plain file where the journal folder belongs, so the folder can't be made. Without a
// record of what was sent a restart could print twice, so the poll stops before it even loads the
// list.
TEST_F(PrintStationTest, WithoutAJournalNothingIsTakenOrPrinted) {
    QFile blocker(journalFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    api->takes.push_back(takenOf({taskOf(1, QStringLiteral("Order #1"))}));
    makeStation();
    poll();
    EXPECT_TRUE(events->isEmpty());
    EXPECT_FALSE(station->busy());
}

} // namespace
} // namespace brenvik::testing::print_station_test
