/*
 * Works out a dish's gaps purely from the row and dietary facts it is handed.
 */
#include "harlune_apps/order_apps/dish_gaps.h"

#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

namespace harlune {

DishGaps DishGaps::of(const DishDietary& dietary, const Json& row,
                      const std::optional<std::string>& pictureField) {
    DishGaps gaps;
    // Without a picture field, noPicture keeps its default of false.
    if (pictureField) {
        const Json& picture = platform::fields::member(row, pictureField->c_str());
        gaps.noPicture = platform::ecma::trim(platform::fields::textForm(picture)).isEmpty();
    }
    const AllergyState state = dietary.allergy.state();
    gaps.needsAllergyInfo = state != AllergyState::given;
    // The confirm state sets both allergy flags, since it also differs from given.
    gaps.allergyToConfirm = state == AllergyState::confirm;
    gaps.noDietInfo = !dietary.diets.isAnswered();
    return gaps;
}

} // namespace harlune
