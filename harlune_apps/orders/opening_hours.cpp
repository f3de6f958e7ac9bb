/*
 * Turns an app's own hours table into entries of day numbers (1 is Monday, 7 is Sunday) with an
 * opening and a closing time. openingHours walks the tables in spec order, lets isHours choose
 * candidates, takes the first two time fields of a row and hands its day text to daysOf. daysOf
 * cuts that text at the first word of exclusion, runs daysIn on both halves and subtracts the
 * second from the first. A row without both times or without a day is dropped, and the first table
 * that yields an entry ends the search.
 */
#include "harlune_apps/orders/market_catalog.h"

#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/llm/day_words.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace harlune {
namespace {

// Limits the rows looked at in one table, not the entries made: a skipped row uses up a place too.
constexpr int maxListRows = 50;

const char* const dayNames[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};

std::vector<int> everyDay() {
    return {1, 2, 3, 4, 5, 6, 7};
}

// Keeps the order of the spec, which openingHours relies on: the first time field is the opening,
// the second the closing. The pointers lead into the table, so they last only as long as it does.
std::vector<const FieldSpec*> timeFields(const TableSpec& table) {
    std::vector<const FieldSpec*> found;
    for (const FieldSpec& field : table.fields)
        if (!field.managerOnly && field.type == "time")
            found.push_back(&field);
    return found;
}

const FieldSpec* firstTextField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields)
        if (!field.managerOnly && field.type == "text")
            return &field;
    return nullptr;
}

// The day a word stands for: "tue", "tues" and "tuesdays" are Tuesday, "mo" and "sunny" are no day.
std::optional<int> dayOfWord(QString word) {
    // Just one "s" goes, so "tuesdays" becomes "tuesday" and "tues" becomes "tue".
    if (word.endsWith(u's'))
        word.chop(1);
    // Measured after the chop, so "mos" is turned down just as "mo" is.
    if (word.size() < 3)
        return std::nullopt;
    for (int i = 0; i < 7; ++i) {
        const QString name = QString::fromLatin1(dayNames[i]);
        // The first test takes a shortened name, such as "thur" for "thursday"; the second takes a
        // word that runs on after the full name.
        if (name.startsWith(word) || (word.size() > 3 && word.startsWith(name)))
            return i + 1;
    }
    return std::nullopt;
}

void addDay(std::vector<int>& days, int day) {
    if (std::find(days.begin(), days.end(), day) == days.end())
        days.push_back(day);
}

// The weekdays a lower-case text names, in the order found: whole-week and weekday/weekend phrases, day
// names, and ranges between two day names joined by a dash, "to", "until" and the like.
std::vector<int> daysIn(const QString& text) {
    static const QRegularExpression allWeek(
        QStringLiteral("every ?day|daily|7 days|seven days|all week|each day"));
    static const QRegularExpression weekdays(QStringLiteral("week ?days"));
    static const QRegularExpression weekends(QStringLiteral("week ?ends?"));
    static const QRegularExpression word(QStringLiteral("[a-z]+"));
    // %1 is every space the web's \s stands for: PCRE2's own \s leaves out the Unicode ones.
    static const QRegularExpression rangeJoin(
        QStringLiteral("^%1*(-|\u2013|\u2014|to|until|till|through|thru)%1*\\z")
            .arg(QStringLiteral("[\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
                                "\\x{205F}\\x{3000}\\x{FEFF}]")));
    std::vector<int> days;
    // Phrases and day names add up rather than exclude each other: "weekdays and sat" gives 1 to 5
    // here and 6 from the names below. addDay drops the repeats.
    if (allWeek.match(text).hasMatch())
        for (int day : everyDay())
            addDay(days, day);
    if (weekdays.match(text).hasMatch())
        for (int day = 1; day <= 5; ++day)
            addDay(days, day);
    if (weekends.match(text).hasMatch()) {
        addDay(days, 6);
        addDay(days, 7);
    }
    struct Named {
        int day;
        qsizetype start;
        qsizetype end;
    };
    // The positions are kept so that the text between two neighbouring names can be tested. That
    // whole gap must be a joining word or dash: "mon - fri" is a range, "mon, fri" is two single
    // days.
    std::vector<Named> named;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (const std::optional<int> day = dayOfWord(m.captured()))
            named.push_back({*day, m.capturedStart(), m.capturedEnd()});
    }
    for (std::size_t i = 0; i < named.size(); ++i) {
        addDay(days, named[i].day);
        if (i + 1 == named.size())
            continue;
        const Named& next = named[i + 1];
        if (!rangeJoin.match(text.mid(named[i].end, next.start - named[i].end)).hasMatch())
            continue;
        // Goes forward and wraps after Sunday, so "fri to mon" adds 5, 6 and 7. The end day is
        // left to the next turn of the outer loop, which adds it as a named day.
        for (int day = named[i].day; day != next.day; day = day == 7 ? 1 : day + 1)
            addDay(days, day);
    }
    return days;
}

std::optional<QString> timeOf(const Json& row, const FieldSpec& field) {
    const Json& value = platform::fields::member(row, field.id.c_str());
    if (value.is_null())
        return std::nullopt;
    return clockTime(platform::fields::textForm(value));
}

// Without a field the text is empty, which daysOf treats as a blank day.
QString textOf(const Json& row, const FieldSpec* field) {
    return field == nullptr ? QString()
                            : platform::fields::textForm(platform::fields::member(row, field->id.c_str()));
}

} // namespace

// The minimum of two time fields is what lets openingHours index them without a check. A
// single-row table needs nothing more; another must also have a day field and an id or title that
// speaks of hours, since a day and two times alone could describe other things.
bool MarketCatalog::isHours(const TableSpec& table) {
    static const QRegularExpression named(QStringLiteral("hour|open|times"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (timeFields(table).size() < 2)
        return false;
    if (table.single)
        return true;
    if (SpecQueries::dayField(table) == nullptr)
        return false;
    return named.match(platform::toQString(table.id + ' ' + table.title)).hasMatch();
}

Json MarketCatalog::openingHours(const AppSpec& spec, const Json& rowsByTable) {
    Json entries = Json::array();
    for (const TableSpec& table : spec.tables) {
        if (!isHours(table))
            continue;
        const std::vector<const FieldSpec*> times = timeFields(table);
        const FieldSpec* dayField = table.single ? firstTextField(table) : SpecQueries::dayField(table);
        const Json& rows = platform::fields::member(rowsByTable, table.id.c_str());
        const std::size_t count = rows.is_array() ? rows.size() : 0;
        const std::size_t limit = std::min<std::size_t>(count, table.single ? 1 : maxListRows);
        for (std::size_t i = 0; i < limit; ++i) {
            const Json& row = rows[i];
            const std::optional<QString> opens = timeOf(row, *times[0]);
            const std::optional<QString> closes = timeOf(row, *times[1]);
            if (!opens || !closes)
                continue;
            // A blank day means the whole week in a single-row table, but makes a row of a longer
            // table drop out.
            const std::vector<int> days = daysOf(textOf(row, dayField), table.single);
            if (days.empty())
                continue;
            entries.push_back(Json{{"days", days},
                                   {"opens", platform::toStdString(*opens)},
                                   {"closes", platform::toStdString(*closes)}});
        }
        // Entries of two tables are never mixed. A table that looks right but gives no usable row
        // lets the search go on to the next.
        if (!entries.empty())
            break;
    }
    return entries;
}

std::vector<int> MarketCatalog::daysOf(const QString& text, bool blankIsEveryDay) {
    static const QRegularExpression notOpen(
        QStringLiteral("\\b(closed|except|excluding|apart from|not on|but not)\\b"));
    // "Closed" on its own names no day either side, yet it plainly means not open at all.
    static const QRegularExpression closedAlone(QStringLiteral("^[^\\p{L}\\p{N}]*closed[^\\p{L}\\p{N}]*\\z"));
    const QString lower = text.toLower();
    if (platform::fields::trimmed(lower).isEmpty())
        return blankIsEveryDay ? everyDay() : std::vector<int>{};
    // Without this, "closed" would leave an empty first half, which counts as every day, and a
    // second half that removes none: open all week.
    if (closedAlone.match(lower).hasMatch())
        return {};
    const QRegularExpressionMatch m = notOpen.match(lower);
    // The excluding word stays in the second half, where it does no harm because it names no day.
    // "Every day except Monday" splits into 1 to 7 and 1, leaving 2 to 7.
    const qsizetype split = m.hasMatch() ? m.capturedStart() : lower.size();
    std::vector<int> open = daysIn(lower.left(split));
    // With no day before the split the whole week is assumed, so "closed sundays" gives 1 to 6.
    if (open.empty())
        open = everyDay();
    const std::vector<int> closed = daysIn(lower.mid(split));
    std::vector<int> days;
    for (int day : open)
        if (std::find(closed.begin(), closed.end(), day) == closed.end())
            days.push_back(day);
    // Days were gathered in the order of the text: "sat, mon" arrives as 6, 1 and leaves as 1, 6.
    std::sort(days.begin(), days.end());
    return days;
}

} // namespace harlune
