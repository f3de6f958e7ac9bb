#pragma once

#include "brenvik_app/src/dishes/dish_picker_labels.h"

#include <QString>

namespace brenvik {

// The dish picker's words on the rewards pages. `wording` is "en", "fa" or "faDigits".
class RewardPickerWords {
public:
    static DishPickerLabels dishPickerLabels(const QString& wording);
};

} // namespace brenvik
