#include "brenvik_app/src/cloud/printing/network_driver.h"
#include "brenvik_app/src/cloud/printing/printer_problem.h"
#include "brenvik_app/src/cloud/printing/tests/manual_print_timers.h"
#include "brenvik_app/src/cloud/printing/tests/printer_connection_fakes.h"
#include "harlune_model/print/testing/printer_standin.h"
#include "platform/testing/run_task.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace harlune::testing::network_delivery_test {
namespace {

using brenvik::NetworkDriver;
using brenvik::PrinterProblem;
using brenvik::testing::ManualPrintTimers;
using brenvik::testing::StartedTask;

const QString kOutOfPaper = QStringLiteral("The printer is out of paper.");
// Expected for failures after job bytes may have left, when repeating the print could give a
// second ticket.
const QString kUnconfirmed = QStringLiteral(
    "The printer didn’t confirm the ticket, so it may have printed. Check it before printing it again.");
const QString kNoAnswer127 =
    QStringLiteral("The printer at 127.0.0.1 didn’t answer. Is it on, and on the same Wi-Fi as this device?");
// The byte strings here carry explicit lengths, because a literal converted without one ends at
// its first zero byte.
const QByteArray kStatusRequest("\x10\x04\x04", 3);
const QByteArray kCut("\x1dV\x42\x03", 4);

// A copy with a text row and a picture band whose dots happen to spell both requests a printer answers:
// inside a band they are picture data, never requests.
QByteArray copyWithPicture(const QByteArray& row) {
    // The dots come to 3 + 11 + 2 = 16 bytes, exactly the 2 bytes × 8 rows the band header
    // announces. With another total, a reader of the stream would take picture bytes for commands
    // or the reverse.
    const QByteArray dots = QByteArray("\x10\x04\x04", 3) +
                            QByteArray("\x1d\x28\x48\x06\x00\x30\x30\x31\x32\x33\x34", 11) +
                            QByteArray("\xff\x00", 2);
    // GS v 0, mode 0, 2 bytes a row, 8 rows.
    const QByteArray band = QByteArray("\x1dv0\x00\x02\x00\x08\x00", 8) + dots;
    return row + "\n" + band + kCut;
}

// Two opening bytes come once, then the copies. A copy is 19 bytes of text, 1 line feed, 24 of
// picture band and 4 of cut, 48 in all, so job() is 50 bytes and job(2) is 98.
QByteArray job(int copies = 1) {
    QByteArray bytes("\x1b@", 2);
    for (int i = 0; i < copies; ++i)
        bytes += copyWithPicture("Order 17  1 x Chips");
    return bytes;
}

// Call it only once the task has finished. It throws if there was no error, and a failure other
// than a PrinterProblem passes through, so neither can be mistaken for the expected problem. The
// problem is returned as a copy and outlives the handler.
template <typename T>
PrinterProblem problemOf(const StartedTask<T>& task) {
    if (!task.error())
        throw std::runtime_error("the task did not fail");
    try {
        std::rethrow_exception(task.error());
    } catch (const PrinterProblem& problem) {
        return problem;
    }
}

class NetworkDelivery : public ::testing::Test {
protected:
    // The count shows how often the driver announced that it was about to send: 0 means that no
    // byte of a job went out, and 1 that the announcement wasn't repeated.
    std::function<void()> counting() {
        return [this] { ++sendings; };
    }
    // Returns while the delivery is still under way, so the test can change the printer or the
    // clock in between.
    StartedTask<void> deliver(const QString& address, const QByteArray& bytes) {
        return StartedTask<void>(driver.deliver(address, bytes, counting()));
    }

    // Shared with the driver and declared before it, since the driver's initializer copies this
    // pointer. The driver's limits therefore pass only when a test advances the clock.
    std::shared_ptr<ManualPrintTimers> timers = std::make_shared<ManualPrintTimers>();
    NetworkDriver driver{
        9100, 700ms, {std::make_shared<brenvik::TcpPrinterConnector>(), timers, nullptr, nullptr}};
    PrinterStandIn printer;
    int sendings = 0;
};

TEST_F(NetworkDelivery, CompletesOnceThePrinterConfirmsTheWholeJob) {
    const QByteArray bytes = job(2);
    StartedTask<void> delivery = deliver(printer.address(), bytes);
    // Nothing on the driver's clock moves: the printer's answer alone completes it.
    ASSERT_TRUE(delivery.finish());
    ASSERT_EQ(delivery.error(), nullptr);
    EXPECT_EQ(sendings, 1);
    EXPECT_EQ(printer.tickets(), 2);
    EXPECT_FALSE(printer.decodeError().has_value());
    EXPECT_EQ(printer.received(0), bytes) << "the picture bands arrive whole";
    EXPECT_EQ(printer.printed().at(0).texts(), QStringList{QStringLiteral("Order 17  1 x Chips")});
    EXPECT_EQ(printer.printed().at(0).rasterHeight, 8);
    // Each of the two pictures holds a look-alike of both requests, so a count of 1 for each kind
    // means that only the driver's own requests were counted. Taking picture data for requests
    // would give 3.
    EXPECT_EQ(printer.statusRequests(), 1);
    EXPECT_EQ(printer.processIdRequests(), 1);
    EXPECT_EQ(printer.processIdAnswers(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.openConnections() == 0; }, 5000));
}

TEST_F(NetworkDelivery, SendsNothingToAPrinterWithoutPaper) {
    printer.setPaper(false);
    StartedTask<void> delivery = deliver(printer.address(), job());
    ASSERT_TRUE(delivery.finish());
    const PrinterProblem problem = problemOf(delivery);
    EXPECT_EQ(problem.message(), kOutOfPaper);
    // The paper check failed before the sending callback, so the driver can state for sure that
    // nothing was printed.
    EXPECT_FALSE(problem.mayHavePrinted());
    EXPECT_EQ(sendings, 0);
    EXPECT_EQ(printer.statusRequests(), 1);
    EXPECT_TRUE(printer.received(0).isEmpty());
    EXPECT_EQ(printer.processIdRequests(), 0);
    EXPECT_EQ(printer.tickets(), 0);
}

TEST_F(NetworkDelivery, WaitsForAPrinterThatRanOutOfPaperMidTicketToBeRefilled) {
    printer.runOutOfPaperAfter(12);
    StartedTask<void> delivery = deliver(printer.address(), job());
    // The process-ID request follows the job, so once it has arrived the whole job has been sent
    // and only the confirmation is outstanding.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !printer.hasPaper() && printer.processIdRequests() == 1; }, 5000));
    // Real time for a premature completion to show itself before the checks that there is none.
    QTest::qWait(50);
    EXPECT_FALSE(delivery.done());
    EXPECT_EQ(printer.tickets(), 0);
    EXPECT_EQ(printer.processIdAnswers(), 0) << "no confirmation before the job has printed";
    // One second short of the confirmation limit, so refilling the paper now must still complete
    // the delivery, without sending the job again.
    timers->advance(59s);
    printer.setPaper(true);
    ASSERT_TRUE(delivery.finish());
    EXPECT_EQ(delivery.error(), nullptr);
    EXPECT_EQ(printer.tickets(), 1);
    EXPECT_EQ(sendings, 1);
}

TEST_F(NetworkDelivery, APrinterThatStaysWithoutPaperMidTicketMayHavePrinted) {
    printer.runOutOfPaperAfter(12);
    StartedTask<void> delivery = deliver(printer.address(), job());
    // The clock may move only once this timer is live. A timer started after an advance would
    // count its full delay from the later time, and the exact limit checked below would no longer
    // hold.
    ASSERT_TRUE(timers->waitFor(NetworkDriver::confirmTimeout));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !printer.hasPaper(); }, 5000));
    // 59,999 ms leaves the delivery pending and the 1 ms below brings it to 60,000 ms, which pins
    // the limit from both sides.
    timers->advance(59'999ms);
    QTest::qWait(20);
    EXPECT_FALSE(delivery.done());
    timers->advance(1ms);
    ASSERT_TRUE(delivery.finish());
    const PrinterProblem problem = problemOf(delivery);
    EXPECT_EQ(problem.message(), kUnconfirmed);
    EXPECT_TRUE(problem.mayHavePrinted());
    EXPECT_EQ(printer.tickets(), 0);
}

TEST_F(NetworkDelivery, AResetMidTicketMayHavePrinted) {
    // The paper status request is 3 bytes; the reset comes 7 bytes into the job.
    printer.setFault(PrinterStandIn::Fault::reset, 10);
    StartedTask<void> delivery = deliver(printer.address(), job());
    ASSERT_TRUE(delivery.finish());
    const PrinterProblem problem = problemOf(delivery);
    EXPECT_EQ(problem.message(), kUnconfirmed);
    EXPECT_TRUE(problem.mayHavePrinted());
    EXPECT_EQ(sendings, 1);
    // Those 7 bytes are the 2 opening bytes and "Order". The 3 status bytes count towards the
    // fault's 10 but not as received job data.
    EXPECT_EQ(printer.received(0), job().left(7));
    EXPECT_EQ(printer.tickets(), 0);
}

TEST_F(NetworkDelivery, APrinterThatIsOffGotNothingAndCanBeTriedAgain) {
    printer.goAway();
    StartedTask<void> refused = deliver(printer.address(), job());
    ASSERT_TRUE(refused.finish());
    const PrinterProblem problem = problemOf(refused);
    EXPECT_EQ(problem.message(), kNoAnswer127);
    // The connection was never made, so trying again can't print twice. The second delivery uses
    // the same driver and shows that a failed one doesn't block it.
    EXPECT_FALSE(problem.mayHavePrinted());
    EXPECT_EQ(sendings, 0);

    ASSERT_TRUE(printer.comeBack());
    StartedTask<void> again = deliver(printer.address(), job());
    ASSERT_TRUE(again.finish());
    EXPECT_EQ(again.error(), nullptr);
    EXPECT_EQ(printer.tickets(), 1);
    EXPECT_EQ(sendings, 1);
}

// No status byte within the limit: a printer without status support, done once flushed and closed.
TEST_F(NetworkDelivery, APrinterWithoutStatusAnswersIsDoneOnceTheJobIsFlushedAndClosed) {
    // Silence and an unusable answer must end alike: in both cases the driver waits out the status
    // limit and then sends the job.
    for (const auto fault : {PrinterStandIn::Fault::noStatus, PrinterStandIn::Fault::junkStatus}) {
        SCOPED_TRACE(int(fault));
        PrinterStandIn plain;
        plain.setFault(fault);
        sendings = 0;
        StartedTask<void> delivery = deliver(plain.address(), job());
        ASSERT_TRUE(timers->waitFor(NetworkDriver::statusTimeout));
        // 1,999 ms and then 1 ms more hit the 2-second status limit exactly.
        timers->advance(1'999ms);
        QTest::qWait(50);
        EXPECT_EQ(sendings, 0);
        EXPECT_TRUE(plain.received(0).isEmpty()) << "nothing of the job before the status limit";
        timers->advance(1ms);
        ASSERT_TRUE(delivery.finish());
        EXPECT_EQ(delivery.error(), nullptr);
        EXPECT_EQ(sendings, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return plain.openConnections() == 0; }, 5000));
        EXPECT_EQ(plain.tickets(), 1);
        EXPECT_EQ(plain.processIdRequests(), 0) << "a printer without status support is not asked to confirm";
        EXPECT_EQ(plain.received(0), job());
    }
}

TEST_F(NetworkDelivery, FindsTheConfirmationInAPrinterThatNeverStopsSending) {
    printer.setFault(PrinterStandIn::Fault::endlessBytes);
    StartedTask<void> delivery = deliver(printer.address(), job());
    // The clock isn't moved, so the delivery can only end by picking the confirmation out of the
    // other bytes, not by running into a limit.
    ASSERT_TRUE(delivery.finish());
    EXPECT_EQ(delivery.error(), nullptr);
    EXPECT_EQ(printer.tickets(), 1);
}

TEST_F(NetworkDelivery, CallsSendingAfterThePaperCheckAndBeforeAnyByteOfTheJob) {
    auto scripted = std::make_shared<brenvik::testing::ScriptedConnector>();
    NetworkDriver offline(9100, 700ms, {scripted, timers, nullptr, nullptr});
    // A starting text the connection never writes, so a callback that is skipped fails the
    // comparison below.
    QByteArray writtenAtSending = "not called";
    // Takes a snapshot of what had been written at the moment of the call. Exactly the status
    // request means that the check came first and no job byte had gone ahead.
    std::function<void()> sending = [&] { writtenAtSending = scripted->opened.at(0)->written; };
    StartedTask<void> delivery(offline.deliver(QStringLiteral("192.168.1.60"), "JOB", sending));
    ASSERT_TRUE(timers->waitFor(NetworkDriver::statusTimeout));
    timers->advance(NetworkDriver::statusTimeout);
    ASSERT_TRUE(delivery.finish());
    EXPECT_EQ(delivery.error(), nullptr);
    EXPECT_EQ(writtenAtSending, kStatusRequest);
    // Nothing follows the job here: without a status answer, the driver doesn't ask for a
    // confirmation.
    EXPECT_EQ(scripted->opened.at(0)->written, kStatusRequest + "JOB");
}

// A printer of our own making, to answer the process-ID request in ways the stand-in never does.
class OddAnswers : public QObject {
public:
    enum class Mode { wrongId, splitAnswer };

    // Port 0 lets the system pick a free port, which address() then reports. The received bytes
    // and the two flags belong to the object and not to a connection, so each instance serves a
    // single delivery.
    explicit OddAnswers(Mode mode)
        : _mode(mode) {
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = _server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(_server.serverPort()); }

private:
    void answer(QTcpSocket* socket) {
        // TCP may cut the stream anywhere, so the bytes are gathered and tested as a whole on each
        // read. The flags keep later reads from answering the same request again.
        _seen += socket->readAll();
        if (!_statusAnswered && _seen.startsWith(kStatusRequest)) {
            _statusAnswered = true;
            socket->write("\x12");
        }
        // The request closes the stream; the job's picture holds a look-alike.
        const qsizetype request = _seen.size() - 11;
        // The request is 11 bytes: 7 fixed ones and a 4-byte id. With job(), the stream is 3 + 50
        // + 11 = 64 bytes, so the request starts at 53 and its id at 60. With fewer than 11 bytes
        // the offset is negative and nothing can match yet.
        if (_idAnswered || request < 0 ||
            !_seen.mid(request).startsWith(QByteArray("\x1d\x28\x48\x06\x00\x30\x30", 7)))
            return;
        _idAnswered = true;
        const QByteArray id = _seen.mid(request + 7, 4);
        if (_mode == Mode::wrongId) {
            // Shaped like a proper answer, with only the id differing. The length of 7 keeps the
            // closing zero byte.
            socket->write(QByteArray("\x37\x22XXXX\x00", 7));
            return;
        }
        // Sends the first byte alone and the rest 30 ms later in real time, so the driver has to
        // join an answer that comes in pieces. With the socket as its context, the timer doesn't
        // fire once the socket is gone.
        socket->write("\x37");
        QTimer::singleShot(30, socket,
                           [socket, id] { socket->write(QByteArray("\x22", 1) + id + QByteArray(1, '\0')); });
    }

    Mode _mode;
    QTcpServer _server;
    QByteArray _seen;
    bool _statusAnswered = false;
    bool _idAnswered = false;
};

TEST_F(NetworkDelivery, OnlyTheAnswerToItsOwnRequestConfirmsTheJob) {
    OddAnswers wrong(OddAnswers::Mode::wrongId);
    StartedTask<void> unconfirmed = deliver(wrong.address(), job());
    ASSERT_TRUE(timers->waitFor(NetworkDriver::confirmTimeout));
    // Gives the wrong answer time to arrive, so that the check shows it was ignored and not merely
    // late.
    QTest::qWait(50);
    EXPECT_FALSE(unconfirmed.done());
    timers->advance(NetworkDriver::confirmTimeout);
    ASSERT_TRUE(unconfirmed.finish());
    EXPECT_TRUE(problemOf(unconfirmed).mayHavePrinted());

    OddAnswers split(OddAnswers::Mode::splitAnswer);
    StartedTask<void> confirmed = deliver(split.address(), job());
    // Finishes without an advance of the clock, so it was the joined answer that confirmed the
    // job.
    ASSERT_TRUE(confirmed.finish());
    EXPECT_EQ(confirmed.error(), nullptr);
}

} // namespace
} // namespace harlune::testing::network_delivery_test
