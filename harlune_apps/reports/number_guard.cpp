#include "harlune_apps/reports/number_guard.h"

#include "harlune_apps/reports/sales_facts.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"
#include "platform/text/sentences.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace harlune {
namespace {

constexpr qsizetype kGuardSummaryMost = 1200;
constexpr qsizetype kGuardSuggestionMost = 300;
constexpr qsizetype kGuardSuggestionsKept = 3;
// Every sentence costs a few dozen pattern scans and the check runs on the event loop, so an answer of
// megabytes is read only as far as a real one could reach: fifty times the summary shown, and the first
// hundred suggestions.
constexpr qsizetype kGuardSummaryRead = 50 * kGuardSummaryMost;
constexpr qsizetype kGuardSuggestionsRead = 100;

bool near(const std::set<double>& values, double value) {
    const auto it = values.upper_bound(value - 0.006);
    return it != values.end() && *it < value + 0.006;
}

// White space as models write it: a no-break space before "%" or "pm" still joins them to the number.
QString guardPattern(const char* pattern) {
    return QString::fromLatin1(pattern).arg(QLatin1String(platform::ecma::kSpaceClass));
}

// One line of a model's text; only the first `most` + 1 units are made: a longer line is cut there, which
// tells the caller it is too long.
QString guardOneLine(const QString& text, qsizetype most) {
    const QString line = platform::ecma::oneLine(text, most);
    return line.size() > most ? line : platform::ecma::trim(line);
}

// The whole sentences within the first kGuardSummaryRead units of a one-line summary.
QString guardSummaryStart(const QString& line) {
    if (line.size() <= kGuardSummaryRead)
        return line;
    for (qsizetype at = kGuardSummaryRead; at > 0; --at) {
        const char16_t before = line.at(at - 1).unicode();
        if (line.at(at) == QLatin1Char(' ') && (before == u'.' || before == u'!' || before == u'?'))
            return line.left(at);
    }
    return QString();
}

// A member of the answer as text; missing and null read as the empty text.
QString guardText(const Json& value) {
    return value.is_null() ? QString() : valueText(value);
}

} // namespace

std::vector<NumberGuard::Number> NumberGuard::numbers(const QString& text) {
    static const QRegularExpression time(
        guardPattern("\\b(\\d{1,2})(?::(\\d{2}))?%1?(am|pm)\\b|\\b(\\d{1,2}):(\\d{2})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression written(guardPattern("(\\d+(?:[.,]\\d+)*)%1?(%|per ?cent)?"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression thousands("^\\d{1,3}(,\\d{3})+(\\.\\d+)?$");
    static const QRegularExpression decimal("^\\d+(\\.\\d+)?$");
    std::vector<Number> found;
    QString rest;
    qsizetype from = 0;
    for (auto it = time.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString hour = match.captured(1).isEmpty() ? match.captured(4) : match.captured(1);
        found.push_back({false, hour.toDouble()});
        rest += text.mid(from, match.capturedStart() - from) + u' ';
        from = match.capturedEnd();
    }
    rest += text.mid(from);
    for (auto it = written.globalMatch(rest); it.hasNext();) {
        const auto match = it.next();
        QString number = match.captured(1);
        if (thousands.match(number).hasMatch())
            number.remove(u',');
        else
            number.replace(u',', u'.');
        number = number.trimmed();
        bool ok = false;
        double value = double(number.toLongLong(&ok));
        if (!ok)
            value = number.toDouble(&ok);
        // Digits beyond a double's range still make a number, and no fact is that large.
        if (!ok && decimal.match(number).hasMatch()) {
            value = std::numeric_limits<double>::infinity();
            ok = true;
        }
        if (ok)
            found.push_back({!match.captured(2).isEmpty(), value});
    }
    return found;
}

bool NumberGuard::allAllowed(const QString& sentence, const std::set<double>& allowed,
                             const std::set<double>& percents) {
    for (const Number& number : numbers(sentence))
        if (!near(number.percent ? percents : allowed, number.value))
            return false;
    return true;
}

std::optional<InsightAnswer> NumberGuard::checkInsights(const QString& answer,
                                                        const SalesFacts& facts) noexcept {
    try {
        const qsizetype first = answer.indexOf(u'{');
        const qsizetype last = answer.lastIndexOf(u'}');
        if (first < 0 || last < first)
            return std::nullopt;
        // The reader limits nesting and never recurses: a deeply nested answer reads as no answer.
        const std::optional<Json> read = platform::parseJson(answer.mid(first, last - first + 1));
        if (!read || !read->is_object())
            return std::nullopt;
        const std::set<double> allowed = facts.allowedNumbers();
        const std::set<double> percents = facts.allowedPercents();
        const int busiest = facts.busiestDayNumber();

        InsightAnswer checked;
        const QString summary = guardSummaryStart(
            guardOneLine(guardText(platform::fields::member(*read, "summary")), kGuardSummaryRead));
        checked.summary = platform::keepSentences(summary, [&](const QString& sentence) {
            return Insights::keepSentence(sentence, allowed, percents, busiest);
        });
        const Json& listed = platform::fields::member(*read, "suggestions");
        if (listed.is_array()) {
            qsizetype looked = 0;
            for (const Json& item : listed) {
                if (checked.suggestions.size() >= kGuardSuggestionsKept || looked++ >= kGuardSuggestionsRead)
                    break;
                const QString suggestion = guardOneLine(guardText(item), kGuardSuggestionMost);
                if (suggestion.isEmpty() || suggestion.size() > kGuardSuggestionMost ||
                    !allAllowed(suggestion, allowed, percents))
                    continue;
                checked.suggestions << suggestion;
            }
        }
        if (checked.summary.isEmpty() && checked.suggestions.isEmpty())
            return std::nullopt;
        checked.summary = platform::ecma::leftUnits(checked.summary, kGuardSummaryMost);
        return checked;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace harlune
