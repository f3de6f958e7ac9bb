#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>

namespace platform::http {
class HttpClient;
}

namespace harlune::voice {

// The engine's answer to "/api/voice-config" for one room.
struct VoiceConfig {
    bool record = false;
    QString greeting;
    QString name;
    // The engine's language setting ("auto" lets the caller's speech decide).
    QString language = QStringLiteral("auto");
    // Language -> voice name.
    QMap<QString, QString> voices;
    std::optional<QString> agentVoice;
    // The ring plan when staff are rung first.
    std::optional<Json> answer;

    static VoiceConfig fromJson(const Json& answer);
};

// The concurrent-call slot the engine gave or refused.
struct CallSlot {
    bool ok = false;
    int busy = 0;
    int max = 0;
};

// The engine's local voice API as the agent calls it: one bearer token, loopback, JSON. Calls that only
// report (state, text) never throw; the others throw platform::UserError subclasses with the failure.
class EngineApi {
public:
    EngineApi(platform::http::HttpClient& http, QString appUrl, QString key);

    QCoro::Task<VoiceConfig> voiceConfig(QString room, QString mode, QString language);
    QCoro::Task<CallSlot> callSlot(QString room);
    // Waits for staff to answer the ring (the engine holds it up to 135 s); the outcome, at least "go".
    QCoro::Task<Json> callAnswer(QString room, QString language);
    // Puts the caller through to the person chosen in the last turn: {"ok", "say", "via"} or {"ok": false}.
    QCoro::Task<Json> connect(QString room);
    QCoro::Task<void> callState(QString room, QString agent, QString caller, QString number);
    QCoro::Task<void> callText(QString room, QString who, QString text, bool final);
    // The call's end report; the engine stores it after answering.
    QCoro::Task<void> callEnded(Json report);

private:
    QCoro::Task<Json> call(QString path, QString query, std::optional<Json> body,
                           std::chrono::milliseconds timeout);
    QCoro::Task<void> report(QString path, Json body);

    platform::http::HttpClient& _http;
    QString _appUrl;
    QString _key;
};

} // namespace harlune::voice
