#pragma once

#include "platform/json/json.h"
#include "platform/media/media_room.h"
#include "platform/process/output_lines.h"
#include "platform/process/process_command.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {

class ChildProcess;

namespace detail {
struct HelperReplyWait;
} // namespace detail

// One media helper process and its JSON line protocol: requests carry an "id" that their reply repeats,
// and everything else the helper writes is an event ({"event": ...}). Lines that are neither (a library's
// log on the same channel, a cut-off line) are dropped. Events reach the handler one by one on later turns
// of the event loop, never inside a request or the output callback, so a handler may destroy the link.
class RtcHelperLink : public QObject {
    Q_OBJECT
public:
    using EventHandler = std::function<void(const Json& event)>;
    using StoppedHandler = std::function<void(const QString& why)>;

    explicit RtcHelperLink(QObject* parent = nullptr);
    // Ends a helper that still runs (SIGTERM, SIGKILL after a grace) without waiting here.
    ~RtcHelperLink() override;

    void setEventHandler(EventHandler handler) { _onEvent = std::move(handler); }
    // The helper ended without stop() (crashed, was killed, exited); called once, after the pending
    // requests failed.
    void setStoppedHandler(StoppedHandler handler) { _onStopped = std::move(handler); }

    // Starts the helper. MediaError of the connect kind when it cannot be started.
    QCoro::Task<void> start(ProcessCommand command);
    bool running() const;
    qint64 pid() const;

    // Sends a request and gives its reply. MediaError with the helper's message and kind when the reply is
    // an error, of the timeout kind when none comes within `timeout`, of kind `whenGone` when the helper is
    // not running or ends first.
    QCoro::Task<Json> request(Json message, std::chrono::milliseconds timeout,
                              MediaFailure whenGone = MediaFailure::other);
    // Sends a request whose reply does not matter; false when the helper is not running.
    bool post(Json message);

    // Closes the helper's input and ends it (SIGTERM, then SIGKILL after `grace`); completes once it has
    // ended. Pending requests fail; the stopped handler is not called.
    QCoro::Task<void> stop(std::chrono::milliseconds grace = std::chrono::seconds(3));

    // The last lines the helper wrote on standard error, for messages.
    QString errorTail() const;

private:
    void onOutput(bool standardOutput, const QByteArray& piece);
    void onLine(const QString& line);
    void onExited();
    void failPending(const QString& why, bool useRequestKind);
    void scheduleDrain();
    void drainEvents();
    qint64 writeRequest(Json& message);

    std::unique_ptr<ChildProcess> _child;
    OutputLines _lines{4 * 1024 * 1024};
    QByteArray _errors;
    std::map<qint64, std::shared_ptr<detail::HelperReplyWait>> _pending;
    std::deque<Json> _events;
    std::optional<QString> _stoppedWhy;
    bool _drainScheduled = false;
    bool _stopping = false;
    qint64 _nextId = 0;
    QString _program;
    EventHandler _onEvent;
    StoppedHandler _onStopped;
};

} // namespace platform
