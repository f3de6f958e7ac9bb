#pragma once

#include "platform/json/json.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace harlune {

// Turns one tool result into compact text within a character budget for a language model: a JSON list
// becomes a count line and one compact JSON line per item, with noise dropped, ids named, exact totals and
// a closing note when items did not fit; other text is cut with a marker. Lengths are UTF-16 code units.
class ToolResults {
public:
    // Lower-case kind ("customer") -> id text -> display name.
    using Lookups = QHash<QString, QHash<QString, QString>>;
    // (cut, text): cut is true when items or characters were left out.
    using Compact = std::pair<bool, QString>;

    static Compact listText(const QString& text, int budget, const Lookups& lookups = {});
    // id text -> display name, from the objects of a list tool's result.
    static QHash<QString, QString> idNames(const QString& text);
    // The JSON values of a text holding one JSON document or several written one after another; none
    // when the text is not JSON.
    [[nodiscard]] static std::optional<std::vector<Json>> parseValues(const QString& text);

    static Json clean(const Json& value, const Lookups& lookups);
    static Json shorten(const Json& value, int depth);
    static Json dropIdTwins(const Json& value);
    static QString totals(const std::vector<Json>& items);
    static Compact cut(const QString& text, int budget);
};

} // namespace harlune
