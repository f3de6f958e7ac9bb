#pragma once

#include "platform/async/wakeup.h"
#include "platform/http/client_request.h"
#include "platform/http/event_stream_parser.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkReply;

namespace platform::http {

namespace detail {
struct ReplyWatch;
}

// A response whose body is read as it arrives (HttpClient::openStream). Read it in one of three ways:
// raw pieces, server-sent events or newline-delimited JSON; do not mix them. Each read waits at most the
// stream's idle time-out for new bytes (TimeoutError). Destroying the stream aborts the request.
class ClientStream : public QObject {
    Q_OBJECT
public:
    ~ClientStream() override;

    int status() const { return _status; }
    const HeaderList& headers() const { return _headers; }
    QByteArray header(const QByteArray& name) const;

    // The next piece of body as received; nullopt once the body is complete.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> nextChunk();
    // The next server-sent event; nullopt at the end of the stream.
    [[nodiscard]] QCoro::Task<std::optional<ServerSentEvent>> nextEvent();
    // The next line parsed as JSON (blank lines skipped); nullopt at the end. ClientError on a line that
    // is not JSON.
    [[nodiscard]] QCoro::Task<std::optional<Json>> nextJsonLine();
    // Stops reading; pending and later reads throw CancelledError.
    void cancel();
    // At most this many bytes of the body wait in memory for the reader (0: no limit); the sender is held
    // back meanwhile, so a reader slower than the network keeps its memory flat.
    void setReadBufferSize(qint64 bytes);

private:
    friend class HttpClient;
    ClientStream(QNetworkReply* reply, std::shared_ptr<detail::ReplyWatch> watch,
                 std::chrono::milliseconds idleTimeout);
    // Waits until bytes or the end are there; false at the end. Throws on time-out, cancel or failure.
    QCoro::Task<bool> receive(QByteArray& into);

    QPointer<QNetworkReply> _reply;
    std::shared_ptr<detail::ReplyWatch> _watch;
    std::chrono::milliseconds _idleTimeout{0};
    QTimer _idle;
    Wakeup _wakeup;
    int _status = 0;
    HeaderList _headers;
    EventStreamParser _events;
    LineSplitter _lines;
    qint64 _received = 0;
    bool _ended = false;
};

} // namespace platform::http
