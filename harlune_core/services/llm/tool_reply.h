#pragma once

#include "harlune_core/services/llm/model_target.h"
#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "harlune_model/llm/id_memory.h"
#include "platform/json/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace harlune {

// The state of one ToolLoop::run, shared by the provider loop's exec and nudge and dropped when the
// reply ends. Tool calls of one reply are awaited one at a time, so nothing here needs a lock.
class ToolReply : public std::enable_shared_from_this<ToolReply> {
public:
    ToolReply(ToolLoop& loop, ToolLoop::Approve approve, ToolLoop::Call call, ModelTarget target,
              ToolBindings tools, ToolRunOptions options, const platform::Clock& clock);

    // Runs one tool call of the model.
    QCoro::Task<ToolOutcome> exec(QString name, Json args);
    // The correction to send when the model stopped with work left undone, or none.
    std::optional<QString> nudge();

    // Puts a binding into `offered` just before update_plan (at the end when that is not offered).
    void offer(const ToolBindingPtr& binding);

    QHash<QString, ToolBindingPtr> byName;
    int budget = 7000;
    ToolBindings offered;
    ToolBindings always;
    std::vector<Json> plan;
    int planNudges = 0;
    QHash<QString, QHash<QString, QString>> lookupCache;
    IdMemory ids;
    QStringList findings;
    std::optional<QString> lastFailed;
    bool nudged = false;

    ToolLoop* loop = nullptr;
    ToolLoop::Approve approve;
    ToolLoop::Call call;
    ModelTarget target;
    ToolBindings tools;
    ToolRunOptions options;

private:
    void report(const ToolBindingPtr& binding, Json args, QString result, bool ok, bool denied) const;
    ToolOutcome calculate(const Json& args) const;
    ToolOutcome updatePlan(const Json& args);
    ToolOutcome findTools(const Json& args);
    QCoro::Task<ToolOutcome> delegate(Json args);
    QCoro::Task<QString> helper(Json task, QString briefing);
    std::optional<QString> listToolFor(const QString& label) const;
    QCoro::Task<QHash<QString, QHash<QString, QString>>> lookups(ToolBindingPtr used, QString result);

    const platform::Clock* _clock = nullptr;
};

// Entity words behind the JSON keys of a result that end in Id or Ids ("customerId" -> "customer").
QStringList idKinds(const QString& text);

} // namespace harlune
