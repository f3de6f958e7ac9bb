/*
 * Runs BleDriver's printer search against a scripted GATT central on virtual time and checks what
 * is reported, when, and how the search ends. The central replays scanScript, a list of times and
 * the scan results heard then. The fixture's listeners collect the stream's signals in one shared
 * result, while the central records the scan's start and stop. Results accumulate, so a test runs
 * a single search. Whoever holds the stream controls the search: destroying it must stop the scan.
 */
#include "brenvik_app/src/cloud/printing/ble_driver.h"

#include "brenvik_app/src/cloud/printing/tests/scripted_gatt.h"

#include <gtest/gtest.h>

namespace brenvik::testing::ble_search_test {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

const QString kPrinterService = QStringLiteral("0000ff00-0000-1000-8000-00805f9b34fb");
const QString kHeartRate = QStringLiteral("0000180d-0000-1000-8000-00805f9b34fb");
const QString kOffToFind = QStringLiteral("Bluetooth is off. Turn it on to find Bluetooth printers.");

// An empty name stands for an advertisement that carried none.
BleScanResult heard(const QString& id, const QString& name, QStringList services = {}) {
    return BleScanResult{id, name, std::move(services)};
}

// The model is left empty for a device that advertised no known printer service.
FoundPrinter blePrinter(const QString& id, const QString& name, std::optional<QString> model) {
    return FoundPrinter{harlune::PrinterLink::ble, id, name, std::move(model)};
}

// What one search delivered, with the virtual time of each printer and of the end.
struct Heard {
    QList<FoundPrinter> printers;
    QList<milliseconds> printerTimes;
    QStringList problems;
    // Stays empty until the stream reports its end, which makes it the condition that search()
    // waits for.
    std::optional<milliseconds> endedAt;
};

class BleSearchTest : public ::testing::Test {
protected:
    BleSearchTest() { gatt.setAdapterState(BleAdapterState::on); }

    // Listens before the timers run, so no signal is missed. The caller must keep the returned
    // stream, because the search ends with it.
    std::unique_ptr<PrinterSearchStream> start(milliseconds timeout = 12s) {
        std::unique_ptr<PrinterSearchStream> stream = driver->search(timeout);
        listen(*stream);
        return stream;
    }

    void listen(PrinterSearchStream& stream) {
        // The stream is also the context object, so these connections disappear when it is
        // destroyed.
        QObject::connect(&stream, &PrinterSearchStream::found, &stream, [this](const FoundPrinter& printer) {
            result.printers.append(printer);
            result.printerTimes.append(timers->now());
        });
        QObject::connect(&stream, &PrinterSearchStream::problem, &stream,
                         [this](const QString& message) { result.problems.append(message); });
        QObject::connect(&stream, &PrinterSearchStream::ended, &stream,
                         [this] { result.endedAt = timers->now(); });
    }

    Heard search(milliseconds timeout = 12s) {
        std::unique_ptr<PrinterSearchStream> stream = start(timeout);
        runVirtually(*timers, [&] { return result.endedAt.has_value(); });
        return result;
    }

    // Gives the first event with this text. When there is none it records a failure and returns a
    // time that no event can have.
    milliseconds timeOf(const QString& event) const {
        for (const auto& recorded : gatt.events) {
            if (recorded.what == event)
                return recorded.at;
        }
        ADD_FAILURE() << "no " << event.toStdString();
        return -1ms;
    }

    std::shared_ptr<VirtualBleTimers> timers = std::make_shared<VirtualBleTimers>();
    std::shared_ptr<ScriptedGatt> gattOwner = std::make_shared<ScriptedGatt>(timers);
    ScriptedGatt& gatt = *gattOwner;
    std::unique_ptr<BleDriver> driver = std::make_unique<BleDriver>(gattOwner, timers);
    Heard result;
};

// The device is heard at 1 s and 3 s without a name and must stay unreported until 4 s. The repeat
// at 6 s adds nothing.
TEST_F(BleSearchTest, ADeviceHeardWithoutANameIsReportedOnceItsNameArrives) {
    gatt.scanScript = {
        {1s, {heard("01", "", {kPrinterService})}},
        {3s, {heard("01", "", {kPrinterService})}},
        {4s, {heard("01", "Till printer", {kPrinterService})}},
        {6s, {heard("01", "Till printer", {kPrinterService})}},
    };

    const Heard heardNow = search();

    EXPECT_EQ(heardNow.printers,
              QList<FoundPrinter>({blePrinter("01", "Till printer", "Bluetooth printer")}));
    EXPECT_EQ(heardNow.printerTimes, QList<milliseconds>({4s}));
    EXPECT_TRUE(heardNow.problems.isEmpty());
}

// A later name or service list does not change or repeat a report. The watch has no printer
// service but is still reported, only without a model.
TEST_F(BleSearchTest, EachIdentifierIsReportedOnceWhateverLaterUpdatesSay) {
    gatt.scanScript = {
        {1s, {heard("01", "Kitchen", {kHeartRate, kPrinterService})}},
        {2s, {heard("01", "Kitchen renamed", {}), heard("02", "Watch", {kHeartRate})}},
        {5s, {heard("02", "Watch"), heard("01", "Kitchen"), heard("02", "Watch")}},
    };

    const Heard heardNow = search();

    EXPECT_EQ(heardNow.printers, QList<FoundPrinter>({blePrinter("01", "Kitchen", "Bluetooth printer"),
                                                      blePrinter("02", "Watch", std::nullopt)}));
    EXPECT_EQ(heardNow.printerTimes, QList<milliseconds>({1s, 2s}));
}

// Device 01 takes the platform's name, 02 keeps the advertised one although the platform has
// another, and 03 has neither and is not reported.
TEST_F(BleSearchTest, ThePlatformsNameStandsInForAMissingAdvertisedName) {
    gatt.platformNames = {{"01", "Bar printer"}, {"02", "Remembered"}};
    gatt.scanScript = {{1s, {heard("01", ""), heard("02", "Advertised"), heard("03", "")}}};

    const Heard heardNow = search();

    EXPECT_EQ(heardNow.printers, QList<FoundPrinter>({blePrinter("01", "Bar printer", std::nullopt),
                                                      blePrinter("02", "Advertised", std::nullopt)}));
}

TEST_F(BleSearchTest, EndsAtTheFirstUpdateAfterTheScanStoppedAndStopsTheScan) {
    gatt.scanScript = {{1s, {heard("01", "A")}}, {3s, {heard("01", "A"), heard("02", "B")}}};

    const Heard heardNow = search(5s);

    // The scan runs for the search's time-out; its update on stopping ends the search at once.
    EXPECT_EQ(gatt.eventNames(), QStringList({"scan 5000", "scan ended", "stop scan"}));
    EXPECT_EQ(heardNow.printers, QList<FoundPrinter>({blePrinter("01", "A", std::nullopt),
                                                      blePrinter("02", "B", std::nullopt)}));
    EXPECT_EQ(heardNow.endedAt, 5s);
    EXPECT_EQ(timeOf("stop scan"), 5s);
}

// With the update on stopping switched off, only the silence limit can end the search. Each update
// restarts it: the last comes at 2.5 s, so the end is at 2.5 + 12 + 1 = 15.5 s.
TEST_F(BleSearchTest, EndsWhenNoUpdateCameForTheTimeOutAndASecond) {
    gatt.updateWhenScanStops = false;
    gatt.scanScript = {{1s, {heard("01", "A")}}, {2500ms, {heard("01", "A"), heard("02", "B")}}};

    const Heard heardNow = search();

    EXPECT_EQ(heardNow.printers.size(), 2);
    EXPECT_EQ(heardNow.endedAt, 2500ms + 13s);
    EXPECT_EQ(timeOf("stop scan"), 2500ms + 13s);
}

// With no update at all the limit counts from the start: 3 s and one more make 4 s. Hearing
// nothing is not a problem.
TEST_F(BleSearchTest, ASilentScanEndsAfterTheTimeOutAndASecond) {
    gatt.updateWhenScanStops = false;

    const Heard heardNow = search(3s);

    EXPECT_TRUE(heardNow.printers.isEmpty());
    EXPECT_TRUE(heardNow.problems.isEmpty());
    EXPECT_EQ(heardNow.endedAt, 4s);
}

// An adapter known to be off is answered at once, before any scan is started.
TEST_F(BleSearchTest, AnAdapterThatIsNotOnEndsTheSearchWithTheProblem) {
    gatt.setAdapterState(BleAdapterState::off);

    const Heard heardNow = search();

    EXPECT_EQ(heardNow.problems, QStringList({kOffToFind}));
    EXPECT_TRUE(heardNow.printers.isEmpty());
    EXPECT_EQ(heardNow.endedAt, 0ms);
    EXPECT_TRUE(gatt.events.isEmpty());
}

// The fixture's timers are replaced too, because the listeners and search() read them; the old
// clock would never advance this driver.
TEST_F(BleSearchTest, AnAdapterThatNeverSaysEndsTheSearchAfterFourSeconds) {
    auto silentTimers = std::make_shared<VirtualBleTimers>();
    timers = silentTimers;
    auto silent = std::make_shared<ScriptedGatt>(silentTimers);
    driver = std::make_unique<BleDriver>(silent, silentTimers);

    const Heard heardNow = search();

    EXPECT_EQ(heardNow.problems, QStringList({kOffToFind}));
    EXPECT_EQ(heardNow.endedAt, 4s);
    EXPECT_TRUE(silent->events.isEmpty());
}

// The adapter is off as well, so an empty problem list shows that missing support is looked at
// first.
TEST_F(BleSearchTest, WithoutBluetoothLeTheSearchEndsEmptyWithoutAProblem) {
    gatt.supported = false;
    gatt.setAdapterState(BleAdapterState::off);

    const Heard heardNow = search();

    EXPECT_TRUE(heardNow.problems.isEmpty());
    EXPECT_TRUE(heardNow.printers.isEmpty());
    EXPECT_TRUE(heardNow.endedAt);
    EXPECT_TRUE(gatt.events.isEmpty());
}

// With no support there is nothing to wait for, so this is the search most likely to end too
// early. The end must still come only after search() has returned.
TEST_F(BleSearchTest, NothingArrivesBeforeTheCallerCouldListen) {
    gatt.supported = false;
    std::unique_ptr<PrinterSearchStream> stream = driver->search(12s);

    EXPECT_FALSE(stream->hasEnded());
    listen(*stream);
    runVirtually(*timers, [&] { return result.endedAt.has_value(); });
    EXPECT_TRUE(stream->hasEnded());
}

// The start is recorded even though it fails, and the stop must follow it all the same.
TEST_F(BleSearchTest, AScanThatCannotStartIsAProblemAndIsStillStopped) {
    gatt.startScanFails = true;

    const Heard heardNow = search();

    EXPECT_EQ(heardNow.problems, QStringList({"The scan could not start."}));
    EXPECT_TRUE(heardNow.endedAt);
    EXPECT_EQ(gatt.eventNames(), QStringList({"scan 12000", "stop scan"}));
}

// Dropping the stream at 2 s falls between the updates, so only the first device is seen. No end
// is reported, as the stream that would signal it is gone.
TEST_F(BleSearchTest, DroppingTheStreamStopsTheScan) {
    gatt.scanScript = {{1s, {heard("01", "A")}}, {5s, {heard("01", "A"), heard("02", "B")}}};
    std::unique_ptr<PrinterSearchStream> stream = start();
    QObject dropper;
    timers->start(2s, &dropper, [&] { stream.reset(); });

    runVirtually(*timers, [&] { return gatt.eventNames().contains("stop scan"); });

    EXPECT_EQ(result.printers.size(), 1);
    EXPECT_EQ(timeOf("stop scan"), 2s);
    EXPECT_FALSE(gatt.isScanning());
    EXPECT_FALSE(result.endedAt);
}

// The fixture's listener was connected first, so it records device 01 before this one destroys the
// stream in the middle of its own signal. Device 02 from the same update must then not be
// delivered.
TEST_F(BleSearchTest, AListenerMayDropTheStreamOnAPrinter) {
    gatt.scanScript = {{1s, {heard("01", "A"), heard("02", "B")}}};
    std::unique_ptr<PrinterSearchStream> stream = start();
    QObject::connect(stream.get(), &PrinterSearchStream::found, stream.get(), [&] { stream.reset(); });

    runVirtually(*timers, [&] { return gatt.eventNames().contains("stop scan"); });

    EXPECT_EQ(result.printers.size(), 1);
    EXPECT_EQ(timeOf("stop scan"), 1s);
}

// The search must hold the central and the timers itself, so that it still reports, ends on time
// and stops the scan.
TEST_F(BleSearchTest, ASearchOutlivesItsDriver) {
    gatt.scanScript = {{1s, {heard("01", "A")}}};
    std::unique_ptr<PrinterSearchStream> stream = start(2s);
    driver.reset();

    runVirtually(*timers, [&] { return result.endedAt.has_value(); });

    EXPECT_EQ(result.printers.size(), 1);
    EXPECT_EQ(result.endedAt, 2s);
    EXPECT_EQ(gatt.eventNames().last(), "stop scan");
}

} // namespace
} // namespace brenvik::testing::ble_search_test
