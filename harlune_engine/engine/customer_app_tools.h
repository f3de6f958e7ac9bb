#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/engine/caller_tool_services.h"
#include "harlune_model/apps/built_app.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

class McpSecretBox;
class McpServer;

// The business apps' customer endpoints as a caller's tools, the names of what the apps sell or book, and
// the look-ups of a caller's own records started as the call begins.
class CustomerAppTools {
public:
    // Look-ups started this recently for a number are reused by its next call.
    static constexpr qint64 reuseMs = 120'000;
    // Records read per table for the item names, and the longest name kept.
    static constexpr int itemRows = 40;
    static constexpr int itemLength = 40;

    explicit CustomerAppTools(CallerToolServices services);

    // The secret of a business app's customer endpoint (naming its "app", with the role "customers"); none
    // for any other server, or when the secret cannot be read.
    static std::optional<Json> customerSecret(const McpServer& server, const McpSecretBox& box);

    // The tools of the enabled customer servers in these scopes that this caller may use, in server and
    // tool order, named "<server>__<tool>" (at most 64 characters). Built anew on every call.
    QCoro::Task<ToolBindings> customerAppTools(QSet<QString> scopes, std::optional<QString> number);
    // The app an agent works for: the part of its role after the first " · " names it; none without one.
    QCoro::Task<std::optional<BuiltApp>> appDataForAgent(std::optional<DbRow> agent);
    // The names of the things an app sells or books: the first text field of each public list table, 1 to 40
    // characters, of at most 40 records per table, in order and without repeats.
    QCoro::Task<QStringList> itemWords(BuiltApp app);
    // Starts the caller's own-record look-ups ("find_my_" tools with their phone number) in the background,
    // unless some started for the number less than two minutes ago. Returns at once.
    void prefetchCallerRecords(QSet<QString> scopes, QString number);

private:
    QCoro::Task<void> lookUp(QSet<QString> scopes, QString number, qint64 at);

    CallerToolServices _services;
};

} // namespace harlune
