#pragma once

#include "harlune_model/llm/chat_message.h"
#include "harlune_model/models/hardware.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class AiSources;
class Db;
class LiveCalls;

// What the end of a call uses of the rest of the engine.
struct CallEndDeps {
    // An activity-log line by the signed-in user or "System".
    std::function<QCoro::Task<void>(QString what)> log{};
    // Drops what other engine parts kept for the call, by its room and the caller's number (empty when
    // unknown): the message-taking mark, the agent hand-over and agent choice, the turn pipeline's
    // memories, the caller's app choice (not while scenario test calls run) and app skills, and the
    // callers that pointed at this room.
    std::function<void(QString room, QString number)> forgetCall{};
    // The computer's facts, for the default number of calls at once; none while unknown.
    std::function<std::optional<Hardware>()> hardware{};
};

struct CallEndOptions {
    // How long the summary request may go without a new piece.
    std::chrono::milliseconds summaryIdle{40'000};
};

// A call whose row is stored and whose summary may still be written.
struct StoredCall {
    // The `calls` row, 0 when none was stored (a talk in which the caller said nothing).
    qint64 callId = 0;
    // The call task whose result follows the summary, when one was updated.
    std::optional<qint64> taskId;
    // The summary request, empty when the caller never spoke.
    QList<ChatMessage> summaryRequest;
};

// The end of a call as the voice agent reports it: frees the call's slot and live state, forgets what the
// engine kept for it, stores the `calls` row with its card-scrubbed transcript and outcome, settles the
// outbound call task, and has the model summarise every call in which the caller spoke. Also the number of
// calls answered at once and the contact name of a caller's number.
class CallEnd : public QObject {
    Q_OBJECT
public:
    static inline const QString kSummarySystem = QStringLiteral(
        "Summarise this phone call for the person who asked for it, in 1–3 short sentences: what was found "
        "out or agreed, especially anything the goal asked to find out. Plain text.");

    CallEnd(Db& db, LiveCalls& live, AiSources& ai, const platform::Clock& clock, CallEndDeps deps,
            CallEndOptions options = {}, QObject* parent = nullptr);

    // The default calls at once for this computer's memory.
    int defaultMaxCalls() const;
    // "calls.max", else the default.
    int maxCalls();

    // Clears the call at once and stores its row, with the outbound task's status; every later report
    // for another call can take the slot straight away. A DbError when the row could not be stored (then
    // nothing of it is). A report that is not an object counts as an empty one.
    StoredCall store(const Json& report);
    // Asks the model for the summary of a stored call and writes it into the row and the task. Never
    // fails: a failure or a pause of more than summaryIdle leaves the summary empty.
    QCoro::Task<void> summarise(StoredCall stored);
    // store() then summarise(): completes when the call and its summary are stored.
    QCoro::Task<void> callEnded(Json report);

    // The name of the contact with this number: the same digits first, else the first contact (by id) of
    // 7 digits or more whose last 7 digits end the number. None for an empty number or no match.
    std::optional<QString> contactName(const QString& number);

private:
    QCoro::Task<QString> askSummary(QList<ChatMessage> request);
    void logUnawaited(QString what);

    Db& _db;
    LiveCalls& _live;
    AiSources& _ai;
    const platform::Clock& _clock;
    CallEndDeps _deps;
    CallEndOptions _options;
};

} // namespace harlune
