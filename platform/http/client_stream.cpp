#include "platform/http/client_stream.h"

#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"
#include "platform/http/reply_watch.h"

#include <QNetworkReply>

#include <algorithm>

namespace platform::http {

namespace {

constexpr qint64 kMaxRead = 1 << 20;

} // namespace

ClientStream::ClientStream(QNetworkReply* reply, std::shared_ptr<detail::ReplyWatch> watch,
                           std::chrono::milliseconds idleTimeout)
    : _reply(reply)
    , _watch(std::move(watch))
    , _idleTimeout(idleTimeout) {
    // The reply stays a child of its manager: a manager that goes first (its client closing) takes the reply
    // with it, and the stream then reads as ended. A reply outliving its manager would call the dead manager
    // once it finishes.
    connect(reply, &QNetworkReply::metaDataChanged, &_wakeup, &Wakeup::wake);
    connect(reply, &QNetworkReply::readyRead, &_wakeup, &Wakeup::wake);
    connect(reply, &QNetworkReply::finished, &_wakeup, &Wakeup::wake);
    // A reader waiting when the reply goes with its manager reads the end.
    connect(reply, &QObject::destroyed, &_wakeup, &Wakeup::wake);
    _idle.setSingleShot(true);
    connect(&_idle, &QTimer::timeout, this, [this] {
        if (!_reply || _reply->isFinished())
            return;
        _watch->abort = detail::ReplyWatch::Abort::Timeout;
        _watch->timeout = _idleTimeout;
        _reply->abort();
    });
}

ClientStream::~ClientStream() {
    if (!_reply)
        return;
    disconnect(_reply, nullptr, this, nullptr);
    disconnect(_reply, nullptr, &_wakeup, nullptr);
    if (!_reply->isFinished())
        _reply->abort();
    _reply->deleteLater();
}

QByteArray ClientStream::header(const QByteArray& name) const {
    for (const auto& field : _headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

void ClientStream::cancel() {
    if (_watch->abort == detail::ReplyWatch::Abort::None)
        _watch->abort = detail::ReplyWatch::Abort::Cancelled;
    if (_reply && !_reply->isFinished())
        _reply->abort();
}

void ClientStream::setReadBufferSize(qint64 bytes) {
    if (_reply)
        _reply->setReadBufferSize(bytes);
}

QCoro::Task<bool> ClientStream::receive(QByteArray& into) {
    if (_ended)
        co_return false;
    while (_reply && _reply->bytesAvailable() == 0 && !_reply->isFinished()) {
        _idle.start(_idleTimeout);
        co_await _wakeup.wait();
    }
    _idle.stop();
    if (!_reply) {
        _ended = true;
        co_return false;
    }
    if (_reply->bytesAvailable() > 0) {
        // Bounded reads: a backlog never becomes one fresh allocation of its whole size (each page of it a
        // fault on the event loop). A read of exactly the one piece buffered hands over that piece without a
        // copy.
        const QByteArray piece = _reply->read(std::min(_reply->bytesAvailable(), kMaxRead));
        _received += piece.size();
        into.append(piece);
        co_return true;
    }
    _ended = true;
    _watch->throwIfFailed(_reply);
    // Qt ends some replies whose connection was reset mid-body without an error.
    _watch->throwIfCutShort(_reply, _received);
    co_return false;
}

QCoro::Task<std::optional<QByteArray>> ClientStream::nextChunk() {
    QByteArray chunk;
    if (!co_await receive(chunk))
        co_return std::nullopt;
    co_return chunk;
}

QCoro::Task<std::optional<ServerSentEvent>> ClientStream::nextEvent() {
    while (true) {
        if (std::optional<ServerSentEvent> event = _events.next())
            co_return event;
        QByteArray chunk;
        if (!co_await receive(chunk))
            co_return std::nullopt;
        _events.feed(chunk);
    }
}

QCoro::Task<std::optional<Json>> ClientStream::nextJsonLine() {
    while (true) {
        std::optional<QByteArray> line = _lines.next();
        if (!line) {
            QByteArray chunk;
            if (co_await receive(chunk)) {
                _lines.feed(chunk);
                continue;
            }
            line = _lines.rest();
            if (line->trimmed().isEmpty())
                co_return std::nullopt;
        }
        if (line->trimmed().isEmpty())
            continue;
        std::optional<Json> value = parseJson(*line);
        if (!value)
            throw ClientError(QStringLiteral("%1 sent a line that is not valid JSON.").arg(_watch->peer));
        co_return value;
    }
}

} // namespace platform::http

#include "moc_client_stream.cpp"
