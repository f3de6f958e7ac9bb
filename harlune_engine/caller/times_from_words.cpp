/*
 * Turns spoken times, day words and night counts into 24-hour times and ISO days, and uses them to
 * correct the date arguments of a tool call. times() reads clock times first and hands the
 * sentences without one to timeFromWords(), and heardTime() accepts the outcome only when it is a
 * single time. dateFromWords() walks the recent messages from the newest back, lets datesSaid()
 * read the caller's days, and then adjusts the check-out day and the guests to fit. The capture
 * group numbers used throughout must stay in step with the patterns in Pat.
 */
#include "harlune_engine/caller/times_from_words.h"

#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_model/llm/day_words.h"
#include "platform/text/iso_day.h"

#include <QHash>

namespace harlune {

namespace {

// The keys are lowercase, so text has to be lowercased before the lookup, as timeFromWords() does.
const QHash<QString, int>& hourWords() {
    static const QHash<QString, int> words{{"one", 1},   {"two", 2},    {"three", 3},   {"four", 4},
                                           {"five", 5},  {"six", 6},    {"seven", 7},   {"eight", 8},
                                           {"nine", 9},  {"ten", 10},   {"eleven", 11}, {"twelve", 12},
                                           {"noon", 12}, {"midday", 12}};
    return words;
}

// Above seven, a count is understood only when it is written in digits.
const QHash<QString, int>& countWords() {
    static const QHash<QString, int> words{{"a", 1},    {"one", 1},  {"two", 2}, {"three", 3},
                                           {"four", 4}, {"five", 5}, {"six", 6}, {"seven", 7}};
    return words;
}

// Digits, or the word's value in the table; none for anything else.
std::optional<int> valueOf(const QString& text, const QHash<QString, int>& words) {
    bool digits = false;
    const int number = text.toInt(&digits);
    // The number is returned without a range check, which is left to the callers.
    if (digits)
        return number;
    const auto it = words.constFind(text);
    return it == words.cend() ? std::nullopt : std::optional<int>(*it);
}

// The 24-hour clock time of a 12-hour time with its period; none without a period or past 12 o'clock.
std::optional<QString> withPeriod(int hour, int minutes, const QString& period) {
    if (period.isEmpty() || hour > 12 || hour < 0 || minutes < 0 || minutes > 59)
        return std::nullopt;
    // The remainder turns 12 into 0 before the afternoon is added: 12 am gives 00, 12 pm gives 12
    // and 7 pm gives 19.
    const int hour24 = hour % 12 + (has(Pat::afternoon, period) ? 12 : 0);
    return QStringLiteral("%1:%2").arg(hour24, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

// The groups are the minutes, "past" or "to", the hour and the period. "quarter to eight pm" reads
// as 15 and 8, becomes 7 and 45, and ends as 19:45.
std::optional<QString> pastOrTo(const QRegularExpressionMatch& m) {
    static const QHash<QString, int> minuteWords{{"five", 5},         {"ten", 10},    {"quarter", 15},
                                                 {"a quarter", 15},   {"twenty", 20}, {"twenty five", 25},
                                                 {"twenty-five", 25}, {"half", 30}};
    std::optional<int> minutes = valueOf(m.captured(1), minuteWords);
    std::optional<int> hour = valueOf(m.captured(3), hourWords());
    if (!minutes || !hour || *minutes > 59 || *hour > 12)
        return std::nullopt;
    if (m.captured(2) == QStringLiteral("to")) {
        // "0 to eight" names no time: it would read as 7:60.
        if (*minutes == 0)
            return std::nullopt;
        // The hour before one is 12, not 0, so "quarter to one pm" gives 12:45.
        hour = *hour <= 1 ? 12 : *hour - 1;
        minutes = 60 - *minutes;
    }
    return withPeriod(*hour, *minutes, m.captured(4));
}

// Joins the whole list with single spaces, however many entries it has.
QString twoWords(const QStringList& words) {
    return words.join(u' ');
}

QString weekdayPatternName(const QString& day) {
    return QStringLiteral("datesSaid.weekday:") + day;
}

} // namespace

std::optional<QString> timeFromWords(const QString& input) {
    const QString text = input.toLower();
    // A match that yields no valid time does not end the search here; the patterns below still get
    // their turn.
    if (const QRegularExpressionMatch m = firstMatch(Pat::pastTo, text); m.hasMatch())
        if (auto time = pastOrTo(m))
            return time;
    // "half seven pm" means 19:30, half past the hour named. Once this pattern matches, its answer
    // is final, even when it is none.
    if (const QRegularExpressionMatch m = firstMatch(Pat::halfHour, text); m.hasMatch()) {
        const std::optional<int> hour = valueOf(m.captured(1), hourWords());
        return hour ? withPeriod(*hour, 30, m.captured(2)) : std::nullopt;
    }
    const QRegularExpressionMatch m = firstMatch(Pat::hourMinutes, text);
    if (!m.hasMatch() || m.captured(4).isEmpty())
        return std::nullopt;
    static const QHash<QString, int> afterHour{{"fifteen", 15},    {"thirty", 30}, {"forty five", 45},
                                               {"forty-five", 45}, {"ten", 10},    {"twenty", 20},
                                               {"forty", 40},      {"fifty", 50}};
    const std::optional<int> hour = valueOf(m.captured(1), hourWords());
    // Minutes come from digits or from a word, and stay 0 when neither was captured: "ten thirty
    // pm" gives 22:30.
    int minutes = 0;
    if (m.hasCaptured(2))
        minutes = m.captured(2).toInt();
    else if (m.hasCaptured(3))
        minutes = afterHour.value(m.captured(3));
    return hour ? withPeriod(*hour, minutes, m.captured(4)) : std::nullopt;
}

// Works in two passes, so times found by the clock pattern come before those spelled out in words,
// wherever they stand in the text.
QStringList times(const QString& input) {
    const QString text = wellFormed(input);
    QStringList found;
    const auto add = [&found](const std::optional<QString>& time) {
        if (time && !found.contains(*time))
            found.append(*time);
    };
    for (const QRegularExpressionMatch& m : allMatches(Pat::clockT, text)) {
        std::optional<QString> time;
        if (m.hasCaptured(4)) {
            // A clock time without am or pm may have its period a few words later, so up to 40
            // characters after it are read as well. The window is cut at the first punctuation
            // mark to keep it from borrowing a period from the next clause.
            QString window = text.mid(m.capturedStart(), m.capturedLength() + 40);
            for (qsizetype i = 0; i < window.size(); ++i)
                if (QStringLiteral(".!?,;").contains(window[i])) {
                    window.truncate(i);
                    break;
                }
            time = timeFromWords(window);
            // With no period in reach, the digits are read as they were written.
            if (!time)
                time = clockTime(m.captured(4) + u':' + m.captured(5));
        } else {
            // A bare hour gets "00" as its minutes, and the "m" is added to the captured letter,
            // so 7 with "p" becomes "7:00 pm".
            const QString minutes = m.hasCaptured(2) ? m.captured(2) : QStringLiteral("00");
            time = clockTime(m.captured(1) + u':' + minutes + u' ' + m.captured(3) + u'm');
        }
        add(time);
    }
    // Sentences with a clock time were dealt with above; reading them again could add a second
    // version of the same time.
    for (const QString& sentence : splitOn(Pat::sentenceSplitTimes, text))
        if (!has(Pat::clockT, sentence))
            add(timeFromWords(sentence));
    return found;
}

std::optional<QString> heardTime(const Conversation& conversation) {
    const ChatMessage* lastUser = nullptr;
    const ChatMessage* lastAssistant = nullptr;
    for (auto it = conversation.rbegin(); it != conversation.rend(); ++it) {
        if (!lastUser && it->role() == QStringLiteral("user"))
            lastUser = &*it;
        if (!lastAssistant && it->role() == QStringLiteral("assistant"))
            lastAssistant = &*it;
    }
    if (!lastUser)
        return std::nullopt;
    const QStringList said = times(callerWords(lastUser->content()));
    // Several times from the caller give none at once: the last reply is consulted only when the
    // caller named no time at all.
    if (!said.isEmpty())
        return said.size() == 1 ? std::optional<QString>(said.first()) : std::nullopt;
    const QStringList replied = lastAssistant ? times(lastAssistant->content()) : QStringList();
    return replied.size() == 1 ? std::optional<QString>(replied.first()) : std::nullopt;
}

QStringList datesSaid(const QString& input, const QDate& today) {
    const QString text = wellFormed(input).toLower();
    if (has(Pat::explicitDate, text))
        return {};
    QStringList words;
    if (has(Pat::todayWord, text))
        words.append(QStringLiteral("today"));
    // Tested before the plain word, because "day after tomorrow" contains "tomorrow" and would
    // otherwise be taken for the next day.
    if (text.contains(QStringLiteral("day after tomorrow")))
        words.append(QStringLiteral("day after tomorrow"));
    else if (has(Pat::tomorrowWord, text))
        words.append(QStringLiteral("tomorrow"));
    int weekday = 0;
    for (int day = 1; day <= 7; ++day) {
        const QString name = weekdayName(day).toLower();
        if (named(weekdayPatternName(name)).match(text).hasMatch()) {
            words.append(name);
            weekday = day;
        }
    }
    // Two different day words, such as "today" and "friday", leave the day open, so no guess is
    // made.
    if (words.size() != 1)
        return {};
    if (words.first() == QStringLiteral("today"))
        return {platform::isoDay(today)};
    if (words.first() == QStringLiteral("tomorrow"))
        return {platform::isoDay(today.addDays(1))};
    if (words.first() == QStringLiteral("day after tomorrow"))
        return {platform::isoDay(today.addDays(2))};
    // Days are numbered from Monday as 1. On a Wednesday (3), "monday" gives (1 - 3 + 7) % 7 = 5,
    // so the result is 5 and 12 days ahead. Today's own weekday gives 0, meaning today and a week
    // from today.
    const int ahead = (weekday - today.dayOfWeek() + 7) % 7;
    return {platform::isoDay(today.addDays(ahead)), platform::isoDay(today.addDays(ahead + 7))};
}

QString datesNote(const QDate& today) {
    const auto d = [&today](int n) {
        const QDate day = today.addDays(n);
        return weekdayName(day.dayOfWeek()) + u' ' + platform::isoDay(day);
    };
    QStringList then;
    for (int n = 2; n <= 7; ++n)
        then.append(d(n));
    QStringList after;
    // Day 7 closes the first list and day 14 the second, so both carry today's weekday name and
    // only the ISO day tells them apart.
    for (int n = 8; n <= 14; ++n)
        after.append(d(n));
    return QStringLiteral(" Dates: today is ") + d(0) + QStringLiteral("; tomorrow is ") + d(1) +
           QStringLiteral("; then ") + then.join(QStringLiteral(", ")) +
           QStringLiteral("; the week after: ") + after.join(QStringLiteral(", ")) +
           QStringLiteral(
               ". Use these, never work dates out yourself. When you speak, say the day name (Friday, "
               "tomorrow), never a date number like \"the 10th\".");
}

namespace {

// Strings are taken out directly because dump() would put quotes around them.
QString valueText(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

// The caller's own wording is kept beside the number, so a guest count can be compared with "two"
// as well as "2".
struct Nights {
    int count = 0;
    QString said;
};

std::optional<Nights> nightsIn(const QString& text) {
    const QRegularExpressionMatch m = firstMatch(Pat::nights, text);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<int> count = valueOf(m.captured(1), countWords());
    return count ? std::optional<Nights>(Nights{*count, m.captured(1)}) : std::nullopt;
}

// A fraction is cut off, so 2.9 gives 2; text is trimmed and must be a whole number, and null
// gives none.
std::optional<int> integerOf(const Json& value) {
    if (value.is_number_integer())
        return int(value.get<qint64>());
    if (value.is_number())
        return int(value.get<double>());
    bool ok = false;
    const int number = valueText(value).trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// Guests that the model copied from the number of nights are undone unless the caller said them.
void undoGuestsFromNights(Json& arguments, const QString& said) {
    const std::optional<Nights> nights = nightsIn(said);
    // Guests are suspect only when they equal the nights. The lookup would insert a null entry if
    // the key were missing, so the caller checks that it exists first.
    if (!nights || integerOf(arguments["guests"]) != nights->count || has(Pat::children, said))
        return;
    const std::vector<QRegularExpressionMatch> people = allMatches(Pat::peopleCount, said);
    // With "two people for two nights" the equal numbers are genuine, so the argument stays.
    for (const QRegularExpressionMatch& m : people)
        if (m.hasCaptured(1) &&
            (m.captured(1) == nights->said || m.captured(1) == QString::number(nights->count)))
            return;
    // Nobody mentioned a number of people, so the copied value is removed instead of being
    // replaced by a guess.
    if (people.empty()) {
        arguments.erase("guests");
        return;
    }
    // The caller's turns are joined newest first, so this mention comes from the latest turn that
    // has one.
    const QRegularExpressionMatch& first = people.front();
    if (first.hasCaptured(3))
        arguments["guests"] = 1;
    else if (const std::optional<int> count = valueOf(first.captured(1), countWords()))
        arguments["guests"] = *count;
}

} // namespace

Json dateFromWords(const Json& arguments, const Conversation& conversation,
                   const std::optional<QString>& lookedUp, const QDate& today) {
    if (!arguments.is_object())
        return arguments;
    std::string key;
    // The first of these keys with a value is the only one corrected. Without any, an argument of
    // another name is used if its value looks like a date with a time.
    for (const char* candidate : {"date", "check_in", "day"})
        if (arguments.contains(candidate) && !arguments[candidate].is_null()) {
            key = candidate;
            break;
        }
    if (key.empty())
        for (const auto& [name, value] : arguments.items())
            if (has(Pat::dateWithTime, valueText(value))) {
                key = name;
                break;
            }
    if (key.empty())
        return arguments;
    const QString oldValue = valueText(arguments[key]);
    const std::optional<QString> given = parseDay(oldValue, today);
    std::optional<QString> day = given;

    QStringList replies;
    QStringList callerSaid;
    bool decided = false;
    // Only the last eight messages count, so a day from much earlier in the call cannot move the
    // date.
    const size_t from = conversation.size() > 8 ? conversation.size() - 8 : 0;
    for (size_t i = conversation.size(); i-- > from;) {
        const ChatMessage& message = conversation[i];
        if (message.role() == QStringLiteral("assistant")) {
            // Going backwards, this list holds only replies given after the caller turn under
            // examination; a reply that ends the conversation is left out.
            if (i + 1 != conversation.size())
                replies.append(message.content().toLower());
            continue;
        }
        if (message.role() != QStringLiteral("user"))
            continue;
        const QString words = callerWords(message.content()).toLower();
        callerSaid.append(words);
        // The newest turn that names a day decides, but older turns are still collected for the
        // nights and guests below.
        if (decided)
            continue;
        const QStringList days = datesSaid(words, today);
        if (days.isEmpty())
            continue;
        decided = true;
        const QString weekday =
            given ? weekdayName(QDate::fromString(*given, Qt::ISODate).dayOfWeek()).toLower() : QString();
        const bool named = std::any_of(replies.cbegin(), replies.cend(),
                                       [&weekday](const QString& reply) { return reply.contains(weekday); });
        // The given date stays if the caller's words allow it or a later reply named its weekday.
        // If "monday" allows 5 and 12 days ahead, a date 12 days ahead is kept, while a Tuesday
        // moves to the Monday 5 days ahead unless a reply mentioned Tuesday.
        if (!given || (!days.contains(*given) && !named))
            day = days.first();
        if (lookedUp && days.contains(*lookedUp))
            day = *lookedUp;
    }

    Json out = arguments;
    // An unchanged day leaves the argument exactly as it came; a changed one takes over the time
    // part of the old value.
    if (day && day != given) {
        const QRegularExpressionMatch time = firstMatch(Pat::timePart, oldValue);
        out[key] = (*day + (time.hasMatch() ? time.captured(1) : QString())).toStdString();
    }
    const QString said = twoWords(callerSaid);
    if (key == "check_in" && day && out.contains("check_out")) {
        if (const std::optional<QString> checkOut = parseDay(valueText(out["check_out"]), today)) {
            int nights = 0;
            // Spoken nights outrank the given dates. Otherwise the length is measured from the old
            // check-in, so a stay from the 10th to the 12th that moves to the 17th ends on the
            // 19th. A length of zero or less leaves the check-out alone.
            if (const std::optional<Nights> spoken = nightsIn(said))
                nights = spoken->count;
            else if (given)
                nights = int(
                    QDate::fromString(*given, Qt::ISODate).daysTo(QDate::fromString(*checkOut, Qt::ISODate)));
            if (nights > 0)
                out["check_out"] =
                    platform::isoDay(QDate::fromString(*day, Qt::ISODate).addDays(nights)).toStdString();
        }
    }
    if (key == "check_in" && out.contains("guests"))
        undoGuestsFromNights(out, said);
    return out;
}

} // namespace harlune
