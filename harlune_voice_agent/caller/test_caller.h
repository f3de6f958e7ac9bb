#pragma once

#include "harlune_voice_agent/caller/caller_config.h"
#include "harlune_voice_agent/caller/caller_persona.h"
#include "harlune_voice_agent/hearing/hearing_client.h"
#include "platform/async/wakeup.h"
#include "platform/json/json.h"
#include "platform/media/media_room.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

namespace harlune::voice {

class CallerControl;

// One voice test call: rings the test line's room as a pretend customer, waits for the assistant to
// answer, says the persona's lines one after the other (spoken by espeak-ng), hears each reply through the
// hearing server and writes the call's result, graded, in the form of the test bench's results.
class TestCaller : public QObject {
public:
    TestCaller(CallerConfig config, CallerPersona persona, std::shared_ptr<platform::MediaClient> media);
    ~TestCaller() override;

    // 0 after a call that was answered (whether or not it passed), 1 when it could not be made: the room
    // or the control port could not be had, nobody answered, or the result could not be written. Every
    // step is logged on standard output, every failure on standard error. The result goes to the out file
    // and is also added as a line to "voice-calls.jsonl" beside it, where the Tests tab lists it.
    QCoro::Task<int> run();
    // Ends the call early (SIGTERM): the result says so.
    void stop();

    // The result record: {"id" (the out file's name without its ending), "app" ("voice"), "intent" (the
    // persona's goal, else its name), "setup", "style" (the persona's name), "pass", "failures", "seconds",
    // "calls": [{"from", "seconds", "turns"}], "room", "persona"}, its turns "AI: ..." and "CALLER: ...".
    Json result() const;

private:
    // Waits until `done` holds, or `wait` passed; whether it holds.
    QCoro::Task<bool> waitFor(std::function<bool()> done, std::chrono::milliseconds wait);
    bool agentPresent() const;
    // The assistant's next reply, heard and written down; none when it said nothing within `wait`.
    QCoro::Task<std::optional<QString>> hearReply(std::chrono::milliseconds wait);
    // Says one line into the room in real time.
    QCoro::Task<void> say(QString line);
    QCoro::Task<bool> writeResult();
    void listen();

    CallerConfig _config;
    CallerPersona _persona;
    std::shared_ptr<platform::MediaClient> _media;
    std::unique_ptr<platform::MediaRoom> _room;
    std::unique_ptr<platform::MediaRoomListener> _listener;
    std::unique_ptr<CallerControl> _control;
    HearingClient _hearing;
    platform::Wakeup _wake;
    // Wakes the waits now and then, so that deadlines and silences are noticed.
    QTimer _tick;
    QElapsedTimer _clock;

    QString _agent;
    bool _agentLeft = false;
    bool _stopping = false;
    // The assistant's audio since the caller last began to listen, and when its last piece came.
    platform::AudioFrame _reply;
    qint64 _lastAudioMs = -1;
    QStringList _turns;
    QStringList _failures;
    qint64 _answeredMs = -1;
};

} // namespace harlune::voice
