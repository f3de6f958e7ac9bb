#include "harlune_apps/reports/insights.h"

#include "harlune_apps/reports/number_guard.h"

#include <QRegularExpression>

#include <array>
#include <vector>

namespace harlune {
namespace {

// Weekday names, Monday first, in the languages owners write in; the Persian Tuesday has a zero-width
// non-joiner between its two parts.
const std::array<std::array<const char*, 7>, 8> weekdayWords = {{
    {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"},
    {"lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato", "domenica"},
    {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"},
    {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"},
    {"montag", "dienstag", "mittwoch", "donnerstag", "freitag", "samstag", "sonntag"},
    {"segunda", "terça", "quarta", "quinta", "sexta", "sábado", "domingo"},
    {"pazartesi", "salı", "çarşamba", "perşembe", "cuma", "cumartesi", "pazar"},
    {"دوشنبه", "سه\u200cشنبه", "چهارشنبه", "پنج\u200cشنبه", "جمعه", "شنبه", "یکشنبه"},
}};

struct DayPattern {
    int day = 0;
    QRegularExpression pattern;
};

// Persian writes some day names with the non-joiner, and often without it.
QString withoutNonJoiner(QString text) {
    return text.remove(QChar(0x200C));
}

// Each name as a whole word. The joiners U+200C and U+200D sit inside Persian words, so they count as
// part of a word: the Persian Saturday is then not found inside the Persian Tuesday. Names and sentences are
// read without the non-joiner, so both spellings of Tuesday and Thursday count.
const std::vector<DayPattern>& dayPatterns() {
    static const std::vector<DayPattern> patterns = [] {
        const QString edge = QStringLiteral("[^\\p{L}\\x{200C}\\x{200D}]");
        std::vector<DayPattern> all;
        for (const auto& language : weekdayWords)
            for (int day = 1; day <= 7; ++day)
                all.push_back(
                    {day, QRegularExpression(QStringLiteral("(^|%1)%2(?=$|%1)")
                                                 .arg(edge, QRegularExpression::escape(withoutNonJoiner(
                                                                QString::fromUtf8(language[day - 1])))),
                                             QRegularExpression::UseUnicodePropertiesOption)});
        return all;
    }();
    return patterns;
}

} // namespace

Json Insights::toJson(const SalesFacts& facts, const std::optional<InsightAnswer>& answer,
                      const QDateTime& now) {
    const Json& all = facts.toJson();
    Json insight = Json::object();
    insight["week_start"] = all.contains("week_start") ? all["week_start"] : Json();
    insight["week_end"] = all.contains("week_end") ? all["week_end"] : Json();
    insight["facts"] = all;
    const bool modelSummary = answer && !answer->summary.trimmed().isEmpty();
    insight["summary"] = platform::toStdString(modelSummary ? answer->summary : facts.summary());
    QStringList suggestions = answer ? answer->suggestions : QStringList();
    for (const QString& rule : facts.suggestions())
        if (suggestions.size() < 3)
            suggestions << rule;
    Json list = Json::array();
    for (const QString& suggestion : suggestions)
        list.push_back(platform::toStdString(suggestion));
    insight["suggestions"] = list;
    insight["by_ai"] = answer.has_value();
    insight["generated_at"] = platform::toStdString(now.toUTC().toString(Qt::ISODateWithMs));
    return insight;
}

bool Insights::keepSentence(const QString& sentence, const std::set<double>& numbers,
                            const std::set<double>& percents, int busiestDay) {
    if (!NumberGuard::allAllowed(sentence, numbers, percents))
        return false;
    return onlyAllowedDays(sentence, busiestDay >= 1 ? std::set<int>{busiestDay} : std::set<int>{});
}

bool Insights::onlyAllowedDays(const QString& sentence, const std::set<int>& days) {
    const QString lower = withoutNonJoiner(sentence.toLower());
    for (const DayPattern& name : dayPatterns())
        if (!days.count(name.day) && name.pattern.match(lower).hasMatch())
            return false;
    return true;
}

} // namespace harlune
