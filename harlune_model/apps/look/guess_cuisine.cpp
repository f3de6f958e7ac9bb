/*
 * Maps free text about a business to a style preset id by running one ordered list of patterns
 * over it. The list is compiled on the first call and kept for later ones. The first hit ends the
 * search, so the place of a pattern matters as much as its words.
 */
#include "harlune_model/apps/look/guess_cuisine.h"

#include <QRegularExpression>
#include <QString>

#include <utility>
#include <vector>

namespace harlune {

std::string guessCuisine(std::string_view text) {
    // The first pattern found anywhere in the lower-cased words decides; the order puts the narrower
    // kinds of food before the broad ones ("kebab house" is Persian, "kebab" alone street food).
    static const std::vector<std::pair<QRegularExpression, std::string>> rules = [] {
        // Patterns also match inside longer words, so the stem "pizz" covers pizza and pizzeria.
        // Place a new word with the earlier rules in mind: "wine bar" stops at finedining before
        // the midnight rule sees "bar", and "yoga studio" stops at studio before the editorial
        // rule sees "studio".
        const std::pair<const char*, const char*> patterns[] = {
            {"persian|iranian|afghan|turkish|lebanese|middle eastern|kebab house|shiraz|tehran|"
             "ایرانی|رستوران",
             "persian"},
            {"fine dining|tasting menu|michelin|steak ?house|wine bar|cocktail", "finedining"},
            {"pizz|trattoria|italian", "pizzeria"},
            {"burger|kebab|taco|fried chicken|street food|food truck|foodtruck|takeaway|take-away|chippy|"
             "fish and chips|wings",
             "street"},
            {"juice|smoothie|acai|açaí", "juice"},
            {"ice cream|gelato|dessert|waffle|crepe|crêpe|cupcake|doughnut|donut|sweet shop", "dessert"},
            {"bakery|bakehouse|patisserie|sourdough|boulangerie", "bakery"},
            {"coffee shop|coffee bar|roaster|espresso", "roastery"},
            {"vegan|salad|healthy|poke|organic", "green"},
            {"caf[eé]|coffee|cake|brunch|کافه", "cafe"},
            {"restaurant|bistro|brasserie|grill|kitchen|diner|eatery|food", "bistro"},
            {"barber|tattoo|grooming", "barber"},
            {"salon|spa|beauty|nail|lash|brow|hair", "salon"},
            {"hotel|guest ?house|b&b|holiday|travel|tour|cottage|villa", "coast"},
            {"adventure|hiking|outdoor|safari|kayak", "explorer"},
            // "bar" only at the end of a word, so that "barn" or "bark" say nothing.
            {"gym|fitness|bar\\b|club|event|concert|music|ticket|game|esport|باشگاه", "midnight"},
            {"clinic|doctor|dent|therap|yoga|wellness|tutor|school|course|lesson|florist|garden|کلینیک",
             "studio"},
            {"real estate|property|apartment|studio|photo|architect|fashion|gallery|portfolio|boutique",
             "editorial"},
        };
        std::vector<std::pair<QRegularExpression, std::string>> compiled;
        for (const auto& [pattern, preset] : patterns)
            compiled.emplace_back(QRegularExpression(QString::fromUtf8(pattern)), preset);
        return compiled;
    }();
    // The patterns are lower case and compiled without a case-insensitive option, so the text must
    // be lowered first. QString lowers accented letters too, which lets "CAFÉ" match caf[eé].
    const QString lower = QString::fromUtf8(text.data(), qsizetype(text.size())).toLower();
    for (const auto& [pattern, preset] : rules)
        if (pattern.match(lower).hasMatch())
            return preset;
    // Empty text ends here too, as every pattern needs at least one character.
    return "clean";
}

} // namespace harlune
