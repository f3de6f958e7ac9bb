#pragma once

#include "harlune_voice_agent/agent/agent_config.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <memory>

namespace platform {
class MediaClient;
class Wakeup;
} // namespace platform
namespace platform::http {
class HttpClient;
}

namespace harlune::voice {

class AgentLog;
class CallSession;
class EngineApi;
class HearingClient;
class PiperSpeaker;
class VoiceShelf;

// The agent: watches the media server's rooms, answers each call room in a session of its own (up to the
// number of lines), and ends its calls cleanly when it is stopped.
class VoiceAgent : public QObject {
    Q_OBJECT
public:
    VoiceAgent(AgentConfig config, std::shared_ptr<platform::MediaClient> media, AgentLog& log,
               QObject* parent = nullptr);
    ~VoiceAgent() override;

    // Runs until stop(); the program's exit code.
    QCoro::Task<int> run();
    // Ends every call and then run().
    void stop();

    int liveCalls() const { return int(_sessions.size()); }

private:
    QCoro::Task<void> answer(QString room);
    void takeNewRooms(const QSet<QString>& rooms);
    QCoro::Task<void> pause(std::chrono::milliseconds wait);

    AgentConfig _config;
    std::shared_ptr<platform::MediaClient> _media;
    AgentLog& _log;
    std::unique_ptr<platform::http::HttpClient> _http;
    std::unique_ptr<EngineApi> _engine;
    std::unique_ptr<HearingClient> _hearing;
    std::unique_ptr<PiperSpeaker> _speaker;
    std::unique_ptr<VoiceShelf> _voices;
    std::unique_ptr<platform::Wakeup> _wake;
    std::map<QString, std::unique_ptr<CallSession>> _sessions;
    // Rooms whose call is over (or was turned away) while the room itself still exists.
    QSet<QString> _done;
    int _callsStarted = 0;
    bool _stopping = false;
};

} // namespace harlune::voice
