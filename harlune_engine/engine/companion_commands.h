#pragma once

#include "harlune_core/services/llm/tool_event.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace harlune {

class AiSources;
class Db;
class Speech;

// What the companion commands use of the engine besides its services: the switches and choices the
// engine keeps, the assistant turn, and the event sockets of the paired devices.
struct CompanionHooks {
    using RunTurn = std::function<QCoro::Task<QString>(std::vector<ChatMessage> messages,
                                                       ToolLoop::Approve approve, QSet<QString> scopes,
                                                       std::function<void(const ToolEvent&)> onEvent)>;
    // Sends a question over a device's event socket and waits for its answer; none when the device has no
    // open socket.
    using AskDevice = std::function<QCoro::Task<std::optional<Json>>(qint64 deviceId, Json question)>;

    // This computer's name as the devices show it.
    std::function<QString()> hostName;
    std::function<bool()> answering;
    // Stores the switch and logs it.
    std::function<QCoro::Task<void>(bool on)> setAnswering;
    // The hearing model and the voice in use.
    std::function<QString()> sttModel;
    std::function<QString()> ttsVoice;
    RunTurn runTurn;
    AskDevice askDevice;
};

// Where a talk turn keeps the recording it was sent while it is transcribed.
struct CompanionOptions {
    // Empty: the system's temporary folder.
    QString tempFolder;
};

// The commands a paired companion device calls on this computer: the status, the calls, the answering
// switch, a written chat with the assistant and a spoken (or typed) talk with the answering agent. Their
// failures carry a sentence for the person on the device; the host server answers it with status 500.
// The commands keep nothing between requests: the device sends its conversation with every turn.
class CompanionCommands {
public:
    using Command = std::function<QCoro::Task<Json>(qint64 deviceId, Json body)>;
    // The host server's command map: command name -> handler.
    using CommandMap = std::map<QString, Command>;

    // How many calls "calls" lists, newest first: the body's "limit" when it is a whole number of at least
    // 1, at most maxCallsLimit; defaultCallsLimit without one.
    static constexpr int defaultCallsLimit = 50;
    static constexpr int maxCallsLimit = 200;
    static int callsLimit(const Json& body);

    static inline const QString noAi = QStringLiteral("The AI isn’t set up on the computer yet.");
    static inline const QString noHearingModel = QStringLiteral("The computer has no hearing model yet.");
    // What the device receives for a tool it is asked to allow; "id" is added by the host server.
    static Json approvalRequest(const ToolBinding& binding, const Json& arguments);

    CompanionCommands(Db& db, AiSources& ai, Speech& speech, CompanionHooks hooks,
                      CompanionOptions options = {});
    CompanionCommands(const CompanionCommands&) = delete;
    CompanionCommands& operator=(const CompanionCommands&) = delete;

    // "status", "calls", "answering", "chat" and "talk". The handlers use this object, which must outlive
    // the host server that runs them.
    CommandMap commands();

    QCoro::Task<Json> companionStatus(qint64 deviceId, Json body);
    QCoro::Task<Json> companionCalls(qint64 deviceId, Json body);
    QCoro::Task<Json> companionAnswering(qint64 deviceId, Json body);
    QCoro::Task<Json> companionChat(qint64 deviceId, Json body);
    QCoro::Task<Json> companionTalk(qint64 deviceId, Json body);
    // Asks the person on the device whether the tool may run: only an answer whose "ok" is exactly true
    // allows it; a device without an open socket, and one that does not answer in time, refuse.
    QCoro::Task<bool> askDevice(qint64 deviceId, ToolBindingPtr binding, Json arguments);

private:
    ToolLoop::Approve approvalFor(qint64 deviceId);
    void requireAi() const;
    std::optional<Json> incomingAgent();
    // The text heard in a base64 WAV recording.
    QCoro::Task<QString> hear(Json audio);
    // The base64 of the reply spoken in the voice in use; null when nothing could speak it.
    QCoro::Task<Json> spoken(QString reply);

    Db& _db;
    AiSources& _ai;
    Speech& _speech;
    CompanionHooks _hooks;
    CompanionOptions _options;
};

} // namespace harlune
