/*
 * Turns the calls on a media room into JSON requests to a helper process, reached through one
 * RtcHelperLink at a time. connect() starts the link, announces the RPC methods, joins, and sets
 * _connected only once the reply has been taken over; most later calls then go through send(),
 * which refuses when the room is not joined. Leaving by any way passes through leftRoom(), which
 * resets the shared state. The room may be destroyed while a coroutine is suspended, so members
 * are touched afterwards only behind a QPointer check.
 */
#include "platform/media/rtc_node_room.h"

#include "platform/async/start_guarded.h"
#include "platform/media/rtc_helper_link.h"

#include <QCoroTimer>
#include <QDir>
#include <QPointer>

#include <cmath>

namespace platform {

namespace detail {

// Shared by the room's list and the listener handed to the caller. Switching `active` off silences
// the handlers, and works in either order of destruction.
struct RtcNodeListening {
    MediaRoomHandlers handlers;
    bool active = true;
};

} // namespace detail

namespace {

QString rtcNotInRoom() {
    return QStringLiteral("not connected to the call’s room");
}

class RtcNodeListener final : public MediaRoomListener {
public:
    explicit RtcNodeListener(std::shared_ptr<detail::RtcNodeListening> entry)
        : _entry(std::move(entry)) {}
    ~RtcNodeListener() override { _entry->active = false; }
    QCoro::Task<void> dispose() override {
        _entry->active = false;
        co_return;
    }

private:
    std::shared_ptr<detail::RtcNodeListening> _entry;
};

} // namespace

RtcNodeRoom::RtcNodeRoom(RtcNodePlaces places, MediaRoomOptions options)
    : _places(std::move(places))
    , _options(std::move(options)) {}

// Reads little-endian samples: the bytes 00 40 give 16384, which is 0.5 of full scale, and a frame
// of only such samples has loudness 0.5. An odd last byte is ignored, and no samples at all count
// as silence, which also avoids a division by zero.
double RtcNodeRoom::loudnessOf(const QByteArray& pcm) {
    const qsizetype samples = pcm.size() / 2;
    if (samples == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < samples; ++i) {
        const auto low = quint8(pcm[2 * i]);
        const auto high = quint8(pcm[2 * i + 1]);
        const double sample = double(qint16(quint16(low | (high << 8)))) / 32768.0;
        sum += sample * sample;
    }
    return std::min(1.0, std::sqrt(sum / double(samples)));
}

// Harmless after an earlier dispose(): the listeners and the link are then already gone.
RtcNodeRoom::~RtcNodeRoom() {
    dispose();
}

qint64 RtcNodeRoom::helperPid() const {
    return _link ? _link->pid() : 0;
}

std::optional<LocalParticipantState> RtcNodeRoom::localParticipant() const {
    if (!_connected)
        return std::nullopt;
    return _local;
}

QCoro::Task<void> RtcNodeRoom::connect(QString url, QString token) {
    if (_disposed)
        throw MediaError(QStringLiteral("this media room was closed"), MediaFailure::connect);
    const QPointer<RtcNodeRoom> self(this);
    // A room has one helper, so an earlier one is ended completely before the next starts. This
    // also clears away a link whose helper died by itself.
    if (_link) {
        auto closing = closeLink();
        co_await std::move(closing);
        if (!self)
            throw MediaError(QStringLiteral("this media room was closed"), MediaFailure::connect);
    }
    _link = std::make_unique<RtcHelperLink>();
    // Kept to recognise this attempt later: disconnect() or dispose() during the waits below takes
    // _link away, and the comparison then fails.
    RtcHelperLink* link = _link.get();
    // Both handlers hold the bare room, which is why closeLink() and dispose() clear them before
    // letting the link go.
    link->setEventHandler([this](const Json& event) { onEvent(event); });
    link->setStoppedHandler([this](const QString& why) { onHelperStopped(why); });

    ProcessCommand command;
    command.program = _places.node;
    command.arguments = QStringList{QDir(_places.helperFolder).filePath(_places.script)};
    command.workingDirectory = _places.helperFolder;
    // The error is kept for later because C++ allows no co_await inside a catch block, and the
    // link must be closed before the error is thrown.
    std::optional<MediaError> failure;
    Json reply;
    try {
        auto starting = link->start(command);
        co_await std::move(starting);
        if (self && _link.get() == link) {
            // Methods registered so far are announced ahead of the join, so the helper knows them
            // before a call can come from the room. A new helper process starts knowing none.
            for (auto it = _rpcHandlers.cbegin(); it != _rpcHandlers.cend(); ++it)
                link->post(Json{{"command", "registerRpcMethod"}, {"method", toStdString(it.key())}});
            Json options{{"dynacast", _options.dynacast},
                         {"adaptiveStream", _options.adaptiveStream},
                         {"audioDtx", _options.audioDtx},
                         {"audioRed", _options.audioRed}};
            Json joining{{"command", "connect"},
                         {"url", toStdString(url)},
                         {"token", toStdString(token)},
                         {"options", options}};
            auto joined = link->request(std::move(joining), _places.connectTimeout, MediaFailure::connect);
            reply = co_await std::move(joined);
        }
    } catch (const MediaError& error) {
        // Whatever stopped the join (refusal, time-out, a helper that died), it is a failure to connect.
        failure = MediaError(error.message(), MediaFailure::connect);
    }
    if (!self)
        throw MediaError(QStringLiteral("this media room was closed"), MediaFailure::connect);
    // Starting may succeed after the link was taken away; no join was sent then, and without this
    // check the empty reply would pass for a joined room.
    if (!failure && _link.get() != link)
        failure = MediaError(QStringLiteral("the join was given up"), MediaFailure::connect);
    if (failure) {
        // Only this attempt's own link is closed. One that is already gone is being ended by
        // whoever took it.
        if (_link.get() == link) {
            auto closing = closeLink();
            co_await std::move(closing);
        }
        throw *failure;
    }
    // From here to the end nothing suspends, so other code sees either the old state or the whole
    // new one, with _connected set last.
    _participants.clear();
    _attributes.clear();
    _identity = stringOf(reply.value("identity", Json()));
    _local = {};
    _microphoneOn = true;
    _queuedMs = 0;
    for (const Json& participant : reply.value("participants", Json::array()))
        remember(participant);
    _connected = true;
}

// The link moves into this coroutine and the room's state is reset before the first wait, so calls
// made meanwhile find the room left. After that only the local link is used, and the room may be
// destroyed while the helper ends.
QCoro::Task<void> RtcNodeRoom::closeLink() {
    std::unique_ptr<RtcHelperLink> link = std::move(_link);
    leftRoom();
    if (!link)
        co_return;
    link->setEventHandler({});
    link->setStoppedHandler({});
    // A polite leave gets two seconds; after that stop() ends the process whether or not an answer
    // came. A helper that hangs thus costs the two seconds and then the grace of stop().
    if (link->running()) {
        try {
            const std::chrono::milliseconds patience = std::chrono::seconds(2);
            auto leaving = link->request(Json{{"command", "disconnect"}}, patience);
            co_await std::move(leaving);
        } catch (const MediaError&) {
            // It is ended below all the same.
        }
    }
    auto stopping = link->stop();
    co_await std::move(stopping);
}

// Tells no listener; onHelperStopped() does that itself, after the state is reset, so that a
// handler asking isConnected() gets false.
void RtcNodeRoom::leftRoom() {
    _connected = false;
    _participants.clear();
    _attributes.clear();
    _queuedMs = 0;
}

QCoro::Task<void> RtcNodeRoom::disconnect() {
    auto closing = closeLink();
    co_await std::move(closing);
}

// Does the leaving without waiting, so it can run from the destructor. The entries are switched
// off one by one because tell() may be walking its own copy of the list, which clearing _listeners
// does not touch.
void RtcNodeRoom::dispose() {
    _disposed = true;
    for (const auto& entry : _listeners)
        entry->active = false;
    _listeners.clear();
    leftRoom();
    if (std::unique_ptr<RtcHelperLink> link = std::move(_link)) {
        link->setEventHandler({});
        link->setStoppedHandler({});
        // Destroying the link ends the helper (SIGTERM) in the background.
    }
}

std::unique_ptr<MediaRoomListener> RtcNodeRoom::listen(MediaRoomHandlers handlers) {
    auto entry = std::make_shared<detail::RtcNodeListening>();
    entry->handlers = std::move(handlers);
    // A disposed room still returns a listener, so callers need no null check; it just hears
    // nothing.
    if (_disposed)
        entry->active = false;
    else
        _listeners.push_back(entry);
    return std::make_unique<RtcNodeListener>(entry);
}

void RtcNodeRoom::tell(const std::function<void(const MediaRoomHandlers&)>& call) {
    // A copy, since a handler may call listen() or dispose() and change the list under the loop.
    // Listeners added during the round are not told, and those switched off during it are skipped.
    const auto listeners = _listeners;
    const QPointer<RtcNodeRoom> self(this);
    for (const auto& entry : listeners) {
        if (!self)
            return;
        if (entry->active)
            call(entry->handlers);
    }
}

void RtcNodeRoom::onHelperStopped(const QString& why) {
    qWarning().noquote() << "media room:" << why;
    // Before the join is complete there is nothing to announce: the pending connect request fails
    // with the helper's reason, and connect() throws it.
    if (!_connected)
        return;
    leftRoom();
    tell([](const MediaRoomHandlers& h) {
        if (h.roomDisconnected)
            h.roomDisconnected();
    });
}

// `whenOut` is the error kind both for a room that is not joined and for a helper that ends before
// it answers, so callers see one kind for either.
QCoro::Task<Json> RtcNodeRoom::send(Json request, MediaFailure whenOut) {
    if (!_connected || !_link)
        throw MediaError(rtcNotInRoom(), whenOut);
    auto requesting = _link->request(std::move(request), _places.requestTimeout, whenOut);
    Json reply = co_await std::move(requesting);
    co_return reply;
}

QCoro::Task<void> RtcNodeRoom::publishMicrophone(MicrophoneTrack&) {
    // Nothing is captured on this side; the switch is what the room hears of the microphone.
    auto switching = send(Json{{"command", "setMicrophoneEnabled"}, {"on", true}}, MediaFailure::publish);
    co_await std::move(switching);
}

QCoro::Task<void> RtcNodeRoom::setMicrophoneEnabled(bool on) {
    const QPointer<RtcNodeRoom> self(this);
    auto switching = send(Json{{"command", "setMicrophoneEnabled"}, {"on", on}});
    co_await std::move(switching);
    // Changed only after the helper agreed; a failed request throws above and leaves the old
    // value.
    if (self)
        _microphoneOn = on;
}

QCoro::Task<void> RtcNodeRoom::setAttributes(QMap<QString, QString> attributes) {
    // Starts as an object so that an empty map is sent as {} and not as null.
    Json all = Json::object();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        all[toStdString(it.key())] = toStdString(it.value());
    auto setting = send(Json{{"command", "setAttributes"}, {"attributes", all}});
    co_await std::move(setting);
}

QCoro::Task<void> RtcNodeRoom::sendData(QByteArray payload, QString topic, bool reliable) {
    // Base64, because the payload may be any bytes while a JSON string has to be valid text.
    auto sending = send(Json{{"command", "sendData"},
                             {"payload", payload.toBase64().toStdString()},
                             {"topic", toStdString(topic)},
                             {"reliable", reliable}});
    co_await std::move(sending);
}

QCoro::Task<QString> RtcNodeRoom::performRpc(QString destination, QString method, QString payload,
                                             std::chrono::milliseconds responseTimeout) {
    if (!_connected || !_link)
        throw MediaError(rtcNotInRoom());
    // The helper reports the callee's time-out itself; this one only guards against a helper that hangs.
    const std::chrono::milliseconds patience = responseTimeout + _places.requestTimeout;
    // With a response time-out of 15 s and the default request time-out of 10 s, the helper is
    // told 15 s and the link waits 25 s, so the helper's own error arrives first.
    Json call{{"command", "performRpc"},
              {"destination", toStdString(destination)},
              {"method", toStdString(method)},
              {"payload", toStdString(payload)},
              {"timeoutMs", qint64(responseTimeout.count())}};
    auto calling = _link->request(std::move(call), patience);
    const Json reply = co_await std::move(calling);
    co_return stringOf(reply.value("answer", Json()));
}

QCoro::Task<void> RtcNodeRoom::writeAudio(AudioFrame frame) {
    if (!_connected || !_link)
        throw MediaError(rtcNotInRoom(), MediaFailure::publish);
    if (frame.pcm.isEmpty())
        co_return;
    const QPointer<RtcNodeRoom> self(this);
    _local.audioLevel = loudnessOf(frame.pcm);
    auto writing = send(
        Json{{"command", "audio"}, {"pcm", frame.pcm.toBase64().toStdString()}, {"rate", frame.sampleRate}},
        MediaFailure::publish);
    const Json reply = co_await std::move(writing);
    if (!self)
        co_return;
    // The helper's figure replaces the old one and the clock restarts with it, because
    // queuedAudioMs() counts down from this moment.
    _queuedMs = std::max(0, reply.value("queuedMs", 0));
    _queuedSince.start();
    // Back-pressure: the write completes once no more than the lead is left to play.
    const int over = queuedAudioMs() - audioLeadMs();
    // With 1000 ms queued and a lead of 200 ms the write sleeps for 800 ms. No member is used
    // after the sleep, so the room may go away during it.
    if (over > 0) {
        const std::chrono::milliseconds rest(over);
        co_await QCoro::sleepFor(rest);
    }
}

void RtcNodeRoom::clearAudio() {
    // Reset here at once, so queuedAudioMs() gives 0 without waiting for the helper.
    _queuedMs = 0;
    if (_connected && _link)
        _link->post(Json{{"command", "clearAudio"}});
}

// An estimate between replies, assuming playback in real time: 500 ms reported 120 ms ago leaves
// 380, and after 600 ms the result is 0 and not -100.
int RtcNodeRoom::queuedAudioMs() const {
    if (_queuedMs <= 0 || !_queuedSince.isValid())
        return 0;
    return std::max(0, _queuedMs - int(_queuedSince.elapsed()));
}

void RtcNodeRoom::registerRpcMethod(QString method, RpcMethodHandler handler) {
    // Kept whether or not a helper runs, so connect() can announce it to each new one. Registering
    // a name again replaces its handler.
    _rpcHandlers.insert(method, std::move(handler));
    if (_link && _link->running())
        _link->post(Json{{"command", "registerRpcMethod"}, {"method", toStdString(method)}});
}

QCoro::Task<void> RtcNodeRoom::answerRpc(qint64 call, QString caller, QString method, QString payload) {
    const QPointer<RtcNodeRoom> self(this);
    Json answer{{"command", "rpcAnswer"}, {"call", call}};
    // A copy held by this coroutine: the handler may be a coroutine lambda whose captures must
    // outlive the wait, even if the method is registered anew or the room goes away. An unknown
    // method gives an empty handler.
    const RpcMethodHandler handler = _rpcHandlers.value(method);
    if (!handler) {
        answer["error"] = "Method not supported at destination";
    } else {
        try {
            auto answering = handler(caller, payload);
            const QString text = co_await std::move(answering);
            answer["answer"] = toStdString(text);
        } catch (const std::exception& error) {
            answer["error"] = std::string(error.what());
        }
    }
    // The caller gets either "answer" or "error". If the link has gone while the handler worked,
    // the answer is dropped, as no helper is left to carry it.
    if (self && self->_link)
        self->_link->post(answer);
}

QCoro::Task<void> RtcNodeRoom::publishTranscription(MediaTranscription message) {
    // Any speaker other than the agent is sent as "person".
    auto publishing = send(Json{{"command", "publishTranscription"},
                                {"segmentId", toStdString(message.segmentId)},
                                {"speaker", message.speaker == TranscriptSpeaker::agent ? "agent" : "person"},
                                {"participant", toStdString(message.participantIdentity)},
                                {"text", toStdString(message.text)},
                                {"final", message.final}});
    co_await std::move(publishing);
}

} // namespace platform

#include "moc_rtc_node_room.cpp"
