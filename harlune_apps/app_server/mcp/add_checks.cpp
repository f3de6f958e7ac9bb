/*
 * Checks a record that a voice caller's model wants to save and throws AppDataError at the first
 * value that looks invented. The entry point runs three passes over the table's fields:
 * placeholder names, names absent from what was heard, then phone numbers and filler words. Values
 * go through one text conversion, and missing ones pass, since requiring them is not done here.
 * Each message says what to ask, quotes the refused value and ends by telling the model to save
 * afterwards.
 */
#include "harlune_apps/app_server/mcp/add_checks.h"

#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/caller_tools/caller_proof.h"
#include "harlune_model/apps/table_spec.h"
#include "harlune_model/text/fold_text.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace harlune {

namespace {

constexpr int addCheckLongestWord = 64;

// A value as the caller's words: texts as they are, numbers as written; nothing for lists and objects.
QString addCheckText(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // dump() writes the number as JSON does, so 7 becomes "7"; booleans and null fall through to
    // the empty text.
    if (value.is_number())
        return QString::fromStdString(value.dump());
    return {};
}

// The field's label as the model would say it: lower case, its first "your " taken out.
QString addCheckLabel(const FieldSpec& field) {
    QString label = QString::fromStdString(field.label).toLower();
    const qsizetype your = label.indexOf(QStringLiteral("your "));
    // "Your Name" becomes "name", so the refusal reads "Ask the caller for their name". The 5 is
    // the length of "your " with its space.
    if (your >= 0)
        label.remove(your, 5);
    return label;
}

// Leaves the bracket open on purpose: each caller goes on with its reason and the closing bracket.
QString addCheckQuoted(const QString& value) {
    return QStringLiteral("(\"") + value + QStringLiteral("\"");
}

// Expects folded text, because a capital would break a run. Runs under three letters are dropped:
// "al o'brien" gives only "brien".
QStringList addCheckWords(const QString& folded) {
    static const QRegularExpression run(QStringLiteral("[a-z]{3,}"));
    QStringList words;
    for (auto it = run.globalMatch(folded); it.hasNext();)
        words.append(it.next().captured());
    return words;
}

// One character from the Arabic, Cyrillic, Hebrew, Devanagari, kana, Chinese or Hangul ranges is
// enough.
bool addCheckNonLatin(const QString& text) {
    static const QRegularExpression script(QStringLiteral(
        "[\\x{0600}-\\x{06FF}\\x{0400}-\\x{04FF}\\x{0590}-\\x{05FF}\\x{0900}-\\x{097F}\\x{3040}-\\x{30FF}"
        "\\x{4E00}-\\x{9FFF}\\x{AC00}-\\x{D7AF}]"));
    return script.match(text).hasMatch();
}

// Narrower than the placeholder check's pattern, as a wrong refusal here would block a real value.
// The anchors bind only the first group: "Patient name" matches anywhere in a label, while
// "Company name" matches only if the field's id is "name".
bool addCheckHoldsName(const FieldSpec& field) {
    static const QRegularExpression named(
        QStringLiteral("^(name|student|patient)$|your name|patient name|student name"),
        QRegularExpression::CaseInsensitiveOption);
    return field.type == "text" &&
           (field.id == "name" || named.match(QString::fromStdString(field.label)).hasMatch());
}

// The same speech in two forms: its distinct words, and all its letters run together. A name spelt
// out as "s m i t h" yields no words but leaves "smith" in `letters`.
struct HeardWords {
    QSet<QString> words;
    QString letters;
};

bool addCheckHeard(const QString& word, const HeardWords& heard) {
    if (heard.words.contains(word) || heard.letters.contains(word))
        return true;
    for (const QString& each : heard.words) {
        // The length difference is a lower bound on the distance, so above the largest tolerance
        // the comparison can be skipped.
        if (std::abs(each.size() - word.size()) > 2)
            continue;
        // The tolerance follows the heard word's length. Heard "john" allows one edit, so "jon"
        // passes; heard "stephen" allows two, so "steven" passes.
        const int tolerance = each.size() > 5 ? 2 : 1;
        if (wordDistance(word, each) <= tolerance)
            return true;
    }
    return false;
}

void addCheckPlaceholders(const TableSpec& table, const Json& values) {
    static const QRegularExpression nameLike(QStringLiteral("name|student|patient"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const FieldSpec& field : table.fields) {
        // The id and the label are searched together, so a match in either is enough.
        if (field.type != "text" ||
            !nameLike.match(QString::fromStdString(field.id + ' ' + field.label)).hasMatch())
            continue;
        const QString value = addCheckText(values.value(field.id, Json())).trimmed();
        if (!value.isEmpty() && isPlaceholderName(value))
            throw AppDataError(QStringLiteral("Ask the caller for their ") + addCheckLabel(field) +
                               QStringLiteral(" first ") + addCheckQuoted(value) +
                               QStringLiteral(" is not a name), then save it."));
    }
}

void addCheckNeverSaid(const TableSpec& table, const Json& values, const QStringList& heard) {
    // With no utterances there is nothing to compare against, and refusing would block every name.
    if (heard.isEmpty())
        return;
    const QString joined = heard.join(u' ');
    // A name saved in Latin letters cannot be matched to speech in another script, so one such
    // character skips this check for the whole record.
    if (addCheckNonLatin(joined))
        return;
    const QString folded = foldText(joined);
    HeardWords said;
    for (const QString& word : addCheckWords(folded))
        said.words.insert(word);
    // Spaces, digits and punctuation vanish, so letters also join across words and utterances.
    for (const QChar c : folded)
        if (c >= u'a' && c <= u'z')
            said.letters.append(c);
    for (const FieldSpec& field : table.fields) {
        if (!addCheckHoldsName(field))
            continue;
        const Json& raw = values.value(field.id, Json());
        const QString value = addCheckText(raw);
        const QStringList words = addCheckWords(foldText(value));
        // A name without a run of three letters, such as "Bo", cannot be judged and is let
        // through.
        if (words.isEmpty())
            continue;
        // One recognised word is enough: "Anna Kowalska" passes when only "anna" was heard, since
        // surnames are often misheard.
        const bool any = std::any_of(words.begin(), words.end(),
                                     [&](const QString& word) { return addCheckHeard(word, said); });
        if (!any)
            throw AppDataError(QStringLiteral("Ask the caller for their ") + addCheckLabel(field) +
                               QStringLiteral(" first ") + addCheckQuoted(value) +
                               QStringLiteral(" was never said), then save it."));
    }
}

void addCheckContacts(const TableSpec& table, const Json& values) {
    // Matches the whole trimmed value in any case: "None" is refused, "none today" is not.
    static const QRegularExpression emptyWord(
        QStringLiteral("^(unknown|n/?a|none|tbc|tbd|not given|not provided|\\?+|-+)$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const FieldSpec& field : table.fields) {
        if (field.managerOnly)
            continue;
        const QString value = addCheckText(values.value(field.id, Json())).trimmed();
        if (value.isEmpty())
            continue;
        if (field.type == "phone") {
            const auto digits =
                std::count_if(value.begin(), value.end(), [](QChar c) { return c.isDigit(); });
            // Only digits count, not spaces or signs: "020 7946" has seven and passes, "020 794"
            // has six and is refused.
            if (digits < 7)
                throw AppDataError(QStringLiteral("Ask the caller for their phone number first ") +
                                   addCheckQuoted(value) + QStringLiteral(" is not one), then save it."));
        } else if (field.type == "text" && field.required && emptyWord.match(value).hasMatch()) {
            throw AppDataError(QStringLiteral("Ask the caller for the ") + addCheckLabel(field) +
                               QStringLiteral(" first ") + addCheckQuoted(value) +
                               QStringLiteral(" is not one), then save it."));
        }
    }
}

} // namespace

int wordDistance(const QString& a, const QString& b) {
    // Returns 65, which also spares the quadratic work on very long words.
    if (a.size() > addCheckLongestWord || b.size() > addCheckLongestWord)
        return addCheckLongestWord + 1;
    // Two rows of the usual edit-distance table suffice. `previous[j]` is the cost of turning the
    // letters of `a` handled so far into the first j letters of `b`; at the start that is j
    // insertions.
    std::vector<int> previous(std::size_t(b.size()) + 1);
    std::vector<int> current(previous.size());
    for (std::size_t j = 0; j < previous.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int substitute = previous[std::size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[std::size_t(j)] =
                std::min({previous[std::size_t(j)] + 1, current[std::size_t(j - 1)] + 1, substitute});
        }
        // The finished row becomes `previous`, which is why the result is read from there. With an
        // empty `a` the loop never runs and the answer is b's length.
        std::swap(previous, current);
    }
    return previous.back();
}

// The order decides which question the model gets when several values are wrong, because the first
// refusal ends the check.
void checkCallerValues(const TableSpec& table, const Json& values, const QStringList& heard) {
    addCheckPlaceholders(table, values);
    addCheckNeverSaid(table, values, heard);
    addCheckContacts(table, values);
}

} // namespace harlune
