/*
 * Weighs what a call knows and what the caller said against one stored record, with one flag for
 * each kind of proof. CallerProof::of sets the four flags independently, and an empty input leaves
 * its flag false; the struct's predicates then combine them into leave to read or to change. Names
 * are folded and rid of overlong runs before they are compared, postcodes are stripped to letters
 * and digits, and order numbers are reduced to their digits. The placeholder test stands apart:
 * CallerProof::of does not call it, so a placeholder name has to be emptied beforehand.
 */
#include "harlune_apps/caller_tools/caller_proof.h"

#include "harlune_apps/app_server/record_saver.h"
#include "harlune_apps/caller_tools/caller_texts.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/text/fold_text.h"
#include "harlune_model/text/names_match.h"
#include "platform/json/json_fields.h"

#include <QStringList>

namespace harlune {

namespace {

using platform::toQString;
using platform::fields::member;
using platform::fields::textForm;

// Longer runs of letters are no names; comparing them letter by letter would only cost time.
constexpr qsizetype kLongestNameWord = 64;

// The folded text with every run of more than 64 letters blanked out.
QString withoutLongWords(const QString& text) {
    const QString folded = foldText(text);
    QString kept;
    kept.reserve(folded.size());
    qsizetype runStart = 0;
    // Ends the run [runStart, end). A run of 64 letters is kept, one of 65 becomes a single space
    // so its neighbours stay separate words, and an empty run adds nothing.
    auto closeRun = [&](qsizetype end) {
        if (end - runStart <= kLongestNameWord)
            kept += folded.mid(runStart, end - runStart);
        else
            kept += QLatin1Char(' ');
    };
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar letter = folded[i];
        // Only a to z extend a run. Whatever else is left after folding, such as a space, digit or
        // hyphen, ends the run and is kept itself.
        if (letter >= u'a' && letter <= u'z')
            continue;
        closeRun(i);
        kept += letter;
        runStart = i + 1;
    }
    // The last run has no character after it to close it.
    closeRun(folded.size());
    return kept;
}

// "_no" wins over "order_no". A value that is not a JSON integer, such as the string "12", is
// passed over.
std::optional<qint64> dailyNumberOf(const Json& record) {
    for (const char* key : {"_no", "order_no"}) {
        const Json& number = member(record, key);
        if (number.is_number_integer())
            return number.get<qint64>();
    }
    return std::nullopt;
}

} // namespace

const FieldSpec* CallerProof::field(const TableSpec& table) {
    return SpecQueries::postcodeField(table);
}

CallerProof CallerProof::of(const TableSpec& table, const Json& record, const QString& name,
                            const QString& orderNumber, const QString& callerNumber,
                            const QString& postcode) {
    CallerProof proof;
    // Only the table's first phone field is compared; the break ends the search whether or not it
    // matched.
    if (!callerNumber.isEmpty())
        for (const FieldSpec& candidate : table.fields)
            if (candidate.type == "phone") {
                proof.samePhone =
                    harlune::samePhone(textForm(member(record, candidate.id.c_str())), callerNumber);
                break;
            }
    if (!name.isEmpty()) {
        const QString said = withoutLongWords(name);
        // One matching name field is enough. Empty ones are skipped, so a blank field proves
        // nothing.
        for (const std::string& id : nameFields(table)) {
            const QString stored = textForm(member(record, id.c_str()));
            if (!stored.isEmpty() && namesMatch(withoutLongWords(stored), said)) {
                proof.name = true;
                break;
            }
        }
    }
    if (const FieldSpec* postcodeField = field(table); postcodeField && !postcode.isEmpty())
        proof.postcode = postcodeMatches(textForm(member(record, postcodeField->id.c_str())), postcode);
    // Both numbers must exist: a record without a daily number leaves the flag false, whatever was
    // said.
    if (const std::optional<qint64> said = saidOrderNumber(orderNumber)) {
        const std::optional<qint64> stored = dailyNumberOf(record);
        proof.orderNumber = stored && *stored == *said;
    }
    return proof;
}

bool CallerProof::postcodeMatches(const QString& stored, const QString& said) {
    auto stripped = [](const QString& text) {
        QString kept;
        for (const QChar letter : text.toUpper())
            if ((letter >= u'A' && letter <= u'Z') || (letter >= u'0' && letter <= u'9'))
                kept += letter;
        return kept;
    };
    const QString mine = stripped(stored);
    // "yo22 4dd" and "YO224DD" both become "YO224DD" and match. The length test also stops two
    // texts without letters or digits from counting as equal.
    return mine.size() >= 5 && mine == stripped(said);
}

QString CallerProof::matchedBy() const {
    QStringList words;
    if (samePhone)
        words << QStringLiteral("phone number");
    if (name)
        words << QStringLiteral("name");
    if (postcode)
        words << QStringLiteral("postcode");
    if (orderNumber)
        words << QStringLiteral("order number");
    // Returning here keeps takeLast() away from an empty list. Two proofs give "name and
    // postcode", three "phone number, name and postcode".
    if (words.size() <= 1)
        return words.join(QString());
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Compiled once and shared. The anchors make the whole text count: "the customer 2" and "walk-in"
// match, while "Mason" does not match through "son".
const QRegularExpression& placeholderPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^((a|the|new|existing|regular|returning|valued)\\s+)?(guest|customer|caller|client|"
                       "unknown|n/?a|none|name|user|walk.?in|anonymous|patient|student|test|tbc|son|daughter|"
                       "child|kid|boy|girl|wife|husband|partner|me|myself|mum|mom|dad|friend|\\?+|-+)"
                       "(\\s*\\d*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Needs trimmed text, since a leading space would defeat the pattern's start anchor.
bool isPlaceholderName(const QString& trimmedName) {
    return placeholderPattern().match(trimmedName).hasMatch();
}

std::optional<qint64> saidOrderNumber(const QString& said) {
    QString digits;
    // Keeps ASCII digits only. A minus sign is dropped too, so the result is never negative.
    for (const QChar letter : said)
        if (letter >= u'0' && letter <= u'9')
            digits += letter;
    if (digits.isEmpty())
        return std::nullopt;
    // Leading zeros are no part of the number; too many digits name no order.
    return platform::fields::parseInteger(digits);
}

} // namespace harlune
