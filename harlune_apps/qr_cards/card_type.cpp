/*
 * Each typeface sits behind an accessor that builds its CardType on the first call and hands out a
 * reference to that one object from then on. The function-local statics are initialised once even
 * when threads race, and they live until the program ends, so callers may keep the references. All
 * of them go through one helper, which turns the UTF-8 literals into QStrings.
 */
#include "harlune_apps/qr_cards/card_type.h"

namespace harlune::card_types {

namespace {

// The argument order follows the fields of CardType, because the braces fill them by position;
// reordering the struct would put values in the wrong fields.
CardType cardTypeOf(const char* family, const char* fontQuery, int weight, bool upper, bool italic,
                    double tracking) {
    return CardType{QString::fromUtf8(family), QString::fromUtf8(fontQuery), weight, upper, italic, tracking};
}

} // namespace

const CardType& anton() {
    static const CardType type = cardTypeOf(R"("Anton","Bebas Neue","Impact","Vazirmatn",sans-serif)",
                                            "Anton", 400, true, false, 0.01);
    return type;
}

const CardType& inter() {
    static const CardType type =
        cardTypeOf(R"("Inter",system-ui,-apple-system,"Segoe UI",Roboto,"Vazirmatn",sans-serif)",
                   "Inter:wght@400;500;600;700;800", 600, false, false, 0);
    return type;
}

const CardType& spaceGrotesk() {
    static const CardType type = cardTypeOf(R"("Space Grotesk","Inter","Vazirmatn",sans-serif)",
                                            "Space+Grotesk:wght@500;600;700", 700, false, false, 0);
    return type;
}

const CardType& cormorantGaramond() {
    // The query lists upright 600 and 700 and italic 600. The default here is italic at 600, so a
    // change of weight or slant has to be matched in the query.
    static const CardType type =
        cardTypeOf(R"("Cormorant Garamond","Georgia","Vazirmatn",serif)",
                   "Cormorant+Garamond:ital,wght@0,600;0,700;1,600", 600, false, true, 0);
    return type;
}

const CardType& jost() {
    // Tracking is a share of the size: 0.22 puts 2.2 mm between letters set at 10 mm, so a text
    // takes far more width here than in the untracked types.
    static const CardType type = cardTypeOf(R"("Jost","Inter","Vazirmatn",sans-serif)",
                                            "Jost:wght@400;500;600", 500, true, false, 0.22);
    return type;
}

const CardType& dmSerifDisplay() {
    static const CardType type = cardTypeOf(R"("DM Serif Display","Georgia","Vazirmatn",serif)",
                                            "DM+Serif+Display", 400, false, false, 0);
    return type;
}

const CardType& workSans() {
    static const CardType type = cardTypeOf(R"("Work Sans","Inter","Vazirmatn",sans-serif)",
                                            "Work+Sans:wght@400;500;600;700", 600, false, false, 0);
    return type;
}

const CardType& fraunces() {
    static const CardType type = cardTypeOf(R"("Fraunces","Georgia","Vazirmatn",serif)",
                                            "Fraunces:opsz,wght@9..144,600;9..144,700", 650, false, false, 0);
    return type;
}

const CardType& nunito() {
    static const CardType type = cardTypeOf(R"("Nunito","Inter","Vazirmatn",sans-serif)",
                                            "Nunito:wght@400;600;700;800", 700, false, false, 0);
    return type;
}

} // namespace harlune::card_types
