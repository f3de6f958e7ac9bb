/*
 * Test doubles that let the printing pages run without an engine, a printer or a real clock.
 * FakePrintApi records calls and answers from fields the test sets, HeldCall suspends a call
 * midway so that the state in between can be checked, and the drivers and timers act only when the
 * test makes them. StationWorld joins these under a real PrintStation. Its `calls` and `render`
 * are read by makeStation(), so they have to be set before it runs, and `station` is null until
 * then.
 */
#pragma once

#include "brenvik_app/src/cloud/printing/print_api.h"
#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/printing/print_timers.h"
#include "brenvik_app/src/cloud/printing/printer_drivers.h"
#include "brenvik_app/src/cloud/printing/station_seams.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"
#include "platform/async/wakeup.h"

#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::testing::printing_pages {

// A call the test holds until it lets it go.
struct HeldCall {
    // Read once, when a call enters pass(): set it before the call starts, as it does not stop one
    // that is already past.
    bool hold = false;
    // Calls suspended at this moment; a test can check it to be sure that a call has arrived
    // before changing anything.
    int waiting = 0;
    platform::Wakeup release{nullptr};

    // Without `hold` this finishes at once and the caller runs straight on. Otherwise the caller
    // sleeps until `release` wakes it, and then goes on without looking at `hold` again.
    QCoro::Task<void> pass() {
        if (!hold)
            co_return;
        ++waiting;
        co_await release.wait();
        --waiting;
    }
    // `hold` is cleared before the wake, so a call started by the code that resumes passes at once
    // and does not wait for a wake that is already over.
    void letGo() {
        hold = false;
        release.wake();
    }
};

// The engine's print calls as a test scripts them: every call is recorded, answers come from the fields.
class FakePrintApi : public PrintApi {
public:
    // Plays the engine's stored state: setup() answers with a copy of it, save() changes it, and a
    // test may also edit it directly between loads.
    PrintSetup current{};
    // A failure stays in force for later calls until the test resets it. This one is thrown as a
    // UserError, the others below as a PrintRefusal.
    std::optional<QString> setupFailure{};
    std::optional<QString> saveFailure{};
    std::optional<QString> testFailure{};
    std::optional<QString> orderFailure{};
    std::optional<QString> ticketFailure{};
    // The engine leaves printers it did not have out of what it saves.
    bool dropAdded = false;
    // Calls are recorded before they are held and look at their failure afterwards, so a test can
    // decide the outcome while the call waits. test(), take() and finish() have no hold.
    HeldCall setupHeld;
    HeldCall saveHeld;
    HeldCall orderHeld;
    HeldCall ticketHeld;

    // The arguments as passed: an empty optional means that part was not to be changed, which
    // differs from an empty printer list.
    struct SaveCall {
        std::optional<std::vector<harlune::PrinterSetup>> printers;
        std::optional<bool> printOrders;
    };
    struct TicketCall {
        QString table;
        qint64 id = 0;
        harlune::TicketStyle style = harlune::TicketStyle::full;
        std::optional<qint64> app;
    };
    struct OrderCall {
        QString table;
        qint64 id = 0;
        QString printer;
        std::optional<qint64> app;
    };
    // Counts held and failing calls too, and so equals the size of setupApps.
    int setups = 0;
    std::vector<std::optional<qint64>> setupApps{};
    std::vector<SaveCall> saves{};
    QStringList tests{};
    std::vector<OrderCall> orders{};
    std::vector<TicketCall> tickets{};
    std::vector<QStringList> takes{};

    // `current` is read after the hold, so a test that edits it while a load is waiting sees the
    // edited setup come back.
    QCoro::Task<PrintSetup> setup(std::optional<qint64> app = std::nullopt) override {
        ++setups;
        setupApps.push_back(app);
        co_await setupHeld.pass();
        if (setupFailure)
            throw platform::UserError(*setupFailure);
        // A copy: g++ 12 moves a member named in co_return.
        PrintSetup answer = current;
        co_return answer;
    }
    // The given list replaces the stored one. With A and B stored, saving A and C leaves A and C;
    // with dropAdded set it leaves only A, and the answer shows the caller that C was not kept.
    QCoro::Task<PrintSetup> save(std::optional<std::vector<harlune::PrinterSetup>> printers,
                                 std::optional<bool> printOrders) override {
        saves.push_back({printers, printOrders});
        co_await saveHeld.pass();
        // Thrown before anything is changed: a refused save appears in `saves` but leaves
        // `current` as it was.
        if (saveFailure)
            throw PrintRefusal(*saveFailure);
        // No list leaves the printers alone, while an empty list removes them all.
        if (printers) {
            // Collected apart because the check below still needs the printers stored before this
            // save.
            std::vector<harlune::PrinterSetup> kept;
            for (const harlune::PrinterSetup& printer : *printers) {
                // Matched by id alone, so a stored printer whose name or paper was edited counts
                // as known and is kept with its new values.
                const bool had =
                    std::any_of(current.printers.begin(), current.printers.end(),
                                [&](const harlune::PrinterSetup& p) { return p.id == printer.id; });
                if (had || !dropAdded)
                    kept.push_back(printer);
            }
            current.printers = std::move(kept);
        }
        // Tests whether a value was given, not whether it is true, so switching off is saved as
        // well.
        if (printOrders)
            current.printOrders = *printOrders;
        PrintSetup answer = current;
        co_return answer;
    }
    // The id is recorded but not looked up, so a test page for a printer absent from `current`
    // succeeds too.
    QCoro::Task<Json> test(QString printerId) override {
        tests << printerId;
        if (testFailure)
            throw PrintRefusal(*testFailure);
        co_return Json::object();
    }
    QCoro::Task<Json> order(QString table, qint64 id, QString printerId,
                            std::optional<qint64> app = std::nullopt) override {
        orders.push_back({table, id, printerId, app});
        co_await orderHeld.pass();
        if (orderFailure)
            throw PrintRefusal(*orderFailure);
        co_return Json::object();
    }
    QCoro::Task<harlune::Ticket> ticket(QString table, qint64 id, harlune::TicketStyle style,
                                        std::optional<qint64> app = std::nullopt) override {
        tickets.push_back({table, id, style, app});
        co_await ticketHeld.pass();
        if (ticketFailure)
            throw PrintRefusal(*ticketFailure);
        // A one-line ticket that shows what was asked for: id 12 gives the title "Order #12", and
        // the line starts with the name of the requested style.
        harlune::Ticket out;
        out.title = QStringLiteral("Order #%1").arg(id);
        out.lines = {harlune::TicketText{harlune::ticketStyleName(style) + QStringLiteral(" ticket"),
                                         harlune::TicketAlign::center, true, harlune::TicketSize::tall}};
        co_return out;
    }
    // Notes which printers were asked about and hands back a default TakenJobs, with no scripted
    // jobs in it.
    QCoro::Task<TakenJobs> take(QString, QStringList printerIds) override {
        takes.push_back(printerIds);
        co_return TakenJobs{};
    }
    QCoro::Task<void> finish(qint64, QString, bool, std::optional<QString>, bool = false) override {
        co_return;
    }
};

// A search the test feeds by hand.
class FakeDriver : public PrinterDriver {
public:
    explicit FakeDriver(harlune::PrinterLink link)
        : _link(link) {}
    harlune::PrinterLink link() const override { return _link; }
    // The caller owns the stream; the driver only keeps a pointer to the latest one for the test
    // to feed. The timeout is recorded, not acted on, so nothing here ends a search by itself.
    std::unique_ptr<PrinterSearchStream> search(std::chrono::milliseconds timeout) override {
        ++searches;
        lastTimeout = timeout;
        auto stream = std::make_unique<PrinterSearchStream>();
        current = stream.get();
        return stream;
    }
    QCoro::Task<void> print(QString, QByteArray) override { co_return; }

    // Turns null once the stream's owner destroys it, so check it before feeding results after a
    // search was closed.
    QPointer<PrinterSearchStream> current{};
    int searches = 0;
    std::chrono::milliseconds lastTimeout{0};

private:
    harlune::PrinterLink _link;
};

// The periodic timer of a page or station, fired by the test.
class ManualStationTimer : public StationTimer {
public:
    // Lives apart from the timer, which belongs to the page or station. A test that keeps its own
    // shared pointer can fire `tick` and still read the state after the timer is gone.
    struct State {
        bool running = false;
        std::chrono::milliseconds period{0};
        std::function<void()> tick{};
    };
    explicit ManualStationTimer(std::shared_ptr<State> state)
        : _state(std::move(state)) {}
    // Lets a test see a destroyed timer as stopped.
    ~ManualStationTimer() override { _state->running = false; }
    void start(std::chrono::milliseconds period, std::function<void()> tick) override {
        _state->running = true;
        _state->period = period;
        _state->tick = std::move(tick);
    }
    // `tick` stays set after a stop, so a test should look at `running` before calling it.
    void stop() override { _state->running = false; }

private:
    std::shared_ptr<State> _state;
};

// One-shot timers the test fires by hand.
class ManualOneShots : public PrintTimers {
public:
    struct Shot {
        std::chrono::milliseconds delay;
        QPointer<QObject> context;
        std::function<void()> fire;
    };
    void start(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) override {
        shots.push_back({delay, context, std::move(fire)});
    }
    // Fires (and forgets) every pending shot of that delay; returns how many fired.
    int fire(std::chrono::milliseconds delay) {
        int fired = 0;
        std::vector<Shot> pending;
        // Emptied first because a callback may start another shot: it then lands in the fresh
        // list, without disturbing this loop, and waits for the next fire().
        pending.swap(shots);
        for (Shot& shot : pending) {
            if (shot.delay != delay) {
                // With shots of 3000 and 8000 ms pending, fire(3000) runs the first, puts the
                // second back here and returns 1.
                shots.push_back(std::move(shot));
                continue;
            }
            // A shot whose context object has been destroyed is dropped without running and is not
            // counted.
            if (shot.context) {
                shot.fire();
                ++fired;
            }
        }
        return fired;
    }
    std::vector<Shot> shots{};
};

// Discards the listener, so the station is never told of a change in the application's state.
class StillLifecycle : public AppLifecycle {
public:
    void listen(std::function<void(bool)>) override {}
    void stop() override {}
};

// A print station over the fake calls, with preferences in a temporary folder and hand-fed drivers.
struct StationWorld {
    // Declared first so that it exists before `prefs` opens a file in it and is removed only after
    // the other members are destroyed.
    QTemporaryDir folder{};
    std::shared_ptr<FakePrintApi> api = std::make_shared<FakePrintApi>();
    // The calls the station makes when they are not the scripted ones (an engine's serving side).
    std::shared_ptr<PrintApi> calls{};
    std::shared_ptr<FakeDriver> network = std::make_shared<FakeDriver>(harlune::PrinterLink::network);
    std::shared_ptr<FakeDriver> ble = std::make_shared<FakeDriver>(harlune::PrinterLink::ble);
    Prefs prefs{KeyValueStore::open(folder.filePath(QStringLiteral("prefs.json")))};
    // The renderer of the station; the product's when empty.
    TicketRender render{};
    // Declared last, so it is destroyed before the preferences and the folder it works with.
    std::unique_ptr<PrintStation> station{};

    // Without drivers the device reaches no printer at all.
    void makeStation(bool withDrivers = true) {
        PrintStationParts parts;
        // When `calls` is set the station talks to that instead, and `api` records nothing from
        // the station.
        parts.api = calls ? calls : std::shared_ptr<PrintApi>(api);
        std::vector<std::shared_ptr<PrinterDriver>> drivers;
        if (withDrivers)
            drivers = {network, ble};
        parts.drivers = std::make_shared<PrinterDrivers>(std::move(drivers));
        parts.render = render;
        parts.journalFolder = folder.filePath(QStringLiteral("journal"));
        // The timer's state is not kept, so the station's periodic work cannot be fired from a
        // test.
        parts.timer = std::make_unique<ManualStationTimer>(std::make_shared<ManualStationTimer::State>());
        parts.lifecycle = std::make_unique<StillLifecycle>();
        // On a second call the new station is built before the old one is destroyed, and both use
        // the same preferences and journal folder.
        station = std::make_unique<PrintStation>(prefs, std::move(parts));
    }
};

// Printers made here share one address, so tests tell them apart by id and name.
inline harlune::PrinterSetup networkPrinter(const QString& id, const QString& name, int paper = 80) {
    harlune::PrinterSetup p;
    p.id = id;
    p.name = name;
    p.link = harlune::PrinterLink::network;
    p.address = QStringLiteral("192.168.1.40");
    p.paper = paper;
    return p;
}

// `device` has no default: a test has to say which device the printer belongs to, or pass an empty
// optional for none.
inline harlune::PrinterSetup blePrinter(const QString& id, const QString& name, std::optional<QString> device,
                                        std::optional<QString> deviceName = std::nullopt) {
    harlune::PrinterSetup p;
    p.id = id;
    p.name = name;
    p.link = harlune::PrinterLink::ble;
    p.address = QStringLiteral("AA:BB:CC:DD:EE:01");
    p.paper = 58;
    p.device = std::move(device);
    p.deviceName = std::move(deviceName);
    return p;
}

} // namespace brenvik::testing::printing_pages
