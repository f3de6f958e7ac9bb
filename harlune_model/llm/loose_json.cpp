/*
 * Cuts the JSON object out of a reply that may have prose or code fences around it, and decodes it
 * strictly before trying a repair.
 */
#include "harlune_model/llm/loose_json.h"

#include <QRegularExpression>

namespace harlune {

std::optional<Json> looseJson(const QString& reply) {
    const qsizetype first = reply.indexOf(QLatin1Char('{'));
    const qsizetype last = reply.lastIndexOf(QLatin1Char('}'));
    // Also refuses a reply whose only closing brace comes before the opening one.
    if (first < 0 || last <= first)
        return std::nullopt;
    const QString text = reply.mid(first, last - first + 1);
    std::optional<Json> parsed = platform::parseJson(text);
    if (!parsed) {
        // A comma, any white space (as models write it, Unicode spaces included), then a closing bracket.
        static const QRegularExpression trailingComma(QString::fromUtf16(
            u",[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
            u"\\x{3000}\\x{FEFF}]*([}\\]])"));
        // Repair waits for a failed decode because the pattern ignores quotes and could change a
        // text containing ",]". For example, {"a":[1,2,],} becomes {"a":[1,2]}.
        QString repaired = text;
        repaired.replace(trailingComma, QStringLiteral("\\1"));
        parsed = platform::parseJson(repaired);
    }
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

} // namespace harlune
