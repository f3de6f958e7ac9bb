#include "brenvik_app/src/cloud/printing/network_driver.h"

#include "brenvik_app/src/cloud/printing/avahi_dns_sd.h"
#include "brenvik_app/src/cloud/printing/connection_waits.h"
#include "brenvik_app/src/cloud/printing/driver_sentences.h"
#include "brenvik_app/src/cloud/printing/printer_problem.h"
#include "harlune_model/print/printer_setup.h"

namespace brenvik {

using connection_waits::WaitEnd;

namespace {

// DLE EOT 4: the roll paper sensor status, answered at once by printers that support it.
const QByteArray kPaperStatusRequest("\x10\x04\x04", 3);
// GS ( H with pL = 6, pH = 0, fn = 48, m = 48; four id bytes follow. The printer answers
// 37 22 id 00 once it has printed everything sent before the request.
const QByteArray kProcessIdRequest("\x1d\x28\x48\x06\x00\x30\x30", 7);
// A real-time status byte has bits 1 and 4 set and bits 0 and 7 clear.
constexpr unsigned char kStatusMask = 0x93;
constexpr unsigned char kStatusFixed = 0x12;
// Bits 5 and 6: the roll paper end sensor.
constexpr unsigned char kPaperEnd = 0x60;
constexpr qint64 kReadChunk = 4096;

struct NetworkTarget {
    QString host;
    quint16 port = 9100;
};

NetworkTarget networkTargetOf(const QString& address) {
    const auto split = harlune::PrinterSetup::splitHostPort(address);
    if (!split)
        throw PrinterProblem(driver_sentences::addressWrong());
    return {split->host, quint16(split->port)};
}

// Reads and drops whatever the printer sends, so a printer that talks without end never fills memory.
void dropReadable(PrinterConnection& connection) {
    while (connection.readableBytes() > 0)
        connection.read(kReadChunk);
}

} // namespace

NetworkDriver::Seams NetworkDriver::systemSeams() {
    return Seams{std::make_shared<TcpPrinterConnector>(), std::make_shared<EventLoopPrintTimers>(),
                 std::make_shared<SystemInterfaceAddresses>(), [] { return makeAvahiDnsSdClient(); }};
}

NetworkDriver::NetworkDriver(int port, std::chrono::milliseconds probeTimeout)
    : NetworkDriver(port, probeTimeout, systemSeams()) {}

NetworkDriver::NetworkDriver(int port, std::chrono::milliseconds probeTimeout, Seams seams)
    : _port(port)
    , _probeTimeout(probeTimeout)
    , _seams(std::move(seams)) {
    if (!_seams.connector)
        _seams.connector = std::make_shared<TcpPrinterConnector>();
    if (!_seams.timers)
        _seams.timers = std::make_shared<EventLoopPrintTimers>();
    if (!_seams.addresses)
        _seams.addresses = std::make_shared<SystemInterfaceAddresses>();
    if (!_seams.dnsSd)
        _seams.dnsSd = [] { return makeAvahiDnsSdClient(); };
}

QCoro::Task<void> NetworkDriver::print(QString address, QByteArray bytes) {
    const NetworkTarget target = networkTargetOf(address);
    const std::shared_ptr<PrintTimers> timers = _seams.timers;
    const std::unique_ptr<PrinterConnection> connection = _seams.connector->connection();
    const bool opened = co_await connection_waits::openWithin(connection.get(), timers.get(), target.host,
                                                              target.port, connectTimeout);
    if (!opened)
        throw PrinterProblem(driver_sentences::noAnswer(target.host));

    connection->write(bytes);
    PrinterConnection* open = connection.get();
    std::function<bool()> flushed = [open] {
        return open->unsentBytes() == 0 && open->state() != PrinterConnection::State::failed;
    };
    const WaitEnd end = co_await connection_waits::waitOn(open, timers.get(), flushTimeout, flushed);
    // Closing is part of every print; how it ends does not change the result.
    co_await connection_waits::closeWithin(open, timers.get(), closeTimeout);
    if (end != WaitEnd::ready)
        throw PrinterProblem(driver_sentences::stoppedAnswering());
}

QCoro::Task<void> NetworkDriver::deliver(QString address, QByteArray bytes, std::function<void()> sending) {
    const NetworkTarget target = networkTargetOf(address);
    const std::shared_ptr<PrintTimers> timers = _seams.timers;
    const std::unique_ptr<PrinterConnection> connection = _seams.connector->connection();
    PrinterConnection* open = connection.get();
    const bool opened =
        co_await connection_waits::openWithin(open, timers.get(), target.host, target.port, connectTimeout);
    if (!opened)
        throw PrinterProblem(driver_sentences::noAnswer(target.host));

    // The paper sensor first: a printer without paper gets nothing of the job.
    open->write(kPaperStatusRequest);
    std::optional<unsigned char> status;
    std::function<bool()> statusSeen = [open, &status] {
        while (open->readableBytes() > 0) {
            const QByteArray chunk = open->read(kReadChunk);
            for (const char byte : chunk) {
                const auto value = static_cast<unsigned char>(byte);
                if ((value & kStatusMask) == kStatusFixed) {
                    status = value;
                    return true;
                }
            }
        }
        return false;
    };
    const WaitEnd statusEnd =
        co_await connection_waits::waitOn(open, timers.get(), statusTimeout, statusSeen);
    if (statusEnd == WaitEnd::ended) {
        open->abort();
        throw PrinterProblem(driver_sentences::noAnswer(target.host));
    }
    if (status && (*status & kPaperEnd) != 0) {
        co_await connection_waits::closeWithin(open, timers.get(), closeTimeout);
        throw PrinterProblem(driver_sentences::outOfPaper());
    }
    const bool confirms = status.has_value();

    if (sending)
        sending();
    // From here on the printer may have any part of the job.
    const QByteArray id = QByteArray::number(_nextProcessId++ % 10000).rightJustified(4, '0');
    open->write(confirms ? bytes + kProcessIdRequest + id : bytes);

    if (confirms) {
        const QByteArray answer = QByteArray("\x37\x22", 2) + id + QByteArray(1, '\0');
        QByteArray seen;
        std::function<bool()> confirmed = [open, &seen, &answer] {
            while (open->readableBytes() > 0) {
                seen += open->read(kReadChunk);
                if (seen.contains(answer))
                    return true;
                // Only the bytes that may begin the answer are kept.
                seen = seen.right(answer.size() - 1);
            }
            return false;
        };
        const WaitEnd end = co_await connection_waits::waitOn(open, timers.get(), confirmTimeout, confirmed);
        if (end == WaitEnd::ready) {
            co_await connection_waits::closeWithin(open, timers.get(), closeTimeout);
            co_return;
        }
        open->abort();
        throw PrinterProblem(driver_sentences::unconfirmed(), true);
    }

    // A printer without status answers: flushed and closed cleanly is all it can say.
    std::function<bool()> flushed = [open] {
        dropReadable(*open);
        return open->unsentBytes() == 0 && open->state() != PrinterConnection::State::failed;
    };
    const WaitEnd end = co_await connection_waits::waitOn(open, timers.get(), flushTimeout, flushed);
    bool closed = false;
    if (end == WaitEnd::ready)
        closed = co_await connection_waits::closeWithin(open, timers.get(), closeTimeout);
    if (!closed) {
        open->abort();
        throw PrinterProblem(driver_sentences::unconfirmed(), true);
    }
}

} // namespace brenvik
