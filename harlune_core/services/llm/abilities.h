#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_core/services/llm/provider_loop.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace harlune {

class Db;

// The assistant's own tools for saving what a caller asks for: a message for the owner, a booking and an
// order, each one row of `requests`. A write key made from the conversation makes a second save bring the
// first row up to date instead of adding another.
class Abilities {
public:
    // Told about each new request (kind, summary); its failures never fail the save.
    using TellTeam = std::function<QCoro::Task<void>(QString kind, QString summary)>;

    static constexpr qint64 serverId = -10;

    // One binding per name that is an ability ("message", "booking", "order"), in the given order.
    static ToolBindings bindings(const QStringList& abilities);
    static QCoro::Task<ToolOutcome> perform(Db& db, QString tool, Json args, std::optional<QString> agent,
                                            std::optional<QString> writeKey, TellTeam tellTeam);
    static std::optional<DbRow> requestByWriteKey(Db& db, const QString& key);
    static QString mergeSummary(const QString& oldSummary, const QString& newSummary);
    static QString itemText(const Json& item);
};

} // namespace harlune
