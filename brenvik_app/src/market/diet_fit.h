#pragma once

#include "brenvik_app/src/market/fit_verdict.h"
#include "harlune_model/apps/dietary.h"

#include <QString>
#include <QStringList>

#include <set>

namespace brenvik::market {

// A customer's diets and allergens in checked form: only the known ones are kept.
struct DietFit {
    std::set<harlune::Diet> diets{};
    std::set<QString> allergens{}; // allergen keys ("peanuts")

    // Allergies are matched to allergen keys trimmed and in lower case; diets also with runs of white
    // space or hyphens as "_" ("Gluten free" gives gluten_free). Texts that name nothing known are dropped.
    static DietFit make(const QStringList& allergies, const QStringList& dietTexts);

    // A clash when the dish contains one of the allergens or misses one of the diets; unknown when its
    // facts cannot tell (diets unanswered, or allergy facts not confirmed); else fits.
    FitVerdict verdict(const harlune::DishDietary& dish) const;
    // Fits or cannot tell.
    bool allows(const harlune::DishDietary& dish) const;

    bool operator==(const DietFit&) const = default;
};

} // namespace brenvik::market
