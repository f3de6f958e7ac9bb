/*
 * Runs NetworkDriver::print over two transports and checks the bytes sent, the problem reported
 * and the time taken. tcpDriver talks through real loopback sockets to a PrinterStandIn, which can
 * be told to misbehave; scriptedDriver talks to ScriptedConnection objects, which record what was
 * asked of them. Both drivers take their time limits from the fixture's ManualPrintTimers, so a
 * limit expires when the test calls advance. The timing tests share one order: start the print,
 * wait until the expected limit is armed, advance to just short of it, check that the print is
 * still running, then advance the rest.
 */
#include "brenvik_app/src/cloud/printing/network_driver.h"
#include "brenvik_app/src/cloud/printing/printer_problem.h"
#include "brenvik_app/src/cloud/printing/tests/manual_print_timers.h"
#include "brenvik_app/src/cloud/printing/tests/printer_connection_fakes.h"
#include "harlune_model/print/testing/printer_standin.h"
#include "platform/testing/run_task.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace harlune::testing::network_print_test {
namespace {

using brenvik::NetworkDriver;
using brenvik::PrinterProblem;
using brenvik::testing::ManualPrintTimers;
using brenvik::testing::ScriptedConnection;
using brenvik::testing::ScriptedConnector;
using brenvik::testing::StartedTask;

const QString kNoAnswer127 =
    QStringLiteral("The printer at 127.0.0.1 didn’t answer. Is it on, and on the same Wi-Fi as this device?");
const QString kStoppedAnswering = QStringLiteral("The printer stopped answering while printing.");
const QString kAddressWrong = QStringLiteral("That printer’s address isn’t right.");

// Copies of one text row, each ended by a cut, as the encoder writes them.
QByteArray textJob(const QByteArray& row, int copies = 1) {
    // One start sequence, then row, line feed and four cut bytes per copy: two copies of a
    // 16-character row make 2 + 2 * (16 + 1 + 4) = 44 bytes.
    QByteArray job("\x1b@", 2);
    for (int i = 0; i < copies; ++i)
        job += row + "\n" + QByteArray("\x1dV\x42\x03", 4);
    return job;
}

// A job far larger than the socket buffers between two loopback sockets: rows of text, then a cut.
QByteArray hugeJob() {
    QByteArray job("\x1b@", 2);
    const QByteArray row = QByteArray(40, 'A') + "\n";
    // The loop stops 11 bytes past 32 MiB, since 2 + 818401 rows of 41 bytes is 33554443, so with
    // the 4 cut bytes the 16 spare ones are enough.
    job.reserve(32 * 1024 * 1024 + 16);
    while (job.size() < 32 * 1024 * 1024)
        job += row;
    return job + QByteArray("\x1dV\x42\x03", 4);
}

template <typename T>
PrinterProblem problemOf(const StartedTask<T>& task) {
    // A task without an error throws here instead of handing back an empty problem, and an
    // exception of another type passes through the catch below; gtest reports either as a failure
    // of the test.
    if (!task.error())
        throw std::runtime_error("the task did not fail");
    try {
        std::rethrow_exception(task.error());
    } catch (const PrinterProblem& problem) {
        return problem;
    }
}

// Runs the task to its end first, so it suits prints that need no clock movement; one that waits
// on a manual limit has to go through StartedTask instead.
PrinterProblem problemOf(QCoro::Task<void> task) {
    try {
        platform::testing::runTask(std::move(task));
    } catch (const PrinterProblem& problem) {
        return problem;
    }
    throw std::runtime_error("the task did not fail with a printer problem");
}

class NetworkPrint : public ::testing::Test {
protected:
    NetworkDriver tcpDriver() {
        // The two null slots hold the interface addresses and DNS-SD clients in the search tests;
        // printing to a given address does without them.
        return NetworkDriver(9100, 700ms,
                             {std::make_shared<brenvik::TcpPrinterConnector>(), timers, nullptr, nullptr});
    }
    NetworkDriver scriptedDriver() {
        return NetworkDriver(9100, 700ms, {scripted, timers, nullptr, nullptr});
    }

    std::shared_ptr<ManualPrintTimers> timers = std::make_shared<ManualPrintTimers>();
    std::shared_ptr<ScriptedConnector> scripted = std::make_shared<ScriptedConnector>();
    PrinterStandIn printer;
};

TEST_F(NetworkPrint, SendsTheBytesExactlyAndClosesTheConnection) {
    NetworkDriver driver = tcpDriver();
    const QByteArray job = textJob("Table 4  2 x Tea", 2);
    platform::testing::runTask(driver.print(printer.address(), job));
    // The driver's side is finished when runTask returns, but the printer's socket learns of the
    // close through later events, hence the wait before the counts are read.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return printer.connections() == 1 && printer.openConnections() == 0; }, 5000));
    EXPECT_EQ(printer.received(0), job);
    EXPECT_EQ(printer.tickets(), 2);
    EXPECT_EQ(printer.printed().at(1).texts(), QStringList{QStringLiteral("Table 4  2 x Tea")});
    EXPECT_FALSE(printer.decodeError().has_value());
    EXPECT_EQ(timers->live(), 0) << "every time limit ended with the print";
}

TEST_F(NetworkPrint, SplitsTheAddressIntoHostAndPortOrRefusesIt) {
    struct Case {
        QString address;
        QString host; // empty: the address is refused before any connection
        quint16 port = 0;
    };
    // Outer spaces are trimmed, a missing port becomes 9100, and a written port must lie in 1 to
    // 65535. A space inside, an underscore in the host or a colon with no digits after it refuses
    // the whole address.
    const std::vector<Case> cases{
        {"192.168.1.50:9101", "192.168.1.50", 9101},
        {"192.168.1.50", "192.168.1.50", 9100},
        {"kitchen.local", "kitchen.local", 9100},
        {"  10.0.0.7:9100  ", "10.0.0.7", 9100},
        {"192.168.1.50:65535", "192.168.1.50", 65535},
        {"192.168.1.50 :9100", "", 0},
        {"kitchen printer", "", 0},
        {"kitchen_printer.local", "", 0},
        {"192.168.1.50:0", "", 0},
        {"192.168.1.50:65536", "", 0},
        {"192.168.1.50:", "", 0},
        {"", "", 0},
    };
    // Refusing the connection makes the accepted addresses fail too, so every case yields a
    // problem, and the recorded host and port show how the address was split.
    scripted->script.open = ScriptedConnection::Script::Open::refuses;
    NetworkDriver driver = scriptedDriver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        scripted->opened.clear();
        const PrinterProblem problem = problemOf(driver.print(c.address, "x"));
        EXPECT_FALSE(problem.mayHavePrinted());
        if (c.host.isEmpty()) {
            EXPECT_EQ(problem.message(), kAddressWrong);
            EXPECT_TRUE(scripted->opened.empty());
            continue;
        }
        ASSERT_EQ(scripted->opened.size(), 1u);
        EXPECT_EQ(scripted->opened[0]->host, c.host);
        EXPECT_EQ(scripted->opened[0]->port, c.port);
        EXPECT_EQ(problem.message(),
                  QStringLiteral("The printer at ") + c.host +
                      QStringLiteral(" didn’t answer. Is it on, and on the same Wi-Fi as this device?"));
    }
}

TEST_F(NetworkPrint, APrinterThatIsOffIsReportedByItsHost) {
    printer.goAway();
    NetworkDriver driver = tcpDriver();
    const PrinterProblem problem = problemOf(driver.print(printer.address(), textJob("Tea")));
    EXPECT_EQ(problem.message(), kNoAnswer127);
    EXPECT_EQ(printer.connections(), 0);
}

TEST_F(NetworkPrint, GivesUpOnAConnectionThatDoesNotOpenWithinFiveSeconds) {
    scripted->script.open = ScriptedConnection::Script::Open::hangs;
    NetworkDriver driver = scriptedDriver();
    StartedTask<void> print(driver.print(QStringLiteral("192.168.1.50"), "x"));
    // The limit has to be armed before the clock moves, or the 4999 ms would pass before the five
    // seconds begin to count.
    ASSERT_TRUE(timers->waitFor(NetworkDriver::connectTimeout));
    timers->advance(4999ms);
    // Lets the event loop deliver whatever the advance released, so that an early end would show.
    QTest::qWait(20);
    EXPECT_FALSE(print.done());
    timers->advance(1ms);
    ASSERT_TRUE(print.finish());
    EXPECT_EQ(
        problemOf(print).message(),
        QStringLiteral(
            "The printer at 192.168.1.50 didn’t answer. Is it on, and on the same Wi-Fi as this device?"));
    EXPECT_TRUE(scripted->opened.at(0)->aborted);
    EXPECT_TRUE(scripted->opened.at(0)->written.isEmpty());
}

// A printer that takes no bytes (or stops taking them) holds the flush until the limit.
TEST_F(NetworkPrint, StopsAfterTwentySecondsWhenThePrinterTakesNoMoreBytes) {
    struct Case {
        PrinterStandIn::Fault fault;
        qint64 after;
    };
    for (const Case c :
         {Case{PrinterStandIn::Fault::silent, 0}, Case{PrinterStandIn::Fault::stopReading, 1000}}) {
        SCOPED_TRACE(int(c.fault));
        PrinterStandIn stuck;
        stuck.setFault(c.fault, c.after);
        NetworkDriver driver = tcpDriver();
        const QByteArray job = hugeJob();
        StartedTask<void> print(driver.print(stuck.address(), job));
        ASSERT_TRUE(timers->waitFor(NetworkDriver::flushTimeout));
        timers->advance(19'000ms);
        QTest::qWait(50);
        EXPECT_FALSE(print.done());
        timers->advance(1'000ms);
        // The close cannot finish either (the bytes are still queued): dropped after its 3 s.
        ASSERT_TRUE(timers->waitFor(NetworkDriver::closeTimeout));
        EXPECT_FALSE(print.done());
        timers->advance(NetworkDriver::closeTimeout);
        ASSERT_TRUE(print.finish());
        EXPECT_EQ(problemOf(print).message(), kStoppedAnswering);
        // The job's single cut lies behind the bytes left unsent, so no ticket can have come out.
        EXPECT_FALSE(problemOf(print).mayHavePrinted());
        if (c.fault == PrinterStandIn::Fault::stopReading) {
            EXPECT_EQ(stuck.received(0), job.left(1000));
        }
        EXPECT_EQ(stuck.tickets(), 0);
    }
}

TEST_F(NetworkPrint, AResetInTheMiddleOfTheJobStopsThePrintAtOnce) {
    printer.setFault(PrinterStandIn::Fault::reset, 4096);
    NetworkDriver driver = tcpDriver();
    StartedTask<void> print(driver.print(printer.address(), hugeJob()));
    // No time passes on the driver's clock: the reset itself ends the print.
    ASSERT_TRUE(print.finish());
    EXPECT_EQ(problemOf(print).message(), kStoppedAnswering);
    EXPECT_EQ(printer.received(0).size(), 4096);
    EXPECT_EQ(printer.tickets(), 0);
}

TEST_F(NetworkPrint, AHangingCloseIsDroppedAfterThreeSecondsAndThePrintStillSucceeds) {
    scripted->script.close = ScriptedConnection::Script::Close::hangs;
    NetworkDriver driver = scriptedDriver();
    StartedTask<void> print(driver.print(QStringLiteral("192.168.1.50:9105"), "ticket"));
    ASSERT_TRUE(timers->waitFor(NetworkDriver::closeTimeout));
    timers->advance(2'999ms);
    QTest::qWait(20);
    EXPECT_FALSE(print.done());
    EXPECT_FALSE(scripted->opened.at(0)->aborted);
    timers->advance(1ms);
    ASSERT_TRUE(print.finish());
    // The bytes were written before the close was asked for, so a close that hangs costs the wait
    // but does not turn the print into a failure.
    EXPECT_EQ(print.error(), nullptr);
    EXPECT_EQ(scripted->opened.at(0)->written, "ticket");
    EXPECT_TRUE(scripted->opened.at(0)->closeAsked);
    EXPECT_TRUE(scripted->opened.at(0)->aborted);
}

} // namespace
} // namespace harlune::testing::network_print_test
