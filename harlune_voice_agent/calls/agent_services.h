#pragma once

namespace platform {
class MediaClient;
}
namespace platform::http {
class HttpClient;
}

namespace harlune::voice {

class AgentLog;
class EngineApi;
class HearingClient;
class PiperSpeaker;
class VoiceShelf;
struct AgentConfig;

// What every call of the agent shares; all outlive the calls.
struct AgentServices {
    const AgentConfig& config;
    platform::http::HttpClient& http;
    EngineApi& engine;
    HearingClient& hearing;
    PiperSpeaker& speaker;
    const VoiceShelf& voices;
    platform::MediaClient& media;
    AgentLog& log;
};

} // namespace harlune::voice
