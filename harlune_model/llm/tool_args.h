#pragma once

#include "platform/async/clock.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace harlune {

// Repairs a language model's tool-call arguments against the tool's JSON input schema, and refuses the
// call with plain sentences for the model when they cannot be repaired. Stateless; nothing is thrown for
// bad arguments: every problem becomes a sentence of the returned refusal.
class ToolArgs {
public:
    // (argument name, value) -> true when the id value must be refused.
    using SuspectId = std::function<bool(const QString& name, const QString& value)>;
    // label -> name of a tool that lists such things, or none.
    using LookupFor = std::function<std::optional<QString>(const QString& label)>;
    // A value, or the sentence saying why it cannot be used.
    using Outcome = std::pair<Json, std::optional<QString>>;

    // customer_id -> "customer", menuItemId -> "menu item", deliveryAddress -> "delivery address".
    static QString label(const QString& name);
    static QSet<QString> typesOf(const Json& property);
    // The allowed values (a JSON list), or none.
    static std::optional<Json> enumValues(const Json& property);
    // "tomorrow", "last month", "3 weeks ago" or an ISO 8601 date, relative to now's calendar date.
    static std::optional<QDateTime> relativeDate(const QString& text, const QDateTime& now);
    [[nodiscard]] static Outcome coerce(const QString& name, const Json& value, const Json& property,
                                        const QDateTime& now);
    // (cleaned arguments in the model's order, refusal text or none).
    [[nodiscard]] static Outcome check(const Json& schema, const Json& arguments, const SuspectId& suspectId,
                                       const LookupFor& lookupFor, const QString& toolName,
                                       const platform::Clock& clock = platform::systemClock());

    // Argument names ending in "_id" or "Id" carry an id.
    static bool isIdName(const QString& name);
};

} // namespace harlune
