/*
 * Checks values on their way into an app's records and brings them to the form their field stores,
 * throwing at the first it cannot accept. checkRequired walks the table's fields, decides which
 * given values apply and passes the non-empty ones to cleanValues, which chooses a cleaner by
 * field type and leaves lists of links to cleanLinks. Links are resolved to record ids through
 * LinkValues, which reads other tables, so these methods are coroutines. The manager flag travels
 * down the whole path and lifts several limits that bind visitors, such as number ranges and the
 * phone pattern.
 */
#include "harlune_apps/app_data/field_values.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/link_values.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_model/apps/dish_options.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/llm/day_words.h"
#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace harlune {

namespace {

// Longer texts are refused for these kinds before any of their patterns run.
constexpr qsizetype kShortText = 300;
// Caps any text in cleanValues before its type is looked at; what goes beyond is cut off, not
// refused.
constexpr qsizetype kLongText = 20000;
// The later, tighter cut for kinds without a cleaner of their own, such as plain text.
constexpr qsizetype kFieldText = 5000;
// Only a manager's entry can reach this cut, as a visitor's number may have 30 characters at most.
constexpr qsizetype kPhoneText = 40;
constexpr qsizetype kNoteText = 120;
constexpr qsizetype kDateTimeText = 60;
// The refusal in cleanLinks spells this number out, so the two must change together.
constexpr std::size_t kMostItems = 100;
// Also written out in a refusal in cleanLinks. It binds visitors, not managers.
constexpr double kMostOfOne = 99;

// A kind missing from this list, such as longtext or links, has an overlong text cut in
// cleanValues instead of refused.
bool isShortKind(const std::string& type) {
    static const char* const kinds[] = {"number",   "money", "yesno", "choice", "time", "date",
                                        "datetime", "email", "phone", "image",  "link"};
    for (const char* kind : kinds)
        if (type == kind)
            return true;
    return false;
}

// ECMAScript \s without its brackets, to build classes such as [^\s@].
const QString& spaces() {
    static const QString inner = QString::fromLatin1(platform::ecma::kSpaceClass).mid(1).chopped(1);
    return inner;
}

QString labelOf(const FieldSpec& field) {
    return platform::toQString(field.label);
}

// Being noreturn, it lets callers use a pointer or optional right after the test that would have
// refused it.
[[noreturn]] void refuse(const QString& sentence) {
    throw AppDataError(sentence);
}

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

Json textJson(const QString& text) {
    return platform::toStdString(text);
}

// A number as stored: whole values as integers, as a JSON writer that knows only one number type would.
Json numberJson(double number) {
    // The bound stays below 2^53 (about 9.007e15), up to which a double holds whole numbers
    // exactly. So 12.0 is stored as 12, while 12.5 stays a double.
    if (std::trunc(number) == number && std::abs(number) < 9e15)
        return qint64(number);
    return number;
}

// Missing, null, blank text (invisible marks count as blank) or an empty list.
bool isEmptyValue(const Json& value) {
    if (value.is_null())
        return true;
    // Marks go before the trim: blanks enclosed by two zero-width spaces would otherwise survive
    // it and count as text. A zero, a false and an empty object are not empty values.
    if (value.is_string())
        return platform::ecma::trim(stripInvisible(recordText(value))).isEmpty();
    return value.is_array() && value.empty();
}

Json cleanNumber(const FieldSpec& field, const Json& value, bool manager) {
    static const QRegularExpression other(QStringLiteral("[^0-9.\\-]"));
    const bool money = field.type == "money";
    // A number is taken as it is; text first loses currency signs, commas and letters, so "£12.50"
    // is read from "12.50".
    const Json number = value.is_number() ? value : readNumber(recordText(value).remove(other));
    if (!number.is_number() || !std::isfinite(number.get<double>()))
        refuse(labelOf(field) + QStringLiteral(" must be a number."));
    const double x = number.get<double>();
    // Visitors may give 0 to 100000 for money and 0 to 10000000 for other numbers, both ends
    // included. Managers have no range, which is why the overflow check further down is needed.
    if (!manager && (x < 0 || x > (money ? 100000.0 : 10000000.0)))
        refuse(labelOf(field) + QStringLiteral(": that number isn’t possible here."));
    if (!money)
        return number.is_number_integer() ? number : numberJson(x);
    // Integers are returned untouched, since a trip through double could change the last digits of
    // very large ones.
    if (number.is_number_integer())
        return number;
    // Rounds to two decimals: 4.999 becomes 499.9, then 500, then 5, which numberJson stores as an
    // integer.
    const double pounds = std::round(x * 100) / 100;
    // A manager's 1e308 would overflow to infinity, which JSON cannot hold.
    if (!std::isfinite(pounds))
        refuse(labelOf(field) + QStringLiteral(" must be a number."));
    return numberJson(pounds);
}

// Returns the option in the field's own spelling, not the text as given, so stored choices stay
// comparable. The first matching option wins.
QString cleanChoice(const AppSpec& spec, const FieldSpec& field, const QString& text, bool manager) {
    const std::string given = platform::toStdString(text);
    const std::string* chosen = nullptr;
    for (const std::string& option : field.options)
        if (SpecQueries::optionMatches(option, given)) {
            chosen = &option;
            break;
        }
    if (!chosen) {
        QStringList options;
        for (const std::string& option : field.options)
            options << platform::toQString(option);
        refuse(labelOf(field) + QStringLiteral(" must be one of: ") + options.join(QStringLiteral(", ")) +
               u'.');
    }
    // An option can be valid for the field and still not be on offer at present. Visitors are then
    // refused with the choices that are open; a manager may record it anyway.
    if (!manager && SpecQueries::isOrderTypeField(field) && !SpecQueries::offersOrderType(spec, *chosen)) {
        QString sentence = platform::toQString(spec.name) + QStringLiteral(" isn’t taking ") +
                           platform::toQString(*chosen).toLower() + QStringLiteral(" orders right now");
        QStringList offered;
        for (const std::string& option : SpecQueries::choicesOf(spec, field))
            offered << platform::toQString(option);
        if (!offered.isEmpty())
            sentence += QStringLiteral(": choose ") + offered.join(QStringLiteral(" or "));
        refuse(sentence + u'.');
    }
    return platform::toQString(*chosen);
}

QString cleanDateTime(const FieldSpec& field, const QString& text, const QDate& today) {
    // Comes first so that the patterns below run only on short text.
    if (text.size() > kDateTimeText)
        refuse(labelOf(field) + QStringLiteral(": give it as YYYY-MM-DD HH:MM."));
    // The separator "T" counts only right after a digit (an ISO date): read case-blind anywhere it
    // would take the "t" of "at" and leave "tomorrow a" as the day.
    static const QRegularExpression split(
        QStringLiteral("^(.*?)(?:[ ,]+|(?<=[0-9])T[ ,]*)([^%1]+([%1]*[ap]\\.?m\\.?)?)\\z").arg(spaces()),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression at(QStringLiteral("[%1]+(at|@)\\z").arg(spaces()),
                                       QRegularExpression::CaseInsensitiveOption);
    // Drops a weekday only when a year and hyphen follow. A weekday on its own is the day itself
    // and must stay for parseDay.
    static const QRegularExpression weekday(QStringLiteral("^[a-z]+day[%1]+(?=[0-9]{4}-)").arg(spaces()),
                                            QRegularExpression::CaseInsensitiveOption);
    QString dayPart = text;
    std::optional<QString> timePart;
    // The first group is lazy, so the split falls at the earliest separator that leaves just a
    // time. "tomorrow at 7 pm" gives "tomorrow at" and "7 pm"; a greedy group would keep the 7 and
    // leave only "pm". The trailing "at" is removed afterwards.
    if (const QRegularExpressionMatch m = split.match(text); m.hasMatch()) {
        dayPart = m.captured(1);
        timePart = m.captured(2);
    }
    dayPart.remove(at).remove(weekday);
    const std::optional<QString> day = parseDay(dayPart, today);
    const std::optional<QString> time = timePart ? clockTime(*timePart) : std::nullopt;
    // Both halves are needed: "tomorrow" alone has no separator, so there is no time part and it
    // is refused.
    if (!day || !time)
        refuse(labelOf(field) + QStringLiteral(": give it as YYYY-MM-DD HH:MM, not ") + quoted(text) + u'.');
    return *day + u' ' + *time;
}

bool isEmail(const QString& text) {
    static const QRegularExpression email(
        QStringLiteral("^[^%1@<>\"]{1,64}@[^%1@<>\"]{1,190}\\.[A-Za-z]{2,}\\z").arg(spaces()));
    return email.match(text).hasMatch();
}

QString cleanPhone(const FieldSpec& field, const QString& text, bool manager) {
    if (!manager) {
        static const QRegularExpression phone(QStringLiteral("^[0-9+()\\-%1./]{3,30}\\z").arg(spaces()));
        const auto digits = std::count_if(text.begin(), text.end(), platform::ecma::isDigit);
        // The pattern checks which characters occur, the count whether there are enough digits.
        // "(12) 34-5" has only allowed characters but five digits, so it is refused.
        if (!phone.match(text).hasMatch() || digits < 6 || digits > 15)
            refuse(labelOf(field) + QStringLiteral(": that phone number doesn’t look right."));
    }
    return platform::ecma::leftUnits(text, kPhoneText);
}

// An unsuitable image gives null where other kinds throw. Managers get the wider pattern in
// typedValue, which also takes https addresses and unsplash ids; visitors may name only a file
// under /files/.
Json cleanImage(const FieldSpec& field, const QString& text, bool manager) {
    if (manager)
        return typedValue(field, textJson(text));
    static const QRegularExpression upload(QStringLiteral("^/files/[a-z0-9]+\\.(jpg|jpeg|png|webp|gif)\\z"),
                                           QRegularExpression::CaseInsensitiveOption);
    return upload.match(text).hasMatch() ? textJson(text) : Json(nullptr);
}

// A line's note: no invisible marks, control characters or angle brackets.
QString cleanNote(const Json& note) {
    QString text = stripInvisible(recordText(note));
    // Replaced by a blank rather than removed, so that words on two lines do not run together. The
    // trim has to come last because this can create blanks at the ends.
    for (QChar& c : text)
        if (c.unicode() <= 0x1F || c == u'<' || c == u'>')
            c = u' ';
    return platform::ecma::trim(text);
}

// The record a line names: its "id", "name" or "item", its value under the target table's id, else its
// first value.
Json lineName(const Json& item, const std::string& target) {
    // The item must be an object, which cleanLinks ensures by wrapping bare values. With the
    // target "dish", {"dish": 4, "qty": 2} names 4.
    const Json& named = firstOf(item, {"id", "name", "item"});
    if (!named.is_null())
        return named;
    if (const Json& under = at(item, target.c_str()); !under.is_null())
        return under;
    return item.empty() ? Json(nullptr) : item.begin().value();
}

double lineQty(const Json& item) {
    const Json& given = firstOf(item, {"qty", "quantity"});
    if (given.is_null())
        return 1;
    const Json number = readNumber(recordText(given));
    if (!number.is_number() || !std::isfinite(number.get<double>()))
        return 1;
    return std::round(number.get<double>());
}

} // namespace

QCoro::Task<Json> FieldValues::checkRequired(QString table, Json input, bool manager, bool partial,
                                             CheckOptions options) {
    const TableSpec& spec = _data.tableOf(table);
    // Keys are turned into slug ids so they can be compared with field ids and labels. If two keys
    // give the same slug, the later one replaces the earlier. Input that is not an object counts
    // as giving nothing.
    Json given = Json::object();
    if (input.is_object())
        for (auto& item : input.items())
            given[slugIdOf(item.key(), item.key())] = std::move(item.value());

    // Conditional fields go last because their condition is tested against the cleaned value
    // already in output. In plain table order, a field listed before the one it depends on would
    // find nothing there. The pointers lead into spec.fields and are used across awaits, so that
    // list must not change meanwhile.
    std::vector<const FieldSpec*> order;
    for (const FieldSpec& field : spec.fields)
        if (!field.when)
            order.push_back(&field);
    for (const FieldSpec& field : spec.fields)
        if (field.when)
            order.push_back(&field);

    Json output = Json::object();
    for (const FieldSpec* field : order) {
        // A visitor's value for such a field is ignored without a refusal.
        if (field->managerOnly && !manager)
            continue;
        const std::string byLabel = slugIdOf(field->label, field->id);
        // Stays true for a key given as null, which is how a partial change tells a field to be
        // cleared from one that was not mentioned.
        const bool present = given.contains(field->id) || given.contains(byLabel);
        const Json& byId = at(given, field->id.c_str());
        // The key made from the id wins; the label's key is used only when the id gives nothing or
        // null.
        const Json value = byId.is_null() ? at(given, byLabel.c_str()) : byId;

        // A field whose condition does not hold is skipped even if a value was given, so neither
        // its value nor a demand for it gets through.
        if (!partial && field->when) {
            const QString holds = recordText(at(output, field->when->field.c_str())).toLower();
            bool applies = false;
            for (const std::string& wanted : field->when->values)
                applies = applies || platform::toQString(wanted).toLower() == holds;
            if (!applies)
                continue;
        }

        const bool needed = field->required && !options.optional.contains(platform::toQString(field->id));
        const bool demanded = !partial && needed;
        // Whether a conditional field applies depends on the stored record, which a change does not see.
        const bool kept = partial && present && options.keepRequired && needed && !field->when;
        if (isEmptyValue(value)) {
            // A required link cannot be met while its target table has no records, so it is not
            // demanded then. One row is enough to know, read with manager rights so that hidden
            // records count too.
            bool targetHasRecords = true;
            if (field->type == "link" && field->link) {
                const QString target = platform::toQString(*field->link);
                const AppData::RowsOptions one{.limit = 1, .manager = true};
                const std::vector<Json> first = co_await _data.rows(target, one);
                targetHasRecords = !first.empty();
            }
            if ((demanded || kept) && (field->type != "link" || targetHasRecords)) {
                if (field->when) {
                    QStringList values;
                    for (const std::string& wanted : field->when->values)
                        values << platform::toQString(wanted);
                    refuse(labelOf(*field) + QStringLiteral(" is required for ") +
                           values.join(QStringLiteral(" / ")) + u'.');
                }
                refuse(labelOf(*field) + QStringLiteral(" is required."));
            }
            // Null tells the caller to clear the field. A field absent from a partial change stays
            // out of output, and on a full pass empty values are simply left out.
            if (partial && present)
                output[field->id] = nullptr;
            continue;
        }

        // cleanValues takes its arguments by value, so copies are moved in and the table's own
        // field stays intact for the check after the await.
        FieldSpec copy = *field;
        Json raw = value;
        const Json cleaned = co_await cleanValues(std::move(copy), std::move(raw), options.ids, manager);
        output[field->id] = cleaned;
        // Catches a list that was not empty when given but lost all its lines in cleaning, such as
        // a single line with quantity 0.
        if (demanded && cleaned.is_array() && cleaned.empty())
            refuse(labelOf(*field) + QStringLiteral(" is required."));
    }

    output = syncSpice(std::move(output), spec);
    // On a full pass, a manager choice still without a value starts at its first option. This goes
    // over all the fields, so it also fills manager-only ones that the loop skipped for a visitor.
    if (!partial)
        for (const FieldSpec& field : spec.fields)
            if (SpecQueries::isManagerChoice(field) && !field.options.empty() && !output.contains(field.id))
                output[field.id] = field.options.front();
    co_return output;
}

QCoro::Task<Json> FieldValues::cleanValues(FieldSpec field, Json value, bool ids, bool manager) {
    if (value.is_string()) {
        QString text = platform::ecma::trim(stripInvisible(recordText(value)));
        // The length is measured after invisible marks and outer blanks are gone, so padding alone
        // does not cause a refusal.
        if (text.size() > kShortText && isShortKind(field.type))
            refuse(labelOf(field) + QStringLiteral(": that’s too long."));
        value = textJson(platform::ecma::leftUnits(text, kLongText));
    }
    const std::string& type = field.type;
    const QString text = recordText(value);

    if (type == "number" || type == "money")
        co_return cleanNumber(field, value, manager);
    // Does not refuse: anything that is not true or a yes word is stored as false.
    if (type == "yesno")
        co_return value == Json(true) || isTrueWord(text);
    if (type == "spice") {
        const std::optional<int> level = spiceLevel(value);
        // Tests whether a level was read, not its value, so level 0 is accepted.
        if (!level)
            refuse(labelOf(field) + QStringLiteral(": 0 (not spicy) to ") + QString::number(3) +
                   QStringLiteral(" (hot)."));
        co_return *level;
    }
    if (type == "choice")
        co_return textJson(cleanChoice(_data.spec(), field, text, manager));
    if (type == "time") {
        const std::optional<QString> time = clockTime(text);
        if (!time)
            refuse(labelOf(field) + QStringLiteral(": give the time as HH:MM (e.g. 19:30), not ") +
                   quoted(text) + u'.');
        co_return textJson(*time);
    }
    if (type == "date") {
        // Today's date comes from the app's own clock, so relative words such as "tomorrow" are
        // read against it.
        const std::optional<QString> day = parseDay(text, _data.now().date());
        if (!day)
            refuse(labelOf(field) + QStringLiteral(": give the date as YYYY-MM-DD, not ") + quoted(text) +
                   u'.');
        co_return textJson(*day);
    }
    if (type == "datetime")
        co_return textJson(cleanDateTime(field, platform::ecma::trim(text), _data.now().date()));
    if (type == "email") {
        if (!isEmail(text))
            refuse(labelOf(field) + QStringLiteral(" must be an email address."));
        co_return textJson(text);
    }
    if (type == "phone")
        co_return textJson(cleanPhone(field, text, manager));
    if (type == "link") {
        LinkValues links(_data);
        // type refers into field, so it must not be read once field has been moved. The return
        // right after keeps to that, as it does for links below.
        const qint64 id = co_await links.linkId(std::move(field), std::move(value), ids, manager);
        co_return id;
    }
    if (type == "links") {
        const Json cleaned = co_await cleanLinks(std::move(field), std::move(value), ids, manager);
        co_return cleaned;
    }
    if (type == "image")
        co_return cleanImage(field, text, manager);
    co_return textJson(platform::ecma::leftUnits(text, kFieldText));
}

// Text is split at commas, so "3,5" gives "3" and "5". As these are texts and not numbers,
// LinkValues tries them as labels before ids, even when ids is set.
QCoro::Task<Json> FieldValues::cleanLinks(FieldSpec field, Json value, bool ids, bool manager) {
    Json items = Json::array();
    if (value.is_array())
        items = std::move(value);
    else
        for (const QString& part : recordText(value).split(u','))
            items.push_back(textJson(part));
    // Checked before any lookup, because each item costs at least one read of the target table.
    if (items.size() > kMostItems)
        refuse(labelOf(field) + QStringLiteral(": at most 100 items at once."));

    LinkValues links(_data);
    Json out = Json::array();
    // Without quantities the result is a plain list of ids in the given order, with repeats kept.
    if (!field.qty) {
        for (const Json& item : items) {
            FieldSpec linkField = field;
            Json named = item.is_object() ? firstOf(item, {"id", "name"}) : item;
            const qint64 id = co_await links.linkId(std::move(linkField), std::move(named), ids, manager);
            out.push_back(id);
        }
        co_return out;
    }

    const std::string target = field.link.value_or(std::string());
    for (const Json& given : items) {
        // A bare value is wrapped, so 4 becomes {"id": 4} and takes the same path as a full line,
        // with quantity 1 and no note.
        const Json item = given.is_object() ? given : Json{{"id", given}};
        FieldSpec linkField = field;
        Json named = lineName(item, target);
        const qint64 id = co_await links.linkId(std::move(linkField), std::move(named), ids, manager);
        const double qty = lineQty(item);
        if (!manager && qty > kMostOfOne)
            refuse(labelOf(field) +
                   QStringLiteral(": at most 99 of one thing (call us for a bigger order)."));
        const QString note = cleanNote(at(item, "note"));
        std::vector<std::string> options;
        // An error from the option reader is turned into a refusal that names the field, the kind
        // of sentence customers are shown.
        try {
            options = DishOptions::chosenIds(at(item, "options"));
        } catch (const platform::RecordError&) {
            refuse(labelOf(field) + QStringLiteral(": choose valid dish options."));
        }
        // Dropped only after the name, options and upper limit were checked, so a line with
        // quantity 0 and an unknown name is still refused.
        if (qty < 1)
            continue;
        // Options and note are added only when there are any, so a simple line holds just id and
        // qty.
        Json line{{"id", id}, {"qty", numberJson(qty)}};
        if (!options.empty())
            line["options"] = options;
        if (!note.isEmpty())
            line["note"] = textJson(platform::ecma::leftUnits(note, kNoteText));
        out.push_back(std::move(line));
    }
    co_return out;
}

} // namespace harlune
