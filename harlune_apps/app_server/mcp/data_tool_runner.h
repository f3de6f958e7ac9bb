#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

class AppServer;
struct AppSpec;
struct TableSpec;

// Who a table tool call is made for and how a new record is recorded.
struct DataToolCall {
    // The signed-in customer the call is made for: an add becomes theirs, and the caller tools reach only
    // their own records.
    std::optional<qint64> customer{};
    // Passed to the save: an order held until it is paid by card.
    bool hold = false;
    // The channel a new record comes from.
    QString via = QStringLiteral("phone");
};

// Runs one table tool of the plain or manager set against the app's records and answers the text the
// model reads. A refusal is an AppDataError with a sentence for the model; an argument of the wrong JSON
// type is a ToolArgumentError. The hidden arguments ("_heard", "_key", "_room", "_caller") are read and
// never stored.
QCoro::Task<QString> runDataTool(AppServer& server, QString name, Json arguments, bool manager,
                                 DataToolCall call = {});

// Refuses (AppDataError) allergens written as words into the site's menu table: they are saved with the
// dietary tool named `tool`, so nothing is changed.
void allergensGuard(const AppSpec& spec, const TableSpec& table, const Json& arguments, const QString& tool);

} // namespace harlune
