/*
 * Runs BleDriver against a scripted GATT central on virtual timers, so connections, writes and
 * time-outs play out without a device or real waiting. The fixture gives the driver and the
 * central the same clock. A test scripts a device, prints to it, and then checks the outcome
 * together with the events and writes the central recorded. Tables of cases cover chunk sizes, the
 * choice of characteristic, failures and the adapter's answer; the adapter cases build their own
 * clock and central, because they need an adapter whose state is not yet known.
 */
#include "brenvik_app/src/cloud/printing/ble_driver.h"

#include "brenvik_app/src/cloud/printing/printer_problem.h"
#include "brenvik_app/src/cloud/printing/tests/scripted_gatt.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace brenvik::testing::ble_driver_test {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

const QString kPrinter = QStringLiteral("AA:BB:CC:DD:EE:01");
// Rows 1 and 3 of the printer services, and services no printer list names.
const QString kServiceRow1 = QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb");
const QString kServiceRow3 = QStringLiteral("49535343-fe7d-4ae5-8fa9-9fafd205e455");
const QString kBattery = QStringLiteral("0000180f-0000-1000-8000-00805f9b34fb");
const QString kVendor = QStringLiteral("6e400001-b5a3-f393-e0a9-e50e24dcca9e");

// The wording tells how far a print got: the adapter was not on, the connection failed, discovery
// found nothing writable, or discovery or a write failed. Tests compare the texts exactly, so a
// changed word in the driver must be changed here too.
const QString kOffToPrint = QStringLiteral("Bluetooth is off. Turn it on to print.");
const QString kNoAnswer =
    QStringLiteral("The Bluetooth printer didn’t answer. Is it on and near this device?");
const QString kNotPrinter = QStringLiteral("That Bluetooth device doesn’t take printing.");
const QString kStopped = QStringLiteral("The Bluetooth printer stopped answering while printing.");
const QString kOffToFind = QStringLiteral("Bluetooth is off. Turn it on to find Bluetooth printers.");

// Seeds the generator with the size, so equal sizes give equal bytes. Tests rely on this when they
// call it a second time to get the expected content instead of keeping the first array.
QByteArray ticketBytes(int size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator random(size);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

BleService service(const QString& uuid, QList<BleCharacteristic> characteristics) {
    return BleService{uuid, std::move(characteristics)};
}

// The flags come in the opposite order to scriptedCharacteristic, which takes with-response first.
// A single trailing false therefore leaves a characteristic that can only be written with
// response.
BleCharacteristic writable(const QString& service, int index, const QString& uuid,
                           bool withoutResponse = true, bool withResponse = true) {
    return scriptedCharacteristic(service, index, uuid, withResponse, withoutResponse);
}

// Both write flags are false, so the driver has to pass over it when it looks for somewhere to
// print.
BleCharacteristic notifyOnly(const QString& service, int index, const QString& uuid) {
    return scriptedCharacteristic(service, index, uuid, false, false);
}

// How one print ended. An empty problem means success, and mayHavePrinted then keeps its false.
// endedAt is a reading of the virtual clock, not a duration, so it equals the time taken only when
// the print began at zero.
struct PrintOutcome {
    std::optional<QString> problem;
    bool mayHavePrinted = false;
    milliseconds endedAt{0};
};

class BleDriverTest : public ::testing::Test {
protected:
    // With the state known from the start, a print goes straight on to connecting and spends no
    // virtual time waiting for the adapter.
    BleDriverTest() { gatt.setAdapterState(BleAdapterState::on); }

    // A printer with one writable characteristic in the first printer service.
    ScriptedDevice& plainPrinter(int mtu = 23, bool withoutResponse = true) {
        // Creates the entry on first use. The returned reference points into gatt.devices, so
        // finish scripting through it before that container is changed.
        ScriptedDevice& device = gatt.devices[kPrinter];
        device.mtu = mtu;
        device.services = {service(kServiceRow1, {writable(kServiceRow1, 0, "2af1", withoutResponse)})};
        return device;
    }

    // Turns a PrinterProblem into plain data that a test can compare. Any other exception passes
    // through and fails the test.
    PrintOutcome print(const QByteArray& bytes, const QString& address = kPrinter) {
        PrintOutcome outcome;
        try {
            runTaskVirtually(*timers, driver.print(address, bytes));
        } catch (const PrinterProblem& problem) {
            outcome.problem = problem.message();
            outcome.mayHavePrinted = problem.mayHavePrinted();
        }
        outcome.endedAt = timers->now();
        return outcome;
    }

    // The order of these members matters: the central is built from the timers, the reference from
    // the central's owner, and the driver from both owners.
    std::shared_ptr<VirtualBleTimers> timers = std::make_shared<VirtualBleTimers>();
    std::shared_ptr<ScriptedGatt> gattOwner = std::make_shared<ScriptedGatt>(timers);
    ScriptedGatt& gatt = *gattOwner;
    BleDriver driver{gattOwner, timers};
};

TEST_F(BleDriverTest, ServesTheBleLink) {
    EXPECT_EQ(driver.link(), harlune::PrinterLink::ble);
}

// The MTU and write mode of a link, with the chunk size expected from them.
struct ChunkCase {
    int mtu;
    bool withoutResponse;
    int chunk;
};

class BleChunkTest : public BleDriverTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(BleChunkTest, WritesChunksSizedToTheLinkThatReassembleExactly) {
    const ChunkCase& c = GetParam();
    plainPrinter(c.mtu, c.withoutResponse);
    const QByteArray bytes = ticketBytes(1234);

    const PrintOutcome outcome = print(bytes);

    ASSERT_FALSE(outcome.problem) << outcome.problem->toStdString();
    EXPECT_EQ(gatt.writtenBytes(), bytes);
    const int count = int(gatt.writes.size());
    // Division rounded up. With chunks of 180, (1234 + 179) / 180 is 7 writes: six full ones and a
    // last one of 1234 - 6 * 180 = 154 bytes.
    ASSERT_EQ(count, (1234 + c.chunk - 1) / c.chunk);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(gatt.writes[i].value.size(), i + 1 < count ? c.chunk : 1234 - (count - 1) * c.chunk) << i;
        EXPECT_EQ(gatt.writes[i].withoutResponse, c.withoutResponse) << i;
        EXPECT_EQ(gatt.writes[i].characteristic, "2af1");
    }
    // Content and sizes alone would not show overlapping writes; this peak count does.
    EXPECT_EQ(gatt.mostWritesAtOnce, 1);
}

// The sizes agree with the MTU less the 3 bytes of the write header, capped at 180 without
// response and 500 with it, and never below 20. So 185 gives 182 with response but 180 without,
// 517 with response is cut from 514 to 500, and 10 is raised from 7 to 20.
INSTANTIATE_TEST_SUITE_P(Links, BleChunkTest,
                         ::testing::Values(ChunkCase{185, true, 180}, ChunkCase{185, false, 182},
                                           ChunkCase{517, false, 500}, ChunkCase{517, true, 180},
                                           ChunkCase{23, true, 20}, ChunkCase{23, false, 20},
                                           ChunkCase{100, false, 97}, ChunkCase{10, true, 20}));

// At MTU 185 without response, 500 bytes split into 180, 180 and 140. If the first write starts at
// t, the others start at t + 30 ms and t + 60 ms, the last finishes at t + 90 ms, and the
// disconnection follows at t + 690 ms.
TEST_F(BleDriverTest, WritesOneAfterAnotherThenPausesThenDisconnects) {
    ScriptedDevice& device = plainPrinter(185);
    device.writeTime = 30ms;

    const PrintOutcome outcome = print(ticketBytes(500));

    ASSERT_FALSE(outcome.problem);
    EXPECT_EQ(gatt.eventNames(),
              QStringList({"connect " + kPrinter + " 12000", "discover " + kPrinter, "write 180 without",
                           "write 180 without", "write 140 without", "disconnect " + kPrinter}));
    // Each write starts once the one before it has finished.
    ASSERT_EQ(gatt.writes.size(), 3);
    EXPECT_EQ(gatt.writes[1].at - gatt.writes[0].at, 30ms);
    EXPECT_EQ(gatt.writes[2].at - gatt.writes[1].at, 30ms);
    // The last write ends 30 ms after it starts; the disconnection comes 600 ms later.
    EXPECT_EQ(gatt.events.back().at, gatt.writes[2].at + 30ms + 600ms);
    EXPECT_TRUE(gatt.connected.isEmpty());
}

TEST_F(BleDriverTest, NothingToWriteStillConnectsPausesAndDisconnects) {
    plainPrinter();

    const PrintOutcome outcome = print({});

    ASSERT_FALSE(outcome.problem);
    EXPECT_EQ(gatt.eventNames(), QStringList({"connect " + kPrinter + " 12000", "discover " + kPrinter,
                                              "disconnect " + kPrinter}));
    // With no write in between, the closing pause shows up directly between discovery and
    // disconnection.
    EXPECT_EQ(gatt.events[2].at - gatt.events[1].at, 600ms);
    EXPECT_TRUE(gatt.connected.isEmpty());
}

// The battery service and row 3 are both discovered first and both writable, yet row 1 must win.
// Inside row 1 the first characteristic cannot be written, so the second is the one expected.
TEST_F(BleDriverTest, ThePreferredPrinterServiceWinsOverOneDiscoveredEarlier) {
    gatt.devices[kPrinter].services = {
        service(kBattery, {writable(kBattery, 0, "2a19")}),
        service(kServiceRow3, {writable(kServiceRow3, 1, "49535343-8841-43f4-a8d4-ecbe34729bb3")}),
        service(kServiceRow1, {notifyOnly(kServiceRow1, 2, "2af0"), writable(kServiceRow1, 2, "2af1")}),
    };

    ASSERT_FALSE(print(ticketBytes(50)).problem);

    ASSERT_FALSE(gatt.writes.isEmpty());
    for (const auto& write : gatt.writes)
        EXPECT_EQ(write.characteristic, "2af1");
}

// No printer service is present, so the choice falls to any writable characteristic. The one found
// accepts only writes with response, and the write mode has to follow that.
TEST_F(BleDriverTest, AWritableCharacteristicOutsideThePrinterServicesIsUsed) {
    gatt.devices[kPrinter].services = {
        service(kBattery, {notifyOnly(kBattery, 0, "2a19")}),
        service(kVendor, {notifyOnly(kVendor, 1, "6e400003"), writable(kVendor, 1, "6e400002", false)}),
    };

    ASSERT_FALSE(print(ticketBytes(30)).problem);

    EXPECT_EQ(gatt.writtenBytes(), ticketBytes(30));
    for (const auto& write : gatt.writes) {
        EXPECT_EQ(write.characteristic, "6e400002");
        EXPECT_FALSE(write.withoutResponse);
    }
}

// The services as discovered and the UUID of the characteristic expected from them; an empty value
// means that none may be chosen.
struct PickCase {
    const char* name;
    QList<BleService> services;
    std::optional<QString> picked;
};

// Calls the choice directly, with no connection. Service UUIDs must match whatever their letter
// case, and a printer service with nothing writable must not end the search. In the repeated UUID
// case only the first copy counts as preferred; it has nothing writable, so discovery order
// decides and the vendor service, found first, wins over the second copy.
TEST(BlePrintCharacteristic, PicksByServicePreferenceThenDiscoveryOrder) {
    const QString row2 = "e7810a71-73ae-499d-8c15-faa9aef0c3f2";
    const QString row6 = "0000fee7-0000-1000-8000-00805f9b34fb";
    const std::vector<PickCase> cases{
        {"nothing discovered", {}, std::nullopt},
        {"nothing writable",
         {service(kServiceRow1, {notifyOnly(kServiceRow1, 0, "a")}),
          service(kVendor, {notifyOnly(kVendor, 1, "b")})},
         std::nullopt},
        {"row 2 before row 6",
         {service(row6, {writable(row6, 0, "six")}), service(row2, {writable(row2, 1, "two")})},
         "two"},
        {"upper-case service text",
         {service(kVendor, {writable(kVendor, 0, "vendor")}),
          service(kServiceRow3.toUpper(), {writable(kServiceRow3, 1, "three")})},
         "three"},
        {"a printer service with nothing writable falls to the next",
         {service(kServiceRow1, {notifyOnly(kServiceRow1, 0, "a")}),
          service(row6, {writable(row6, 1, "six")})},
         "six"},
        {"write without response alone is writable",
         {service(kVendor, {scriptedCharacteristic(kVendor, 0, "only-without", false, true)})},
         "only-without"},
        {"write with response alone is writable",
         {service(kVendor, {scriptedCharacteristic(kVendor, 0, "only-with", true, false)})},
         "only-with"},
        {"first usable in discovery order",
         {service(kBattery, {notifyOnly(kBattery, 0, "n"), writable(kBattery, 0, "first")}),
          service(kVendor, {writable(kVendor, 1, "second")})},
         "first"},
        {"only the first service of a repeated UUID is preferred",
         {service(kVendor, {writable(kVendor, 0, "vendor")}),
          service(kServiceRow1, {notifyOnly(kServiceRow1, 1, "a")}),
          service(kServiceRow1, {writable(kServiceRow1, 2, "b")})},
         "vendor"},
    };
    for (const PickCase& c : cases) {
        const std::optional<BleCharacteristic> picked = BleDriver::printCharacteristic(c.services);
        EXPECT_EQ(picked.has_value(), c.picked.has_value()) << c.name;
        // The check above does not stop the test when it fails, so both values are tested before
        // they are read.
        if (picked && c.picked) {
            EXPECT_EQ(picked->uuid, *c.picked) << c.name;
        }
    }
}

// The position in this list is the priority, so reordering it changes which service is printed to
// on a device that offers several.
TEST(BlePrinterServices, AreTheSixKnownServicesInPreferenceOrder) {
    EXPECT_EQ(BleDriver::printerServices(),
              QStringList({"000018f0-0000-1000-8000-00805f9b34fb", "e7810a71-73ae-499d-8c15-faa9aef0c3f2",
                           "49535343-fe7d-4ae5-8fa9-9fafd205e455", "0000ff00-0000-1000-8000-00805f9b34fb",
                           "0000ae30-0000-1000-8000-00805f9b34fb", "0000fee7-0000-1000-8000-00805f9b34fb"}));
}

// The failure is found only after connecting, so the driver must still close the connection.
// Nothing was written, so the job cannot have printed.
TEST_F(BleDriverTest, ADeviceWithNothingWritableIsRefusedAndDisconnected) {
    gatt.devices[kPrinter].services = {service(kServiceRow1, {notifyOnly(kServiceRow1, 0, "2af0")}),
                                       service(kBattery, {notifyOnly(kBattery, 1, "2a19")})};

    const PrintOutcome outcome = print(ticketBytes(40));

    EXPECT_EQ(outcome.problem, kNotPrinter);
    EXPECT_FALSE(outcome.mayHavePrinted);
    EXPECT_TRUE(gatt.writes.isEmpty());
    EXPECT_EQ(gatt.eventNames().last(), "disconnect " + kPrinter);
    EXPECT_TRUE(gatt.connected.isEmpty());
}

// One way for a print to go wrong and what must be seen afterwards. The write count includes the
// failing one: failingWrite counts from zero, so 2 means three recorded writes.
struct FailureCase {
    const char* name;
    std::function<void(ScriptedGatt&, ScriptedDevice&)> arrange;
    std::optional<QString> problem;
    bool mayHavePrinted;
    bool disconnects;
    int writes;
};

// The plain printer's MTU of 23 gives 20-byte chunks, so 100 bytes take five writes when all goes
// well. From the first attempted write on, a failure says the job may have printed, even if that
// very write failed. A failed disconnection changes nothing: a good print stays good, and a failed
// write keeps its own problem.
TEST_F(BleDriverTest, FailuresAreWordedAndSayWhetherTheJobMayHaveGoneOut) {
    const std::vector<FailureCase> cases{
        {"adapter off", [](ScriptedGatt& g, ScriptedDevice&) { g.setAdapterState(BleAdapterState::off); },
         kOffToPrint, false, false, 0},
        {"no adapter",
         [](ScriptedGatt& g, ScriptedDevice&) { g.setAdapterState(BleAdapterState::unavailable); },
         kOffToPrint, false, false, 0},
        {"adapter turning on",
         [](ScriptedGatt& g, ScriptedDevice&) { g.setAdapterState(BleAdapterState::turningOn); }, kOffToPrint,
         false, false, 0},
        {"connect times out",
         [](ScriptedGatt&, ScriptedDevice& d) { d.connect = ScriptedDevice::Connect::timesOut; }, kNoAnswer,
         false, false, 0},
        {"connect refused",
         [](ScriptedGatt&, ScriptedDevice& d) { d.connect = ScriptedDevice::Connect::fails; }, kNoAnswer,
         false, false, 0},
        {"discovery fails", [](ScriptedGatt&, ScriptedDevice& d) { d.discoveryFails = true; }, kStopped,
         false, true, 0},
        {"first write fails", [](ScriptedGatt&, ScriptedDevice& d) { d.failingWrite = 0; }, kStopped, true,
         true, 1},
        {"third write fails", [](ScriptedGatt&, ScriptedDevice& d) { d.failingWrite = 2; }, kStopped, true,
         true, 3},
        {"disconnect fails after a good print",
         [](ScriptedGatt&, ScriptedDevice& d) { d.disconnectFails = true; }, std::nullopt, false, true, 5},
        {"disconnect fails after a failed write",
         [](ScriptedGatt&, ScriptedDevice& d) {
             d.failingWrite = 1;
             d.disconnectFails = true;
         },
         kStopped, true, true, 2},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the records, the adapter state and the scripted devices
        // are reset here. Without that, a fault set by one case would carry over into the next.
        // The clock keeps running, which is why no end time is checked.
        gatt.events.clear();
        gatt.writes.clear();
        gatt.setAdapterState(BleAdapterState::on);
        gatt.devices.clear();
        c.arrange(gatt, plainPrinter());

        const PrintOutcome outcome = print(ticketBytes(100));

        EXPECT_EQ(outcome.problem, c.problem);
        EXPECT_EQ(outcome.mayHavePrinted, c.mayHavePrinted);
        EXPECT_EQ(gatt.writes.size(), c.writes);
        // A connection that was never made must not be closed, so the connect failures expect no
        // disconnect event, while everything that fails later does.
        EXPECT_EQ(gatt.eventNames().contains("disconnect " + kPrinter), c.disconnects);
        EXPECT_TRUE(gatt.connected.isEmpty());
        // The adapter is asked first: nothing is connected while it is not on.
        EXPECT_EQ(gatt.eventNames().isEmpty(), c.problem == kOffToPrint);
    }
}

// This address is not among the scripted devices, so the central never answers the connect. The
// clock starts at zero, which makes the end time equal to the 12000 ms handed to connect.
TEST_F(BleDriverTest, AConnectionThatNeverAnswersGivesUpAfterTwelveSeconds) {
    const PrintOutcome outcome = print(ticketBytes(10), "AA:BB:CC:DD:EE:99");

    EXPECT_EQ(outcome.problem, kNoAnswer);
    EXPECT_FALSE(outcome.mayHavePrinted);
    EXPECT_EQ(outcome.endedAt, 12s);
    EXPECT_EQ(gatt.eventNames(), QStringList({"connect AA:BB:CC:DD:EE:99 12000"}));
}

// When and how the adapter reports its state. Without knownAt it never reports, and the state
// given in the row is not used.
struct AdapterCase {
    const char* name;
    std::optional<milliseconds> knownAt;
    BleAdapterState state;
    bool on;
    milliseconds answeredAt;
};

// The rows at 3999 ms and 4001 ms sit on either side of the limit. A definite state other than on
// ends the wait at once, as the row that turns off after one second shows; only silence uses up
// all four seconds.
TEST_F(BleDriverTest, TheAdapterHasFourSecondsToSayItIsOn) {
    const std::vector<AdapterCase> cases{
        {"on at once", 0ms, BleAdapterState::on, true, 0ms},
        {"off at once", 0ms, BleAdapterState::off, false, 0ms},
        {"unauthorized", 0ms, BleAdapterState::unauthorized, false, 0ms},
        {"on just in time", 3999ms, BleAdapterState::on, true, 3999ms},
        {"off after a second", 1000ms, BleAdapterState::off, false, 1000ms},
        {"on too late", 4001ms, BleAdapterState::on, false, 4000ms},
        {"never known", std::nullopt, BleAdapterState::on, false, 4000ms},
    };
    for (const AdapterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's adapter is already on, so each case needs a central of its own, and a new
        // clock that makes answeredAt count from zero.
        auto caseTimers = std::make_shared<VirtualBleTimers>();
        auto central = std::make_shared<ScriptedGatt>(caseTimers);
        // A state known at zero is set before the driver asks; a later one arrives from the timers
        // while the driver is already waiting.
        if (c.knownAt == 0ms)
            central->setAdapterState(c.state);
        else if (c.knownAt)
            central->setAdapterStateAt(*c.knownAt, c.state);
        BleDriver caseDriver(central, caseTimers);

        EXPECT_EQ(runTaskVirtually(*caseTimers, caseDriver.isOn()), c.on);
        EXPECT_EQ(caseTimers->now(), c.answeredAt);
    }
}

TEST_F(BleDriverTest, PrintingWithAnAdapterThatNeverSaysGivesUpAfterFourSeconds) {
    auto caseTimers = std::make_shared<VirtualBleTimers>();
    auto central = std::make_shared<ScriptedGatt>(caseTimers);
    // Gives this central a printer that would work, so that the adapter's silence is the only
    // reason left for the print to fail.
    central->devices.insert(kPrinter, plainPrinter());
    BleDriver caseDriver(central, caseTimers);

    bool offProblem = false;
    try {
        runTaskVirtually(*caseTimers, caseDriver.print(kPrinter, ticketBytes(10)));
    } catch (const PrinterProblem& problem) {
        // Both the wording and the flag must be right, since nothing was sent.
        offProblem = problem.message() == kOffToPrint && !problem.mayHavePrinted();
    }

    EXPECT_TRUE(offProblem);
    EXPECT_EQ(caseTimers->now(), 4s);
    EXPECT_TRUE(central->events.isEmpty());
}

// The driver is destroyed before the task is run to its end. The task therefore has to keep the
// central and the timers alive itself and must not reach back into the driver.
TEST_F(BleDriverTest, APrintOutlivesItsDriver) {
    plainPrinter();
    auto driverOwner = std::make_unique<BleDriver>(gattOwner, timers);
    QCoro::Task<void> printing = driverOwner->print(kPrinter, ticketBytes(64));
    driverOwner.reset();

    runTaskVirtually(*timers, std::move(printing));

    EXPECT_EQ(gatt.writtenBytes(), ticketBytes(64));
    EXPECT_EQ(gatt.eventNames().last(), "disconnect " + kPrinter);
}

} // namespace
} // namespace brenvik::testing::ble_driver_test
