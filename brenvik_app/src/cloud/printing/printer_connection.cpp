#include "brenvik_app/src/cloud/printing/printer_connection.h"

#include <QTcpSocket>

namespace brenvik {

namespace {

// A printer that talks without end cannot fill memory: Qt stops reading once this much waits unread.
constexpr qint64 kTcpReadBuffer = 64 * 1024;

class TcpPrinterConnection final : public PrinterConnection {
public:
    TcpPrinterConnection() {
        _socket.setReadBufferSize(kTcpReadBuffer);
        connect(&_socket, &QTcpSocket::connected, this, [this] { moveTo(State::open); });
        connect(&_socket, &QTcpSocket::bytesWritten, this, &PrinterConnection::changed);
        connect(&_socket, &QTcpSocket::readyRead, this, &PrinterConnection::changed);
        connect(&_socket, &QTcpSocket::disconnected, this, [this] {
            if (_state != State::failed)
                moveTo(State::closed);
        });
        connect(&_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (_state == State::closed || _state == State::failed)
                return;
            // The peer closing after it took every byte is an end, not a failure. Qt reports a reset as a
            // remote close too, so bytes still waiting to go out are what tells a failure (refused,
            // unreachable and the like fail anyway).
            const bool orderly = error == QAbstractSocket::RemoteHostClosedError &&
                                 _state != State::connecting && _socket.bytesToWrite() == 0;
            moveTo(orderly ? State::closed : State::failed);
        });
    }

    ~TcpPrinterConnection() override {
        _socket.disconnect(this);
        _socket.abort();
    }

    void open(const QString& host, quint16 port) override {
        moveTo(State::connecting);
        _socket.connectToHost(host, port);
    }

    State state() const override { return _state; }

    void write(const QByteArray& bytes) override {
        if (_state == State::open)
            _socket.write(bytes);
    }

    qint64 unsentBytes() const override { return _socket.bytesToWrite(); }
    qint64 readableBytes() const override { return _socket.bytesAvailable(); }
    QByteArray read(qint64 max) override { return _socket.read(max); }

    void close() override {
        if (_state != State::open)
            return;
        moveTo(State::closing);
        _socket.disconnectFromHost();
        if (_socket.state() == QAbstractSocket::UnconnectedState && _state == State::closing)
            moveTo(State::closed);
    }

    void abort() override {
        if (_state == State::closed || _state == State::failed)
            return;
        _socket.abort();
        moveTo(State::failed);
    }

private:
    void moveTo(State state) {
        _state = state;
        emit changed();
    }

    QTcpSocket _socket;
    State _state = State::idle;
};

} // namespace

std::unique_ptr<PrinterConnection> TcpPrinterConnector::connection() {
    return std::make_unique<TcpPrinterConnection>();
}

} // namespace brenvik

#include "moc_printer_connection.cpp"
