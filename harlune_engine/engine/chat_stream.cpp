/*
 * Writes one turn's reply to a socket as server-sent events and closes the connection afterwards.
 * Reply text runs from say() through chunk(), which feeds the live transcript, to send(), which
 * wraps it as JSON, and write(), which puts the bytes out. The turn's clientGone flag is the
 * shared stop sign: gone() sets it, and writing, fillers and the keep-alive check it. Both ways of
 * closing, end() and shut(), take the socket through release(), which also stops the timers, so
 * the connection is closed once.
 */
#include "harlune_engine/engine/chat_stream.h"

#include "harlune_engine/caller/caller_lines.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/turn_context.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QAbstractSocket>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>

namespace harlune {

Q_LOGGING_CATEGORY(lcChatStream, "harlune.engine.chat_stream")

namespace {

using platform::toStdString;

const QString kOwner = QStringLiteral("owner");
// How long a closing connection may take to pass on what is left before it is cut.
constexpr std::chrono::seconds kCloseWait{10};

// The English timer fillers, in the order they are tried.
const QStringList& englishFillers() {
    static const QStringList fillers{QStringLiteral("One moment. "), QStringLiteral("Just a second. "),
                                     QStringLiteral("Bear with me a moment. "),
                                     QStringLiteral("Nearly there. ")};
    return fillers;
}

} // namespace

QString ReplyMarkers::connect(qint64 personId) {
    return QStringLiteral(" [connect:%1] ").arg(personId);
}

QString ReplyMarkers::voice(const QString& voice, const QString& name) {
    return QStringLiteral(" [voice:") + voice + u'|' + name + QStringLiteral("] ");
}

QByteArray ChatStream::head() {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
           "Connection: close\r\n\r\n";
}

ChatStream::ChatStream(QIODevice* socket, TurnContext& turn, platform::ClockTimers& timers,
                       const platform::Clock& clock, LiveCalls* live, QObject* parent)
    : QObject(parent)
    , _socket(socket)
    , _turn(turn)
    , _timers(timers)
    , _clock(clock)
    , _live(live)
    , _lastMark(clock.steadyNow()) {
    const qint64 nowMs = clock.nowMs();
    // An id that is already set is kept. Otherwise the clock's milliseconds times 1000 are used,
    // so 1700000000000 gives "chatcmpl-1700000000000000".
    if (_turn.completionId.isEmpty())
        _turn.completionId = QStringLiteral("chatcmpl-") + QString::number(nowMs * 1000);
    _turn.turnStart = nowMs;
    _turn.clientGone = false;
    _turn.filled = false;

    if (auto* tcp = qobject_cast<QAbstractSocket*>(socket)) {
        QObject::connect(tcp, &QAbstractSocket::disconnected, this,
                         [this] { gone("it closed the connection"); });
        QObject::connect(tcp, &QAbstractSocket::errorOccurred, this,
                         [this] { gone("its connection failed"); });
        // A socket that dropped before the signals were connected will not emit disconnected
        // again, so its state has to be checked here.
        if (tcp->state() != QAbstractSocket::ConnectedState)
            gone("its connection was closed");
    }
    if (socket)
        QObject::connect(socket, &QIODevice::readChannelFinished, this,
                         [this] { gone("it ended its side"); });
    else
        gone("it left before the answer");

    chunk(Json{{"role", "assistant"}, {"content", ""}});
    keepAlive();
}

ChatStream::~ChatStream() {
    // A stream destroyed before end() is cut off without a final event.
    stopTimers();
    if (!_ended)
        shut();
}

void ChatStream::gone(const char* why) {
    // Disconnecting first keeps a second signal from the same socket from coming back here. The
    // socket itself stays held until end() or shut() releases it.
    if (_socket)
        QObject::disconnect(_socket, nullptr, this, nullptr);
    if (_turn.clientGone)
        return;
    _turn.clientGone = true;
    qCInfo(lcChatStream).noquote() << "The voice agent went away during the turn in room" << _turn.room
                                   << "(" + QString::fromLatin1(why) + "); the turn is dropped.";
}

void ChatStream::write(const QString& text) {
    if (_turn.clientGone || !_socket)
        return;
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure too, because the rest of the event would be missing from
    // the stream.
    if (_socket->write(bytes) != bytes.size()) {
        gone("a write failed");
        return;
    }
    // Flushing hands the bytes on now instead of at the next pass of the event loop, which matters
    // for short pieces of speech.
    if (auto* tcp = qobject_cast<QAbstractSocket*>(_socket.data()))
        tcp->flush();
}

void ChatStream::send(const Json& delta, const std::optional<QString>& finish) {
    const Json event{
        {"id", toStdString(_turn.completionId)},
        {"object", "chat.completion.chunk"},
        {"created", _clock.nowMs() / 1000},
        {"model", toStdString(_turn.mode)},
        {"choices", Json::array({Json{{"index", 0},
                                      {"delta", delta},
                                      {"finish_reason", finish ? Json(toStdString(*finish)) : Json()}}})}};
    write(QStringLiteral("data: ") + platform::dumpJsonQ(event) + QStringLiteral("\n\n"));
}

void ChatStream::chunk(const Json& delta, const std::optional<QString>& finish) {
    // In a voiced room "Sure. [connect:7] Bye [hangup]" goes into the transcript as
    // "[connect:7][hangup]". The delta that is sent keeps its full text.
    static const QRegularExpression markers(QStringLiteral("\\[(voice|connect)[^\\]]*\\]|\\[hangup\\]"));
    const auto content = delta.find("content");
    if (_live && _turn.mode != kOwner && content != delta.end() && content->is_string()) {
        QString text = platform::stringOf(*content);
        // The voice agent reports what it says in a voiced room; only the markers are the engine's to add.
        if (_live->voicedRooms().contains(_turn.room)) {
            QString kept;
            for (auto it = markers.globalMatch(text); it.hasNext();)
                kept += it.next().captured(0);
            text = kept;
        }
        _live->addAiLine(_turn.room, text);
    }
    send(delta, finish);
}

void ChatStream::say(const QString& text) {
    chunk(Json{{"content", toStdString(text)}});
}

void ChatStream::apologise(const QString& error) {
    say(apology);
    // The spoken text is no longer empty after this, so a later fill() stays silent.
    _turn.spoken += QStringLiteral(" [error: ") + error + u']';
}

void ChatStream::fill(const std::optional<QString>& line) {
    // Any one of these is enough to stay silent: a filler was already said, the reply has begun,
    // or nobody is listening.
    if (_turn.filled || !_turn.spoken.isEmpty() || _turn.clientGone)
        return;
    _turn.filled = true;
    say(line ? *line : oneMomentLine().line(_turn.language));
}

void ChatStream::mark(const QString& stage) {
    const auto now = _clock.steadyNow();
    // Times add up when a stage is marked more than once. Marks at 120 ms and 300 ms after the
    // start give 120 to the first stage and 180 to the second.
    _turn.stages[stage] += std::chrono::duration_cast<std::chrono::milliseconds>(now - _lastMark).count();
    _lastMark = now;
}

void ChatStream::startFiller() {
    // Starting again replaces a waiting timer, so two fillers are never pending together.
    if (_filler)
        _timers.cancel(*_filler);
    _filler = _timers.start(_turn.mode == kOwner ? ownerFillerAfter : callerFillerAfter, [this] {
        // The timer has fired, so its id is forgotten before anything else runs; stopTimers()
        // would otherwise cancel an id that is no longer pending.
        _filler.reset();
        fillerDue();
    });
}

void ChatStream::fillerDue() {
    if (_turn.twoCallerLines || _turn.lastWasFiller || _turn.alreadyChecked || _turn.recentFiller)
        return;
    const QString words = callerWords(_turn.callerText);
    // A caller who says thanks or goodbye gets no filler, since "One moment" would not fit as an
    // answer.
    if (has(Pat::thanks, words) || has(Pat::goodbye, words))
        return;
    // The varied fillers exist in English only, so owner turns and other languages use the
    // one-moment line of the reply language.
    if (_turn.mode == kOwner || _turn.language != u"en")
        fill();
    else
        fill(timedFiller());
}

// Picks the first filler that no earlier assistant message contains, ignoring case and outer
// spaces. If "One moment." was already said, the next is "Just a second. "; once all are used up,
// the last one repeats.
QString ChatStream::timedFiller() const {
    QStringList replies;
    for (const ChatMessage& message : _turn.conversation) {
        if (message.role() == u"assistant")
            replies.append(message.content().toLower());
    }
    const QString said = replies.join(u' ');
    for (const QString& filler : englishFillers()) {
        if (!said.contains(filler.trimmed().toLower()))
            return filler;
    }
    return englishFillers().last();
}

void ChatStream::keepAlive() {
    if (_ended || _turn.clientGone)
        return;
    // Each timer runs once and starts the next, so the chain ends by itself at the first firing
    // after the voice agent has gone. The leading colon makes the line a comment in the event
    // stream format, which clients skip.
    _keepAlive = _timers.start(keepAliveEvery, [this] {
        _keepAlive.reset();
        write(QStringLiteral(": working\n\n"));
        keepAlive();
    });
}

void ChatStream::stopTimers() {
    if (_keepAlive)
        _timers.cancel(*_keepAlive);
    if (_filler)
        _timers.cancel(*_filler);
    _keepAlive.reset();
    _filler.reset();
}

void ChatStream::end() {
    if (_ended)
        return;
    stopTimers();
    // The final event and the done line must be written before release(), which drops the socket.
    // The empty delta has no content, so the transcript gains no line.
    chunk(Json::object(), QStringLiteral("stop"));
    write(QStringLiteral("data: [DONE]\n\n"));
    QIODevice* socket = release();
    auto* tcp = qobject_cast<QAbstractSocket*>(socket);
    // A socket that is not TCP, or is already unconnected, gives no disconnected signal to wait
    // for, so it is deleted right away.
    if (!tcp || tcp->state() == QAbstractSocket::UnconnectedState) {
        if (socket) {
            socket->close();
            socket->deleteLater();
        }
        return;
    }
    // The socket goes once what is left has gone out, or is cut if the voice agent stops reading.
    QObject::connect(tcp, &QAbstractSocket::disconnected, tcp, &QObject::deleteLater);
    // The socket is the timer's context, so the timer lapses if the socket is deleted first. The
    // lambda captures nothing of the stream, which may be destroyed during the wait.
    QTimer::singleShot(kCloseWait, tcp, [tcp] {
        tcp->abort();
        tcp->deleteLater();
    });
    tcp->disconnectFromHost();
}

void ChatStream::shut() {
    QIODevice* socket = release();
    if (!socket)
        return;
    if (auto* tcp = qobject_cast<QAbstractSocket*>(socket))
        tcp->abort();
    else
        socket->close();
    socket->deleteLater();
}

QIODevice* ChatStream::release() {
    stopTimers();
    _ended = true;
    QIODevice* socket = _socket.data();
    _socket.clear();
    // Without this, closing the socket would emit signals that reach gone() and log a normal end
    // as a lost voice agent. A second call finds no socket and returns null.
    if (socket)
        QObject::disconnect(socket, nullptr, this, nullptr);
    return socket;
}

} // namespace harlune

#include "moc_chat_stream.cpp"
