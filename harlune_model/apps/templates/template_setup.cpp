/*
 * Turns the owner's free-text setup answers into typed values, starting rows and site settings.
 * Answers are looked up by the question's text, and a question put off for later reads as
 * unanswered even when an answer is stored. The small parsers for counts, names, numbers and
 * opening hours don't fail on odd input: they skip it, cap it or return nothing. setupRows runs
 * them in the order of the template's questions, which matters because a "value" question fills
 * rows that an earlier "count" question made; applySiteAnswers handles the "site" and "yesno"
 * kinds.
 */
#include "harlune_model/apps/templates/template_setup.h"

#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/utf8.h"

#include <charconv>
#include <cstdlib>
#include <vector>

namespace harlune {

namespace {

constexpr int maxCount = 200;
// Counts distinct names, so repeated and empty pieces don't use up the limit.
constexpr std::size_t maxNames = 100;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Pieces between any of the separator bytes; empty pieces are kept.
std::vector<std::string_view> splitAt(std::string_view text, std::string_view separators) {
    // The pieces are views into `text`, which has to outlive them. There is one piece more than
    // there are separators, so an empty text gives one empty piece.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return pieces;
}

// A piece of digits and dots as a whole number, else a decimal, else null.
Json numberOf(std::string_view piece) {
    // Currency signs, spaces and letters are dropped before reading: "£12.50" becomes 12.5 and "30
    // min" becomes 30.
    std::string kept;
    for (char c : piece)
        if (isDigit(c) || c == '.')
            kept += c;
    if (kept.empty())
        return nullptr;
    if (kept.find('.') == std::string::npos) {
        std::int64_t whole = 0;
        if (std::from_chars(kept.data(), kept.data() + kept.size(), whole).ec == std::errc())
            return whole;
    }
    // One dot at most and a digit somewhere: "12.5", ".5", "5."; a whole number too long for 64 bits
    // reads as a decimal.
    if (kept.find('.') != kept.rfind('.') || kept == ".")
        return nullptr;
    return std::strtod(kept.c_str(), nullptr);
}

// Reading the time ranges of an "hours" answer by hand keeps it linear on any input. A range is one or two
// digits, an optional ":" or ".", optional two digits of minutes, spaces, "-", "–" or "to", spaces, then
// the same again; the first range found from the left wins, each part taken as long as it can be, as a
// backtracking pattern would.
class HoursScanner {
public:
    explicit HoursScanner(std::string_view text)
        : _text(text) {}

    std::optional<Json> firstRange() const {
        for (std::size_t start = 0; start < _text.size(); ++start)
            if (digit(start))
                if (std::optional<Json> row = rangeAt(start))
                    return row;
        return std::nullopt;
    }

private:
    struct Time {
        int hour = 0;
        int minute = 0;
    };

    // False past the end of the text, which lets the callers look ahead without checking the
    // length first.
    bool digit(std::size_t at) const { return at < _text.size() && isDigit(_text[at]); }
    // The caller must have checked that `length` digits stand at `at`; nothing is checked here.
    int number(std::size_t at, std::size_t length) const {
        int value = 0;
        for (std::size_t i = 0; i < length; ++i)
            value = value * 10 + (_text[at + i] - '0');
        return value;
    }
    bool timeMark(std::size_t at) const {
        return at < _text.size() && (_text[at] == ':' || _text[at] == '.');
    }

    std::size_t skipSpaces(std::size_t at) const {
        while (at < _text.size()) {
            const utf8::Point point = utf8::decode(_text, at);
            if (!utf8::isSpace(point.code))
                break;
            at += point.size;
        }
        return at;
    }

    // The end of "-", "–" or "to" at `at`, or npos.
    std::size_t joinEnd(std::size_t at) const {
        const std::string_view rest = _text.substr(at);
        if (rest.starts_with("-"))
            return at + 1;
        // The en dash takes three bytes in UTF-8, hence the step of 3.
        if (rest.starts_with("\u2013"))
            return at + 3;
        if (rest.starts_with("to"))
            return at + 2;
        return std::string_view::npos;
    }

    // Tries the longest reading first and falls back when no join and closing digit follow. For
    // "930-5", "93" as the hour leads nowhere; with "9" as the hour, "30" reads as minutes and "-"
    // joins, so the range opens at 09:30 and closes at 17:00 once `row` has adjusted it.
    std::optional<Json> rangeAt(std::size_t start) const {
        for (std::size_t hourLength : {2, 1}) {
            if (hourLength == 2 && !digit(start + 1))
                continue;
            const std::size_t afterHour = start + hourLength;
            for (bool mark : {true, false}) {
                if (mark && !timeMark(afterHour))
                    continue;
                const std::size_t minutesAt = afterHour + (mark ? 1 : 0);
                for (bool minutes : {true, false}) {
                    if (minutes && !(digit(minutesAt) && digit(minutesAt + 1)))
                        continue;
                    const std::size_t end = joinEnd(skipSpaces(minutesAt + (minutes ? 2 : 0)));
                    if (end == std::string_view::npos)
                        continue;
                    const std::size_t closesAt = skipSpaces(end);
                    if (!digit(closesAt))
                        continue;
                    const Time opens{number(start, hourLength), minutes ? number(minutesAt, 2) : 0};
                    return row(opens, closingTime(closesAt));
                }
            }
        }
        return std::nullopt;
    }

    // Everything after the closing hour is optional, so the longest reading always holds.
    Time closingTime(std::size_t at) const {
        // rangeAt has already found a digit at `at`, so the hour has at least one.
        const std::size_t hourLength = digit(at + 1) ? 2 : 1;
        Time closes{number(at, hourLength), 0};
        std::size_t next = at + hourLength;
        // A mark without two digits after it does no harm: "18:" reads as 18:00.
        if (timeMark(next))
            ++next;
        if (digit(next) && digit(next + 1))
            closes.minute = number(next, 2);
        return closes;
    }

    static std::string clock(const Time& time) {
        const auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
        return two(time.hour) + ":" + two(time.minute);
    }

    static Json row(const Time& opens, Time closes) {
        // "9.30 to 5" means five in the afternoon: a closing hour of twelve or less that comes before the
        // opening is read after noon, when that puts it after the opening ("22-5" stays a night).
        const int open = opens.hour * 60 + opens.minute;
        // For "9-5", 5:00 is before 9:00 and 17:00 after it, so closing becomes 17:00. For "22-5",
        // 17:00 is still before 22:00, so it stays 05:00. The hours 0 and 12 are kept as written.
        if (closes.hour >= 1 && closes.hour < 12 && closes.hour * 60 + closes.minute < open &&
            (closes.hour + 12) * 60 + closes.minute > open)
            closes.hour += 12;
        return Json{{"opens", clock(opens)}, {"closes", clock(closes)}, {"days", "Every day"}};
    }

    std::string_view _text;
};

using Later = std::set<std::string, std::less<>>;

// Takes the set of postponed questions ready-made, so a loop over many questions reads "__later__"
// just once.
std::string answerIn(const Json& answers, const Later& later, std::string_view question) {
    if (later.count(question) || !answers.is_object())
        return {};
    const auto found = answers.find(std::string(question));
    return found == answers.end() ? std::string() : textOf(*found);
}

} // namespace

// One question per line, trimmed; it has to match the question's text exactly to count as
// postponed.
std::set<std::string, std::less<>> laterQuestions(const Json& answers) {
    std::set<std::string, std::less<>> later;
    const std::string text = renderedText(at(answers, "__later__"));
    for (std::string_view line : splitAt(text, "\n"))
        if (std::string question = trimText(line); !question.empty())
            later.insert(std::move(question));
    return later;
}

std::string answerTo(const Json& answers, std::string_view question) {
    return answerIn(answers, laterQuestions(answers), question);
}

// "delivery=1, market=0" gives delivery on and market off. Only "1" and "true", in any letter
// case, mean on. A piece without exactly one "=" or without an id is skipped, and a repeated id
// takes its last value.
std::map<std::string, bool, std::less<>> featureSwitches(const Json& answers) {
    std::map<std::string, bool, std::less<>> switches;
    const std::string text = renderedText(at(answers, "__features__"));
    for (std::string_view piece : splitAt(text, ",")) {
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos || piece.find('=', equals + 1) != std::string_view::npos)
            continue;
        std::string id = trimText(piece.substr(0, equals));
        if (id.empty())
            continue;
        const std::string value = lowerAscii(trimText(piece.substr(equals + 1)));
        switches[std::move(id)] = value == "1" || value == "true";
    }
    return switches;
}

int countOf(std::string_view answer) {
    long long value = 0;
    // Capping at each step keeps a long row of digits from overflowing: "5000" runs 5, 50, 201,
    // 201 and comes out as 200. Characters other than digits are passed over, and an answer
    // without digits counts as 0.
    for (char c : answer)
        if (isDigit(c))
            value = std::min<long long>(value * 10 + (c - '0'), maxCount + 1);
    return static_cast<int>(std::min<long long>(value, maxCount));
}

Json countRows(const SetupQuestion& question, std::string_view answer) {
    Json rows = Json::array();
    const int count = countOf(answer);
    for (int n = 1; n <= count; ++n) {
        const std::string number = std::to_string(n);
        // With the prefix "Table" and a count of 2, a field "name" gets "Table 1" and "Table 2"; a
        // field "number" gets just "1" and "2".
        const bool named = !question.prefix.empty() && question.field != "number";
        rows.push_back(Json{{question.field, named ? question.prefix + " " + number : number}});
    }
    return rows;
}

// Empty and unreadable pieces stay in as null, so that positions still match the rows: "10,,12"
// gives 10, null, 12.
Json valuePieces(std::string_view answer) {
    Json values = Json::array();
    for (std::string_view piece : splitAt(answer, ",;\n"))
        values.push_back(numberOf(piece));
    return values;
}

Json nameRows(const SetupQuestion& question, std::string_view answer) {
    Json rows = Json::array();
    std::set<std::string, std::less<>> seen;
    for (std::string_view piece : splitAt(answer, "\n,;")) {
        if (seen.size() >= maxNames)
            break;
        std::string name = trimText(piece);
        // Names are compared after trimming but with their letter case, so "Anna" and "anna" make
        // two rows; the first of equal names keeps its place.
        if (name.empty() || !seen.insert(name).second)
            continue;
        rows.push_back(Json{{question.field, std::move(name)}});
    }
    return rows;
}

std::optional<Json> hoursRow(std::string_view answer) {
    return HoursScanner(answer).firstRange();
}

bool yesAnswer(std::string_view answer) {
    const std::string word = lowerAscii(trimText(answer));
    return word == "y" || word == "yes" || word == "yeah" || word == "on" || word == "true" || word == "1";
}

// Starts from the template's example rows or from nothing, then lets each answered question
// replace the rows of its table. An answer that yields no rows leaves the table as it was.
Json setupRows(const AppTemplate& from, const Json& answers, bool keepSamples) {
    Json rows = keepSamples && from.example.is_object() ? from.example : Json::object();
    const Later later = laterQuestions(answers);
    std::set<std::string> counted; // tables whose rows a "count" question made
    // Tables of postponed questions, erased after the loop so that neither the samples nor another
    // question's rows remain in them.
    std::vector<std::string> withdrawn;
    for (const SetupQuestion& question : from.setup) {
        const std::string table = question.kind == "hours" ? "opening_hours" : question.table.value_or("");
        if (later.count(question.question)) {
            // A postponed "value" question withdraws nothing: its table's rows stay and only lack
            // that field.
            if (question.kind == "count" || question.kind == "names" || question.kind == "hours")
                withdrawn.push_back(table);
            continue;
        }
        const std::string answer = answerIn(answers, later, question.question);
        if (question.kind == "count" && !table.empty()) {
            Json made = countRows(question, answer);
            if (!made.empty()) {
                rows[table] = std::move(made);
                counted.insert(table);
            }
        } else if (question.kind == "value" && counted.count(table)) {
            // A single value goes to all the rows, several go by position: with three rows, "4"
            // sets 4 in each, while "2,4" sets the first two and leaves the third without the
            // field.
            const Json values = valuePieces(answer);
            Json& made = rows[table];
            for (std::size_t i = 0; i < made.size(); ++i) {
                const Json& value = values.size() == 1 ? values[0] : i < values.size() ? values[i] : Json();
                if (!value.is_null())
                    made[i][question.field] = value;
            }
        } else if (question.kind == "names" && !table.empty()) {
            if (Json made = nameRows(question, answer); !made.empty()) {
                rows[table] = std::move(made);
                // The rows now come from names, so a later "value" question must no longer fill
                // them.
                counted.erase(table);
            }
        } else if (question.kind == "hours") {
            // An answer without a readable range keeps the sample hours, if there are any.
            if (std::optional<Json> made = hoursRow(answer))
                rows[table] = Json::array({std::move(*made)});
        }
    }
    for (const std::string& table : withdrawn)
        rows.erase(table);
    return rows;
}

void applySiteAnswers(Json& site, const std::vector<SetupQuestion>& setup, const Json& answers) {
    if (!site.is_object())
        site = Json::object();
    const Later later = laterQuestions(answers);
    for (const SetupQuestion& question : setup) {
        if (question.kind == "site") {
            const std::string answer = answerIn(answers, later, question.question);
            // An empty or postponed answer removes the template's own setting, so the sample's
            // value isn't shown as the owner's.
            if (answer.empty())
                site.erase(question.field);
            else
                site[question.field] = answer;
        } else if (question.kind == "yesno") {
            std::string answer = answerIn(answers, later, question.question);
            // Unlike a "site" question, an unanswered or postponed yes/no question falls back on
            // the answer the template suggests.
            if (answer.empty())
                answer = question.answer;
            // "No" is stored as a missing key, not as "no".
            if (yesAnswer(answer))
                site[question.field] = "yes";
            else
                site.erase(question.field);
        }
    }
}

} // namespace harlune
