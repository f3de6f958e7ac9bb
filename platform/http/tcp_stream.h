#pragma once

#include <QByteArray>
#include <QTcpSocket>

#include <memory>

namespace platform::http::detail {

class ArrivalWatch;

// A server's plain TCP connection: a QTcpSocket in all it does, except that its input is read when the
// server's ArrivalWatch says it arrived (in order of arrival) instead of by Qt's notifier for this one
// socket, and that a write the kernel takes whole goes straight to it: Qt would turn its write notifier
// on and off again for it, which on GLib's event loop wakes the loop twice per answer.
class TcpStream : public QTcpSocket {
    Q_OBJECT
public:
    explicit TcpStream(std::shared_ptr<ArrivalWatch> watch, QObject* parent = nullptr);
    ~TcpStream() override;

    // Takes a connected descriptor, as setSocketDescriptor does.
    bool open(qintptr descriptor);

    qint64 bytesAvailable() const override;
    bool canReadLine() const override;
    // Input is held to at most this many bytes read ahead (0: no limit), as Qt's own read buffer.
    void setReadBufferSize(qint64 size) override;

    // Called by the watch: input (or the end of it) has arrived; `peerEnded` when the watch saw the peer
    // close or fail, which gives no further sign once its last bytes are read.
    void onArrival(bool peerEnded = false);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 skipData(qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void unwatch();
    qint64 unread() const { return _in.size() - _inStart; }

    std::shared_ptr<ArrivalWatch> _watch;
    quint64 _watchId = 0;
    bool _watched = false;
    // The watch, not Qt, reads this socket (for its whole life, even once unwatched).
    bool _ownReading = false;
    int _descriptor = -1;
    // Read from the kernel, not yet handed out: bytes from _inStart on.
    QByteArray _in;
    qsizetype _inStart = 0;
    qint64 _limit = 0;
    // Reading stopped at the limit with more possibly waiting in the kernel.
    bool _stoppedAtLimit = false;
    bool _ended = false;
    bool _peerEnded = false;
};

} // namespace platform::http::detail
