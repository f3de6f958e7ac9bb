/*
 * Checks and mends tool arguments against the caller's own words, so that a value the caller did
 * not say can be dropped, replaced or reported. The words come from callerTexts, or as a list
 * passed in, and are matched with patterns compiled once on first use. Apart from those patterns
 * nothing is kept between calls, so the functions can be chained on the Json that another one
 * returned. Comparisons run on simplified text, such as lower case, plain digits, or capitals
 * without spacing.
 */
#include "harlune_engine/engine/caller_tool_args.h"

#include "harlune_engine/caller/yes_words.h"

#include "harlune_engine/caller/call_postcode.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/ecma_pattern.h"
#include "platform/text/ecma_text.h"

namespace harlune::CallerToolArgs {

namespace {

// The lookbehind keeps a match from starting inside a longer run of digits. Spaces and hyphens
// count towards the middle 7 to 14 characters, so a match says little about how many digits it
// holds, and phoneSaid counts them afterwards.
const QRegularExpression& phonePattern() {
    static const QRegularExpression pattern =
        compileEcma(QStringLiteral("(?<!\\d)(?:\\+\\d{1,3}|0)\\d[\\d\\s-]{7,14}\\d"), {});
    return pattern;
}

const QRegularExpression& postcodeKey() {
    static const QRegularExpression pattern =
        compileEcma(QStringLiteral("post_?code|zip"), {.ignoreCase = true});
    return pattern;
}

const QRegularExpression& guardianKey() {
    static const QRegularExpression pattern = compileEcma(QStringLiteral("parent|guardian"), {});
    return pattern;
}

const QRegularExpression& introduction() {
    static const QRegularExpression pattern =
        compileEcma(QStringLiteral("\\b(?:[Tt]his is|I[\u2019']?m|I am|[Mm]y name is)\\s+"
                                   "([A-Z][a-z\u2019'-]+(?: (?!I[\u2019'])[A-Z][a-z\u2019'-]+)?)"),
                    {});
    return pattern;
}

const QRegularExpression& trailingMarks() {
    static const QRegularExpression pattern = compileEcma(QStringLiteral("[-\u2019']+$"), {});
    return pattern;
}

const QRegularExpression& notWord() {
    static const QRegularExpression pattern =
        compileEcma(QStringLiteral("[^\\p{L}\\p{N}]+"), {.unicode = true});
    return pattern;
}

// A number needs some sign of a clock: "7 pm", "7:30" and "at 7" count, while "a table for 7" does
// not.
const QRegularExpression& timeSpoken() {
    static const QRegularExpression pattern = compileEcma(
        QStringLiteral(
            "\\b\\d{1,2}([:.]\\d{2})?\\s*(am|pm|o.?clock)\\b|\\b\\d{1,2}[:.]\\d{2}\\b|\\bat \\d{1,2}\\b|"
            "half past|quarter|noon|midnight|tonight|morning|afternoon|evening|later|earlier|sooner|"
            "minutes?|hours?|asap|time|\u0633\u0627\u0639\u062a|\u062f\u0642\u06cc\u0642\u0647|"
            "\u0632\u0648\u062f\u062a\u0631|\u062f\u06cc\u0631\u062a\u0631|\u0639\u0635\u0631|"
            "\u0634\u0628|\u0638\u0647\u0631|\u0635\u0628\u062d"),
        {.ignoreCase = true});
    return pattern;
}

const QRegularExpression& addressKey() {
    static const QRegularExpression pattern =
        compileEcma(QStringLiteral("address|street|post_?code"), {.ignoreCase = true});
    return pattern;
}

// Names such as "time" must be the whole key, while "_time" may end one: "pickup_time" fits and
// "timezone" does not.
const QRegularExpression& timeKey() {
    static const QRegularExpression pattern = compileEcma(
        QStringLiteral("^(ready_at|for_time|time|ready|delivered_at)$|_time$"), {.ignoreCase = true});
    return pattern;
}

QString digitsOnly(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    return digits;
}

QString lettersAndDigits(const QString& text) {
    QString kept;
    for (const QChar c : text.toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            kept.append(c);
    return kept;
}

QStringList wordsOf(const QString& text) {
    QStringList words;
    for (const QString& word : wellFormed(text).split(notWord()))
        if (!word.isEmpty())
            words.append(word);
    return words;
}

bool matches(const QRegularExpression& pattern, const QString& text) {
    return pattern.match(wellFormed(text)).hasMatch();
}

QString valueText(const std::optional<Json>& value) {
    return value ? argumentText(*value) : QString();
}

} // namespace

bool ownRecordTool(const QString& toolName) {
    static const QRegularExpression pattern =
        compileEcma(QStringLiteral("^(find|cancel|change|chase|preorder)_my_"), {});
    return pattern.match(toolName).hasMatch();
}

Json withConfirmed(const QString& toolName, Json arguments, const Conversation& conversation,
                   bool savedOnCall) {
    // Narrower than ownRecordTool: "find_my_" and "chase_my_" tools get no confirmation flag.
    static const QRegularExpression ownRecord =
        compileEcma(QStringLiteral("^(change|cancel|preorder)_my_"), {});
    if (!ownRecord.match(toolName).hasMatch() || !arguments.is_object())
        return arguments;
    // The flag is written when false as well, which overrides a true from the model. An earlier
    // save on the call does not stand in for a yes to a cancel tool.
    arguments["_confirmed"] =
        (savedOnCall && !toolName.startsWith(QStringLiteral("cancel_my_"))) || askedYes(conversation);
    return arguments;
}

bool savesOrChanges(const QString& toolName) {
    static const QRegularExpression pattern = compileEcma(QStringLiteral("^(add|change_my)_"), {});
    return pattern.match(toolName).hasMatch();
}

bool isNameField(const QString& key) {
    static const QRegularExpression pattern = compileEcma(QStringLiteral("name|student|patient"), {});
    return pattern.match(key).hasMatch();
}

QString phoneChars(const QString& text) {
    QString kept;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'+')
            kept.append(c);
    return kept;
}

QString argumentIn(const Json& arguments, const char* key) {
    if (!arguments.is_object() || !arguments.contains(key))
        return {};
    return argumentText(arguments[key]);
}

QString heardText(const Conversation& conversation) {
    return callerTexts(conversation).join(u' ');
}

Json withHeard(const Json& arguments, const Conversation& conversation) {
    Json copy = arguments.is_object() ? arguments : Json::object();
    Json heard = Json::array();
    for (const QString& words : callerTexts(conversation))
        heard.push_back(words.toStdString());
    copy["_heard"] = std::move(heard);
    return copy;
}

bool sameNumber(const std::optional<QString>& a, const QString& b) {
    const QString left = digitsOnly(a.value_or(QString()));
    const QString right = digitsOnly(b);
    // With fewer than nine digits the tail comparison below would let fragments agree, and two
    // empty numbers would count as the same.
    if (left.size() < 9 || right.size() < 9)
        return false;
    // The last nine digits leave out the national 0 or the country code: 07700 900123 and +44 7700
    // 900123 both end in 700900123.
    return left.right(9) == right.right(9);
}

std::optional<QString> phoneSaid(const Conversation& conversation) {
    const QStringList texts = callerTexts(conversation);
    // Goes from the newest turn back, and from the last match in a turn back, so a number the
    // caller corrected gives way to the later one. A match with too few or too many digits is
    // passed over and the search goes on.
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        std::vector<QRegularExpressionMatch> found;
        forEachMatch(phonePattern(), wellFormed(texts[i]),
                     [&](const QRegularExpressionMatch& match) { found.push_back(match); });
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            const qsizetype count = digitsOnly(it->captured(0)).size();
            if (count >= 10 && count <= 13)
                return platform::ecma::trim(it->captured(0));
        }
    }
    return std::nullopt;
}

bool postcodeMissing(const Json& arguments, const Conversation& conversation) {
    if (!arguments.is_object())
        return false;
    QString value;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (matches(postcodeKey(), QString::fromStdString(it.key()))) {
            value = platform::ecma::trim(argumentText(it.value()));
            break;
        }
    }
    // An empty or absent postcode is not reported here; the question is just whether a filled one
    // was heard.
    if (value.isEmpty())
        return false;
    const QStringList texts = callerTexts(conversation);
    if (const std::optional<QString> postcode = CallPostcode::parse(value)) {
        for (const QString& words : texts)
            if (CallPostcode::candidates(words).contains(*postcode))
                return false;
    }
    // Falls back to the part before the first space: "AB1 2CD" is accepted once "AB1" turns up in
    // the caller's compacted words. A value without a space, such as "AB12CD", is looked for
    // whole.
    const qsizetype space = value.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString outward = CallPostcode::compact(space < 0 ? value : value.left(space));
    return !CallPostcode::compact(texts.join(u' ')).contains(outward);
}

Json guardianName(const ToolBinding& binding, const Json& arguments, const Conversation& conversation) {
    const Json& schema = binding.tool.inputSchema();
    if (!schema.is_object() || !schema.contains("properties") || !schema["properties"].is_object())
        return arguments;
    std::string field;
    for (auto it = schema["properties"].begin(); it != schema["properties"].end(); ++it) {
        if (matches(guardianKey(), QString::fromStdString(it.key()))) {
            field = it.key();
            break;
        }
    }
    // Leaves the arguments alone when the schema has no such field or when it already holds text.
    if (field.empty() || !platform::ecma::trim(argumentIn(arguments, field.c_str())).isEmpty())
        return arguments;
    QString name;
    // The oldest introduction wins, and later turns are not read.
    for (const QString& words : callerTexts(conversation)) {
        const QRegularExpressionMatch found = introduction().match(wellFormed(words));
        if (found.hasMatch()) {
            name = found.captured(1).remove(trailingMarks());
            break;
        }
    }
    if (name.isEmpty())
        return arguments;
    if (arguments.is_object()) {
        // A student who rings for themselves would otherwise be entered as their own guardian:
        // with student "anna" and the introduction "Anna", the guardian's field stays empty. The
        // comparison ignores case and outer spaces.
        for (auto it = arguments.begin(); it != arguments.end(); ++it)
            if (platform::ecma::trim(argumentText(it.value())).toLower() == name.toLower())
                return arguments;
    }
    Json copy = arguments.is_object() ? arguments : Json::object();
    copy[field] = name.toStdString();
    return copy;
}

Json keepHeardFields(const Json& arguments, const Conversation& conversation) {
    if (!arguments.is_object())
        return arguments;
    const QString heard = heardText(conversation).toLower();
    const QStringList heardList = wordsOf(heard);
    const QSet<QString> heardWords(heardList.cbegin(), heardList.cend());
    // One mention of a time anywhere in the call lets through the time fields below, whatever
    // value they hold.
    const bool timeSaid = matches(timeSpoken(), heard);
    Json kept = Json::object();
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        if (matches(addressKey(), key)) {
            bool said = false;
            for (const QString& word : wordsOf(argumentText(it.value()).toLower())) {
                // Short words such as "st" prove nothing on their own, but a house number does:
                // for "12 High St", hearing "12" or "high" is enough to keep the field.
                const bool counts = word.size() >= 3 || !digitsOnly(word).isEmpty();
                if (counts && heardWords.contains(word)) {
                    said = true;
                    break;
                }
            }
            // An address field with no countable word, an empty one included, is dropped too.
            if (!said)
                continue;
        }
        if (matches(timeKey(), key) && !timeSaid)
            continue;
        kept[it.key()] = it.value();
    }
    return kept;
}

QString orderNumberHeard(const std::optional<Json>& value, const QStringList& callerTexts) {
    const QString digits = digitsOnly(asciiDigits(valueText(value)));
    if (digits.isEmpty())
        return {};
    static const QRegularExpression runs(QStringLiteral("\\d+"));
    for (const QString& words : callerTexts) {
        auto it = runs.globalMatch(asciiDigits(words));
        // Whole runs of digits are compared as text: 412 is not found in "4123", and "0042"
        // differs from "42".
        while (it.hasNext())
            if (it.next().captured(0) == digits)
                return digits;
    }
    return {};
}

QString postcodeHeard(const std::optional<Json>& value, const QStringList& callerTexts) {
    const QString wanted = lettersAndDigits(valueText(value));
    if (wanted.isEmpty())
        return {};
    // Case and spacing do not matter, so "ab1 2cd" answers "AB12CD". The result keeps the
    // argument's spelling, not the caller's.
    for (const QString& words : callerTexts)
        for (const QRegularExpressionMatch& found : allMatches(Pat::postcodeInText, words))
            if (lettersAndDigits(found.captured(0)) == wanted)
                return platform::ecma::trim(valueText(value));
    return {};
}

} // namespace harlune::CallerToolArgs
