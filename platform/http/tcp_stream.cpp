#include "platform/http/tcp_stream.h"

#include "platform/http/arrival_watch.h"

#include <QPointer>
#include <QSocketNotifier>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::http::detail {

namespace {

// Read from the kernel in pieces of at most this much.
constexpr qint64 kReadPiece = 16 * 1024;

} // namespace

TcpStream::TcpStream(std::shared_ptr<ArrivalWatch> watch, QObject* parent)
    : QTcpSocket(parent)
    , _watch(std::move(watch)) {
    connect(this, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        // Qt closes the descriptor as the socket becomes unconnected, which takes it out of the watch's set.
        if (state == QAbstractSocket::UnconnectedState)
            unwatch();
    });
}

TcpStream::~TcpStream() {
    // QAbstractSocket's destructor still changes the state, after this object's members are gone.
    disconnect(this, &QAbstractSocket::stateChanged, this, nullptr);
    unwatch();
}

bool TcpStream::open(qintptr descriptor) {
    if (!setSocketDescriptor(descriptor))
        return false;
    // Qt's notifier for this socket's input is switched off for good (nothing of Qt's that this socket
    // uses turns it on again: its own reads and read-buffer limit are replaced here). Should a Qt
    // version keep it elsewhere, the socket simply reads as any QTcpSocket does.
    QSocketNotifier* qtReader = nullptr;
    for (QSocketNotifier* notifier : findChildren<QSocketNotifier*>()) {
        if (notifier->type() == QSocketNotifier::Read && notifier->socket() == descriptor)
            qtReader = notifier;
    }
    if (!qtReader || !_watch || !_watch->isValid())
        return true;
    // Input that came before the descriptor joins the set is listed as it joins.
    if (!_watch->add(int(descriptor), this, _watchId))
        return true;
    qtReader->setEnabled(false);
    _watched = true;
    _ownReading = true;
    _descriptor = int(descriptor);
    return true;
}

void TcpStream::unwatch() {
    if (!_watched)
        return;
    _watched = false;
    _descriptor = -1;
    _watch->remove(_watchId);
}

qint64 TcpStream::bytesAvailable() const {
    return QTcpSocket::bytesAvailable() + unread();
}

bool TcpStream::canReadLine() const {
    return QTcpSocket::canReadLine() ||
           (unread() > 0 && std::memchr(_in.constData() + _inStart, '\n', std::size_t(unread())) != nullptr);
}

void TcpStream::setReadBufferSize(qint64 size) {
    if (!_ownReading) {
        QTcpSocket::setReadBufferSize(size);
        return;
    }
    // Qt's own setting would turn its read notifier on.
    const bool more = _stoppedAtLimit && (size == 0 || size > _limit);
    _limit = size;
    if (more && _watched) {
        _stoppedAtLimit = false;
        _watch->again(_watchId);
    }
}

void TcpStream::onArrival(bool peerEnded) {
    _peerEnded = _peerEnded || peerEnded;
    if (!_watched || _ended || state() != QAbstractSocket::ConnectedState)
        return;
    qint64 added = 0;
    bool end = false;
    bool failed = false;
    _stoppedAtLimit = false;
    while (true) {
        qint64 room = kReadPiece;
        if (_limit > 0) {
            // Counted in what this socket holds unread: only a read from it makes room, and wakes it.
            room = std::min(room, _limit - unread());
            if (room <= 0) {
                _stoppedAtLimit = true;
                break;
            }
        }
        // Read into scratch space first: a connection holds memory only for what it has unread.
        thread_local char scratch[kReadPiece];
        const ssize_t got = ::recv(_descriptor, scratch, std::size_t(room), MSG_DONTWAIT);
        if (got > 0) {
            if (_inStart > 0) {
                _in.remove(0, _inStart);
                _inStart = 0;
            }
            _in.append(scratch, qsizetype(got));
            added += got;
            // A short read emptied what the kernel had; anything newer is listed again. The peer's end,
            // come with the bytes, is not: it is read now.
            if (got < room && !_peerEnded)
                break;
            continue;
        }
        if (got == 0) {
            end = true;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            failed = true;
        }
        break;
    }
    if (added > 0) {
        const QPointer<TcpStream> self(this);
        emit readyRead();
        if (!self)
            return;
    }
    if (end || failed) {
        _ended = true;
        // As Qt does when its own read finds the end: what is still to be written goes first.
        if (failed)
            abort();
        else if (state() == QAbstractSocket::ConnectedState)
            disconnectFromHost();
    }
}

qint64 TcpStream::readData(char* data, qint64 maxSize) {
    if (!_ownReading)
        return QTcpSocket::readData(data, maxSize);
    const qint64 count = std::min(maxSize, unread());
    if (count > 0) {
        std::memcpy(data, _in.constData() + _inStart, std::size_t(count));
        _inStart += qsizetype(count);
        if (_inStart == _in.size()) {
            _in.clear();
            _inStart = 0;
        }
    }
    if (_stoppedAtLimit && count > 0 && _watched) {
        _stoppedAtLimit = false;
        _watch->again(_watchId);
    }
    if (count == 0 && (_ended || state() != QAbstractSocket::ConnectedState))
        return maxSize > 0 ? -1 : 0;
    return count;
}

qint64 TcpStream::skipData(qint64 maxSize) {
    if (!_ownReading)
        return QTcpSocket::skipData(maxSize);
    char scratch[4096];
    qint64 skipped = 0;
    while (skipped < maxSize) {
        const qint64 got = readData(scratch, std::min<qint64>(sizeof scratch, maxSize - skipped));
        if (got <= 0)
            break;
        skipped += got;
    }
    return skipped;
}

qint64 TcpStream::writeData(const char* data, qint64 size) {
    const qintptr descriptor = socketDescriptor();
    if (bytesToWrite() == 0 && descriptor >= 0 && state() == QAbstractSocket::ConnectedState && size > 0) {
        const ssize_t sent = ::send(int(descriptor), data, std::size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == size)
            return size;
        // What the kernel did not take, and any failure, is left to Qt's own write.
        if (sent > 0) {
            const qint64 rest = QTcpSocket::writeData(data + sent, size - sent);
            return rest < 0 ? qint64(sent) : qint64(sent) + rest;
        }
    }
    return QTcpSocket::writeData(data, size);
}

} // namespace platform::http::detail

#include "moc_tcp_stream.cpp"
