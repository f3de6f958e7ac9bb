#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <optional>

namespace harlune {

namespace detail {
// One request waiting for its answer; shared so that a wait outlives its removal from the map.
class WaitingReply : public QObject {
    Q_OBJECT
public:
    std::optional<Json> reply;
    std::exception_ptr error;
    bool settled = false;

    // The waiter resumes on a later turn of the event loop, never inside the code that settles it (which
    // may be a transport being closed).
    void settle() {
        settled = true;
        QMetaObject::invokeMethod(this, &WaitingReply::done, Qt::QueuedConnection);
    }

signals:
    void done();
};
} // namespace detail

// Requests that wait for their answer on a shared stream (event stream, a command's output), matched by
// id. Register before sending, so an answer that comes at once still finds its request.
class PendingReplies {
public:
    PendingReplies() = default;
    ~PendingReplies();
    PendingReplies(const PendingReplies&) = delete;
    PendingReplies& operator=(const PendingReplies&) = delete;

    using Waiting = std::shared_ptr<detail::WaitingReply>;

    // Registers a request; the handle sees its answer (or failure) even when that comes before wait().
    Waiting add(qint64 id);
    // Hands a message to the request with its id; false when none waits for it.
    bool deliver(const Json& message);
    // Waits for the answer for at most `timeout`; McpError "No reply for <method>." when none comes.
    // Returns the whole reply message.
    [[nodiscard]] QCoro::Task<Json> wait(Waiting waiting, qint64 id, QString method,
                                         std::chrono::milliseconds timeout);
    // Forgets a request whose message could not be sent.
    void drop(qint64 id);
    // Fails every waiting request with `error` and forgets them.
    void failAll(const std::exception_ptr& error);
    std::size_t size() const { return _waiting.size(); }

private:
    std::map<qint64, std::shared_ptr<detail::WaitingReply>> _waiting;
};

} // namespace harlune
