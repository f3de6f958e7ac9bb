#pragma once

#include "harlune_apps/order_apps/dish_gaps.h"
#include "harlune_model/apps/dietary.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace harlune {

class AppData;
struct TableSpec;

// One dish's allergy and diet facts as the owner gave them, ready to check and save.
struct DishAnswer {
    qint64 id = 0;
    QString name{};
    AllergyInfo allergy{};
    // None: the dish's diets stay as they are.
    std::optional<DietInfo> diets{};
    // Proposed from the dish's description; the owner has still to check them.
    bool suggested = false;

    bool operator==(const DishAnswer&) const = default;
};

// The allergy, diet and picture facts of a site's menu, for the owner's assistant: finds dishes by id or
// name, lists what dishes still lack, reads an owner's answer and saves it. Every refusal is an
// AppDataError with a sentence for the assistant; nothing is written before the checks pass.
class MenuDietary {
public:
    struct DishWithGaps {
        Json row{};
        DishGaps gaps{};
    };

    explicit MenuDietary(AppData& data);

    // The menu table; refuses a site without one.
    const TableSpec& menu() const;
    // The dish (its manager view) a reference names: an id as a number or text, else a name, exactly or
    // in part, as long as one dish fits.
    QCoro::Task<Json> findDish(Json reference);
    // Every dish with its gaps: first those lacking allergy info, diets or a picture, then the rest.
    QCoro::Task<std::vector<DishWithGaps>> gaps();
    // Reads {"dish" | "id" | "name", "contains", "none", "other", "diets", "suggested"}.
    QCoro::Task<DishAnswer> answerFor(Json answer);
    // What is wrong with the answer's facts, or none.
    static std::optional<std::string> check(const DishAnswer& answer);
    // Writes the facts to the dish, confirmed by the owner, with its visible allergens text and diet ticks
    // following them; one change, stored whole or not at all.
    QCoro::Task<void> save(DishAnswer answer);
    // The same for several dishes at once: every dish's facts are stored, or none.
    QCoro::Task<void> saveAll(std::vector<DishAnswer> answers);

private:
    AppData& _data;
};

} // namespace harlune
