// The conversation itself: joining the room, following the agent, the microphone, interrupting and ending.
#include "harlune/ui/desktop/live_talk/live_call_row.h"
#include "harlune/ui/desktop/live_talk/live_talk_model.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/media/media_room.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

#include <exception>
#include <utility>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(lcLiveTalk, "harlune.desk.live_talk")

const QString kAgentStateAttribute = QStringLiteral("lk.agent.state");
const QString kAgentSpeaking = QStringLiteral("speaking");

// Closes what a conversation held, listener first; a failure of one step does not keep the next from
// running. The objects stay allocated until the last holder lets go, so work still under way on them ends
// safely.
QCoro::Task<void> closeLiveRoom(std::shared_ptr<LiveRoom> live) {
    if (!live || live->closed)
        co_return;
    // Set before the first wait, so a second call for the same room returns at once instead of
    // disposing the listener and leaving the room twice.
    live->closed = true;
    if (live->listener) {
        try {
            auto disposing = live->listener->dispose();
            co_await std::move(disposing);
        } catch (...) {
            qCWarning(lcLiveTalk) << "closing the room's listener failed:"
                                  << platform::failureMessage(std::current_exception());
        }
    }
    if (live->room) {
        try {
            auto leaving = live->room->disconnect();
            co_await std::move(leaving);
        } catch (...) {
            qCWarning(lcLiveTalk) << "leaving the room failed:"
                                  << platform::failureMessage(std::current_exception());
        }
        live->room->dispose();
    }
}

// Does nothing for a missing or closed room, so callers can pass _room as it stands. The pointer
// is taken by value: it keeps the room allocated until the switch has finished, even if the
// conversation ends meanwhile.
QCoro::Task<void> switchLiveMicrophone(std::shared_ptr<LiveRoom> live, bool on) {
    if (!live || live->closed || !live->room)
        co_return;
    auto switching = live->room->setMicrophoneEnabled(on);
    co_await std::move(switching);
}

} // namespace

// Defined here because the header only declares MediaRoom and MediaRoomListener, and unique_ptr
// needs the complete types to delete them.
LiveRoom::~LiveRoom() = default;

LiveTalkModel::~LiveTalkModel() {
    // Storing happens here, while the members still exist. Closing takes longer and is started
    // with the room alone, so it does not touch this object.
    std::shared_ptr<LiveRoom> live = takeRoom();
    if (live)
        platform::startGuarded(nullptr, closeLiveRoom(std::move(live)));
}

// An unset status starts, "live" ends, and any progress text such as "Connecting…" matches neither
// branch, so a second press during a start has no effect.
void LiveTalkModel::press() {
    try {
        if (!_status)
            run(begin());
        else if (live())
            run(end(true));
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
}

void LiveTalkModel::interrupt() {
    run(interruptAgent());
}

void LiveTalkModel::mute() {
    run(toggleMute());
}

// Every wait in here may see the panel destroyed, the conversation ended or the engine gone. So
// `self` is tested before members are used again, `_room` is compared with the room made here, and
// the engine is fetched anew after the voice engine's start.
QCoro::Task<void> LiveTalkModel::begin() {
    QPointer<LiveTalkModel> self(this);
    QPointer<AppState> app(state());
    harlune::AppEngine* shown = engine();
    if (!shown || !shown->voiceEngine()) {
        toast(QStringLiteral("Live talk runs on the main computer."));
        co_return;
    }
    if (!shown->ai().aiReady()) {
        toast(QStringLiteral("Set up the AI first (Settings)."));
        co_return;
    }
    // From the first progress text on, _status is set, so a second call made during a wait stops
    // here and cannot open a second room.
    if (_status || _room)
        co_return;

    if (!shown->voiceEngine()->ready()) {
        _status = QString::fromUtf8("Starting the voice engine…");
        emit changed();
        // The failure is kept and handled below the catch block, so both kinds of failed start are
        // dealt with after the same check of `self`.
        std::exception_ptr startFailure;
        try {
            auto starting = shown->startVoice();
            co_await std::move(starting);
        } catch (...) {
            startFailure = std::current_exception();
        }
        if (!self)
            co_return;
        // A start that failed outright ends like any other failure from here on; one that merely left the
        // engine not ready says why in the engine's last error.
        if (startFailure) {
            _status.reset();
            emit changed();
            toast(QString::fromUtf8("Couldn’t start the live conversation: ") +
                  platform::failureMessage(startFailure));
            co_return;
        }
        VoiceEngine* voice = app ? app->appEngine().voiceEngine() : nullptr;
        if (!voice || !voice->ready()) {
            _status.reset();
            emit changed();
            const std::optional<QString> why = voice ? voice->lastError() : std::nullopt;
            toast(why && !why->isEmpty()
                      ? *why
                      : QString::fromUtf8("The voice engine didn’t start. See Settings → Voice & hearing."));
            co_return;
        }
        // The pointer taken before the wait may be out of date. `app` is surely set here, because
        // `voice` was obtained through it.
        shown = &app->appEngine();
    }

    std::shared_ptr<LiveRoom> live;
    std::exception_ptr failure;
    try {
        _status = QString::fromUtf8("Connecting…");
        emit changed();
        // One random number in base 36 marks both names, so the room and the person's identity can
        // be matched. With the number 36 the tag is "10", and mode "owner" with language "auto"
        // gives room "talk-owner-auto-10" and identity "you-10".
        const QString tag = QString::number(QRandomGenerator::system()->generate(), 36);
        const QString roomName =
            QStringLiteral("talk-") + _mode + u'-' + shown->voice().language + u'-' + tag;
        const QString identity = QStringLiteral("you-") + tag;
        const std::optional<User>& user = shown->user();
        const QString displayName = user && !user->name.isEmpty() ? user->name : QStringLiteral("You");
        const QString token = shown->voiceEngine()->token(identity, displayName, roomName);

        live = std::make_shared<LiveRoom>();
        live->room = shown->mediaClient().makeRoom();
        // Set before listening and connecting, because the event handlers accept events only while
        // _room is this very room. Events that arrive during the connect are then already
        // followed.
        _room = live;
        listenTo(live);
        auto connecting = live->room->connect(shown->localMediaUrl(), token);
        co_await std::move(connecting);
        // end() may have taken the room during the wait. Going on would open the microphone and
        // show "live" for a conversation that is already over.
        if (!self || _room != live)
            co_return;
        auto microphone = live->room->setMicrophoneEnabled(true);
        co_await std::move(microphone);
        if (!self || _room != live)
            co_return;
        _startedMs = app ? app->appEngine().clock().nowMs() : platform::systemClock().nowMs();
        // takeRoom() stores a call only when _app is set, so a conversation that fails before this
        // point leaves no entry in the call list.
        _app = app;
        _lines->clear();
        _status = kLive;
        emit changed();
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the exception is kept and the room
        // is closed further down.
        failure = std::current_exception();
    }
    if (!failure || !self)
        co_return;
    // A conversation ended meanwhile (the mode changed) has been closed already and needs no message.
    if (live && _room != live)
        co_return;
    const QString why = platform::failureMessage(failure);
    auto ending = end(true);
    co_await std::move(ending);
    if (self)
        toast(QString::fromUtf8("Couldn’t start the live conversation: ") + why);
}

void LiveTalkModel::listenTo(const std::shared_ptr<LiveRoom>& live) {
    QPointer<LiveTalkModel> self(this);
    // The handlers hold the room weakly: the room's own listener owns them, and a strong pointer
    // would form a cycle that keeps both alive.
    std::weak_ptr<LiveRoom> weak = live;
    // Events of a room that is no longer the conversation's, or after the panel went, are dropped.
    auto current = [self, weak]() -> LiveTalkModel* {
        const std::shared_ptr<LiveRoom> locked = weak.lock();
        return self && locked && self->_room == locked ? self.data() : nullptr;
    };
    platform::MediaRoomHandlers handlers;
    handlers.attributesChanged = [current](platform::MediaParticipant participant,
                                           QMap<QString, QString> attributes) {
        if (LiveTalkModel* talk = current())
            talk->onAttributes(participant, attributes);
    };
    handlers.transcriptionReceived = [current](platform::MediaTranscription message) {
        if (LiveTalkModel* talk = current())
            talk->onTranscription(message);
    };
    // When end() itself leaves the room, takeRoom() has already emptied _room, so a disconnect
    // reported because of that is dropped and end() does not run again.
    handlers.roomDisconnected = [current] {
        if (LiveTalkModel* talk = current())
            talk->run(talk->end(true));
    };
    live->listener = live->room->listen(std::move(handlers));
}

void LiveTalkModel::onAttributes(const platform::MediaParticipant& participant,
                                 const QMap<QString, QString>& attributes) {
    try {
        const auto found = attributes.constFind(kAgentStateAttribute);
        // Updates without the agent's state come through here too and must not change whom the
        // interrupt is sent to: the identity is taken only from a participant that carries the
        // state.
        if (found == attributes.cend())
            return;
        _agentIdentity = participant.identity;
        _agentState = *found;
        emit changed();
        applyMicrophoneRule();
    } catch (...) {
        qCWarning(lcLiveTalk) << "an agent state was not followed:"
                              << platform::failureMessage(std::current_exception());
    }
}

void LiveTalkModel::onTranscription(const platform::MediaTranscription& message) {
    try {
        const bool person = message.speaker == platform::TranscriptSpeaker::person;
        _lines->apply(message.segmentId, person ? QStringLiteral("you") : QStringLiteral("ai"), message.text);
        emit transcriptMoved();
    } catch (...) {
        qCWarning(lcLiveTalk) << "a transcript line was dropped:"
                              << platform::failureMessage(std::current_exception());
    }
}

// Runs on each new agent state. With talking over turned off, "speaking" closes the microphone at
// once, while another state opens it after 350 ms. If "speaking" returns after 200 ms, the waiting
// timer is cancelled first, so the microphone does not open in the middle of the agent's speech.
// With talking over on, "speaking" takes the delayed path as well.
void LiveTalkModel::applyMicrophoneRule() {
    // The agent's state can arrive while begin() is still connecting, before _app is set, so the
    // view's own state stands in.
    AppState* app = _app ? _app.data() : state();
    if (!app || !_room || !_room->room || !_room->room->localParticipant() || _muted)
        return;
    cancelMicrophoneTimer();
    if (_agentState == kAgentSpeaking && !app->appEngine().voice().bargeIn) {
        // While the agent speaks, only Interrupt cuts in.
        startMicrophone(false);
        return;
    }
    QPointer<LiveTalkModel> self(this);
    _timerOwner = app;
    _micTimer = app->appEngine().timers().start(kMicrophoneDelay, [self] {
        if (!self)
            return;
        self->_micTimer = 0;
        // Muting does not cancel the timer, so the callback checks for itself that the person has
        // not muted in the meantime.
        if (self->_room && !self->_muted)
            self->startMicrophone(true);
    });
}

// The timer is cancelled at the engine that started it, which _timerOwner remembers. If that owner
// is gone, only the id is forgotten.
void LiveTalkModel::cancelMicrophoneTimer() {
    if (_micTimer != 0 && _timerOwner)
        _timerOwner->appEngine().timers().cancel(_micTimer);
    _micTimer = 0;
}

bool LiveTalkModel::microphonePending() const {
    return _micTimer != 0 && _timerOwner && _timerOwner->appEngine().timers().isActive(_micTimer);
}

void LiveTalkModel::startMicrophone(bool on) {
    run(switchLiveMicrophone(_room, on));
}

QCoro::Task<void> LiveTalkModel::interruptAgent() {
    QPointer<LiveTalkModel> self(this);
    std::shared_ptr<LiveRoom> live = _room;
    if (!live || !_agentIdentity)
        co_return;
    const QString agent = *_agentIdentity;
    try {
        auto calling =
            live->room->performRpc(agent, QStringLiteral("hl.interrupt"), QString(), kInterruptTimeout);
        co_await std::move(calling);
    } catch (...) {
        // The agent may have stopped on its own or not answer in time; the person gets the microphone anyway.
        qCInfo(lcLiveTalk) << "the interrupt was not answered:"
                           << platform::failureMessage(std::current_exception());
    }
    // The answer may take up to 15 seconds. If the conversation ended or another began in that
    // time, its microphone must be left alone.
    if (!self || _room != live)
        co_return;
    // The microphone is opened directly below, so a delayed opening still waiting is no longer
    // needed. _muted is read only now, because the person may have muted during the wait.
    cancelMicrophoneTimer();
    if (_muted)
        co_return;
    auto switching = switchLiveMicrophone(live, true);
    co_await std::move(switching);
}

QCoro::Task<void> LiveTalkModel::toggleMute() {
    QPointer<LiveTalkModel> self(this);
    // Flipped before the switch is awaited, so the panel and a waiting microphone timer see the
    // new value at once. Without a room only the flag changes.
    _muted = !_muted;
    const bool on = !_muted;
    emit changed();
    std::shared_ptr<LiveRoom> live = _room;
    auto switching = switchLiveMicrophone(live, on);
    co_await std::move(switching);
    if (self)
        emit changed();
}

// The room is taken before the first wait, so a second call finds none and closes nothing. _status
// keeps its value until closing is done, which keeps begin() and the settings blocked for that
// long.
QCoro::Task<void> LiveTalkModel::end(bool update) {
    QPointer<LiveTalkModel> self(this);
    std::shared_ptr<LiveRoom> live = takeRoom();
    auto closing = closeLiveRoom(live);
    co_await std::move(closing);
    if (!update || !self)
        co_return;
    _status.reset();
    _agentState.clear();
    _muted = false;
    emit changed();
}

// The one place where a conversation lets go of its room, used by end() and the destructor. The
// call must be stored before _app and _startedMs are cleared, since storeCall() reads both.
// Because _room is emptied, a conversation is stored at most once.
std::shared_ptr<LiveRoom> LiveTalkModel::takeRoom() {
    cancelMicrophoneTimer();
    std::shared_ptr<LiveRoom> live = std::move(_room);
    _room.reset();
    if (live && _app)
        storeCall();
    _app = nullptr;
    _agentIdentity.reset();
    _startedMs.reset();
    return live;
}

// Failures are logged and go no further: this also runs from the destructor, where an escaping
// exception would end the program. When liveCallRow() gives no row, nothing is inserted.
void LiveTalkModel::storeCall() {
    try {
        harlune::AppEngine& stored = _app->appEngine();
        LiveCallFacts facts;
        facts.mode = _mode;
        facts.language = stored.voice().language;
        facts.startedMs = _startedMs;
        facts.endedMs = stored.clock().nowMs();
        facts.lines = _lines->lines();
        if (const std::optional<DbRow> row = liveCallRow(facts))
            stored.db().insert(QStringLiteral("calls"), *row);
    } catch (...) {
        qCWarning(lcLiveTalk) << "the conversation was not stored:"
                              << platform::failureMessage(std::current_exception());
    }
}

} // namespace harlune::desk
