/*
 * Polls the media server's room list and runs one CallSession for each call room it finds, up to
 * the configured number of lines. run() is the main loop: it lists the rooms, hands the occupied
 * ones to takeNewRooms(), which starts answer() for each new one, then sleeps in pause().
 * _sessions holds the live calls and _done the finished ones whose room is still listed, so that a
 * room is not answered twice. A shared wakeup cuts the sleep short when a call ends or stop() is
 * called.
 */
#include "harlune_voice_agent/agent/voice_agent.h"

#include "harlune_core/services/voice_engine/media_token.h"
#include "harlune_voice_agent/agent/agent_log.h"
#include "harlune_voice_agent/agent/room_list.h"
#include "harlune_voice_agent/calls/call_session.h"
#include "harlune_voice_agent/calls/room_call.h"
#include "harlune_voice_agent/engine/engine_api.h"
#include "harlune_voice_agent/hearing/hearing_client.h"
#include "harlune_voice_agent/speech/piper_speaker.h"
#include "harlune_voice_agent/speech/voice_shelf.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"
#include "platform/http/http_client.h"
#include "platform/media/media_room.h"
#include "platform/process/find_tool.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace harlune::voice {

namespace {

// The voice engine gives the agent 30 s to register; past this the failure is worth a line.
constexpr std::chrono::seconds kUnreachableNotice{20};
// How long ending calls may take when the agent stops.
constexpr std::chrono::seconds kStopGrace{4};

} // namespace

// The engine client is built on *_http and _config, so both must stay declared before it in the
// class. _speaker is left null here, because run() may first have to search for the speech
// program.
VoiceAgent::VoiceAgent(AgentConfig config, std::shared_ptr<platform::MediaClient> media, AgentLog& log,
                       QObject* parent)
    : QObject(parent)
    , _config(std::move(config))
    , _media(std::move(media))
    , _log(log)
    , _http(std::make_unique<platform::http::HttpClient>())
    , _engine(std::make_unique<EngineApi>(*_http, _config.appUrl, _config.llmKey))
    , _hearing(std::make_unique<HearingClient>(_config.hearingUrls, _config.accurateHearingUrl))
    , _voices(std::make_unique<VoiceShelf>(_config.voicesDir))
    , _wake(std::make_unique<platform::Wakeup>()) {}

// Defined here because the header only forward-declares the types its unique_ptr members hold.
VoiceAgent::~VoiceAgent() = default;

// The timer, stop() and the end of a call all trigger the same wakeup, so this may return before
// `wait` has passed. Callers have to test their own condition again afterwards.
QCoro::Task<void> VoiceAgent::pause(std::chrono::milliseconds wait) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, _wake.get(), &platform::Wakeup::wake);
    timer.start(wait);
    co_await _wake->wait();
}

// Gives 0 after a stop, 4 when the media server refuses the key, and 1 when the agent object is
// destroyed during the speech search or a listing.
QCoro::Task<int> VoiceAgent::run() {
    // The agent can be destroyed while this coroutine is suspended, so `self` is tested after a
    // wait before members are used again.
    QPointer<VoiceAgent> self(this);
    if (!_config.piperProgram) {
        auto finding = PiperSpeaker::find(platform::defaultToolSearch());
        _config.piperProgram = co_await std::move(finding);
        if (!self)
            co_return 1;
        if (!_config.piperProgram)
            _log.error(QString(), QStringLiteral("speech"),
                       QStringLiteral("Piper is not installed: the assistant cannot speak."));
    }
    // Made even when no program was found, under the plain name "piper": calls are still taken,
    // and answer() can dereference _speaker.
    _speaker = std::make_unique<PiperSpeaker>(_config.piperProgram.value_or(QStringLiteral("piper")));
    const QString server = _config.mediaServerHttpUrl();
    bool registered = false;
    bool noticed = false;
    const auto began = std::chrono::steady_clock::now();
    while (self && !_stopping) {
        // A new token is signed for every poll, so its 600 s lifetime does not limit how long the
        // agent can run.
        TokenGrants grants;
        grants.roomList = true;
        grants.agent = true;
        grants.ttl = std::chrono::seconds(600);
        const QString token = mediaToken(_config.apiKey, _config.apiSecret, QStringLiteral("harlune-agent"),
                                         grants, QDateTime::currentSecsSinceEpoch());
        QList<ListedRoom> rooms;
        std::optional<RoomListError> failure;
        try {
            auto listing = listRooms(*_http, server, token);
            rooms = co_await std::move(listing);
        } catch (const RoomListError& error) {
            failure = error;
        }
        if (!self)
            co_return 1;
        // The key comes from the configuration and stays the same for the whole run, so polling
        // again could not succeed.
        if (failure && failure->refused()) {
            _log.error(QString(), QStringLiteral("media server"), failure->message());
            co_return 4;
        }
        if (failure) {
            // Time counts from the start of run(), not from the first failure. An outage at second
            // 5 stays quiet until second 20 has passed, while one that begins after an hour is
            // logged at its first failed listing. `noticed` keeps it to one line per run.
            if (!noticed && std::chrono::steady_clock::now() - began > kUnreachableNotice) {
                noticed = true;
                _log.error(QString(), QStringLiteral("media server"), failure->message());
            }
        } else {
            if (!registered) {
                registered = true;
                _log.info(QStringLiteral("registered worker {\"server\": \"%1\", \"lines\": %2}")
                              .arg(QUrl(server).authority())
                              .arg(_config.lines));
            }
            QSet<QString> present;
            // An empty room counts as gone, even while the server still lists it: it is not
            // answered, and its name leaves _done.
            for (const ListedRoom& room : rooms) {
                if (room.participants > 0)
                    present.insert(room.name);
            }
            // A finished call's room may linger for a while; once it is gone its name may come back.
            _done.intersect(present);
            takeNewRooms(present);
        }
        auto waiting = pause(_config.timings.roomPoll);
        co_await std::move(waiting);
    }
    if (!self)
        co_return 0;
    // Stopping: every call hears its end and the engine gets its report.
    for (auto& [room, session] : _sessions)
        session->hangUp(QString());
    // A session leaves the map only when its run() has ended and answer() erases it, so an empty
    // map means that all calls are finished. Calls still open after 4 s are no longer waited for.
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    while (self && !_sessions.empty() && std::chrono::steady_clock::now() < deadline) {
        auto waiting = pause(std::chrono::milliseconds(50));
        co_await std::move(waiting);
    }
    co_return 0;
}

void VoiceAgent::takeNewRooms(const QSet<QString>& rooms) {
    for (const QString& room : rooms) {
        // answer() runs up to its first wait as soon as it is called and has stored its session by
        // then, so the size is current for each room. With 2 lines, one live call and three new
        // rooms, one room is taken and the others wait for a later poll.
        if (int(_sessions.size()) >= _config.lines)
            return;
        if (_sessions.count(room) || _done.contains(room) || !RoomCall::of(room))
            continue;
        platform::startGuarded(this, answer(room), [this](QString error) {
            _log.error(QString(), QStringLiteral("call"), error);
        });
    }
}

// Owns one call from start to end: stores the session, runs it, then moves the room from _sessions
// to _done.
QCoro::Task<void> VoiceAgent::answer(QString room) {
    QPointer<VoiceAgent> self(this);
    AgentServices services{_config, *_http, *_engine, *_hearing, *_speaker, *_voices, *_media, _log};
    // The dereference relies on takeNewRooms() having skipped every room that RoomCall::of() does
    // not recognise.
    auto session = std::make_unique<CallSession>(services, *RoomCall::of(room), _callsStarted++, this);
    CallSession* call = session.get();
    _sessions.emplace(room, std::move(session));
    try {
        auto running = call->run();
        co_await std::move(running);
    } catch (...) {
        // The exception stops here, so a failed call is cleaned up below just like a finished one
        // and its line becomes free.
        if (self)
            _log.error(AgentLog::callId(room), QStringLiteral("call"),
                       platform::failureMessage(std::current_exception()));
    }
    if (!self)
        co_return;
    // Without this mark the next poll would answer the same room again while it is still listed
    // with participants.
    _done.insert(room);
    _sessions.erase(room);
    // Lets run() look for a waiting room at once, or notice during a stop that the last call is
    // gone.
    _wake->wake();
}

// Only asks for the end: the flag is set before the wakeup so that run() sees it when it resumes,
// hangs up the calls and returns.
void VoiceAgent::stop() {
    _stopping = true;
    _wake->wake();
}

} // namespace harlune::voice

#include "moc_voice_agent.cpp"
