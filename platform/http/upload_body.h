#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QUrl>

class QNetworkRequest;

namespace platform::http::detail {

// Whether a request with this method may be sent again without changing what it does (as HTTP defines it,
// for the methods the program sends).
bool isIdempotent(const QByteArray& method);

// A request body as Qt's HTTP client reads it, in pieces, from the thread that started the request.
//   - A request that is not safe to repeat is sent once: the body cannot go back to its start, so Qt cannot
//     send the request again by itself on a new connection after the first one dropped before the answer,
//     which it otherwise does whatever the method. The reply then fails with ContentReSendError.
//   - A body that goes in more than one piece makes its connection low-delay before the first piece is
//     taken (see lowerDelayTowards): Qt reads each piece only once it is connected and about to write it.
class UploadBody : public QIODevice {
public:
    // Reads `size` bytes from `source` (open, positioned at the body's start; not owned).
    UploadBody(QIODevice* source, qint64 size, QUrl peer, bool once, QObject* parent = nullptr);

    bool isSequential() const override { return _once; }
    qint64 size() const override { return _size; }
    qint64 bytesAvailable() const override {
        return _once ? _size - _at + QIODevice::bytesAvailable() : QIODevice::bytesAvailable();
    }
    bool seek(qint64 position) override;
    bool reset() override { return !_once && seek(0); }

protected:
    qint64 readData(char* data, qint64 most) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice* _source = nullptr;
    qint64 _origin = 0;
    qint64 _size = 0;
    qint64 _at = 0;
    QUrl _peer;
    bool _once = false;
    bool _lowered = false;
};

// The device to hand Qt for `request`'s body read from `source`, with the request set up to match (its
// length, and no buffering where it is sent once); the device returned is a child of `source`. `source`
// itself where Qt must take the body in whole first: a sequential one of a method that may be repeated, or
// of no announced length.
QIODevice* uploadBody(QNetworkRequest& request, const QByteArray& method, QIODevice* source);

} // namespace platform::http::detail
