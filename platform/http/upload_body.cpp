/*
 * Streams a request body of known size from its source device, and falls back to the bare source
 * when uploadBody finds no size. Reading advances _at; seeking moves it back and prepares for
 * another connection.
 */
#include "platform/http/upload_body.h"

#include "platform/http/low_delay.h"

#include <QNetworkRequest>

#include <algorithm>

namespace platform::http::detail {

bool isIdempotent(const QByteArray& method) {
    return method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "PUT" ||
           method == "DELETE";
}

UploadBody::UploadBody(QIODevice* source, qint64 size, QUrl peer, bool once, QObject* parent)
    : QIODevice(parent)
    , _source(source)
    , _origin(source->isSequential() ? 0 : source->pos())
    , _size(size)
    , _peer(std::move(peer))
    , _once(once) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool UploadBody::seek(qint64 position) {
    // Positions count from where the source stood at construction: with an origin of 100, seeking
    // to 20 moves the source to 120. _at changes only after both seeks succeed.
    if (_once || position < 0 || position > _size || _source->isSequential() ||
        !_source->seek(_origin + position) || !QIODevice::seek(position))
        return false;
    _at = position;
    // Sent again: on another connection.
    _lowered = false;
    return true;
}

qint64 UploadBody::readData(char* data, qint64 most) {
    // A 40000-byte body read 16384 at a time lowers the delay on its first read; one that fits in
    // a single read never does.
    if (!_lowered && _at + most < _size) {
        _lowered = true;
        lowerDelayTowards(_peer);
    }
    // Stops at the size given, even if the source holds more.
    const qint64 count = _source->read(data, std::min(most, _size - _at));
    if (count > 0)
        _at += count;
    return count;
}

QIODevice* uploadBody(QNetworkRequest& request, const QByteArray& method, QIODevice* source) {
    const bool once = !isIdempotent(method);
    qint64 size = -1;
    if (!source->isSequential())
        size = source->size() - source->pos();
    else if (const QVariant announced = request.header(QNetworkRequest::ContentLengthHeader);
             once && announced.isValid())
        size = announced.toLongLong();
    if (size < 0)
        return source;
    if (once) {
        request.setHeader(QNetworkRequest::ContentLengthHeader, size);
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    }
    return new UploadBody(source, size, request.url(), once, source);
}

} // namespace platform::http::detail
