/*
 * Runs the Qt Bluetooth central and the driver on top of it against the system's own Bluetooth, on
 * a machine with no adapter. Printing has to fail quickly with the "off" problem, and a search has
 * to end quickly, with a problem only where Bluetooth is supported at all.
 */
#include "brenvik_app/src/cloud/printing/qt_ble_central.h"

#include "brenvik_app/src/cloud/printing/ble_driver.h"
#include "brenvik_app/src/cloud/printing/printer_problem.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QBluetoothLocalDevice>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::testing::qt_ble_central_test {
namespace {

using namespace std::chrono_literals;

// These run the real Bluetooth stack; they describe a machine without an adapter.
class QtBleCentralWithoutAdapter : public ::testing::Test {
protected:
    // A skip during set-up keeps the test body from running, so a machine with an adapter reports
    // these tests as skipped, not failed.
    void SetUp() override {
        if (!QBluetoothLocalDevice::allDevices().isEmpty())
            GTEST_SKIP() << "this machine has a Bluetooth adapter";
    }
};

TEST_F(QtBleCentralWithoutAdapter, SaysTheAdapterIsUnavailable) {
    const std::shared_ptr<BleCentral> central = makeQtBleCentral();
    EXPECT_EQ(central->adapterState(), BleAdapterState::unavailable);
    // The mtu of a device that was never connected is still a number and not an error.
    EXPECT_EQ(central->mtu("AA:BB:CC:DD:EE:01"), 23);
}

TEST_F(QtBleCentralWithoutAdapter, PrintingSaysBluetoothIsOffAtOnce) {
    BleDriver driver;
    QElapsedTimer took;
    took.start();

    std::optional<PrinterProblem> problem;
    try {
        // The length is given by hand: one escape byte, "@" and the five letters of "hello" make
        // 7.
        platform::testing::runTask(driver.print("AA:BB:CC:DD:EE:01", QByteArray("\x1b@hello", 7)), 10s);
    } catch (const PrinterProblem& raised) {
        problem = raised;
    }

    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message(), "Bluetooth is off. Turn it on to print.");
    EXPECT_FALSE(problem->mayHavePrinted());
    // Known at once: no wait for an adapter that is not there.
    EXPECT_LT(took.elapsed(), 3000);
}

TEST_F(QtBleCentralWithoutAdapter, SearchingEndsWithTheOffProblemOrEmpty) {
    BleDriver driver;
    // Asked before the clock starts, so the time this takes is not charged to the search.
    const bool supported = platform::testing::runTask(makeQtBleCentral()->isSupported());
    QElapsedTimer took;
    took.start();

    std::unique_ptr<PrinterSearchStream> stream = driver.search(12s);
    // The spies connect after search() has returned, so the signals must not be sent from inside
    // that call.
    QSignalSpy problems(stream.get(), &PrinterSearchStream::problem);
    QSignalSpy found(stream.get(), &PrinterSearchStream::found);
    QSignalSpy ended(stream.get(), &PrinterSearchStream::ended);

    ASSERT_TRUE(platform::testing::waitForSignals(ended, 1, 10s));
    // Far below the 12 s the search was allowed, which shows that it stopped by itself and did not
    // run out its time.
    EXPECT_LT(took.elapsed(), 3000);
    EXPECT_EQ(found.size(), 0);
    if (supported) {
        ASSERT_EQ(problems.size(), 1);
        EXPECT_EQ(problems.front().front().toString(),
                  "Bluetooth is off. Turn it on to find Bluetooth printers.");
    } else {
        EXPECT_EQ(problems.size(), 0);
    }
}

} // namespace
} // namespace brenvik::testing::qt_ble_central_test
