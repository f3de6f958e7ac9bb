/*
 * Runs one child process and matches each reply line to the request with the same id. request()
 * writes its line, files a shared wait under the id in _pending and suspends; a reply, the timer
 * or failPending() settles that wait and wakes it. Event lines take another way: they are queued
 * and handed out by drainEvents() from the event loop, with the news of an unexpected end behind
 * them. start() has to come first, since requests are refused while no child runs.
 */
#include "platform/media/rtc_helper_link.h"

#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"
#include "platform/process/child_process.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

namespace platform {

namespace detail {

// The state of one awaited reply, shared by _pending and the suspended request(). Shared ownership
// lets the request read its outcome even when the link and its map are already gone.
struct HelperReplyWait {
    std::optional<Json> reply;
    std::optional<QString> failure;
    MediaFailure failureKind = MediaFailure::other;
    MediaFailure whenGone = MediaFailure::other;
    Wakeup wakeup;
    QTimer timer;

    bool settled() const { return reply || failure; }
    // The first outcome stands: once a reply or a failure is set, a later failure changes nothing.
    // The timer is stopped so that it cannot fire for a wait that is already over.
    void fail(const QString& why, MediaFailure kind) {
        if (settled())
            return;
        failure = why;
        failureKind = kind;
        timer.stop();
        wakeup.wake();
    }
};

} // namespace detail

namespace {

Q_LOGGING_CATEGORY(lcMediaHelper, "platform.media.helper")

constexpr qsizetype kErrorTailBytes = 2048;

// An unknown or absent kind becomes `other`, so a helper that reports a new kind still gives a
// usable error.
MediaFailure helperFailureKind(const Json& kind) {
    const QString name = stringOf(kind);
    if (name == u"connect")
        return MediaFailure::connect;
    if (name == u"publish")
        return MediaFailure::publish;
    if (name == u"timeout")
        return MediaFailure::timeout;
    return MediaFailure::other;
}

// Owns the child until it has ended, so a link destroyed while its helper runs leaves no process behind.
QCoro::Task<void> endHelperInBackground(std::unique_ptr<ChildProcess> child,
                                        std::chrono::milliseconds grace) {
    child->closeInput();
    co_await child->stop(grace);
}

} // namespace

RtcHelperLink::RtcHelperLink(QObject* parent)
    : QObject(parent) {}

RtcHelperLink::~RtcHelperLink() {
    failPending(QStringLiteral("the media room was closed"), false);
    // The pending requests are failed before this, while the map still exists; their coroutines
    // then find the link gone and leave it alone.
    if (_child && _child->running()) {
        const std::chrono::milliseconds grace = std::chrono::seconds(3);
        startGuarded(nullptr, endHelperInBackground(std::move(_child), grace));
    }
}

QCoro::Task<void> RtcHelperLink::start(ProcessCommand command) {
    // _child stays set even when starting fails, so a second start() on this link is refused then
    // too.
    if (_child)
        throw MediaError(QStringLiteral("the media helper was already started"), MediaFailure::connect);
    _program = QFileInfo(command.program).fileName();
    _child = std::make_unique<ChildProcess>();
    _child->keepInputOpen();
    const QPointer<RtcHelperLink> self(this);
    // The handler is a plain callback and not a Qt connection, so Qt does not cut it when the link
    // dies. The guarded pointer does that job for output arriving while the child is being ended
    // elsewhere.
    _child->setOutputHandler([self](OutputChannel channel, const QByteArray& piece) {
        if (self)
            self->onOutput(channel == OutputChannel::standardOutput, piece);
    });
    QObject::connect(_child.get(), &ChildProcess::exited, this, &RtcHelperLink::onExited);
    try {
        co_await _child->start(std::move(command));
    } catch (const ProcessError& error) {
        throw MediaError(QStringLiteral("could not start the media helper: %1").arg(error.message()),
                         MediaFailure::connect);
    }
}

bool RtcHelperLink::running() const {
    return _child && _child->running();
}

qint64 RtcHelperLink::pid() const {
    return _child ? _child->pid() : 0;
}

// Ids count up from 1, which leaves 0 free to mean that the write failed. The id is put into the
// caller's message, and the newline ends the request, as the protocol is one JSON object per line.
qint64 RtcHelperLink::writeRequest(Json& message) {
    const qint64 id = ++_nextId;
    message["id"] = id;
    QByteArray line = QByteArray::fromStdString(dumpJson(message));
    line.append('\n');
    return _child->writeInput(line) ? id : 0;
}

bool RtcHelperLink::post(Json message) {
    return running() && writeRequest(message) != 0;
}

QCoro::Task<Json> RtcHelperLink::request(Json message, std::chrono::milliseconds timeout,
                                         MediaFailure whenGone) {
    const QString command = stringOf(message.value("command", Json()));
    if (!running()) {
        const QString tail = errorTail();
        throw MediaError(tail.isEmpty() ? QStringLiteral("the media helper is not running")
                                        : QStringLiteral("the media helper is not running: %1").arg(tail),
                         whenGone);
    }
    const qint64 id = writeRequest(message);
    if (id == 0)
        throw MediaError(QStringLiteral("could not write to the media helper"), whenGone);
    // Filed only after a successful write, so a failed one leaves no entry behind. No reply can be
    // missed in between, because nothing suspends before the wait is in the map.
    auto wait = std::make_shared<detail::HelperReplyWait>();
    wait->whenGone = whenGone;
    _pending.emplace(id, wait);
    wait->timer.setSingleShot(true);
    // A raw pointer on purpose: the timer belongs to the wait, so a shared pointer held by its own
    // connection would keep the wait alive in a circle.
    detail::HelperReplyWait* raw = wait.get();
    QObject::connect(&wait->timer, &QTimer::timeout, &wait->wakeup, [raw, command, timeout] {
        raw->fail(QStringLiteral("the media helper did not answer %1 within %2 ms")
                      .arg(command)
                      .arg(timeout.count()),
                  MediaFailure::timeout);
    });
    wait->timer.start(timeout);
    const QPointer<RtcHelperLink> self(this);
    co_await wait->wakeup.wait();
    // A reply has already removed the entry, and erasing it again does no harm. After a time-out
    // this is what removes it, so an answer that comes later finds no one and is dropped.
    if (self)
        self->_pending.erase(id);
    if (wait->failure)
        throw MediaError(*wait->failure, wait->failureKind);
    Json reply = std::move(*wait->reply);
    if (reply.contains("error"))
        throw MediaError(stringOf(reply["error"]), helperFailureKind(reply.value("kind", Json())));
    co_return reply;
}

QCoro::Task<void> RtcHelperLink::stop(std::chrono::milliseconds grace) {
    // Set before the child is ended, so that onExited() takes the exit as wanted and reports
    // nothing.
    _stopping = true;
    failPending(QStringLiteral("the media room was closed"), false);
    if (!_child || !_child->running())
        co_return;
    // The frame owns the child from here: the link may be destroyed while the helper ends.
    std::unique_ptr<ChildProcess> child = std::move(_child);
    child->closeInput();
    co_await child->stop(grace);
}

QString RtcHelperLink::errorTail() const {
    // Given the lines "Error: no route", "at join" and a version line, the search from the end
    // passes the last two and returns "Error: no route". Without any line containing "Error" the
    // last line is used.
    const QStringList lines = QString::fromUtf8(_errors).split(u'\n', Qt::SkipEmptyParts);
    // A crash report ends in a stack and the runtime's version: the error's own line says more.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->contains(u"Error"))
            return it->trimmed();
    }
    return lines.isEmpty() ? QString() : lines.constLast().trimmed();
}

void RtcHelperLink::onOutput(bool standardOutput, const QByteArray& piece) {
    if (!standardOutput) {
        _errors.append(piece);
        // Only the newest bytes are kept: 2000 held and 100 more make 2100, of which the oldest 52
        // go. The cut may fall inside a line, so the first line of the tail can be incomplete.
        if (_errors.size() > kErrorTailBytes)
            _errors = _errors.right(kErrorTailBytes);
        qCDebug(lcMediaHelper).noquote() << QString::fromUtf8(piece).trimmed();
        return;
    }
    for (const QString& line : _lines.feed(piece))
        onLine(line);
}

void RtcHelperLink::onLine(const QString& line) {
    const std::optional<Json> parsed = parseJson(line);
    if (!parsed || !parsed->is_object()) {
        qCDebug(lcMediaHelper) << "dropped a line that is not a JSON object";
        return;
    }
    const Json& message = *parsed;
    // Looked at before the id, so a message with a string "event" is treated as an event even if
    // it also has an id.
    const Json event = message.value("event", Json());
    if (event.is_string()) {
        _events.push_back(message);
        scheduleDrain();
        return;
    }
    const Json id = message.value("id", Json());
    if (!id.is_number_integer()) {
        if (message.contains("error"))
            qCWarning(lcMediaHelper).noquote()
                << "the media helper refused a line:" << stringOf(message["error"]);
        return;
    }
    // No entry is normal for the answer to a post(), which registers no wait, and for one that
    // comes after its request gave up.
    const auto found = _pending.find(id.get<qint64>());
    if (found == _pending.end())
        return;
    const std::shared_ptr<detail::HelperReplyWait> wait = found->second;
    _pending.erase(found);
    // A wait can have timed out while its coroutine has not yet run on to erase it; the failure
    // then stands and the reply is dropped.
    if (wait->settled())
        return;
    wait->reply = message;
    wait->timer.stop();
    wait->wakeup.wake();
}

// One queued call serves many events: the flag keeps a burst from posting a drain for each line.
void RtcHelperLink::scheduleDrain() {
    if (_drainScheduled)
        return;
    _drainScheduled = true;
    QMetaObject::invokeMethod(this, &RtcHelperLink::drainEvents, Qt::QueuedConnection);
}

void RtcHelperLink::drainEvents() {
    // Cleared before any handler runs, so an event that arrives meanwhile can schedule a drain of
    // its own. The guarded pointer is tested after each handler, because a handler may destroy the
    // link.
    _drainScheduled = false;
    const QPointer<RtcHelperLink> self(this);
    while (self && !_events.empty()) {
        const Json event = std::move(_events.front());
        _events.pop_front();
        // A copy: the handler may replace itself.
        if (const EventHandler handler = _onEvent)
            handler(event);
    }
    // The end comes after the events the helper wrote before it.
    if (self && _stoppedWhy) {
        const QString why = *std::exchange(_stoppedWhy, std::nullopt);
        if (const StoppedHandler handler = _onStopped)
            handler(why);
    }
}

void RtcHelperLink::failPending(const QString& why, bool useRequestKind) {
    // The map is emptied before anyone is woken, so code that runs on waking cannot disturb this
    // loop.
    auto pending = std::exchange(_pending, {});
    for (auto& [id, wait] : pending)
        wait->fail(why, useRequestKind ? wait->whenGone : MediaFailure::other);
}

void RtcHelperLink::onExited() {
    // What is left in the line buffer is read first: a last reply without a newline still answers
    // its request instead of being failed below.
    for (const QString& line : _lines.finish())
        onLine(line);
    if (_stopping)
        return;
    QString why = QStringLiteral("the media helper stopped");
    if (_child && _child->exit()) {
        const ProcessExit& exit = *_child->exit();
        why = exit.signalled() ? QStringLiteral("the media helper was ended by signal %1").arg(exit.signal)
                               : QStringLiteral("the media helper exited with code %1").arg(exit.code);
    }
    const QString tail = errorTail();
    if (!tail.isEmpty())
        why += QStringLiteral(": ") + tail;
    failPending(why, true);
    _stoppedWhy = why;
    scheduleDrain();
}

} // namespace platform

#include "moc_rtc_helper_link.cpp"
