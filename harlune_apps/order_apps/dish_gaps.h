#pragma once

#include "harlune_model/apps/dietary.h"
#include "platform/json/json.h"

#include <optional>
#include <string>

namespace harlune {

// What a dish of the menu still lacks: a picture, its allergy facts, its diets, or the owner's check of
// allergy facts that were only proposed.
struct DishGaps {
    // The menu has a picture field and the dish's value there is blank.
    bool noPicture = false;
    // The allergy facts are not in the given (confirmed) state.
    bool needsAllergyInfo = false;
    // The diets are not set.
    bool noDietInfo = false;
    // The allergy facts wait for the owner's check.
    bool allergyToConfirm = false;

    // The gaps of a dish row with its dietary facts; `pictureField` is the menu's picture field id, if any.
    static DishGaps of(const DishDietary& dietary, const Json& row,
                       const std::optional<std::string>& pictureField);

    bool operator==(const DishGaps&) const = default;
};

} // namespace harlune
