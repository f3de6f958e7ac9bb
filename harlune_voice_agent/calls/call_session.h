#pragma once

#include "harlune_voice_agent/calls/agent_services.h"
#include "harlune_voice_agent/calls/room_call.h"
#include "harlune_voice_agent/engine/engine_api.h"
#include "platform/async/wakeup.h"
#include "platform/json/json.h"
#include "platform/media/media_room.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class CancelSource;
}

namespace harlune::voice {

class CallRecording;
class CallerEar;
class ReplyStream;
class ReplyVoice;
struct ReplyPiece;

// One call in one media room, from taking the engine's call slot to reporting the call's end: the
// greeting, then turn after turn of hearing the caller, asking the engine for the reply and speaking it,
// with the caller able to talk over the reply, and the reply's markers acted on.
class CallSession : public QObject {
    Q_OBJECT
public:
    static inline const QString kApology = QStringLiteral("Sorry, I had a problem answering that.");

    CallSession(AgentServices services, RoomCall call, int callIndex, QObject* parent = nullptr);
    ~CallSession() override;

    // The whole call; completes once it ended and was reported (or was turned away).
    QCoro::Task<void> run();
    // Ends the call from outside (the agent is stopping).
    void hangUp(QString outcome);

    const QString& room() const { return _call.room; }
    // The engine refused a call slot: all lines are busy.
    bool turnedAway() const { return _turnedAway; }

private:
    // One caller turn, from the end of their speech to the end of the reply.
    struct Turn {
        int number = 0;
        platform::AudioFrame clip;
        std::chrono::steady_clock::time_point endedAt{};
        std::chrono::steady_clock::time_point sentAt{};
        std::optional<std::chrono::steady_clock::time_point> firstTextAt{};
        std::optional<std::chrono::steady_clock::time_point> firstAudioAt{};
        std::chrono::milliseconds heardTook{0};
        std::chrono::milliseconds renderTook{0};
        qsizetype heardChars = 0;
        qsizetype replyChars = 0;
        bool cancelled = false;
        bool failed = false;
        bool hangup = false;
        // The reply held something to say or do.
        bool answered = false;
        std::optional<QString> connect{};
        QPointer<platform::CancelSource> cancel{};
        ReplyStream* stream = nullptr;
    };

    QCoro::Task<bool> admit();
    QCoro::Task<bool> join();
    QCoro::Task<void> greet();
    QCoro::Task<void> finish();
    void listenToRoom();
    void onUtterance(platform::AudioFrame clip, std::chrono::steady_clock::time_point ended);
    void onBargeIn();
    void endCall(QString outcome);

    QCoro::Task<void> runTurn(std::shared_ptr<Turn> turn);
    QCoro::Task<bool> streamReply(std::shared_ptr<Turn> turn);
    void act(Turn& turn, const ReplyPiece& piece);
    void cancelTurn(Turn& turn);
    void takeOver(const std::shared_ptr<Turn>& turn);
    void failTurn(const std::shared_ptr<Turn>& turn, const QString& stage, const QString& what);
    QCoro::Task<void> putThrough();
    QCoro::Task<void> endAfterSpeech(QString outcome);
    void armWatchdog(const std::shared_ptr<Turn>& turn);
    void reportTiming(const Turn& turn);

    void speak(const QString& text);
    void remember(const char* role, const QString& text);
    void setStates(const QString& agent, const QString& caller);
    // Room requests run alongside the call; the room is left only once they are done.
    void inRoom(QCoro::Task<void> task);
    QCoro::Task<void> roomTask(QCoro::Task<void> task);
    void chooseVoice(const QString& wanted);
    QString replyModel() const;
    Json messages() const;

    AgentServices _s;
    RoomCall _call;
    int _callIndex = 0;
    QString _callId;
    QString _identity;
    QString _language = QStringLiteral("en");
    VoiceConfig _config;
    std::unique_ptr<platform::MediaRoom> _room;
    std::unique_ptr<platform::MediaRoomListener> _listener;
    std::unique_ptr<CallerEar> _ear;
    std::unique_ptr<ReplyVoice> _voice;
    std::unique_ptr<CallRecording> _recording;
    // The turn whose reply is under way, and the newer ones still being heard.
    std::shared_ptr<Turn> _turn;
    std::vector<std::shared_ptr<Turn>> _hearing;
    QString _callerIdentity;
    Json _history = Json::array();
    Json _transcript = Json::array();
    qint64 _startedAtMs = 0;
    std::chrono::steady_clock::time_point _startedAt{};
    int _turns = 0;
    int _failedTurns = 0;
    bool _answered = false;
    bool _holdsSlot = false;
    bool _reported = false;
    int _roomTasks = 0;
    int _segments = 0;
    bool _turnedAway = false;
    bool _ending = false;
    QString _outcome;
    platform::Wakeup _endWake;
};

} // namespace harlune::voice
