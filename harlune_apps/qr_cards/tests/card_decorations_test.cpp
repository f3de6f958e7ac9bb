/*
 * Checks the drawing steps that templates add behind a card's content. A table pairs a template, a
 * format and an area with the JSON steps expected, and the first test runs the template's
 * background on a fresh builder for each row. The second calls two decorations directly on cards
 * of other templates, to show that the colours come from the card and not from the decoration.
 * Positions in the expected steps are in millimetres, with the bleed at negative values.
 */
#include "harlune_apps/qr_cards/card_decorations.h"
#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/tests/template_test_cards.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace harlune::testing::card_decorations_test {
namespace {

using template_test_cards::cardBuilderFor;
using template_test_cards::sameOps;

// The cases hold plain C strings, so that the table stays readable; this turns them into the
// QString the card input takes, read as UTF-8.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// One row of the table. The area is what the template is asked to decorate, which may be the whole
// card, one half or an inner box. Edges that lie on the card's edge are expected to reach into the
// bleed and others are not: the left half (0, 0, 74, 105) becomes x -3 and width 77, growing by 3
// on the left alone.
struct BackgroundCase {
    const char* name;
    const char* templateId;
    const char* format;
    QrBox area;
    // The picture for the artwork template; without one its background is expected to draw
    // nothing.
    std::optional<QString> art;
    // The full list of expected steps as a JSON array, in drawing order. "[]" means that the
    // template leaves this area plain.
    const char* ops;
};

// With the design colour "#E76F51". On the 148 × 105 tent (bleed 3) the whole card bleeds to
// (-3, -3, 154, 111); M = 105.
const BackgroundCase kBackgroundCases[] = {
    {"clean rule at the top",
     "clean",
     "tent_a6",
     {0, 0, 148, 105},
     std::nullopt,
     R"([{"t":"rect","x":-3,"y":-3,"w":154,"h":4.26,"fill":"#B3563E"}])"},
    // 0.012 H is below 1.2 on an 80 mm card.
    {"clean rule on a small card",
     "clean",
     "sticker_square",
     {0, 0, 80, 40},
     std::nullopt,
     R"([{"t":"rect","x":-3,"y":-3,"w":86,"h":4.2,"fill":"#B3563E"}])"},
    {"clean rule not below the top", "clean", "tent_a6", {0, 52.5, 148, 52.5}, std::nullopt, "[]"},
    {"clean rule not on a round sticker", "clean", "sticker_round", {0, 0, 80, 80}, std::nullopt, "[]"},
    {"mono plain", "mono", "tent_a6", {0, 0, 148, 105}, std::nullopt, "[]"},
    {"bold stripes over the lower part",
     "bold",
     "tent_a6",
     {0, 0, 148, 105},
     std::nullopt,
     R"([{"t":"pattern","kind":"stripes","x":-3,"y":57.75,"w":154,"h":50.25,"colour":"#C75F46",
          "scale":7.35}])"},
    // An inner area does not bleed; its stripes scale with its own smaller side.
    {"bold stripes in an inner area",
     "bold",
     "tent_a6",
     {10, 20, 60, 40},
     std::nullopt,
     R"([{"t":"pattern","kind":"stripes","x":10,"y":42,"w":60,"h":18,"colour":"#C75F46","scale":2.8}])"},
    {"fresh wash",
     "fresh",
     "tent_a6",
     {0, 0, 148, 105},
     std::nullopt,
     R"([{"t":"rect","x":-3,"y":-3,"w":154,"h":111,
          "fill":{"type":"linear","stops":["#BC6A55","#934733"],"angle":180}}])"},
    {"elegant grain",
     "elegant",
     "tent_a6",
     {0, 0, 148, 105},
     std::nullopt,
     R"([{"t":"pattern","kind":"grain","x":-3,"y":-3,"w":154,"h":111,"colour":"#FFFFFF","scale":0.6,
          "opacity":0.035}])"},
    {"night dots",
     "night",
     "tent_a6",
     {0, 0, 148, 105},
     std::nullopt,
     R"([{"t":"pattern","kind":"dots","x":-3,"y":-3,"w":154,"h":111,"colour":"#E76F51","scale":4.2,
          "opacity":0.18}])"},
    {"bistro band at the top",
     "bistro",
     "tent_a6",
     {0, 0, 148, 52.5},
     std::nullopt,
     R"([{"t":"pattern","kind":"gingham","x":-3,"y":-3,"w":154,"h":8.775,"colour":"#9E4C37","scale":4.725}])"},
    {"bistro no band below the top", "bistro", "tent_a6", {0, 52.5, 148, 52.5}, std::nullopt, "[]"},
    // The left half of a side-by-side card: the band's height and scale follow the area's smaller side.
    {"street halftone and hazard at the top",
     "street",
     "tent_a6",
     {0, 0, 74, 105},
     std::nullopt,
     R"([{"t":"pattern","kind":"halftone","x":-3,"y":-3,"w":77,"h":111,"colour":"#000000","scale":2.31,
          "opacity":0.09},
         {"t":"pattern","kind":"hazard","x":-3,"y":-3,"w":77,"h":8.18,"colour":"#111111","scale":5.698}])"},
    {"street halftone only below the top",
     "street",
     "tent_a6",
     {0, 52.5, 148, 52.5},
     std::nullopt,
     R"([{"t":"pattern","kind":"halftone","x":-3,"y":52.5,"w":154,"h":55.5,"colour":"#000000","scale":2.31,
          "opacity":0.09}])"},
    {"cafe dots",
     "cafe",
     "tent_a6",
     {0, 0, 148, 105},
     std::nullopt,
     R"([{"t":"pattern","kind":"dots","x":-3,"y":-3,"w":154,"h":111,"colour":"#B3563E","scale":4.725,
          "opacity":0.12}])"},
    {"ai artwork",
     "ai",
     "tent_a6",
     {0, 0, 148, 105},
     q("/files/a7c9.png"),
     R"([{"t":"img","src":"/files/a7c9.png","x":-3,"y":-3,"w":154,"h":111,"clip":"rect"}])"},
    {"ai without artwork", "ai", "tent_a6", {0, 0, 148, 105}, std::nullopt, "[]"},
};

TEST(CardDecorationsTest, EachTemplatesBackgroundDrawsItsDecorationWhereItBelongs) {
    for (const BackgroundCase& row : kBackgroundCases) {
        SCOPED_TRACE(row.name);
        // A new builder per row keeps the steps of one case out of the next, since ops() is
        // compared as a whole.
        const auto builder =
            cardBuilderFor({q(row.templateId), q("#E76F51"), {}, q(row.format), q("template"), row.art});
        // Going through cardTemplate also covers the choice a template makes, such as clean
        // drawing its rule in an area at the top but not in one that starts at 52.5.
        builder->cardTemplate.background(*builder, row.area);
        EXPECT_TRUE(sameOps(builder->ops(), row.ops));
    }
}

TEST(CardDecorationsTest, ADecorationTakesTheColoursOfTheCardItIsDrawnOn) {
    // The same rule on a mono card is in mono's accent, and the dots on a night card in its glow.
    const auto mono = cardBuilderFor({q("mono"), q("#E76F51")});
    // Mono's own background draws nothing, as the table shows, so the rule is called directly. Its
    // height is 3 of bleed plus 0.012 × 105 = 1.26, which gives 4.26 as on the clean card; the
    // fill is what differs.
    card_decorations::topRule(*mono, QrBox{0, 0, 148, 105});
    EXPECT_TRUE(sameOps(mono->ops(), R"([{"t":"rect","x":-3,"y":-3,"w":154,"h":4.26,"fill":"#111111"}])"));

    const auto night = cardBuilderFor({q("night")});
    // The geometry equals the cafe row of the table, with scale 4.725 and opacity 0.12, while the
    // colour changes from #B3563E to #7693AD.
    card_decorations::cafeDots(*night, QrBox{0, 0, 148, 105});
    EXPECT_TRUE(sameOps(night->ops(), R"([{"t":"pattern","kind":"dots","x":-3,"y":-3,"w":154,"h":111,
        "colour":"#7693AD","scale":4.725,"opacity":0.12}])"));
}

} // namespace
} // namespace harlune::testing::card_decorations_test
