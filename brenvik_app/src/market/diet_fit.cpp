/*
 * Reads a customer's free-text diets and allergies into sets of known values, then judges dishes
 * against them. make() does the text matching once, so verdict() compares only known tags and
 * keys. allows() builds on verdict() and turns away a clash alone, letting doubtful dishes
 * through.
 */
#include "brenvik_app/src/market/diet_fit.h"

#include "harlune_model/apps/allergens.h"
#include "platform/json/json_fields.h"

#include <algorithm>

namespace brenvik::market {

namespace {

// Trimmed, lower case, and each run of white space or hyphens as one "_".
QString dietFitKey(const QString& text) {
    const QString lower = platform::fields::trimmed(text).toLower();
    QString key;
    bool gap = false;
    for (const QChar ch : lower) {
        if (ch == u'-' || ch.isSpace()) {
            gap = true;
            continue;
        }
        // The "_" is written only once another character follows, so "Gluten - free" gives
        // gluten_free and "vegan-" gives vegan. A leading hyphen is not trimmed: "-vegan" gives
        // _vegan.
        if (gap)
            key += u'_';
        gap = false;
        key += ch;
    }
    return key;
}

std::optional<harlune::Diet> dietFitDiet(const QString& text) {
    const QString key = dietFitKey(text);
    for (const harlune::Diet diet : harlune::allDiets())
        if (key == QLatin1String(harlune::dietKey(diet)))
            return diet;
    return std::nullopt;
}

bool dietFitHas(const std::vector<harlune::Diet>& diets, harlune::Diet diet) {
    return std::find(diets.begin(), diets.end(), diet) != diets.end();
}

} // namespace

DietFit DietFit::make(const QStringList& allergies, const QStringList& dietTexts) {
    DietFit fit;
    for (const QString& text : dietTexts)
        if (const std::optional<harlune::Diet> diet = dietFitDiet(text))
            fit.diets.insert(*diet);
    for (const QString& text : allergies)
        if (const std::optional<harlune::Allergen> allergen = harlune::allergenByKey(text.toStdString()))
            fit.allergens.insert(QLatin1String(harlune::allergenKey(*allergen)));
    return fit;
}

FitVerdict DietFit::verdict(const harlune::DishDietary& dish) const {
    bool clash = false;
    // The listed allergens are checked whatever the allergy state, so a dish that names one
    // clashes even while its facts are unconfirmed.
    for (const harlune::Allergen allergen : dish.allergy.contains)
        clash = clash || allergens.count(QLatin1String(harlune::allergenKey(allergen))) > 0;
    const harlune::DietInfo& facts = dish.diets;
    if (facts.isAnswered()) {
        for (const harlune::Diet diet : diets) {
            // Pescatarians eat what vegetarians eat; a dish tagged only pescatarian says nothing of that.
            const harlune::Diet tag = diet == harlune::Diet::pescatarian ? harlune::Diet::vegetarian : diet;
            // The dish must carry a tag for each diet: for vegan and gluten_free, one tagged only
            // vegan clashes.
            clash = clash || !dietFitHas(facts.diets, tag);
        }
    }
    const bool unsure =
        (!diets.empty() && !facts.isAnswered()) || dish.allergy.state() != harlune::AllergyState::given;
    // A clash outweighs doubt, so it is returned before unsure is looked at.
    if (clash)
        return FitVerdict{Fit::clash};
    return FitVerdict{unsure ? Fit::unknown : Fit::fits};
}

bool DietFit::allows(const harlune::DishDietary& dish) const {
    return verdict(dish).fit != Fit::clash;
}

} // namespace brenvik::market
