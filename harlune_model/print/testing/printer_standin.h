#pragma once

#include "harlune_model/print/testing/esc_pos_decoder.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace harlune::testing {

// A network receipt printer for tests: listens on 127.0.0.1 at a free port and prints what it is sent
// through EscPosDecoder. It answers the two requests a sender may put into the stream, taken out before
// decoding, and only where a command may start (never inside a picture band):
// - DLE EOT 4 (10 04 04), the roll paper sensor: answered at once with one status byte;
// - GS ( H 6 0 48 48 d1 d2 d3 d4, the process-ID request: answered with 37 22 d1 d2 d3 d4 00 only once
//   everything sent before it has printed.
// A ticket counts once its copy has been printed up to and including its cut. While the paper is out
// the printer keeps what arrives and prints nothing; when the paper comes back it prints what it kept,
// connection by connection in the order they came, then answers the process-ID requests it has reached.
class PrinterStandIn : public QObject {
    Q_OBJECT
public:
    static constexpr char statusWithPaper = 0x12;
    static constexpr char statusPaperOut = 0x72; // bits 5 and 6: the roll paper end sensor

    // How connections accepted from now on misbehave.
    enum class Fault {
        none,
        // Accepts and never reads a byte: the sender's buffers fill.
        silent,
        // Reads `afterBytes` bytes, then never again.
        stopReading,
        // Reads `afterBytes` bytes, then resets the connection (RST); with 0, once anything arrives.
        reset,
        // Answers paper status requests with junk bytes instead of a status byte.
        junkStatus,
        // Sends junk bytes without end from the moment it accepts, and otherwise behaves.
        endlessBytes,
        // Answers neither status nor process-ID requests: a printer without status support.
        noStatus,
    };

    explicit PrinterStandIn(QObject* parent = nullptr);
    ~PrinterStandIn() override;

    quint16 port() const { return _port; }
    // "127.0.0.1:" and the port: a printer address as the printer set-up holds it.
    QString address() const;

    bool hasPaper() const { return _paper; }
    void setPaper(bool present);
    // The paper ends once this many more bytes have printed (the printer stops in the middle of a job).
    void runOutOfPaperAfter(qint64 bytes);

    void setFault(Fault fault, qint64 afterBytes = 0);

    // Switched off: stops listening (connections are refused) and drops the open connections.
    void goAway();
    // Listens again on the same port; false when the port could not be taken back.
    bool comeBack();
    bool listening() const;

    // Whole tickets printed, on all connections, and what they held in print order.
    int tickets() const { return int(_printed.size()); }
    const std::vector<DecodedTicket>& printed() const { return _printed; }

    // Connections accepted so far; indexes below count from 0 in the order they came.
    int connections() const { return int(_connections.size()); }
    int openConnections() const;
    int ticketsOn(int connection) const;
    // The print data a connection sent, requests taken out.
    QByteArray received(int connection) const;
    // Bytes received and not printed yet (paper out).
    qint64 heldBytes() const;

    int statusRequests() const { return _statusRequests; }
    int processIdRequests() const { return _processIdRequests; }
    int processIdAnswers() const { return _processIdAnswers; }

    // The first decoding error of any connection; none when everything sent was valid ESC/POS.
    const std::optional<EscPosDecodeError>& decodeError() const { return _decodeError; }

signals:
    // Something happened: bytes arrived, a ticket printed, a connection opened or closed.
    void changed();
    void ticketPrinted();

private:
    struct Connection;
    class Listener;

    void accept(qintptr descriptor);
    void readFrom(Connection& connection);
    void take(Connection& connection, const QByteArray& bytes);
    void decode(Connection& connection, const QByteArray& data);
    void answerStatus(Connection& connection);
    void print();
    void keepTalking(Connection& connection);
    void closed(Connection& connection);
    void resetConnection(Connection& connection);

    std::unique_ptr<Listener> _listener;
    quint16 _port = 0;
    bool _paper = true;
    std::optional<qint64> _paperLeft{};
    Fault _fault = Fault::none;
    qint64 _faultAfter = 0;
    std::vector<std::unique_ptr<Connection>> _connections{};
    std::vector<DecodedTicket> _printed{};
    std::optional<EscPosDecodeError> _decodeError{};
    int _statusRequests = 0;
    int _processIdRequests = 0;
    int _processIdAnswers = 0;
};

} // namespace harlune::testing
