/*
 * Turns a stored dish into editor text and the edited state back into the values sent to the
 * business, and picks the editor's title and button labels. Validation and saving are separate
 * steps: buildDishSave gathers and checks everything without calling the server, and saveMenuItem
 * sends the values it is given. valueText defines how a stored value looks as text, and
 * dishConfirming relies on that same form to tell whether a typed field was changed. The functions
 * keep no state between calls.
 */
#include "brenvik_app/src/cloud/business/menu/dish_editor_rules.h"

#include "brenvik_app/src/cloud/business/menu/menu_table.h"
#include "brenvik_app/src/cloud/business/menu/menu_words.h"
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "harlune_model/apps/dish_options.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <cmath>

namespace brenvik {

namespace fields = platform::fields;

// Null gives an empty string, 8.5 gives "8.50" and 8.0 gives "8". Fractions are rounded to two
// decimals, so the text can hold less than the stored number.
QString valueText(const Json& value) {
    if (value.is_null())
        return {};
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number != std::trunc(number))
            return QString::number(number, 'f', 2);
        // 9e15 is below 2^53, so a whole double under it converts to qint64 exactly. Larger or
        // non-finite floats fall through to the JSON dump at the end.
        if (std::isfinite(number) && std::fabs(number) < 9e15)
            return QString::number(static_cast<qint64>(number));
    }
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_string())
        return platform::stringOf(value);
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(value.dump());
}

// The result points into menu.fields, so the menu must outlive it and its field list must not
// change meanwhile. The four skipped ids are dietary facts, which buildDishSave writes from the
// allergy and diet objects instead.
std::vector<const MenuField*> editableFields(const BusinessMenu& menu) {
    std::vector<const MenuField*> editable;
    for (const MenuField& field : menu.fields) {
        if (field.id == u"allergens" || field.id == u"vegetarian" || field.id == u"vegan" ||
            field.id == u"gluten_free")
            continue;
        editable.push_back(&field);
    }
    return editable;
}

bool dishFieldTyped(const QString& type) {
    return type == u"text" || type == u"longtext" || type == u"money" || type == u"number";
}

DishFieldKind dishFieldKind(const QString& type) {
    if (type == u"image")
        return DishFieldKind::image;
    if (type == u"spice")
        return DishFieldKind::spice;
    if (type == u"yesno")
        return DishFieldKind::yesno;
    if (type == u"choice")
        return DishFieldKind::choice;
    if (dishFieldTyped(type))
        return DishFieldKind::text;
    // An unknown type lands here too; buildDishSave passes such a field's existing value through
    // unchanged.
    return DishFieldKind::readOnly;
}

std::optional<qint64> dishId(const Json& dish) {
    const Json& id = fields::member(dish, "id");
    if (!id.is_number())
        return std::nullopt;
    return menuWhole(id);
}

namespace {

QString factsMessage(const QString& wording, const std::string& message) {
    return menuWord(wording, QString::fromStdString(message));
}

// Only null and the empty string count as missing, so a required yes/no field holding false, or a
// number holding 0, passes.
bool missing(const Json& value) {
    return value.is_null() || (value.is_string() && value.get<std::string>().empty());
}

} // namespace

// Stops at the first problem, in the order fields, allergy, diets, option groups. On an error,
// values may already be partly filled, so callers must check error before using them.
DishSave buildDishSave(const QString& wording, const BusinessMenu& menu, const Json& values,
                       const QHash<QString, QString>& typed, const harlune::AllergyInfo& allergy,
                       const harlune::DietInfo& diets, const Json& optionGroups) {
    DishSave save;
    for (const MenuField* field : editableFields(menu)) {
        const std::string key = field->id.toStdString();
        const QString shownLabel = fieldLabel(wording, field->label);
        Json stored;
        bool has = false;
        if (dishFieldTyped(field->type)) {
            const QString text = typed.value(field->id).trimmed();
            // A typed field is sent even when empty, as "" for text and null for a number, so
            // clearing the box reaches the server. Other kinds are sent only if values holds their
            // key.
            has = true;
            if (field->type == u"money" || field->type == u"number") {
                if (!text.isEmpty()) {
                    const std::optional<double> number = BusinessNumberInput::parseNumber(text);
                    if (!number || !std::isfinite(*number)) {
                        save.error =
                            menuWord(wording, QStringLiteral("%1: type a number, e.g. 8.50"), shownLabel);
                        return save;
                    }
                    // Whole amounts become JSON integers: "8" is stored as 8, while "8.50" is
                    // stored as 8.5.
                    if (*number == std::trunc(*number) && std::fabs(*number) < 9e15)
                        stored = static_cast<qint64>(*number);
                    else
                        stored = *number;
                }
            } else {
                stored = text.toStdString();
            }
        } else if (values.is_object() && values.contains(key)) {
            stored = values.at(key);
            has = true;
        }
        // This must run before stored is moved into the result below.
        if (field->required && (!has || missing(stored))) {
            save.error = menuWord(wording, QStringLiteral("%1 is needed."), shownLabel);
            return save;
        }
        if (has)
            save.values[key] = std::move(stored);
    }
    if (std::optional<std::string> problem = allergy.problem()) {
        save.error = factsMessage(wording, *problem);
        return save;
    }
    if (std::optional<std::string> problem = diets.problem()) {
        save.error = factsMessage(wording, *problem);
        return save;
    }
    save.values["allergy"] = allergy.toJson();
    save.values["diets"] = diets.toJson();
    // Parsing throws on groups it rejects. The array is built locally and assigned only once
    // complete, so a failure leaves option_groups unset and replaces the exception's detail with
    // one general message.
    try {
        Json groups = Json::array();
        for (const harlune::DishOptionGroup& group : harlune::DishOptions::parse(optionGroups))
            groups.push_back(group.toJson());
        save.values["option_groups"] = std::move(groups);
    } catch (const std::exception&) {
        save.error = menuWord(
            wording, QStringLiteral("Check option names, minimum/maximum choices and price changes."));
    }
    return save;
}

// True when the dish is waiting for confirmation and its dietary facts and typed fields still
// equal the stored ones, with no problem in the facts. dishSaveLabel takes this answer to choose
// between "Confirm" and "Save".
bool dishConfirming(const BusinessMenu& menu, const Json& dish, const QHash<QString, QString>& typed,
                    const harlune::AllergyInfo& allergy, const harlune::DietInfo& diets) {
    const harlune::DishDietary read = harlune::DishDietary::fromJson(dish);
    const bool waits = read.allergy.state() == harlune::AllergyState::confirm ||
                       fields::member(dish, "confirmation_pending") == Json(true);
    if (!waits || !(allergy == read.allergy) || !(diets == read.diets) || allergy.problem() ||
        diets.problem())
        return false;
    for (const MenuField* field : editableFields(menu)) {
        if (!dishFieldTyped(field->type))
            continue;
        // The comparison is on exact text, without trimming: for a stored 8.5, "8.50" is unchanged
        // but "8.5" counts as an edit. The typed map must therefore be filled using valueText.
        if (typed.value(field->id) != valueText(fields::member(dish, field->id.toStdString().c_str())))
            return false;
    }
    return true;
}

QString dishEditorTitle(const QString& wording, bool existing, const std::optional<DishStep>& step) {
    if (!existing)
        return menuWord(wording, QStringLiteral("Add a dish"));
    if (!step)
        return menuWord(wording, QStringLiteral("Change the dish"));
    // Step 2 of 7 reads "Check dish 2 of 7" in English; each piece goes through menuWord
    // separately.
    const QString count = menuWord(wording, QStringLiteral("%1"), QString::number(step->first)) +
                          menuWord(wording, QStringLiteral(" of ")) +
                          menuWord(wording, QStringLiteral("%1"), QString::number(step->second));
    return menuWord(wording, QStringLiteral("Check dish %1"), count);
}

QString dishSaveLabel(const QString& wording, bool saving, bool confirming,
                      const std::optional<DishStep>& step) {
    if (saving)
        return menuWord(wording, QStringLiteral("Saving…"));
    // On the last step, such as 7 of 7, there is no next dish, so the plain label is used.
    const bool next = step && step->first < step->second;
    if (confirming)
        return menuWord(wording, next ? QStringLiteral("Confirm & next") : QStringLiteral("Confirm"));
    return menuWord(wording, next ? QStringLiteral("Save & next") : QStringLiteral("Save"));
}

// Without an id the "id" key is left out entirely, which marks the dish as new. The parameters are
// taken by value so that they live in the coroutine frame across the co_await.
QCoro::Task<qint64> saveMenuItem(RpcBusinessApi api, std::optional<qint64> id, Json values) {
    Json named = Json::object();
    if (id)
        named["id"] = *id;
    named["values"] = std::move(values);
    const Json answer = co_await api.call(QStringLiteral("business.saveItem"), std::move(named));
    if (!answer.is_number())
        throw platform::UserError(QStringLiteral("The business sent an answer this app can’t read."));
    // A numeric answer that menuWhole cannot turn into a whole number gives 0 rather than an
    // error.
    co_return menuWhole(answer).value_or(0);
}

// The answer is ignored, so finishing without an exception is the only sign of success a caller
// gets.
QCoro::Task<void> deleteMenuItem(RpcBusinessApi api, qint64 id) {
    Json named = Json::object();
    named["id"] = id;
    co_await api.call(QStringLiteral("business.deleteItem"), std::move(named));
}

QCoro::Task<QString> uploadItemPhoto(RpcBusinessApi api, QByteArray bytes) {
    Json named = Json::object();
    // JSON strings cannot carry raw bytes, hence base64, which makes the payload about a third
    // larger: 3 bytes become 4 characters.
    named["photo"] = bytes.toBase64().toStdString();
    const Json answer = co_await api.call(QStringLiteral("business.itemPhoto"), std::move(named));
    co_return menuText(answer);
}

} // namespace brenvik
