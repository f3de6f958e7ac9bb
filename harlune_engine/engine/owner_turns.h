#pragma once

#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_engine/caller/caller_words.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace platform {
class Clock;
}

namespace harlune {

class Db;

// What the owner's turns do that callers' and outbound calls' do not: actions that cannot be undone wait for
// the owner's yes, and a request to phone someone becomes a drafted call task.
class OwnerTurns {
public:
    // An activity-log line.
    using Log = std::function<QCoro::Task<void>(QString what)>;

    OwnerTurns(Db& db, const platform::Clock& clock, Log log);

    // Drafts the call task of the reply's first "CALL_TASK {...}" line (the object on the same line), on the
    // owner's turns only. Never fails: a broken line drafts and logs nothing.
    QCoro::Task<void> saveTask(QString mode, QString reply);

    // The approval of a turn's tool calls: on the owner's turns the owner's confirmation gate; on callers'
    // and outbound calls' turns nothing is approved.
    static ToolLoop::Approve approvalFor(const QString& mode, const Conversation& conversation);

private:
    Db& _db;
    const platform::Clock& _clock;
    Log _log;
};

} // namespace harlune
