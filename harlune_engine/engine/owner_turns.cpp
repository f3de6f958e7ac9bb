/*
 * Handles two things that set an owner's turn apart: a CALL_TASK line in the reply becomes a draft
 * row in call_tasks, and tool calls go through a confirmation gate. Drafting and logging fail
 * separately, so a row that was written stays even if its log line is not. In another mode no row
 * is written and each tool call is refused.
 */
#include "harlune_engine/engine/owner_turns.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/caller/ecma_pattern.h"
#include "harlune_engine/caller/owner_gate.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/engine_log.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <exception>
#include <utility>

namespace harlune {

using platform::fields::member;
using platform::fields::textForm;

OwnerTurns::OwnerTurns(Db& db, const platform::Clock& clock, Log log)
    : _db(db)
    , _clock(clock)
    , _log(std::move(log)) {}

QCoro::Task<void> OwnerTurns::saveTask(QString mode, QString reply) {
    // Not dot-all: the object must stand on the line of the word.
    static const QRegularExpression kCallTask = compileEcma(QStringLiteral(R"(CALL_TASK\s*(\{.*\}))"), {});
    // The greedy match runs from the first brace to the last one on the line, so nested objects
    // stay whole; a stray closing brace after the object makes the parse fail, and nothing is
    // drafted.
    const QRegularExpressionMatch found = kCallTask.match(wellFormed(reply));
    if (!found.hasMatch() || mode != AgentPrompts::kOwnerMode)
        co_return;
    const std::optional<Json> task = platform::parseJson(found.captured(1));
    if (!task || !task->is_object())
        co_return;
    const Json& to = member(*task, "to");
    try {
        // Without a "to" key the name is stored as NULL, not as text. The row is a draft: nothing
        // is dialled from here.
        _db.insert(
            QStringLiteral("call_tasks"),
            DbRow{{QStringLiteral("to_name"), task->contains("to") ? QVariant(textForm(to)) : QVariant()},
                  {QStringLiteral("number"), platform::fields::trimmed(textForm(member(*task, "number")))},
                  {QStringLiteral("goal"), textForm(member(*task, "goal"))},
                  {QStringLiteral("status"), QStringLiteral("draft")},
                  {QStringLiteral("created_at"), _clock.nowMs()}});
    } catch (const std::exception& error) {
        qCWarning(lcEngine) << "The call task was not drafted:" << error.what();
        co_return;
    }
    if (!_log)
        co_return;
    try {
        co_await _log(QStringLiteral("Drafted a call to ") + textForm(to) + QStringLiteral(" by voice"));
    } catch (const std::exception& error) {
        qCWarning(lcEngine) << "The drafted call was not logged:" << error.what();
    }
}

ToolLoop::Approve OwnerTurns::approvalFor(const QString& mode, const Conversation& conversation) {
    if (mode == AgentPrompts::kOwnerMode)
        return ownerConfirmGate(conversation);
    return [](ToolBindingPtr, Json) -> QCoro::Task<bool> { co_return false; };
}

} // namespace harlune
