/*
 * Edit steps for two parts of the dish editor: the allergy and diet facts, and the option groups
 * held as JSON. The dietary functions return a new value that the caller has to store, while the
 * option setters change the JSON or list passed to them. Typed limits and prices that do not parse
 * stay in the JSON as text, and limitText and priceText read either form back for the field.
 * Leave-outs travel as plain names: removalNames takes them out of the groups, addLeaveOut extends
 * the list, and setRemovals rebuilds the "remove" group from it. The only state that changes
 * between calls is the last id in newOptionId.
 */
#include "brenvik_app/src/cloud/business/menu/dish_facts_editors.h"

#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/market/dish_removals.h"
#include "platform/json/json_fields.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace fields = platform::fields;

namespace DishDietaryChange {

// The allergen is dropped first and appended again only when ticked, so ticking it twice still
// leaves it once. The "none" flag is passed as false either way, because a statement of no
// allergens cannot stand beside an edited list.
harlune::AllergyInfo allergen(const harlune::AllergyInfo& shown, harlune::Allergen allergen, bool ticked,
                              const QString& other) {
    std::vector<harlune::Allergen> contains;
    for (harlune::Allergen each : shown.contains) {
        if (each != allergen)
            contains.push_back(each);
    }
    if (ticked)
        contains.push_back(allergen);
    return harlune::AllergyInfo::make(std::move(contains), false, other.toStdString(), false);
}

// Both directions pass an empty allergen list: selecting "none" clears the ticks, and taking it
// back does not restore them.
harlune::AllergyInfo none(const harlune::AllergyInfo&, bool selected, const QString& other) {
    return harlune::AllergyInfo::make({}, selected, other.toStdString(), false);
}

harlune::AllergyInfo other(const harlune::AllergyInfo& shown, const QString& other) {
    return harlune::AllergyInfo::make(shown.contains, shown.none, other.toStdString(), false);
}

harlune::DietInfo diet(const harlune::DietInfo& shown, harlune::Diet diet, bool ticked) {
    std::vector<harlune::Diet> diets;
    for (harlune::Diet each : shown.diets) {
        if (each != diet)
            diets.push_back(each);
    }
    if (ticked)
        diets.push_back(diet);
    // The second member is the "no diet" flag that noDiet sets, so any change to a single diet
    // clears it.
    return harlune::DietInfo{harlune::dietSetOf(diets), false};
}

harlune::DietInfo noDiet(bool selected) {
    return harlune::DietInfo{{}, selected};
}

bool showsConfirmNote(const harlune::AllergyInfo& shown, bool touched) {
    return !touched && shown.state() == harlune::AllergyState::confirm;
}

} // namespace DishDietaryChange

namespace DishOptionsEdit {

QString newOptionId(QChar letter) {
    // Two adds within one microsecond would share an id, which the dish's check refuses.
    static qint64 last = 0;
    // The clock counts milliseconds, so the product ends in 000 and last + 1 fills the gap: a
    // second call in the same millisecond gets 001. Taking the larger value also keeps ids rising
    // when the system clock is set back during a run.
    last = std::max(QDateTime::currentMSecsSinceEpoch() * 1000, last + 1);
    return letter + QString::number(last);
}

Json newGroup() {
    return Json{{"id", newOptionId(QLatin1Char('g')).toStdString()},
                {"name", ""},
                {"min", 0},
                {"max", 1},
                {"choices", Json::array()}};
}

Json newChoice() {
    return Json{{"id", newOptionId(QLatin1Char('c')).toStdString()}, {"name", ""}, {"price_delta_pence", 0}};
}

void setLimit(Json& group, const char* key, const QString& typed) {
    if (const std::optional<qint64> whole = BusinessNumberInput::parseInt(typed))
        group[key] = *whole;
    else
        group[key] = typed.toStdString();
    // Read after the store above, so a new minimum counts at once: 1 makes the group required,
    // while 0 or a text such as "abc" does not. Editing the maximum leaves the outcome as the
    // minimum has it.
    const Json& least = group["min"];
    group["required"] = least.is_number_integer() && least.get<qint64>() >= 1;
}

void setPrice(Json& choice, const QString& typed) {
    const std::optional<double> number = BusinessNumberInput::parseNumber(typed);
    // The bound keeps the pence below 9e15, where a double still holds each whole number exactly
    // and the result fits qint64. A typed 1.5 is stored as 150.
    if (number && std::isfinite(*number) && std::fabs(*number) < 9e13)
        choice["price_delta_pence"] = static_cast<qint64>(std::llround(*number * 100.0));
    else
        choice["price_delta_pence"] = typed.toStdString();
}

QString limitText(const Json& group, const char* key) {
    const Json& value = fields::member(group, key);
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number_float())
        return QString::number(value.get<double>());
    if (value.is_string())
        return platform::stringOf(value);
    return QStringLiteral("0");
}

QString priceText(const Json& choice) {
    const Json& value = fields::member(choice, "price_delta_pence");
    // Pence back to pounds: 150 shows as "1.50" and -50 as "-0.50".
    if (value.is_number())
        return QString::number(value.get<double>() / 100.0, 'f', 2);
    if (value.is_string())
        return platform::stringOf(value);
    return QStringLiteral("0.00");
}

bool canAddGroup(const Json& groups) {
    return !groups.is_array() || groups.size() < static_cast<std::size_t>(kMaxOptionGroups);
}

QStringList removalNames(const Json& groups) {
    static const QString persianNo = QStringLiteral("بدون ");
    QStringList names;
    if (!groups.is_array())
        return names;
    for (const Json& group : groups) {
        if (fields::member(group, "id") != Json("remove"))
            continue;
        const Json& choices = fields::member(group, "choices");
        if (!choices.is_array())
            continue;
        for (const Json& choice : choices) {
            if (!choice.is_object())
                continue;
            QString name = fields::textForm(fields::member(choice, "name"));
            // At most one prefix is cut, and case and the space matter: "No onions" gives
            // "onions", while "Nothing" stays whole.
            if (name.startsWith(persianNo))
                name = name.mid(persianNo.size());
            else if (name.startsWith(QStringLiteral("No ")))
                name = name.mid(3);
            names << name;
        }
    }
    return names;
}

std::optional<Json> removalsGroup(const QStringList& names, bool persian) {
    const std::optional<harlune::DishOptionGroup> group = market::DishRemovals::group(names, persian);
    if (!group)
        return std::nullopt;
    Json choices = Json::array();
    for (const harlune::DishOption& choice : group->choices)
        choices.push_back(choice.toJson());
    // The menu's groups are written without "required": the minimum says it.
    return Json{{"id", group->id},
                {"name", group->name},
                {"min", group->min},
                {"max", group->max},
                {"choices", std::move(choices)}};
}

void setRemovals(Json& groups, const QStringList& names, bool persian) {
    if (!groups.is_array())
        groups = Json::array();
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (fields::member(groups[i], "id") == Json("remove")) {
            at = i;
            break;
        }
    }
    if (at)
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(*at));
    if (std::optional<Json> group = removalsGroup(names, persian)) {
        // After the erase the same index is at most the end of the array, so the insert is valid
        // even when the group was last. With three groups and the leave-outs at 1, two remain and
        // the new one goes back to 1.
        if (at)
            groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(*at), std::move(*group));
        else
            groups.push_back(std::move(*group));
    }
}

bool addLeaveOut(QStringList& list, const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty() || list.size() >= kMaxLeaveOuts)
        return false;
    for (const QString& each : list) {
        if (each.toLower() == name.toLower())
            return false;
    }
    list << name;
    return true;
}

} // namespace DishOptionsEdit

} // namespace brenvik
