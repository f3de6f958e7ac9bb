#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

class AppData;

// Whether the tool name is one of the caller tools ("find_my_", "cancel_my_", "change_my_", "chase_my_",
// "preorder_my_" followed by a table id), which runCallerTool carries out.
bool isCallerToolName(const QString& name);

// Carries out a caller tool during a phone call: finds the caller's own records by the number they call
// from or the order number they give, tells the assistant only what this caller may hear, changes or
// cancels a record only when the caller is verified and "_confirmed" is the JSON value true, and passes
// urgent notes to the team. Writes every step to the activity log ("Phone AI") and the record's log.
// The answer text, or AppDataError with the refusal.
// With `customer`, the call is made for that signed-in customer: only records whose "_customer" is theirs
// are found, told about, changed, cancelled or chased, and the activity log names "Website tools".
QCoro::Task<QString> runCallerTool(AppData& data, QString name, Json arguments,
                                   std::optional<qint64> customer = std::nullopt);

// The caller's candidate records of a table (manager views): theirs by number within the look-back window
// and, for the orders table, the orders carrying the said daily number. `callerNumber` is empty when the
// number is withheld.
QCoro::Task<std::vector<Json>> findCallerRows(AppData& data, QString table, QString orderNumber,
                                              QString callerNumber);

} // namespace harlune
