#include "harlune/ui/desktop/talk_page/call_task.h"

#include <QRegularExpression>
#include <QStringList>

namespace harlune::desk {

std::optional<Json> parseCallTask(const QString& reply) {
    // White space as the model's pattern language knows it (also the Unicode spaces and line ends), and
    // "any character" up to a line end only.
    static const QRegularExpression pattern(QStringLiteral(
        "CALL_TASK[\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}"
        "\\x{FEFF}]*(\\{[^\\n\\r\\x{2028}\\x{2029}]*\\})"));
    const QRegularExpressionMatch match = pattern.match(reply);
    if (!match.hasMatch())
        return std::nullopt;
    Json task = Json::parse(match.captured(1).toStdString(), nullptr, false);
    if (task.is_discarded() || !task.is_object())
        return std::nullopt;
    return task;
}

QString stripCallTask(const QString& reply) {
    QStringList kept;
    for (const QString& line : reply.split(u'\n')) {
        if (!line.trimmed().startsWith(QLatin1String("CALL_TASK")))
            kept.append(line);
    }
    return kept.join(u'\n').trimmed();
}

} // namespace harlune::desk
