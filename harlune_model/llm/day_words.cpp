/*
 * Reads days and clock times as people write or say them and gives them back in fixed forms. Both
 * parsers normalise the text first, then try fixed words and anchored patterns, and return nothing
 * rather than guess. Relative days are counted from the date the caller passes in, not from the
 * system clock. Names are English whatever the locale.
 */
#include "harlune_model/llm/day_words.h"

#include "platform/text/ecma_text.h"
#include "platform/text/iso_day.h"

#include <QRegularExpression>

namespace harlune {

namespace {

const char* const kWeekdays[] = {"monday", "tuesday",  "wednesday", "thursday",
                                 "friday", "saturday", "sunday"};

// A date only when the day and month exist (31/04, 29/02 of a common year, month 13 are refused).
std::optional<QString> builtDay(int year, int month, int day) {
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return platform::isoDay(date);
}

// Trimmed, lower case, every run of white space one blank.
QString squeezed(const QString& text) {
    const QString trimmed = platform::ecma::trim(text).toLower();
    QString out;
    out.reserve(trimmed.size());
    // A blank is only noted here and written before the next visible character, so a run of any
    // length gives one.
    bool space = false;
    for (QChar c : trimmed) {
        if (platform::ecma::isSpace(c)) {
            space = true;
            continue;
        }
        if (space)
            out += u' ';
        space = false;
        out += c;
    }
    return out;
}

} // namespace

QString monthName(int month) {
    static const char* const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    // Shifts 1 to 12 onto indexes 0 to 11: January is (1 + 11) % 12 = 0, December 23 % 12 = 11.
    return QString::fromLatin1(names[(month + 11) % 12]);
}

QString weekdayName(int dayOfWeek) {
    QString name = QString::fromLatin1(kWeekdays[(dayOfWeek + 6) % 7]);
    name[0] = name[0].toUpper();
    return name;
}

std::optional<QString> parseDay(const QString& text, const QDate& today) {
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})"));
    static const QRegularExpression dayFirst(
        QStringLiteral("^([0-9]{1,2})[/.]([0-9]{1,2})[/.]([0-9]{2,4})\\z"));
    const QString s = platform::ecma::trim(text).toLower();
    // Broken UTF-16, such as a lone surrogate, is refused before any pattern runs, even when it
    // follows a good ISO date.
    if (!QStringView(s).isValidUtf16())
        return std::nullopt;
    if (const auto m = iso.match(s); m.hasMatch())
        return builtDay(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = dayFirst.match(s); m.hasMatch()) {
        int year = m.captured(3).toInt();
        // Two-digit years belong to this century: "7/6/25" becomes 2025-06-07.
        if (year <= 99)
            year += 2000;
        return builtDay(year, m.captured(2).toInt(), m.captured(1).toInt());
    }
    if (s == QStringLiteral("today"))
        return platform::isoDay(today);
    if (s == QStringLiteral("tomorrow"))
        return platform::isoDay(today.addDays(1));
    static const QRegularExpression lead(QStringLiteral("^(this|next|on)") +
                                         QString::fromLatin1(platform::ecma::kSpaceClass) + u'+');
    // Takes off one leading word with its blanks, so "next friday" leaves "friday", while "on next
    // friday" leaves "next friday" and matches no weekday.
    const QString name = QString(s).remove(lead);
    for (int i = 0; i < 7; ++i) {
        if (name != QLatin1String(kWeekdays[i]))
            continue;
        // Qt counts Monday as 1, hence i + 1. From a Wednesday (3), "monday" gives (0 + 1 - 3 + 7)
        // % 7 = 5 days; "wednesday" gives 0, which becomes a full week.
        int ahead = (i + 1 - today.dayOfWeek() + 7) % 7;
        return platform::isoDay(today.addDays(ahead == 0 ? 7 : ahead));
    }
    return std::nullopt;
}

std::optional<QString> clockTime(const QString& text) {
    static const QRegularExpression clock(
        QStringLiteral("^([0-9]{1,2})(?::([0-9]{2}))?(?::[0-9]{2})? ?(a:?m:?|p:?m:?)?\\z"));
    // Dots become colons so that one pattern covers both styles: "7.30 p.m." turns into "7:30
    // p:m:", which is why the pattern allows colons inside the marker.
    const QString s = squeezed(text).replace(u'.', u':');
    if (s == QStringLiteral("noon") || s == QStringLiteral("midday"))
        return QStringLiteral("12:00");
    if (s == QStringLiteral("midnight"))
        return QStringLiteral("00:00");
    if (!QStringView(s).isValidUtf16())
        return std::nullopt;
    const QRegularExpressionMatch m = clock.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const QString marker = m.captured(3).remove(u':');
    // A bare number such as "7" could be anything, so it needs minutes or an am/pm marker to count
    // as a time.
    if (!m.hasCaptured(2) && marker.isEmpty())
        return std::nullopt;
    int hours = m.captured(1).toInt();
    const int minutes = m.hasCaptured(2) ? m.captured(2).toInt() : 0;
    // Twelve is the special hour: "12am" becomes 00:00 and "12pm" stays 12:00. An hour already
    // past twelve is left alone, so "19:30 pm" is 19:30.
    if (marker == QStringLiteral("pm") && hours < 12)
        hours += 12;
    else if (marker == QStringLiteral("am") && hours == 12)
        hours = 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

QString spokenDate(const QString& dayText) {
    // Only the head is tested but the whole text is kept, so a time after the date survives:
    // "2025-06-07 14:30" gives "Saturday 2025-06-07 14:30".
    const QString head = dayText.size() >= 10 ? dayText.left(10) : dayText;
    const QDate date = QDate::fromString(head, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return dayText;
    return weekdayName(date.dayOfWeek()) + u' ' + dayText;
}

} // namespace harlune
