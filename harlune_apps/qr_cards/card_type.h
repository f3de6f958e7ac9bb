#pragma once

#include <QString>

namespace harlune {

// A typeface of a card text: the CSS font stack written into text steps, the web-font query the
// document lists so renderers can load it, and how texts in it are set.
struct CardType {
    QString family;
    QString fontQuery;
    int weight = 400;
    bool upper = false;
    bool italic = false;
    // Letter spacing as a fraction of the font size.
    double tracking = 0;
};

// The fixed typefaces the templates are made of. Every stack falls back to Vazirmatn, so Persian and
// Arabic names still get a face that shapes them, and then to a generic family.
namespace card_types {

const CardType& anton();
const CardType& inter();
const CardType& spaceGrotesk();
const CardType& cormorantGaramond();
const CardType& jost();
const CardType& dmSerifDisplay();
const CardType& workSans();
const CardType& fraunces();
const CardType& nunito();

} // namespace card_types

} // namespace harlune
