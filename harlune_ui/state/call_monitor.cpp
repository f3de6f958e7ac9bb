/*
 * Lets the owner join a call's media room to listen in or to speak in the AI's place, then hand
 * the call back or end it. At most one session exists at a time, in _session; room events, timers
 * and resumed coroutines check that theirs is still current before they change anything. The ways
 * out clear _session before the room is left, so late events find nothing to act on. While joined,
 * a repeating timer samples sound levels and speakers for the views and the host. Speaking as a
 * test call's caller works apart from the session, through requests to that caller.
 */
#include "harlune_ui/state/call_monitor.h"

#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_ui/state/call_monitor_host.h"
#include "harlune_ui/state/call_monitor_text.h"
#include "harlune_ui/state/voice_test_caller.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json.h"
#include "platform/media/media_room.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcCallMonitor, "harlune.ui.calls")

namespace harlune::ui {

namespace {

using namespace std::chrono_literals;

constexpr auto kLevelEvery = 150ms;
constexpr auto kAnnounceAgain = 3s;
constexpr auto kHandBackEvery = 200ms;
// With kHandBackEvery this gives a new agent about 10 seconds to join: 50 checks, 200 ms apart.
constexpr int kHandBackChecks = 50;
constexpr double kLevelStep = 0.03;
constexpr int kNoticeLength = 200;

const QString kTopic = QStringLiteral("harlune");
// Holds the owner's name while the owner has the call; handBack() clears it, and sets it again if
// the hand-back fails.
const QString kTakeoverAttribute = QStringLiteral("harlune.takeover");

QString anotherCallText() {
    return QStringLiteral("You’re on another call: hand it back or end it first.");
}

// A join that a newer operation replaced: it leaves its own room and changes nothing else.
class Superseded : public std::exception {
public:
    const char* what() const noexcept override { return "superseded"; }
};

bool hasAgent(const QList<platform::MediaParticipant>& participants) {
    return std::any_of(participants.begin(), participants.end(), [](const platform::MediaParticipant& p) {
        return p.kind == platform::ParticipantKind::agent;
    });
}

// Goes by the failure's text, case-sensitively: one containing "NotAllowedError" or "denied"
// becomes advice on browser permissions, and any other is shown as it came after a general prefix.
QString microphoneRefusalText(const QString& failure) {
    if (failure.contains(QLatin1String("NotAllowedError")) || failure.contains(QLatin1String("denied"))) {
        return QStringLiteral(
            "Your browser didn’t let Brenvik use the microphone. Allow it for this site (on an "
            "iPhone: Settings → Safari or Chrome → Microphone), reload and try again.");
    }
    return QStringLiteral("Couldn’t open the microphone: ") + failure;
}

QByteArray jsonBytes(const Json& value) {
    return QByteArray::fromStdString(platform::dumpJson(value));
}

// Logs a failed stop instead of passing it on, so cleanup can continue. Null is accepted, as in a
// join that only listens.
QCoro::Task<void> stopQuietly(std::unique_ptr<platform::MicrophoneTrack> track) {
    if (!track)
        co_return;
    try {
        auto stopping = track->stop();
        co_await std::move(stopping);
    } catch (...) {
        qCWarning(lcCallMonitor) << "Stopping the microphone failed:"
                                 << platform::failureMessage(std::current_exception());
    }
}

} // namespace

// Shared ownership lets a waiting coroutine keep its session after _session has moved on; timers
// and room handlers hold it weakly.
struct CallMonitor::Session {
    QString room{};
    MonitorMode mode = MonitorMode::connecting;
    std::shared_ptr<platform::MediaRoom> client{};
    std::unique_ptr<platform::MediaRoomListener> listener{};
    // Each timer id is set only while that timer is pending, so takeApart() cancels just what is
    // still due.
    std::optional<platform::ClockTimers::Id> timer{};
    std::optional<platform::ClockTimers::Id> announceTimer{};
    double level = 0;
    bool muted = false;
    // "caller", "owner", "agent", or empty while nobody speaks.
    QString speaker{};
    std::optional<QString> notice{};
};

struct CallMonitor::Leaving {
    std::unique_ptr<platform::MediaRoomListener> listener{};
    std::shared_ptr<platform::MediaRoom> client{};
};

namespace {

// The part of leaving that needs nothing of the monitor, so that it may finish after the monitor is gone.
template <typename Parts>
QCoro::Task<void> finishLeaving(Parts parts) {
    // The listener goes first, so that our own disconnect is not reported as the room going away.
    if (parts.listener) {
        auto disposing = parts.listener->dispose();
        co_await std::move(disposing);
    }
    if (!parts.client)
        co_return;
    try {
        auto disconnecting = parts.client->disconnect();
        co_await std::move(disconnecting);
    } catch (...) {
        qCInfo(lcCallMonitor) << "Leaving a call's room failed:"
                              << platform::failureMessage(std::current_exception());
    }
    parts.client->dispose();
}

} // namespace

// Options left empty get defaults: the platform's media client, timers on the system clock that
// this monitor owns, and the system's random numbers. Timers passed in are only borrowed and must
// outlive the monitor, since dispose() cancels through them.
CallMonitor::CallMonitor(CallMonitorHost& host, CallMonitorOptions options)
    : _host(host)
    , _media(std::move(options.media))
    , _timers(options.timers)
    , _randomId(std::move(options.randomId))
    , _testCallerTimeout(options.testCallerTimeout) {
    if (!_media)
        _media = platform::makeMediaClient();
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
        _timers = _ownTimers.get();
    }
    if (!_randomId)
        _randomId = [] { return QRandomGenerator::system()->bounded(2147483647u); };
}

CallMonitor::~CallMonitor() {
    dispose();
}

void CallMonitor::dispose() {
    if (isDisposed())
        return;
    // Left in a detached task, because dispose() cannot wait and the monitor may be destroyed
    // right after it.
    if (SessionPtr session = std::exchange(_session, nullptr))
        leaveDetached(std::move(session));
    platform::Notifier::dispose();
    // Waiting steps resume now, find their session gone and end.
    auto paused = std::exchange(_paused, {});
    // All timers are cancelled before the first waiter runs, so none can resume a handle twice.
    // The entries were moved out of _paused, so resumed code cannot change the map being walked.
    for (const auto& [id, waiter] : paused)
        _timers->cancel(id);
    for (const auto& [id, waiter] : paused)
        waiter.resume();
}

void CallMonitor::Pause::await_suspend(std::coroutine_handle<> waiter) {
    CallMonitor* owner = monitor;
    const platform::ClockTimers::Id id = owner->_timers->start(after, [owner, waiter] {
        // Removed before resuming: the resumed code might dispose of the monitor, which would
        // otherwise resume this handle again.
        std::erase_if(owner->_paused, [&](const auto& entry) { return entry.second == waiter; });
        waiter.resume();
    });
    // The timer's id is the key, so the entry can only be made after start(); the callback must
    // not run inside start() itself.
    owner->_paused.emplace(id, waiter);
}

CallMonitor::SessionPtr CallMonitor::sessionFor(const QString& room) const {
    if (_session && _session->room == room)
        return _session;
    return nullptr;
}

// Writes the random number in base 36: 35 gives the prefix and "z", 36 gives the prefix and "10".
QString CallMonitor::newIdentity(const QString& prefix) {
    return prefix + QString::number(quint64(_randomId()), 36);
}

MonitorMode CallMonitor::modeFor(const QString& room) const {
    const SessionPtr session = sessionFor(room);
    return session ? session->mode : MonitorMode::off;
}

double CallMonitor::levelFor(const QString& room) const {
    const SessionPtr session = sessionFor(room);
    return session ? session->level : 0;
}

QString CallMonitor::speakerFor(const QString& room) const {
    const SessionPtr session = sessionFor(room);
    return session ? session->speaker : QString();
}

std::optional<QString> CallMonitor::noticeFor(const QString& room) const {
    const SessionPtr session = sessionFor(room);
    return session ? session->notice : std::nullopt;
}

bool CallMonitor::isMutedFor(const QString& room) const {
    const SessionPtr session = sessionFor(room);
    return session && session->muted;
}

bool CallMonitor::isSwitching(const QString& room) const {
    return _switching.contains(room);
}

QCoro::Task<void> CallMonitor::listen(QString room) {
    auto joining = join(std::move(room), false);
    co_await std::move(joining);
}

QCoro::Task<void> CallMonitor::takeOver(QString room) {
    auto joining = join(std::move(room), true);
    co_await std::move(joining);
}

// Leaves any earlier room, claims _session, opens the microphone if `speak`, then checks the room,
// fetches a token and connects; a speaker also publishes and announces the take-over. A step that
// fails ends in a toast if the session is still current, not in an exception for the caller.
QCoro::Task<void> CallMonitor::join(QString room, bool speak) {
    if (isDisposed())
        co_return;
    if (const std::optional<QString> notReady = _host.callRooms().unavailableReason()) {
        _host.toast(*notReady);
        co_return;
    }
    // While join 1 waits to leave the old room, _session is empty, so join 2 cannot see it; join 2
    // raises _joins to 2, and join 1 then finds its ticket stale and stops.
    const quint64 ticket = ++_joins;
    // The monitor may go while this waits: nothing of it is touched after a wait until this says it is there.
    const QPointer<CallMonitor> self(this);
    if (_session) {
        const MonitorMode mode = _session->mode;
        // A call taken over is not given up for another room. Joining the same room again, or any
        // room during a hand-back, does nothing. A connecting or listening session is replaced,
        // even on the same room, which is how listening turns into a take-over.
        if (mode == MonitorMode::takenOver && _session->room != room) {
            _host.toast(anotherCallText());
            co_return;
        }
        if (mode == MonitorMode::takenOver || mode == MonitorMode::handingBack)
            co_return;
        // Cleared before the wait, so a join still connecting on the old session sees it is no
        // longer current and stops.
        SessionPtr old = std::exchange(_session, nullptr);
        notifyListeners();
        try {
            auto leaving = leave(std::move(old));
            co_await std::move(leaving);
        } catch (...) {
            qCInfo(lcCallMonitor) << "Leaving the earlier room failed:"
                                  << platform::failureMessage(std::current_exception());
        }
        // A newer join started while the old room was left: it wins.
        if (!self || ticket != _joins || isDisposed())
            co_return;
    }

    auto session = std::make_shared<Session>();
    const auto stillOn = [&] { return self && isCurrent(session); };
    session->room = room;
    _session = session;
    notifyListeners();

    std::unique_ptr<platform::MicrophoneTrack> microphone;
    if (speak) {
        std::optional<QString> refusal;
        try {
            auto making = _media->makeMicrophoneTrack(platform::MicrophoneOptions{});
            microphone = co_await std::move(making);
        } catch (...) {
            refusal = platform::failureMessage(std::current_exception());
        }
        if (refusal) {
            if (stillOn()) {
                _session.reset();
                notifyListeners();
                _host.toast(microphoneRefusalText(*refusal));
            }
            co_return;
        }
        // The track can arrive after the session was replaced or stopped; nothing else holds it
        // then, so it is stopped here.
        if (!stillOn()) {
            auto stopping = stopQuietly(std::move(microphone));
            co_await std::move(stopping);
            co_return;
        }
    }

    bool published = false;
    // C++ does not allow co_await in a catch block, so the failure is kept and the cleanup, which
    // has to wait, runs after it.
    std::exception_ptr failure;
    try {
        CallRoomsApi& rooms = _host.callRooms();
        auto asking = rooms.roomExists(room);
        const bool exists = co_await std::move(asking);
        // Thrown, not returned, so that the shared cleanup below stops the microphone and leaves
        // the room.
        if (!stillOn())
            throw Superseded();
        if (!exists)
            throw CallMonitorError(
                QStringLiteral("this call has no live audio (a text-only test call, or it has just ended)"));

        auto client = std::shared_ptr<platform::MediaRoom>(_media->makeRoom());
        // Stored before connecting, so that a stop() during the connect finds the client and
        // disconnects it.
        session->client = client;
        // Weak, because the session owns the listener holding these handlers: a strong pointer
        // would make a cycle that keeps both alive.
        std::weak_ptr<Session> weak = session;
        platform::MediaRoomHandlers handlers;
        handlers.roomDisconnected = [this, weak] {
            if (SessionPtr s = weak.lock())
                onRoomGone(s);
        };
        handlers.dataReceived = [this, weak](QByteArray payload, QString topic,
                                             std::optional<platform::MediaParticipant> from) {
            // Data without a known sender counts as not coming from the agent, and onData() drops
            // it.
            if (SessionPtr s = weak.lock())
                onData(s, payload, topic, from && from->kind == platform::ParticipantKind::agent);
        };
        handlers.participantDisconnected = [this, weak](platform::MediaParticipant left) {
            if (SessionPtr s = weak.lock())
                onParticipantLeft(s, left.kind == platform::ParticipantKind::sip);
        };
        session->listener = client->listen(std::move(handlers));

        const QString url = rooms.url();
        const QString owner = _host.ownerName();
        QString token;
        if (speak) {
            const QString identity = newIdentity(QStringLiteral("owner-"));
            auto granting = rooms.joinToken(true, identity, owner, room, true, false);
            token = co_await std::move(granting);
        } else {
            const QString identity = newIdentity(QStringLiteral("listen-"));
            const QString name = owner + QStringLiteral(" (listening)");
            auto granting = rooms.joinToken(false, identity, name, room, false, true);
            token = co_await std::move(granting);
        }
        if (!stillOn())
            throw Superseded();
        auto connecting = client->connect(url, token);
        co_await std::move(connecting);
        if (!stillOn())
            throw Superseded();

        if (speak) {
            auto publishing = client->publishMicrophone(*microphone);
            co_await std::move(publishing);
            published = true;
            if (!stillOn())
                throw Superseded();
            _host.liveTakeover(room, owner);
            auto announcing = announceTakeover(session);
            co_await std::move(announcing);
            if (!stillOn())
                throw Superseded();
            // Repeats the announcement once, 3 seconds later, but only while the owner still has
            // the call and an agent is in the room to hear it.
            session->announceTimer = _timers->start(kAnnounceAgain, [this, weak] {
                SessionPtr s = weak.lock();
                if (!s)
                    return;
                s->announceTimer.reset();
                if (!isCurrent(s) || s->mode != MonitorMode::takenOver || !s->client ||
                    !hasAgent(s->client->remoteParticipants()))
                    return;
                platform::startGuarded(this, announceTakeover(s), [](QString message) {
                    qCInfo(lcCallMonitor) << "Announcing the take-over again failed:" << message;
                });
            });
        }
        // Until now toggleMute(), handBack() and onParticipantLeft() ignored this session, as they
        // act only on a call taken over.
        session->mode = speak ? MonitorMode::takenOver : MonitorMode::listening;
        startLevelTimer(session);
        notifyListeners();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;

    // A published track goes away with the room; one that was only made is stopped here.
    if (!published) {
        auto stopping = stopQuietly(std::move(microphone));
        co_await std::move(stopping);
    }
    if (!self)
        co_return;
    // Only a join still current has anything to say: one that was replaced or cleared leaves quietly.
    const bool current = isCurrent(session);
    if (current) {
        _session.reset();
        notifyListeners();
    }
    try {
        auto leaving = leave(session);
        co_await std::move(leaving);
    } catch (...) {
        qCInfo(lcCallMonitor) << "Leaving a room after a failed join failed:"
                              << platform::failureMessage(std::current_exception());
    }
    if (current && self) {
        const QString prefix =
            speak ? QStringLiteral("Couldn’t take over the call: ") : QStringLiteral("Couldn’t listen in: ");
        _host.toast(prefix + callFailureText(failure) + QLatin1Char('.'));
    }
}

// Tells the room twice: by an attribute on the owner's participant, and by a message. A failed
// attribute is only logged and the message still goes out; a failed message reaches the caller,
// where it makes join() fail.
QCoro::Task<void> CallMonitor::announceTakeover(SessionPtr session) {
    const std::shared_ptr<platform::MediaRoom> client = session->client;
    if (!client)
        co_return;
    const QString owner = _host.ownerName();
    if (client->localParticipant()) {
        try {
            QMap<QString, QString> attributes;
            attributes.insert(kTakeoverAttribute, owner);
            auto setting = client->setAttributes(std::move(attributes));
            co_await std::move(setting);
        } catch (...) {
            qCInfo(lcCallMonitor) << "Setting the take-over attribute failed:"
                                  << platform::failureMessage(std::current_exception());
        }
    }
    const QByteArray payload = jsonBytes(Json{{"takeover", true}, {"by", platform::toStdString(owner)}});
    auto sending = client->sendData(payload, kTopic, true);
    co_await std::move(sending);
}

// Starts a single shot that starts the next one after its tick, so ticks do not overlap and the
// chain ends by itself once the session is replaced or its client is gone.
void CallMonitor::startLevelTimer(const SessionPtr& session) {
    std::weak_ptr<Session> weak = session;
    session->timer = _timers->start(kLevelEvery, [this, weak] {
        SessionPtr s = weak.lock();
        if (!s)
            return;
        s->timer.reset();
        if (!isCurrent(s) || !s->client)
            return;
        try {
            tick(s);
        } catch (...) {
            qCWarning(lcCallMonitor) << "A level update failed:"
                                     << platform::failureMessage(std::current_exception());
        }
        // Checked anew, because tick() calls the host and the listeners, and either may have ended
        // the session.
        if (isCurrent(s) && s->client && !s->timer)
            startLevelTimer(s);
    });
}

void CallMonitor::tick(const SessionPtr& session) {
    const platform::MediaRoom& client = *session->client;
    const bool onCall = session->mode == MonitorMode::takenOver;
    const QList<platform::MediaParticipant> remote = client.remoteParticipants();
    const std::optional<platform::LocalParticipantState> local = client.localParticipant();
    // The owner's own sound counts only on a call taken over, unmuted, and once a local
    // participant exists; the reads of `local` below depend on this.
    const bool ownerHeard = onCall && !session->muted && local.has_value();

    double level = 0;
    bool callerSpeaking = false;
    bool agentSpeaking = false;
    for (const platform::MediaParticipant& participant : remote) {
        level = std::max(level, participant.audioLevel);
        if (!participant.speaking)
            continue;
        // Everyone but the agent counts as the caller, so a caller who did not come by SIP is
        // shown too.
        if (participant.kind == platform::ParticipantKind::agent)
            agentSpeaking = true;
        else
            callerSpeaking = true;
    }
    if (ownerHeard)
        level = std::max(level, local->audioLevel);
    const bool ownerSpeaking = ownerHeard && local->speaking;

    QString speaker;
    // Of several speaking at once, the caller goes before the owner, and the owner before the
    // agent.
    if (callerSpeaking)
        speaker = QStringLiteral("caller");
    else if (ownerSpeaking)
        speaker = QStringLiteral("owner");
    else if (agentSpeaking)
        speaker = QStringLiteral("agent");

    // The host hears of every tick on a call taken over, changed or not; the filter below spares
    // only the listeners.
    if (onCall)
        _host.liveOnCall(session->room, callerSpeaking, ownerSpeaking);
    if (!isCurrent(session))
        return;
    // Compared with the last level shown, not the last measured: from 0.40, a step to 0.42 is
    // dropped and one to 0.44 is shown, and a slow rise shows once it adds up to more than 0.03. A
    // change of speaker always shows.
    if (std::abs(level - session->level) <= kLevelStep && speaker == session->speaker)
        return;
    session->level = level;
    session->speaker = speaker;
    notifyListeners();
}

// Accepts only a text "notice" in a JSON object that an agent sent on our topic; all else, blank
// texts included, is ignored silently.
void CallMonitor::onData(const SessionPtr& session, const QByteArray& payload, const QString& topic,
                         bool fromAgent) {
    if (topic != kTopic || !fromAgent)
        return;
    const std::optional<Json> message = platform::parseJson(payload);
    if (!message || !message->is_object())
        return;
    const auto found = message->find("notice");
    if (found == message->end() || !found->is_string())
        return;
    const QString text = platform::toQString(found->get<std::string>());
    if (text.trimmed().isEmpty())
        return;
    const QString notice = text.size() > kNoticeLength ? text.left(kNoticeLength) : text.trimmed();
    if (!isCurrent(session))
        return;
    session->notice = notice;
    notifyListeners();
}

// Ends a call taken over once its caller is gone. A SIP participant leaving settles it at once.
// Otherwise the call goes on while anyone but an agent remains: if a browser caller leaves and
// only the AI is left, the call ends.
void CallMonitor::onParticipantLeft(const SessionPtr& session, bool leftIsSip) {
    if (session->mode != MonitorMode::takenOver || !session->client || !session->client->isConnected())
        return;
    const QList<platform::MediaParticipant> remaining = session->client->remoteParticipants();
    const bool someoneElse =
        std::any_of(remaining.begin(), remaining.end(), [](const platform::MediaParticipant& p) {
            return p.kind != platform::ParticipantKind::agent;
        });
    if (!leftIsSip && someoneElse)
        return;
    if (!isCurrent(session))
        return;
    _session.reset();
    notifyListeners();
    _host.liveCallGone(session->room);
    platform::startGuarded(this, endAndLeave(session, true), [](QString message) {
        qCInfo(lcCallMonitor) << "Leaving a call whose caller hung up failed:" << message;
    });
}

void CallMonitor::onRoomGone(const SessionPtr& session) {
    if (!isCurrent(session))
        return;
    // A call being handed back is still the owner's until liveHandedBack(), so the host must hear
    // of its end too.
    const bool onCall = session->mode == MonitorMode::takenOver || session->mode == MonitorMode::handingBack;
    _session.reset();
    notifyListeners();
    if (onCall)
        _host.liveCallGone(session->room);
    leaveDetached(session);
}

QCoro::Task<void> CallMonitor::endAndLeave(SessionPtr session, bool endCall) {
    // Off the session before the wait, so that nothing of it runs on, whatever happens to the monitor.
    Leaving parts = takeApart(*session);
    if (endCall) {
        // Fetched before the wait: after it the monitor is not used again, so this may finish
        // without it.
        CallRoomsApi& rooms = _host.callRooms();
        try {
            auto ending = rooms.endCall(session->room);
            co_await std::move(ending);
        } catch (...) {
            qCInfo(lcCallMonitor) << "Ending the call failed:"
                                  << platform::failureMessage(std::current_exception());
        }
    }
    auto leaving = finishLeaving(std::move(parts));
    co_await std::move(leaving);
}

// Leaves session.client null, which waiting steps read as the end of the session, and gives empty
// parts when called again.
CallMonitor::Leaving CallMonitor::takeApart(Session& session) {
    if (session.timer)
        _timers->cancel(*std::exchange(session.timer, std::nullopt));
    if (session.announceTimer)
        _timers->cancel(*std::exchange(session.announceTimer, std::nullopt));
    Leaving parts;
    parts.listener = std::move(session.listener);
    parts.client = std::move(session.client);
    return parts;
}

QCoro::Task<void> CallMonitor::leave(SessionPtr session) {
    auto leaving = finishLeaving(takeApart(*session));
    co_await std::move(leaving);
}

// For dispose() and callbacks, which cannot wait. The timers are cancelled before this returns;
// only the closing of the room runs on.
void CallMonitor::leaveDetached(SessionPtr session) {
    platform::startGuarded(nullptr, finishLeaving(takeApart(*session)), [](QString message) {
        qCInfo(lcCallMonitor) << "Leaving a room failed:" << message;
    });
}

// Also cancels a join still connecting, which notices after its current wait. A call taken over is
// left alone: that takes stop() or handBack().
QCoro::Task<void> CallMonitor::stopListening(QString room) {
    SessionPtr session = sessionFor(room);
    if (!session || session->mode == MonitorMode::takenOver)
        co_return;
    _session.reset();
    notifyListeners();
    auto leaving = leave(std::move(session));
    co_await std::move(leaving);
}

// Ends the call itself, whatever the mode, where stopListening() only leaves the room. Views and
// host change before the ending is waited for.
QCoro::Task<void> CallMonitor::stop(QString room) {
    SessionPtr session = sessionFor(room);
    if (!session)
        co_return;
    _session.reset();
    notifyListeners();
    _host.liveCallGone(room);
    auto ending = endAndLeave(std::move(session), true);
    co_await std::move(ending);
}

QCoro::Task<void> CallMonitor::toggleMute(QString room) {
    SessionPtr session = sessionFor(room);
    if (!session || session->mode != MonitorMode::takenOver)
        co_return;
    // Changed before the microphone is switched, so views follow at once and tick() stops or
    // resumes counting the owner's sound.
    session->muted = !session->muted;
    notifyListeners();
    const std::shared_ptr<platform::MediaRoom> client = session->client;
    if (!client)
        co_return;
    auto switching = client->setMicrophoneEnabled(!session->muted);
    co_await std::move(switching);
}

// The owner stays in the room until a new agent has joined, so the caller is not left alone. On
// failure the owner keeps the call: mode and attribute are put back and a toast says why.
QCoro::Task<void> CallMonitor::handBack(QString room) {
    SessionPtr session = sessionFor(room);
    if (!session || session->mode != MonitorMode::takenOver)
        co_return;
    // This mode keeps out a second handBack(), a mute and any new join during the waits below.
    session->mode = MonitorMode::handingBack;
    notifyListeners();
    const std::shared_ptr<platform::MediaRoom> client = session->client;
    const QString owner = _host.ownerName();
    const QPointer<CallMonitor> self(this);

    std::exception_ptr failure;
    try {
        if (client) {
            try {
                QMap<QString, QString> attributes;
                attributes.insert(kTakeoverAttribute, QString());
                auto clearing = client->setAttributes(std::move(attributes));
                co_await std::move(clearing);
            } catch (...) {
                qCInfo(lcCallMonitor) << "Clearing the take-over attribute failed:"
                                      << platform::failureMessage(std::current_exception());
            }
        }
        if (!self || !isCurrent(session))
            co_return;
        // Agents already present are set aside by identity, as one of them may still be leaving.
        // With "a1" noted here, seeing "a1" keeps the loop waiting and "a2" ends it.
        QSet<QString> earlier;
        if (client) {
            for (const platform::MediaParticipant& participant : client->remoteParticipants()) {
                if (participant.kind == platform::ParticipantKind::agent)
                    earlier.insert(participant.identity);
            }
        }
        const QString metadata =
            platform::dumpJsonQ(Json{{"handback", true}, {"by", platform::toStdString(owner)}});
        auto asking = _host.callRooms().sendAgent(room, metadata);
        co_await std::move(asking);
        if (!self || !isCurrent(session))
            co_return;
        bool joined = false;
        for (int check = 0; check < kHandBackChecks && !joined; ++check) {
            // dispose() resumes this pause early while `self` is still set; the isCurrent() check
            // then ends the wait.
            co_await pause(kHandBackEvery);
            if (!self || !isCurrent(session) || !session->client)
                co_return;
            for (const platform::MediaParticipant& participant : session->client->remoteParticipants()) {
                if (participant.kind == platform::ParticipantKind::agent &&
                    !earlier.contains(participant.identity))
                    joined = true;
            }
        }
        if (!joined)
            throw CallMonitorError(QStringLiteral("the AI didn’t join"));
    } catch (...) {
        failure = std::current_exception();
    }

    if (!failure) {
        _host.liveHandedBack(room);
        _session.reset();
        notifyListeners();
        try {
            auto leaving = leave(session);
            co_await std::move(leaving);
        } catch (...) {
            qCInfo(lcCallMonitor) << "Leaving a handed-back call failed:"
                                  << platform::failureMessage(std::current_exception());
        }
        co_return;
    }

    // A hand-back whose session was replaced or cleared meanwhile has nothing left to restore or report.
    if (!self || !isCurrent(session))
        co_return;
    session->mode = MonitorMode::takenOver;
    if (session->client) {
        const std::shared_ptr<platform::MediaRoom> still = session->client;
        try {
            QMap<QString, QString> attributes;
            attributes.insert(kTakeoverAttribute, owner);
            auto restoring = still->setAttributes(std::move(attributes));
            co_await std::move(restoring);
        } catch (...) {
            qCInfo(lcCallMonitor) << "Restoring the take-over attribute failed:"
                                  << platform::failureMessage(std::current_exception());
        }
        if (!self)
            co_return;
    }
    notifyListeners();
    _host.toast(QStringLiteral("Couldn’t hand the call back to the AI (") + callFailureText(failure) +
                QStringLiteral("). You’re still on the call."));
}

// Puts the owner in the place of a voice test's caller, or with `back` returns the part. The test
// caller switches on request; the host is then told who speaks as the caller, none after going
// back. A failed request ends in a toast.
QCoro::Task<void> CallMonitor::speakAsCaller(QString room, bool back) {
    if (_switching.contains(room))
        co_return;
    if (!back && modeFor(room) == MonitorMode::takenOver) {
        _host.toast(QStringLiteral("You’re already on this call in place of the AI: hand it back first."));
        co_return;
    }
    _switching.insert(room);
    notifyListeners();
    const QPointer<CallMonitor> self(this);
    std::optional<QString> failure;
    try {
        if (!back && modeFor(room) == MonitorMode::listening) {
            auto stopping = stopListening(room);
            co_await std::move(stopping);
            if (!self)
                co_return;
        }
        const QString owner = _host.ownerName();
        const QString path = back ? QStringLiteral("handback") : QStringLiteral("takeover");
        auto asking = askVoiceTestCaller(path, room, owner, _testCallerTimeout);
        co_await std::move(asking);
        if (!self)
            co_return;
        if (back)
            _host.liveCallerAs(room, std::nullopt);
        else
            _host.liveCallerAs(room, owner);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        _host.toast((back ? QStringLiteral("Couldn’t hand back to the test caller: ")
                          : QStringLiteral("Couldn’t speak as the caller: ")) +
                    *failure);
    }
    // Reached after success and failure alike, so the room does not stay marked; the returns since
    // the insert happen only when the monitor is gone.
    _switching.remove(room);
    if (!isDisposed())
        notifyListeners();
}

} // namespace harlune::ui

#include "moc_call_monitor.cpp"
