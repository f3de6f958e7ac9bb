/*
 * Reads stored JSON values back in the type their field declares and keeps values of one record
 * that depend on each other in step. typedValue picks a reader by the field's type string, and
 * what a reader cannot make sense of becomes null. The overload for a value given up first asks
 * readsAsStored and moves the value if conversion would change nothing, so a change to how a type
 * reads must be made in both places. The sync functions instead take a whole record by value and
 * return it adjusted.
 */
#include "harlune_apps/app_data/field_types.h"

#include "harlune_apps/app_data/record_numbers.h"

#include "harlune_model/apps/spec_queries.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace harlune {

namespace {

// The space class comes with its brackets, which mid and chopped take off so that it can stand
// inside [^...]. The pattern ends in \z because $ would also accept a final line break.
const QString& managerImagePattern() {
    static const QString pattern =
        QStringLiteral(
            "^(/files/[a-z0-9]+\\.(jpg|jpeg|png|webp|gif)|https://[^%1]+|unsplash:[A-Za-z0-9_-]{1,100})\\z")
            .arg(QString::fromLatin1(platform::ecma::kSpaceClass).mid(1).chopped(1));
    return pattern;
}

// A boolean is turned away before the text path. Other non-numbers lose everything but digits,
// dots and hyphens, so "£1,250.50" reaches readNumber as "1250.50".
Json storedNumber(const Json& value) {
    if (value.is_boolean())
        return nullptr;
    if (value.is_number())
        return value;
    static const QRegularExpression other(QStringLiteral("[^0-9.\\-]"));
    return readNumber(recordText(value).remove(other));
}

// Gives one record id or null. Of a list only the first item counts: [{"id": 7}, {"id": 9}] gives
// 7. An object given directly must hold its id as a number, while an id inside a list may also be
// text such as "7".
Json storedLink(const Json& value) {
    auto asId = [](const Json& item) -> Json {
        if (const auto whole = integerValue(item))
            return *whole;
        if (item.is_object())
            return nullptr;
        if (const auto read = platform::fields::parseInteger(platform::ecma::trim(recordText(item))))
            return *read;
        return nullptr;
    };
    if (value.is_object()) {
        const auto id = integerValue(platform::fields::member(value, "id"));
        return id ? Json(*id) : Json(nullptr);
    }
    if (value.is_array()) {
        if (value.empty())
            return nullptr;
        const Json& first = value.front();
        return asId(first.is_object() ? platform::fields::member(first, "id") : first);
    }
    return asId(value);
}

// A lone whole number becomes a list of one: 5 gives [{"id": 5, "qty": 1}] for a field with
// quantities and [5] for one without. List items are only brought to the field's shape here; their
// ids are not checked or converted.
Json storedLinks(const FieldSpec& field, const Json& value) {
    if (const auto whole = integerValue(value)) {
        if (field.qty)
            return Json::array({{{"id", *whole}, {"qty", 1}}});
        return Json::array({*whole});
    }
    if (!value.is_array())
        return nullptr;
    Json out = Json::array();
    for (const Json& item : value) {
        if (field.qty)
            out.push_back(item.is_object() ? item : Json{{"id", item}, {"qty", 1}});
        else
            out.push_back(item.is_object() ? platform::fields::member(item, "id") : item);
    }
    return out;
}

// A list becomes one text, the names of its items joined by ", ".
Json storedText(const Json& value) {
    if (value.is_string())
        return value;
    if (value.is_boolean())
        return value.get<bool>() ? "Yes" : "No";
    if (value.is_array()) {
        QStringList items;
        for (const Json& item : value)
            items << recordText(SpecQueries::nameOfItem(item));
        return platform::toStdString(items.join(QStringLiteral(", ")));
    }
    return platform::toStdString(recordText(value));
}

bool tableHasField(const TableSpec& table, std::string_view id) {
    return table.fieldNamed(id) != nullptr;
}

const Json& memberOf(const Json& object, const char* key) {
    return platform::fields::member(object, key);
}

} // namespace

// The match is not anchored here: a pattern without ^ and \z also finds ids that merely contain
// it.
bool fieldIdMatches(const QRegularExpression& pattern, const std::string& id) {
    return pattern.match(platform::toQString(id)).hasMatch();
}

// The whole text must be the word, so "yes please" is no, and callers trim before they ask.
bool isTrueWord(const QString& text) {
    static const QRegularExpression yes(QStringLiteral("^(true|yes|1|y|on)\\z"),
                                        QRegularExpression::CaseInsensitiveOption);
    return yes.match(text).hasMatch();
}

std::optional<qint64> integerValue(const Json& value) {
    if (value.is_number_integer()) {
        // An unsigned value above the signed maximum would turn negative when read as qint64, so
        // it counts as no integer.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (!value.is_number_float())
        return std::nullopt;
    const double number = value.get<double>();
    // The bound lies just under 2^63 (about 9.22e18). Converting a larger double to qint64 is
    // undefined behaviour, so this test must come before the cast.
    if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) >= 9.2e18)
        return std::nullopt;
    return qint64(number);
}

// Works by single UTF-16 units. None of the removed marks is half of a surrogate pair, so
// characters outside the basic plane pass through whole.
QString stripInvisible(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A NUL ends a text in SQLite's JSON functions: two values differing after one would match alike.
        const bool invisible = u == 0 || u == 0x200B || u == 0x200E || u == 0x200F ||
                               (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        if (!invisible)
            out += c;
    }
    return out;
}

Json typedValue(const FieldSpec& field, const Json& value) {
    if (value.is_null())
        return nullptr;
    const std::string& type = field.type;
    if (type == "number" || type == "money")
        return storedNumber(value);
    if (type == "spice") {
        const auto level = spiceLevel(value);
        return level ? Json(*level) : Json(nullptr);
    }
    // Any given value reads as true or false here, not null: a number is true unless it is zero, "
    // Yes " is true and "maybe" is false.
    if (type == "yesno") {
        if (value.is_boolean())
            return value;
        if (value.is_number())
            return value.get<double>() != 0;
        return isTrueWord(platform::ecma::trim(recordText(value)));
    }
    if (type == "link")
        return storedLink(value);
    if (type == "links")
        return storedLinks(field, value);
    if (type == "image") {
        static const QRegularExpression image(managerImagePattern(),
                                              QRegularExpression::CaseInsensitiveOption);
        const QString text = platform::ecma::trim(recordText(value));
        return image.match(text).hasMatch() ? Json(platform::toStdString(text)) : Json(nullptr);
    }
    static const char* const textKinds[] = {"text",   "longtext", "email", "phone",
                                            "choice", "date",     "time",  "datetime"};
    for (const char* kind : textKinds)
        if (type == kind)
            return storedText(value);
    // A type not named above passes through unchanged, and readsAsStored answers true for it to
    // match.
    return value;
}

namespace {

// Whether typedValue gives the value back unchanged. Asked for every field of every record a list reads,
// so the type is compared as a view: a different length ends the comparison.
bool readsAsStored(const FieldSpec& field, const Json& value) {
    using namespace std::string_view_literals;
    const std::string_view type = field.type;
    if (type == "number"sv || type == "money"sv)
        return value.is_number();
    // The right JSON type is not enough for these: a link of 7.0 has to become 7, and an image
    // text may fail its pattern. They take the full reader each time.
    if (type == "spice"sv || type == "link"sv || type == "image"sv)
        return false;
    if (type == "yesno"sv)
        return value.is_boolean();
    // With quantities each item must be an object, without them none may be. An empty list passes
    // both ways, as storedLinks would give it back empty too.
    if (type == "links"sv)
        return value.is_array() && std::all_of(value.begin(), value.end(), [&field](const Json& item) {
                   return item.is_object() == field.qty;
               });
    static constexpr std::string_view textKinds[] = {"text"sv,   "longtext"sv, "email"sv, "phone"sv,
                                                     "choice"sv, "date"sv,     "time"sv,  "datetime"sv};
    for (const std::string_view kind : textKinds)
        if (type == kind)
            return value.is_string();
    return true;
}

} // namespace

// Whatever readsAsStored accepts skips conversion, so it may be stricter than the readers but not
// looser.
Json typedValue(const FieldSpec& field, Json&& value) {
    if (readsAsStored(field, value))
        return std::move(value);
    return typedValue(field, std::as_const(value));
}

// The level wins when both are given: level 2 with spicy false ends as spicy true. A spicy of true
// without a level leaves the level alone, since it does not say which level is meant.
Json syncSpice(Json values, const TableSpec& table) {
    if (!tableHasField(table, "spice_level") || !tableHasField(table, "spicy") || !values.is_object())
        return values;
    const auto level = spiceLevel(memberOf(values, "spice_level"));
    if (level)
        values["spicy"] = *level >= 1;
    else if (memberOf(values, "spicy") == Json(false))
        values["spice_level"] = 0;
    return values;
}

Json syncDishFacts(const Json& before, Json after) {
    if (!after.is_object())
        return after;
    auto differs = [&](const char* key) { return memberOf(before, key) != memberOf(after, key); };
    // The facts survive an edit whose new text equals the summary they produce themselves, as when
    // both were changed together. Any other new text removes them.
    if (memberOf(after, "_allergy").is_object() && differs("allergens")) {
        const std::string summary = AllergyInfo::fromJson(memberOf(after, "_allergy")).summary();
        if (platform::toStdString(recordText(memberOf(after, "allergens"))) != summary)
            after.erase("_allergy");
    }
    if (memberOf(after, "_diets").is_array() &&
        (differs("vegetarian") || differs("vegan") || differs("gluten_free"))) {
        // The flags are read from the merged record, so ticks the change did not touch still
        // count. If withFlags gives nothing, the key is erased rather than left with the earlier
        // diets.
        const std::optional<DietInfo> diets = DietInfo::fromList(memberOf(after, "_diets")).withFlags(after);
        if (diets)
            after["_diets"] = diets->toJson();
        else
            after.erase("_diets");
    }
    return after;
}

Json dietFlags(const DietInfo& diets) {
    auto has = [&](Diet diet) {
        return std::find(diets.diets.begin(), diets.diets.end(), diet) != diets.diets.end();
    };
    return Json{{"vegetarian", has(Diet::vegetarian)},
                {"vegan", has(Diet::vegan)},
                {"gluten_free", has(Diet::glutenFree)}};
}

} // namespace harlune
