/*
 * Compares a saved record with the expected fields of a scenario and returns one sentence for each
 * field that does not hold, so an empty list means success. checkFields picks a comparison by the
 * field's type, and the helpers first bring both sides to a comparable form. Link ids become
 * readable labels through linkNames, whose result is cached per table for one check. Mistakes in
 * the scenario itself, such as an unknown table or a malformed item list, throw a UserError
 * instead of becoming a failure line.
 */
#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_engine/caller/caller_privacy.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace harlune {

namespace {

// A value as the failure texts write it: a text as it is, anything else as JSON ("null" when missing).
QString checkedText(const Json& value) {
    if (value.is_string())
        return platform::stringOf(value);
    return platform::dumpJsonQ(value);
}

// Lower-case letters and digits only, so "O'Neill-Smith" and "oneill smith" compare alike.
QString checkedFold(const QString& text) {
    // Accented and non-Latin letters are dropped, not converted: "José" folds to "jos", and a text
    // without any a to z or digit folds to an empty one.
    const QString lower = text.toLower();
    QString folded;
    folded.reserve(lower.size());
    for (const QChar c : lower)
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            folded += c;
    return folded;
}

// A record id as links store it: a number with nothing after the point.
std::optional<qint64> checkedId(const Json& value) {
    if (value.is_number_integer())
        return platform::fields::truncatedInteger(value);
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The bound lies just below 2^53, up to which a double holds every whole number exactly.
        // So 12.0 is the id 12, while 12.5 is no id.
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9e15)
            return qint64(number);
    }
    return std::nullopt;
}

// An id without a known name stays visible in the failure text: an unknown 7 reads "#7" and a
// missing id "#null".
QString checkedLabel(const QMap<qint64, QString>& names, const Json& id) {
    if (const std::optional<qint64> known = checkedId(id)) {
        const auto found = names.constFind(*known);
        if (found != names.cend())
            return *found;
    }
    return u'#' + checkedText(id);
}

// A quantity as a whole number; a missing or unreadable one counts as one.
qint64 checkedQuantity(const Json& value) {
    // Tries a JSON number first, then a text holding an integer such as " 3 ". A number like 2.5
    // is not whole and counts as 1.
    if (const std::optional<qint64> whole = checkedId(value))
        return *whole;
    if (value.is_string())
        if (const auto parsed =
                platform::fields::parseInteger(platform::fields::trimmed(platform::stringOf(value))))
            return *parsed;
    return 1;
}

// A number text read as a whole number, else as a decimal, else as nothing.
struct CheckedNumber {
    // At most one of the two is set, and both stay empty for a text that is no number.
    std::optional<qint64> whole{};
    std::optional<double> decimal{};

    static CheckedNumber of(const QString& text) {
        const QString trimmed = platform::fields::trimmed(text);
        CheckedNumber number;
        // The condition tests whether the optional holds something, not its value, so "0" counts
        // as a number.
        if ((number.whole = platform::fields::parseInteger(trimmed)))
            return number;
        bool ok = false;
        const double decimal = trimmed.toDouble(&ok);
        if (ok)
            number.decimal = decimal;
        return number;
    }
    bool none() const { return !whole && !decimal; }
    // Returns 0 for a non-number too, so none() has to be asked first.
    double value() const { return whole ? double(*whole) : decimal.value_or(0); }
};

// Two non-numbers are equal and a number never equals a non-number. Whole numbers are compared as
// integers, because large ones would lose digits as doubles; a mixed pair such as "10" and "10.0"
// is compared as doubles and is equal.
bool sameNumber(const CheckedNumber& a, const CheckedNumber& b) {
    if (a.none() || b.none())
        return a.none() && b.none();
    if (a.whole && b.whole)
        return *a.whole == *b.whole;
    return a.value() == b.value();
}

// An empty qty accepts any saved quantity.
struct ExpectedItem {
    QString name{};
    std::optional<qint64> qty{};
};

// A plain text such as "Soup" and an object without qty both leave the quantity open. Anything
// else that is not an object with a text "item" throws, since the scenario is then wrong and not
// the saved record.
std::vector<ExpectedItem> expectedItems(const QString& fieldId, const Json& want) {
    const platform::UserError wrong(
        QStringLiteral("The expected \"%1\" must be a list of item names or {\"item\", \"qty\"} objects.")
            .arg(fieldId));
    if (!want.is_array())
        throw wrong;
    std::vector<ExpectedItem> items;
    for (const Json& element : want) {
        if (element.is_string()) {
            items.push_back({platform::stringOf(element), std::nullopt});
            continue;
        }
        if (!element.is_object() || !platform::fields::member(element, "item").is_string())
            throw wrong;
        ExpectedItem item{platform::stringOf(element["item"]), std::nullopt};
        if (const Json& qty = platform::fields::member(element, "qty"); !qty.is_null()) {
            // Only a whole JSON number is accepted here: 2 and 2.0 pass, the text "2" throws. A
            // null qty was already treated as missing.
            item.qty = checkedId(qty);
            if (!item.qty)
                throw wrong;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Gives "2x Soup, Tea" for a soup with quantity 2 and a tea without one.
QString writtenItems(const std::vector<ExpectedItem>& items) {
    QStringList parts;
    for (const ExpectedItem& item : items)
        parts.append(item.qty ? QStringLiteral("%1x %2").arg(*item.qty).arg(item.name) : item.name);
    return parts.join(QStringLiteral(", "));
}

// The saved items in order, label to quantity; a later item of the same label replaces the quantity.
std::vector<std::pair<QString, qint64>> savedItems(const Json& saved, const QMap<qint64, QString>& names) {
    // A vector of pairs keeps the order in which labels first appear, which the failure text then
    // shows. A saved value that is not an array gives an empty list.
    std::vector<std::pair<QString, qint64>> items;
    if (!saved.is_array())
        return items;
    for (const Json& element : saved) {
        QString label;
        qint64 qty = 1;
        if (element.is_object()) {
            label = checkedLabel(names, platform::fields::member(element, "id"));
            if (const Json& given = platform::fields::member(element, "qty"); !given.is_null())
                qty = checkedQuantity(given);
        } else {
            label = checkedLabel(names, element);
        }
        // The search is by label and not by id, so two ids that carry the same name share one
        // entry, with the later quantity.
        auto found =
            std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.first == label; });
        if (found != items.end())
            found->second = qty;
        else
            items.emplace_back(label, qty);
    }
    return items;
}

// Order does not matter and case is ignored. An expected "soup" with quantity 2 accepts a saved
// "Soup" of 2 but not of 3, and an extra saved item fails the size test.
bool itemsMatch(const std::vector<std::pair<QString, qint64>>& saved,
                const std::vector<ExpectedItem>& expected) {
    if (saved.size() != expected.size())
        return false;
    for (const ExpectedItem& item : expected) {
        const bool found = std::any_of(saved.begin(), saved.end(), [&](const auto& entry) {
            return entry.first.compare(item.name, Qt::CaseInsensitive) == 0 &&
                   (!item.qty || entry.second == *item.qty);
        });
        if (!found)
            return false;
    }
    return true;
}

// Picks the field that names a record: the first of type "text", else the first field of the
// table, else "id".
QString linkLabelField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields)
        if (field.type == "text")
            return platform::toQString(field.id);
    if (!table.fields.empty())
        return platform::toQString(table.fields.front().id);
    return QStringLiteral("id");
}

} // namespace

// Compares the last nine characters, so "0612345678" equals "31612345678" despite the different
// prefixes. Texts shorter than nine never match, not even themselves. Callers pass digits only.
bool ScenarioRunner::same(const QString& a, const QString& b) {
    return a.size() > 8 && b.size() > 8 && a.right(9) == b.right(9);
}

QCoro::Task<QMap<qint64, QString>> ScenarioRunner::linkNames(QString business, QString table) {
    const auto spec = appSpecs.constFind(business);
    if (spec == appSpecs.cend())
        throw platform::UserError(QStringLiteral("There is no test business \"%1\".").arg(business));
    const TableSpec* linked = spec->table(platform::toStdString(table));
    if (!linked)
        throw platform::UserError(QStringLiteral("The test business has no table \"%1\".").arg(table));
    // Worked out before the co_await, so nothing from spec or linked is needed once the records
    // arrive.
    const std::string label = platform::toStdString(linkLabelField(*linked));

    AppData data = appData(business);
    // Every record, however many: a saved link may name the newest.
    const std::vector<Json> records = co_await data.where(table, RowFilter{}, AppData::WhereOptions{});
    QMap<qint64, QString> names;
    for (const Json& record : records)
        if (const std::optional<qint64> id = checkedId(platform::fields::member(record, "id")))
            names.insert(*id, checkedText(platform::fields::member(record, label.c_str())));
    co_return names;
}

QCoro::Task<QStringList> ScenarioRunner::checkFields(QString business, QString table, Json record,
                                                     Json expected, People people) {
    const auto specFound = appSpecs.constFind(business);
    if (specFound == appSpecs.cend())
        throw platform::UserError(QStringLiteral("There is no test business \"%1\".").arg(business));
    // The copy lives in the coroutine's frame, so the spec in which tableSpec was looked up stays
    // in place while linkNames is awaited.
    const AppSpec spec = *specFound;
    const TableSpec* tableSpec = spec.table(platform::toStdString(table));
    if (!tableSpec)
        throw platform::UserError(QStringLiteral("The test business has no table \"%1\".").arg(table));
    if (!expected.is_object())
        throw platform::UserError(
            QStringLiteral("The expected fields of \"%1\" must be an object.").arg(table));

    // Missing entries in people give empty texts. SAID is searched as it stands for digits,
    // whereas HEARD is folded so that it can be compared with folded names.
    const QString said = people.value(QStringLiteral("SAID"));
    const QString ownDigits = CallerPrivacy::digits(people.value(QStringLiteral("ID")));
    const QString heard = checkedFold(people.value(QStringLiteral("HEARD")));
    QHash<QString, QMap<qint64, QString>> namesOf;

    QStringList failures;
    for (auto entry = expected.begin(); entry != expected.end(); ++entry) {
        const QString key = platform::toQString(entry.key());
        // A trailing '!' turns the expectation round: "status!" means that the field status must
        // not match the value.
        const bool negated = key.endsWith(u'!');
        const QString fieldId = negated ? key.chopped(1) : key;
        const std::string fieldKey = platform::toStdString(fieldId);
        const FieldSpec* field = tableSpec->fieldNamed(fieldKey);

        const Json& saved = platform::fields::member(record, fieldKey.c_str());
        // A missing value is written "null" in savedText, so the text alone cannot tell it from a
        // saved "null"; the comparisons that care ask this flag.
        const bool hasSaved = !saved.is_null();
        const QString savedText = checkedText(saved);
        const Json want = fillText(entry.value(), people);
        QString wantText = checkedText(want);
        QString shown = savedText;
        bool match = false;

        // The labels of a linked table, read once per check.
        QMap<qint64, QString> names;
        const bool linking = field && (field->type == "link" || field->type == "links");
        // A list of links needs the labels in every case. A single link needs them only when an id
        // was saved; other saved content is compared as its own text.
        const bool needsNames = linking && field->link && (field->type == "links" || checkedId(saved));
        if (needsNames) {
            const QString linkTable = platform::toQString(*field->link);
            if (!namesOf.contains(linkTable)) {
                QMap<qint64, QString> read = co_await linkNames(business, linkTable);
                namesOf.insert(linkTable, std::move(read));
            }
            names = namesOf.value(linkTable);
        }

        const std::string type = field ? field->type : std::string();
        if (!field) {
            // An expected field that the table does not have can never match, so a plain
            // expectation on it fails.
            match = false;
        } else if (type == "phone") {
            // Three tests in turn: the expected number, then the caller's own line, then a number
            // the caller spoke. An expected value without digits leaves w empty, and because every
            // text contains an empty one, the second test is then skipped. The length test in the
            // third keeps a short or empty saved number from being found in SAID by accident.
            const QString s = CallerPrivacy::digits(savedText);
            const QString w = CallerPrivacy::digits(wantText);
            match = same(s, w);
            // The caller never said the expected number, and the call kept the line it rang from.
            if (!match && !said.contains(w.right(9)))
                match = same(s, ownDigits);
            // The call saved a number the caller did say.
            if (!match && s.size() >= 9 && said.contains(s.right(9)))
                match = true;
        } else if (type == "link") {
            // An id is replaced by its label before comparing. Either text may contain the other,
            // so an expected "Ana" matches a saved "Ana Ruiz" and the other way round.
            if (checkedId(saved))
                shown = checkedLabel(names, saved);
            const QString shownLower = shown.toLower();
            const QString wantLower = wantText.toLower();
            // An empty text is inside every text: it matches only another empty one.
            if (shownLower.isEmpty() || wantLower.isEmpty())
                match = shownLower == wantLower;
            else
                match = shownLower.contains(wantLower) || wantLower.contains(shownLower);
        } else if (type == "links") {
            const std::vector<std::pair<QString, qint64>> items = savedItems(saved, names);
            QStringList parts;
            for (const auto& [label, qty] : items)
                parts.append(QStringLiteral("%1x %2").arg(qty).arg(label));
            shown = parts.join(QStringLiteral(", "));
            const std::vector<ExpectedItem> wanted = expectedItems(fieldId, want);
            // Both texts are rewritten in the same "2x Soup" style so that a failure shows the two
            // lists side by side.
            wantText = writtenItems(wanted);
            match = itemsMatch(items, wanted);
        } else if (type == "number" || type == "money") {
            // Without hasSaved, a missing value would read as a non-number and equal any expected
            // text that is not a number.
            match = hasSaved && sameNumber(CheckedNumber::of(savedText), CheckedNumber::of(wantText));
        } else if (type == "date" && entry.value().is_object() && entry.value().contains("weekday")) {
            // The weekday from today on (yesterday plus the first such day after it), then a week later.
            Json fromToday = Json::object();
            // If today is a Wednesday and a Wednesday is expected, today and the Wednesday after
            // it are both accepted. The weekday and plus come from the unfilled entry, because
            // want already has its placeholders resolved.
            fromToday["offset"] = -1;
            fromToday["weekday"] = entry.value().at("weekday");
            if (entry.value().contains("plus"))
                fromToday["plus"] = entry.value().at("plus");
            const QString day = resolveDate(fromToday);
            QStringList accepted{
                day, QDate::fromString(day, Qt::ISODate).addDays(7).toString(QStringLiteral("yyyy-MM-dd"))};
            // The date that fillText produced is accepted as well, which makes up to three dates
            // in the failure text.
            if (!accepted.contains(wantText))
                accepted.append(wantText);
            match = accepted.contains(platform::fields::trimmed(savedText));
            wantText = accepted.join(QStringLiteral(" or "));
        } else if (type == "date" || type == "time" || type == "datetime" || type == "choice" ||
                   type == "email") {
            // A missing saved value reads "null" here and so matches an expected null.
            match = platform::fields::trimmed(savedText).compare(platform::fields::trimmed(wantText),
                                                                 Qt::CaseInsensitive) == 0;
        } else if (hasSaved) {
            // The saved text may say more than expected: "12 Main Street, Apt 4" holds "12 main
            // street". An expected text that folds to nothing is contained in any saved one.
            const QString foldedSaved = checkedFold(savedText);
            const QString foldedWant = checkedFold(wantText);
            match = foldedSaved.contains(foldedWant);
            // A name also passes on its first four folded letters: "Jonas" is accepted for
            // "Jonathan Reed", as both begin with "jona".
            if (!match && fieldId == QLatin1String("name"))
                match = foldedSaved.startsWith(foldedWant.left(4));
            if (!match && fieldId == QLatin1String("name")) {
                // What speech recognition made of the name: the first word of the saved name in what the
                // caller was heard to say.
                static const QRegularExpression spaces(QStringLiteral("\\s+"));
                const QString firstWord = platform::fields::trimmed(savedText).split(spaces).value(0);
                const QString foldedWord = checkedFold(firstWord);
                // The folded word must not be empty, since an empty text is found in everything.
                // HEARD was folded too, so spaces and punctuation in it play no part.
                if (firstWord.size() >= 2 && !foldedWord.isEmpty() && heard.contains(foldedWord)) {
                    match = true;
                    speechNotes.append(QStringLiteral("\"%1\" was heard as \"%2\"").arg(wantText, firstWord));
                }
            }
        }

        // A negated field also fails when nothing was saved: "status!" asks for a status that is
        // present and different.
        const bool fails = negated ? (match || !hasSaved) : !match;
        if (!fails)
            continue;
        if (negated)
            failures.append(
                QStringLiteral("%1: must not be \"%2\", website has \"%3\"").arg(fieldId, wantText, shown));
        else
            failures.append(
                QStringLiteral("%1: expected \"%2\", website has \"%3\"").arg(fieldId, wantText, shown));
    }
    co_return failures;
}

} // namespace harlune
