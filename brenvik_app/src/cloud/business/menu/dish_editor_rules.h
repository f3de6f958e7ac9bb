#pragma once

#include "brenvik_app/src/cloud/business/hub/offers_view.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_model/apps/dietary.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace brenvik {

// A stored value as its field shows it: none empty, 8.5 "8.50", 8 "8", texts as they are.
QString valueText(const Json& value);

// The fields the dish editor edits, in table order: all but the allergen and diet marks, which its own
// section covers.
std::vector<const MenuField*> editableFields(const BusinessMenu& menu);

// How a field is edited. A type the editor does not know shows its stored value read-only and sends it
// back unchanged, rather than a field whose input would be dropped.
enum class DishFieldKind { image, spice, yesno, choice, text, readOnly };
DishFieldKind dishFieldKind(const QString& type);
// Whether the field has a text controller ("text", "longtext", "money", "number").
bool dishFieldTyped(const QString& type);

// A dish can be taken off only when it has a numeric "id".
std::optional<qint64> dishId(const Json& dish);

// What the editor sends, or the first message that stops the save.
struct DishSave {
    Json values = Json::object();
    std::optional<QString> error{};
};

// The save's checks and values, in order: each editable field (typed fields from `typed`, by field id;
// others from `values` unchanged), required fields, the allergy and diet facts, then the option groups.
DishSave buildDishSave(const QString& wording, const BusinessMenu& menu, const Json& values,
                       const QHash<QString, QString>& typed, const harlune::AllergyInfo& allergy,
                       const harlune::DietInfo& diets, const Json& optionGroups);

// The editor is confirming when the dish waits for confirmation and the owner has changed none of its
// facts or texts (choices, switches, spice, picture and options do not count).
bool dishConfirming(const BusinessMenu& menu, const Json& dish, const QHash<QString, QString>& typed,
                    const harlune::AllergyInfo& allergy, const harlune::DietInfo& diets);

using DishStep = std::pair<int, int>; // (position, count)

QString dishEditorTitle(const QString& wording, bool existing, const std::optional<DishStep>& step);
QString dishSaveLabel(const QString& wording, bool saving, bool confirming,
                      const std::optional<DishStep>& step);

// "business.saveItem": the dish's id, new or kept. An answer that is not a number fails.
QCoro::Task<qint64> saveMenuItem(RpcBusinessApi api, std::optional<qint64> id, Json values);
QCoro::Task<void> deleteMenuItem(RpcBusinessApi api, qint64 id);
// "business.itemPhoto": the picture reference to store in the picture field.
QCoro::Task<QString> uploadItemPhoto(RpcBusinessApi api, QByteArray bytes);

} // namespace brenvik
