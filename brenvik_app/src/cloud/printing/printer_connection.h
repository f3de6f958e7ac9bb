#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace brenvik {

// One TCP connection from this device to a printer, as the network driver uses it. Every change (open,
// bytes sent or arrived, closed, failed) is announced by changed(); the driver then looks at the state.
class PrinterConnection : public QObject {
    Q_OBJECT
public:
    enum class State {
        idle,
        connecting,
        open,
        // close() was called: unsent bytes still go out first.
        closing,
        // Closed in order, by this side or the peer; bytes that arrived before stay readable.
        closed,
        // Refused, unreachable, reset, or dropped by abort().
        failed,
    };

    using QObject::QObject;

    virtual void open(const QString& host, quint16 port) = 0;
    virtual State state() const = 0;

    // Queues bytes to go out as the peer takes them.
    virtual void write(const QByteArray& bytes) = 0;
    // Bytes written here and not yet handed to the system.
    virtual qint64 unsentBytes() const = 0;

    virtual qint64 readableBytes() const = 0;
    virtual QByteArray read(qint64 max) = 0;

    // Closes in order: the unsent bytes first, then `closed`.
    virtual void close() = 0;
    // Drops the connection at once.
    virtual void abort() = 0;

signals:
    void changed();
};

// Makes the connections the network driver prints and searches through.
class PrinterConnector {
public:
    virtual ~PrinterConnector() = default;
    virtual std::unique_ptr<PrinterConnection> connection() = 0;
};

// Plain TCP sockets of this device.
class TcpPrinterConnector final : public PrinterConnector {
public:
    std::unique_ptr<PrinterConnection> connection() override;
};

} // namespace brenvik
