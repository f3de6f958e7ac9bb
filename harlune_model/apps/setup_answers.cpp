/*
 * Looks a feature up by id: the first match wins, else the caller's fallback.
 */
#include "harlune_model/apps/setup_answers.h"

namespace harlune {

bool SetupAnswers::featureOn(std::string_view id, bool fallback) const {
    for (const auto& [feature, on] : features)
        if (feature == id)
            return on;
    return fallback;
}

} // namespace harlune
