#pragma once

#include "harlune_core/services/llm/abilities.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_engine/caller/caller_words.h"
#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class CallMemory;
class Db;

// What the message safety net uses of the engine.
struct MessageNetDeps {
    using Number = std::optional<QString>;
    using PieceFn = std::function<void(const QString& piece)>;

    Db* db = nullptr;
    CallMemory* memory = nullptr;
    const platform::Clock* clock = nullptr;
    std::function<bool()> aiReady;
    // One streamed completion of the current AI source; json asks for JSON output.
    std::function<QCoro::Task<void>(QList<ChatMessage> messages, bool json, PieceFn onPiece)> chatStream;
    std::function<QCoro::Task<ToolBindings>(QSet<QString> scopes, Number number)> customerAppTools;
    // The caller-tool executor for one tool, the conversation and the caller.
    std::function<ToolLoop::Call(ToolBindingPtr tool, Conversation conversation, Number number)> executor;
    // The caller's last turns ask for a message, a call back, the manager, or complain.
    std::function<bool(const Conversation& conversation)> wantsMessage;
    // The caller's words ask for a message to be taken or passed on.
    std::function<bool(const QString& callerWords)> asksForMessage;
    std::function<QCoro::Task<void>(QString what)> log;
    // The engine's listeners are told that something was saved.
    std::function<void()> changed;
    // Told about every request the abilities save; delivers nothing of its own here.
    Abilities::TellTeam tellTeam;
};

// When a reply tells the caller something is confirmed or passed on and nothing saved it, reads the call
// once more with a tool-free model request and saves the order, booking or message it finds: through the
// business app's own save tool when there is one, else as a request of the assistant's abilities. Runs in
// the background of the turn; every failure ends it quietly and the caller is told nothing.
class MessageSafetyNet : public QObject {
    Q_OBJECT
public:
    // The longest one model extraction may take.
    static constexpr std::chrono::milliseconds extractionLimit{40'000};

    explicit MessageSafetyNet(MessageNetDeps deps, QObject* parent = nullptr);

    // Completes when done; never fails.
    QCoro::Task<void> messageSafetyNet(QStringList abilities, Conversation conversation, QString agentName,
                                       std::optional<QString> number);
    // Starts a run without waiting for it.
    void start(QStringList abilities, Conversation conversation, QString agentName,
               std::optional<QString> number);

    // The extraction time-outs run on the deps' clock.
    platform::ClockTimers& timers() { return _timers; }

private:
    QCoro::Task<bool> appPath(QString kind, Conversation conversation, std::optional<QString> number);
    QCoro::Task<void> abilitiesPath(QString kind, Conversation conversation, QString agentName,
                                    std::optional<QString> number);
    // The model's answer to the two messages, cut off after the time limit.
    QCoro::Task<QString> extract(QList<ChatMessage> messages, bool json);
    QString today() const;

    MessageNetDeps _deps;
    platform::ClockTimers _timers;
};

} // namespace harlune
