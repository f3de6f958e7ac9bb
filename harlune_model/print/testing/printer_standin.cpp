/*
 * Accepts TCP connections on the loopback address, separates printer queries from print data, and
 * decides when each byte counts as printed. Socket signals lead to readFrom(), which applies the
 * connection's fault limits and passes bytes to take(); that answers or queues requests and gives
 * the rest to decode(), which stores the data and notes the offset where each finished copy ends.
 * print() then moves printedOffset forward while there is paper and releases the copies and
 * process-ID answers it has reached. The paper state is shared by all connections, so code that
 * adds data or brings paper back has to call print() afterwards.
 */
#include "harlune_model/print/testing/printer_standin.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>

#include <sys/socket.h>
#include <unistd.h>

namespace harlune::testing {

namespace {

const QByteArray kStandinStatusRequest("\x10\x04\x04", 3);
// GS ( H with pL = 6, pH = 0, fn = 48, m = 48; the four id bytes follow.
const QByteArray kStandinProcessIdRequest("\x1d\x28\x48\x06\x00\x30\x30", 7);
// Seven pattern bytes plus the four id bytes. The length field of 6 covers fn, m and the id, not
// the five bytes in front of them.
constexpr qsizetype kStandinProcessIdSize = 11;
// decode() ends a piece right after these four bytes. If the sender's cut changed and this did
// not, copies could get an end offset that lies too late.
const QByteArray kStandinCut("\x1d\x56\x42\x03", 4);
const QByteArray kStandinJunkStatus("\xff\x00\xa5", 3);
constexpr qint64 kStandinReadBuffer = 64 * 1024;
constexpr qint64 kStandinChatterChunk = 16 * 1024;

// How many leading bytes of `bytes` (from `at`) agree with `pattern`.
qsizetype standinPrefixMatch(const QByteArray& bytes, qsizetype at, const QByteArray& pattern) {
    qsizetype n = 0;
    while (n < pattern.size() && at + n < bytes.size() && bytes[at + n] == pattern[n])
        ++n;
    return n;
}

} // namespace

// Entries stay in _connections after they close, so indexes, data and ticket counts remain
// readable and the references captured by the socket slots remain valid. A connection has a socket
// or a silentDescriptor, never both.
struct PrinterStandIn::Connection {
    int index = 0;
    QTcpSocket* socket = nullptr;
    // A silent connection is never wrapped in a socket, so nothing reads it.
    int silentDescriptor = -1;
    Fault fault = Fault::none;
    qint64 faultAfter = 0;
    bool open = true;
    // Counts requests too, since the fault limits apply to the raw stream, whereas data holds
    // print data only.
    qint64 rawRead = 0;

    EscPosDecoder decoder{};
    // The start of a request split across reads, held until the rest arrives.
    QByteArray held{};
    QByteArray data{};
    // Lies between 0 and data.size(); the difference is what still waits for paper or for an
    // earlier connection to finish.
    qint64 printedOffset = 0;
    // Copies the decoder finished, with the data offset just past their cut.
    std::deque<std::pair<qint64, DecodedTicket>> decoded{};
    // Process-ID requests with the data offset they came at.
    std::deque<std::pair<qint64, QByteArray>> processIds{};
    int tickets = 0;
};

// Overriding incomingConnection() gives access to the bare descriptor before Qt wraps it, which
// lets accept() leave a silent connection without a socket.
class PrinterStandIn::Listener : public QTcpServer {
public:
    explicit Listener(PrinterStandIn* owner)
        : _owner(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override { _owner->accept(descriptor); }

private:
    PrinterStandIn* _owner;
};

PrinterStandIn::PrinterStandIn(QObject* parent)
    : QObject(parent)
    , _listener(std::make_unique<Listener>(this)) {
    // Port 0 makes the system choose a free one. The number is kept because a closed server
    // reports port 0, and comeBack() needs the same one.
    _listener->listen(QHostAddress::LocalHost, 0);
    _port = _listener->serverPort();
}

PrinterStandIn::~PrinterStandIn() {
    for (auto& connection : _connections) {
        if (connection->silentDescriptor >= 0)
            ::close(connection->silentDescriptor);
        if (connection->socket) {
            // The signals go first: abort() can emit disconnected, and closed() would then run on
            // an object that is being destroyed.
            connection->socket->disconnect(this);
            connection->socket->abort();
        }
    }
}

QString PrinterStandIn::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(_port);
}

void PrinterStandIn::setPaper(bool present) {
    _paper = present;
    _paperLeft.reset();
    print();
    emit changed();
}

void PrinterStandIn::runOutOfPaperAfter(qint64 bytes) {
    // Negative counts become 0, which ends the paper at once. A stored count is therefore above 0,
    // and the loop in print() needs that to advance on each turn.
    _paperLeft = std::max<qint64>(bytes, 0);
    if (*_paperLeft == 0) {
        _paper = false;
        _paperLeft.reset();
    }
}

void PrinterStandIn::setFault(Fault fault, qint64 afterBytes) {
    _fault = fault;
    _faultAfter = afterBytes;
}

void PrinterStandIn::goAway() {
    _listener->close();
    for (auto& connection : _connections) {
        if (!connection->open)
            continue;
        if (connection->silentDescriptor >= 0) {
            ::close(connection->silentDescriptor);
            connection->silentDescriptor = -1;
            connection->open = false;
        } else if (connection->socket) {
            connection->socket->abort();
            // abort() may already have reached closed() through the disconnected signal; the open
            // check there turns this second call into a no-op.
            closed(*connection);
        }
    }
    emit changed();
}

bool PrinterStandIn::comeBack() {
    if (_listener->isListening())
        return true;
    return _listener->listen(QHostAddress::LocalHost, _port);
}

bool PrinterStandIn::listening() const {
    return _listener->isListening();
}

int PrinterStandIn::openConnections() const {
    int open = 0;
    for (const auto& connection : _connections)
        open += connection->open ? 1 : 0;
    return open;
}

int PrinterStandIn::ticketsOn(int connection) const {
    if (connection < 0 || connection >= connections())
        return 0;
    return _connections[size_t(connection)]->tickets;
}

QByteArray PrinterStandIn::received(int connection) const {
    if (connection < 0 || connection >= connections())
        return {};
    return _connections[size_t(connection)]->data;
}

// Closed connections count as well, because their data still waits to print. Bytes parked in held
// are left out until they prove to be print data.
qint64 PrinterStandIn::heldBytes() const {
    qint64 held = 0;
    for (const auto& connection : _connections)
        held += connection->data.size() - connection->printedOffset;
    return held;
}

void PrinterStandIn::accept(qintptr descriptor) {
    auto connection = std::make_unique<Connection>();
    connection->index = connections();
    connection->fault = _fault;
    connection->faultAfter = _faultAfter;
    // The object lives on the heap, so this reference, which the lambdas below capture, survives
    // growth of the vector.
    Connection& added = *connection;
    _connections.push_back(std::move(connection));
    if (added.fault == Fault::silent) {
        added.silentDescriptor = int(descriptor);
        emit changed();
        return;
    }
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    // Bounded, so a connection that stops reading holds the sender back instead of filling memory.
    socket->setReadBufferSize(kStandinReadBuffer);
    added.socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, &added] { readFrom(added); });
    connect(socket, &QTcpSocket::disconnected, this, [this, &added] { closed(added); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, &added] {
        if (added.socket && added.socket->state() != QAbstractSocket::ConnectedState)
            closed(added);
    });
    if (added.fault == Fault::endlessBytes) {
        connect(socket, &QTcpSocket::bytesWritten, this, [this, &added] { keepTalking(added); });
        keepTalking(added);
    }
    emit changed();
    readFrom(added);
}

void PrinterStandIn::readFrom(Connection& connection) {
    if (!connection.open || !connection.socket)
        return;
    const bool limited = connection.fault == Fault::stopReading || connection.fault == Fault::reset;
    while (connection.open && connection.socket->bytesAvailable() > 0) {
        qint64 room = connection.socket->bytesAvailable();
        // With faultAfter 100 and arrivals of 60 and then 70 bytes, the reads are 60 and 40, and
        // the last 30 stay in the socket.
        if (limited)
            room = std::min(room, std::max<qint64>(connection.faultAfter - connection.rawRead, 0));
        // A limit of 0 resets here, before anything is read; a positive one resets below, right
        // after the read that reaches it.
        if (connection.fault == Fault::reset && room == 0) {
            resetConnection(connection);
            return;
        }
        if (room == 0)
            return;
        const QByteArray bytes = connection.socket->read(room);
        connection.rawRead += bytes.size();
        take(connection, bytes);
        if (connection.fault == Fault::reset && connection.rawRead >= connection.faultAfter) {
            resetConnection(connection);
            return;
        }
    }
}

void PrinterStandIn::take(Connection& connection, const QByteArray& bytes) {
    const QByteArray buffer = connection.held + bytes;
    connection.held.clear();
    qsizetype at = 0;
    while (at < buffer.size()) {
        qsizetype next = at;
        // Stops at a byte that could start a request. The data before it must be decoded first,
        // because the boundary test below asks the decoder where it stands.
        while (next < buffer.size() && buffer[next] != '\x10' && buffer[next] != '\x1d')
            ++next;
        decode(connection, buffer.mid(at, next - at));
        at = next;
        if (at >= buffer.size())
            break;
        // Inside a command (a picture band, say) these bytes are data, not requests.
        const bool boundary =
            connection.decoder.pendingBytes() == 0 || connection.decoder.error().has_value();
        const QByteArray& request = buffer[at] == '\x10' ? kStandinStatusRequest : kStandinProcessIdRequest;
        const qsizetype matched = boundary ? standinPrefixMatch(buffer, at, request) : 0;
        if (matched == request.size() && request == kStandinStatusRequest) {
            answerStatus(connection);
            at += matched;
            continue;
        }
        if (matched == request.size() && buffer.size() - at >= kStandinProcessIdSize) {
            ++_processIdRequests;
            // The current data size marks the request's place in the stream: with 500 bytes of
            // print data before it, it is due once printedOffset reaches 500.
            connection.processIds.emplace_back(connection.data.size(), buffer.mid(at + request.size(), 4));
            at += kStandinProcessIdSize;
            continue;
        }
        // Two cases wait for more input: the buffer ends inside the pattern, or the pattern is
        // whole but id bytes are missing. 1d 28 followed by something other than 0x48 is neither,
        // so its GS is decoded as data.
        if (matched > 0 && (at + matched == buffer.size() || matched == request.size())) {
            connection.held = buffer.mid(at);
            break;
        }
        decode(connection, buffer.mid(at, 1));
        ++at;
    }
    print();
    emit changed();
}

void PrinterStandIn::decode(Connection& connection, const QByteArray& data) {
    if (data.isEmpty())
        return;
    // Split just after each cut, so a finished copy's end is known to the byte.
    const QByteArray joined = connection.data.right(kStandinCut.size() - 1) + data;
    // Up to three earlier bytes go in front so that a cut split over two calls is found. If the
    // data ends in 0a 1d 56 and 42 03 1b arrives, lead is 3, the match ends at i = 1 and the first
    // piece is 42 03.
    const qsizetype lead = joined.size() - data.size();
    qsizetype at = 0;
    while (at < data.size()) {
        qsizetype end = data.size();
        for (qsizetype i = at; i < data.size(); ++i) {
            const qsizetype last = lead + i;
            if (last + 1 >= kStandinCut.size() && joined[last] == kStandinCut.back() &&
                joined.mid(last + 1 - kStandinCut.size(), kStandinCut.size()) == kStandinCut) {
                end = i + 1;
                break;
            }
        }
        const QByteArray piece = data.mid(at, end - at);
        // Appended before feeding, so that data.size() is already the offset past this piece when
        // a copy comes out of it.
        connection.data += piece;
        const bool hadError = connection.decoder.error().has_value();
        for (DecodedTicket& ticket : connection.decoder.feed(piece))
            connection.decoded.emplace_back(connection.data.size(), std::move(ticket));
        if (!hadError && connection.decoder.error() && !_decodeError)
            _decodeError = connection.decoder.error();
        at = end;
    }
}

void PrinterStandIn::answerStatus(Connection& connection) {
    ++_statusRequests;
    if (connection.fault == Fault::noStatus || !connection.socket)
        return;
    if (connection.fault == Fault::junkStatus) {
        connection.socket->write(kStandinJunkStatus);
        return;
    }
    connection.socket->write(QByteArray(1, _paper ? statusWithPaper : statusPaperOut));
}

void PrinterStandIn::print() {
    for (auto& owned : _connections) {
        Connection& connection = *owned;
        while (connection.printedOffset < connection.data.size() && _paper) {
            // With 100 bytes of paper left and 250 waiting, the step is 100 and the paper goes
            // out; a copy whose cut ends at 180 stays in decoded.
            qint64 step = connection.data.size() - connection.printedOffset;
            if (_paperLeft)
                step = std::min(step, *_paperLeft);
            connection.printedOffset += step;
            if (_paperLeft) {
                *_paperLeft -= step;
                if (*_paperLeft == 0) {
                    _paper = false;
                    _paperLeft.reset();
                }
            }
        }
        while (!connection.decoded.empty() && connection.decoded.front().first <= connection.printedOffset) {
            _printed.push_back(std::move(connection.decoded.front().second));
            connection.decoded.pop_front();
            ++connection.tickets;
            emit ticketPrinted();
        }
        while (!connection.processIds.empty() &&
               connection.processIds.front().first <= connection.printedOffset) {
            // Requests of a closed or noStatus connection are removed without an answer and leave
            // _processIdAnswers as it is.
            const QByteArray id = connection.processIds.front().second;
            connection.processIds.pop_front();
            if (connection.open && connection.socket && connection.fault != Fault::noStatus) {
                connection.socket->write(QByteArray("\x37\x22", 2) + id + QByteArray(1, '\0'));
                ++_processIdAnswers;
            }
        }
        // A printer prints its jobs in order: a job it could not finish holds back the later ones.
        if (connection.printedOffset < connection.data.size())
            return;
    }
}

void PrinterStandIn::keepTalking(Connection& connection) {
    if (!connection.open || !connection.socket)
        return;
    // Tops the queue up to at least 16 KiB and below 32 KiB. Each bytesWritten signal leads back
    // here, so the flow continues without an ever-growing queue.
    while (connection.socket->bytesToWrite() < kStandinChatterChunk)
        connection.socket->write(QByteArray(kStandinChatterChunk, '\xee'));
}

void PrinterStandIn::closed(Connection& connection) {
    if (!connection.open)
        return;
    if (connection.socket) {
        // Collects what arrived before the disconnect while the socket still exists; the fault
        // limits hold here too.
        readFrom(connection);
        // What was still held back as a possible request is plain data after all.
        const QByteArray rest = std::exchange(connection.held, {});
        decode(connection, rest);
    }
    connection.open = false;
    // Deletion is deferred because this can run inside one of the socket's own signals.
    if (connection.socket)
        connection.socket->deleteLater();
    connection.socket = nullptr;
    print();
    emit changed();
}

void PrinterStandIn::resetConnection(Connection& connection) {
    if (!connection.socket)
        return;
    // A zero linger time makes the close send RST instead of FIN.
    const linger hard{1, 0};
    ::setsockopt(int(connection.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    QTcpSocket* socket = connection.socket;
    // Disconnected so that abort() does not lead to closed(), which would decode the held
    // fragment; a reset drops it. The linger option comes earlier because abort() gives up the
    // descriptor.
    socket->disconnect(this);
    socket->abort();
    connection.open = false;
    connection.socket = nullptr;
    connection.held.clear();
    socket->deleteLater();
    print();
    emit changed();
}

} // namespace harlune::testing

#include "moc_printer_standin.cpp"
