#pragma once

#include "harlune_apps/qr_cards/card_type.h"

#include <string>

namespace harlune {

// The colours and typefaces of one card, made by its template from the business's own colour. Colours
// are "#RRGGBB" or "#RRGGBBAA" texts.
struct CardLook {
    std::string background;
    std::string nameColour; // the business name
    std::string muted;      // secondary texts
    std::string accent;     // rules, rings, dots, badges
    std::string onAccent;   // text on the accent
    bool dark = false;      // the background is dark
    CardType nameType{};
    CardType ctaType{};   // "Order online", calls to action and offers
    CardType labelType{}; // the docket's "Table" label
};

} // namespace harlune
