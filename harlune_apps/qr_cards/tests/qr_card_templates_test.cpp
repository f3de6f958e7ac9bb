/*
 * Checks the printed QR card templates from the outside: a card description goes through
 * cardBuilderFor, and the builder it returns holds the chosen template and records what that
 * template draws. The look tests compare the colours and type a template derives from the card
 * with fixed tables. The hook tests compute that look first and pass it to the hooks that need it,
 * then compare the answers with a table. The drawing tests call a drawing hook on a new builder
 * and compare its recorded operations with JSON, so a changed number, colour or order of
 * operations in a template shows up here. Most tables use the design colour "#E76F51", whose
 * results can be traced from one table to the next.
 */
#include "harlune_apps/qr_cards/card_type.h"
#include "harlune_apps/qr_cards/qr_card_builder.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/tests/template_test_cards.h"
#include "harlune_model/apps/look/site_colours.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace harlune::testing::qr_card_templates_test {
namespace {

using template_test_cards::cardBuilderFor;
using template_test_cards::sameOps;
using template_test_cards::TestCard;

// Lets the tables below hold plain string literals; the conversion to QString happens only when a
// row is used.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

::testing::AssertionResult sameType(const CardType& actual, const CardType& expected) {
    // Six fields must match, but the message prints only family and weight. When both sides of a
    // failure read the same, the difference lies in fontQuery, upper, italic or tracking.
    if (actual.family == expected.family && actual.fontQuery == expected.fontQuery &&
        actual.weight == expected.weight && actual.upper == expected.upper &&
        actual.italic == expected.italic && actual.tracking == expected.tracking)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.family.toStdString() << " " << actual.weight << " instead of "
           << expected.family.toStdString() << " " << expected.weight;
}

// Builds the expected type for text set in the website's font: family and font query come from the
// shared test card data, with no capitals, no italics and no tracking. Only the weight varies, 750
// for the clean template's own name and 700 when the design asks for the website's font.
CardType siteType(int weight) {
    return CardType{q(template_test_cards::testSiteFamily()),
                    q(template_test_cards::testSiteFontQuery()),
                    weight,
                    false,
                    false,
                    0};
}

// ---- looks ----

struct LookCase {
    const char* templateId;
    const char* designAccent;
    const char* siteAccent;
    const char* background;
    const char* nameColour;
    // Bold shows how this colour can be mixed: three quarters of the name colour and one quarter
    // of the background. For "#111111" on "#E76F51" the red channel is 0.75 × 17 + 0.25 × 231 =
    // 70.5, rounded to 71, the 47 of "#472921". Other templates use a fixed colour or a
    // see-through white instead.
    const char* muted;
    // For clean with "#E76F51" this is the design colour darkened twice by the factor 0.88,
    // rounding after each step: red goes 231, 203, 179, which gives the B3 of "#B3563E". Bistro
    // goes one step further, to 158, the 9E of "#9E4C37".
    const char* accent;
    // What is written on the accent. Fresh puts the card's colour on a white accent, and street
    // puts it on near black, except for the dark blue "#1F4E79", where white is expected.
    const char* onAccent;
    // Goes with the name colour: the rows with true have a light name, those with false a dark
    // one. Bold therefore changes from false to true when its background goes from "#E76F51" to
    // "#1F4E79".
    bool dark;
};

// Each template with a colour chosen for the card (which wins over the site's), with the site's colour only,
// and with none at all ("#1F4E79"), then the edge colours.
const LookCase kLookCases[] = {
    {"clean", "#E76F51", "#2A9D8F", "#FFFFFF", "#14171C", "#5C6470", "#B3563E", "#FFFFFF", false},
    {"clean", "", "#2A9D8F", "#FFFFFF", "#14171C", "#5C6470", "#21796F", "#FFFFFF", false},
    {"clean", "", "", "#FFFFFF", "#14171C", "#5C6470", "#1F4E79", "#FFFFFF", false},
    {"mono", "#E76F51", "#2A9D8F", "#FFFFFF", "#111111", "#6B6F76", "#111111", "#FFFFFF", false},
    {"mono", "", "", "#FFFFFF", "#111111", "#6B6F76", "#111111", "#FFFFFF", false},
    {"bold", "#E76F51", "#2A9D8F", "#E76F51", "#111111", "#472921", "#FFFFFF", "#111111", false},
    {"bold", "", "#2A9D8F", "#2A9D8F", "#111111", "#173431", "#FFFFFF", "#111111", false},
    {"bold", "", "", "#1F4E79", "#FFFFFF", "#C7D3DE", "#111111", "#FFFFFF", true},
    // A very light colour is darkened to contrast 3 with white before use.
    {"bold", "#F5F5F5", "", "#939393", "#111111", "#323232", "#FFFFFF", "#111111", false},
    {"fresh", "#E76F51", "#2A9D8F", "#B3563E", "#FFFFFF", "#FFFFFFD9", "#FFFFFF", "#B3563E", true},
    {"fresh", "", "#2A9D8F", "#21796F", "#FFFFFF", "#FFFFFFD9", "#FFFFFF", "#21796F", true},
    {"fresh", "", "", "#1F4E79", "#FFFFFF", "#FFFFFFD9", "#FFFFFF", "#1F4E79", true},
    {"elegant", "#E76F51", "#2A9D8F", "#251C1D", "#F3ECE0", "#ABA39C", "#D78F61", "#141518", true},
    // The teal's gold needs one lightening step to reach contrast 6 on the charcoal.
    {"elegant", "", "#2A9D8F", "#162022", "#F3ECE0", "#A6A59E", "#92AF8C", "#141518", true},
    // Both the default blue and black are below luminance 0.08: the gold itself.
    {"elegant", "", "", "#151A20", "#F3ECE0", "#A5A39D", "#C9A96E", "#141518", true},
    {"elegant", "#000000", "", "#121316", "#F3ECE0", "#A4A099", "#C9A96E", "#141518", true},
    {"night", "#E76F51", "#2A9D8F", "#0E0F13", "#FFFFFF", "#FFFFFFB3", "#E76F51", "#0E0F13", true},
    {"night", "", "#2A9D8F", "#0E0F13", "#FFFFFF", "#FFFFFFB3", "#2A9D8F", "#0E0F13", true},
    // The blue glows after three steps towards white, black after five.
    {"night", "", "", "#0E0F13", "#FFFFFF", "#FFFFFFB3", "#7693AD", "#0E0F13", true},
    {"night", "#000000", "", "#0E0F13", "#FFFFFF", "#FFFFFFB3", "#8E8E8E", "#0E0F13", true},
    {"bistro", "#E76F51", "#2A9D8F", "#FBF5EC", "#673124", "#6F5E52", "#9E4C37", "#FFFFFF", false},
    {"bistro", "", "#2A9D8F", "#FBF5EC", "#134540", "#6F5E52", "#1D6A62", "#FFFFFF", false},
    // Without a colour of its own the bistro keeps its red, already past contrast 5.5.
    {"bistro", "", "", "#FBF5EC", "#5C1B1B", "#6F5E52", "#8E2A2A", "#FFFFFF", false},
    {"street", "#E76F51", "#2A9D8F", "#E76F51", "#111111", "#111111CC", "#111111", "#E76F51", false},
    // Only a colour chosen for the card replaces the yellow.
    {"street", "", "#2A9D8F", "#FFC531", "#111111", "#111111CC", "#111111", "#FFC531", false},
    {"street", "", "", "#FFC531", "#111111", "#111111CC", "#111111", "#FFC531", false},
    {"street", "#1F4E79", "", "#1F4E79", "#FFFFFF", "#FFFFFFCC", "#111111", "#FFFFFF", true},
    {"cafe", "#E76F51", "#2A9D8F", "#FBE8E3", "#6B382C", "#966D63", "#B3563E", "#FFFFFF", false},
    {"cafe", "", "#2A9D8F", "#DDEFED", "#1B4D46", "#557E78", "#21796F", "#FFFFFF", false},
    {"cafe", "", "", "#DBE3EA", "#1D374F", "#566B7E", "#1F4E79", "#FFFFFF", false},
    {"ai", "#E76F51", "#2A9D8F", "#FBF8F3", "#623328", "#5C6470", "#B3563E", "#FFFFFF", false},
    {"ai", "", "#2A9D8F", "#FBF8F3", "#18453F", "#5C6470", "#21796F", "#FFFFFF", false},
    {"ai", "", "", "#FBF8F3", "#1A3147", "#5C6470", "#1F4E79", "#FFFFFF", false},
};

// Colours are compared as exact strings, so the hex digits must be upper case, and an alpha value
// must be written in the same form as in the table.
TEST(QrTemplateLookTest, EachTemplateColoursTheCardFromTheDesignTheSiteOrTheDefault) {
    for (const LookCase& row : kLookCases) {
        // The expectations in the loop are shared by the rows, so a failure names its row only
        // through this trace.
        SCOPED_TRACE(std::string(row.templateId) + " design " + row.designAccent + " site " + row.siteAccent);
        // The first three fields of a test card are the template id, the colour chosen for the
        // card and the site's colour, in this order. Swapping the last two would test the wrong
        // precedence.
        const auto builder = cardBuilderFor({q(row.templateId), q(row.designAccent), q(row.siteAccent)});
        // The look is computed from the builder, not stored in the template: one template object
        // gives different colours for different cards.
        const CardLook look = builder->cardTemplate.look(*builder);
        EXPECT_EQ(look.background, row.background);
        EXPECT_EQ(look.nameColour, row.nameColour);
        EXPECT_EQ(look.muted, row.muted);
        EXPECT_EQ(look.accent, row.accent);
        EXPECT_EQ(look.onAccent, row.onAccent);
        EXPECT_EQ(look.dark, row.dark);
    }
}

// Complements the look table: the table pins the results, this test pins the rule behind them.
// Each stepped colour is checked twice, once that it meets its contrast and once that the colour
// one step earlier does not, so a loop that runs too far also fails.
TEST(QrTemplateLookTest, TheEdgeColoursMeetTheirContrastRulesAndStopAtTheFirstStepThatDoes) {
    // Returns the look by value, so it stays usable after the builder, which lives only inside the
    // lambda, is gone.
    const auto colourOf = [](const char* templateId, const char* designAccent) {
        const auto builder = cardBuilderFor({q(templateId), q(designAccent)});
        return builder->cardTemplate.look(*builder);
    };

    // The bistro red already reads on white, so darkening leaves it as it is.
    EXPECT_GT(contrastRatio("#8E2A2A", "#FFFFFF"), 5.5);
    EXPECT_EQ(colourOf("bistro", "").accent, "#8E2A2A");

    // A light grey is darkened until white reaches 3 on it, and not a step further.
    ASSERT_GT(luminance("#F5F5F5"), 0.6);
    // The grey goes 245, 216, 190, 167, 147 in steps of 0.88, and 147 is the 93 of "#939393" in
    // the look table.
    const std::string bold = colourOf("bold", "#F5F5F5").background;
    EXPECT_GE(contrastRatio(bold, "#FFFFFF"), 3);
    // One channel is enough because the colour is a grey with three equal channels; a coloured
    // input would need all three.
    const int channel = rgbOf(bold)[0];
    // Undoes the last darkening step: 147 / 0.88 = 167.05, rounded to 167. That grey must still
    // fall short of contrast 3, otherwise the darkening should have ended there.
    const int lighter = int(std::lround(channel / 0.88));
    EXPECT_LT(contrastRatio(rgbHex(lighter, lighter, lighter), "#FFFFFF"), 3);

    // The glow stops at the first step reaching 5 on the night background.
    const std::string glow = colourOf("night", "").accent;
    EXPECT_GE(contrastRatio(glow, "#0E0F13"), 5);
    // "#5E809E" is the default blue "#1F4E79" after two steps of 15% towards white; red goes 31,
    // 65, 94.
    EXPECT_LT(contrastRatio("#5E809E", "#0E0F13"), 5);
    // One more step gives the glow: red 94 + 0.15 × 161 = 118.15, the 76 of "#7693AD". Changing
    // the step size or the rounding in the template breaks this line and the night row of the look
    // table together.
    EXPECT_EQ(mixColour("#5E809E", "#FFFFFF", 0.15), glow);
    // An accent already glowing is left alone.
    EXPECT_GE(contrastRatio("#E76F51", "#0E0F13"), 5);
    EXPECT_EQ(colourOf("night", "#E76F51").accent, "#E76F51");

    // The elegant gold reaches 6 on its own charcoal.
    for (const char* accent : {"#E76F51", "#000000", "#2A9D8F", "#F5F5F5"}) {
        // The contrast is measured against the background from the same look, since the charcoal
        // is tinted by the accent and differs from card to card.
        const CardLook look = colourOf("elegant", accent);
        EXPECT_GE(contrastRatio(look.accent, look.background), 6) << accent;
    }
    // The street's ink follows the better of white and near black on its colour.
    EXPECT_EQ(inkOn("#FFC531"), "#111111");
    EXPECT_EQ(inkOn("#1F4E79"), "#FFFFFF");
}

struct TypeCase {
    const char* templateId;
    // Functions instead of values, so a type is built at the moment it is compared.
    std::function<CardType()> ownName;
    // Expected for both the call to action and the label, and with either font setting: the
    // website's font reaches only the name.
    std::function<CardType()> cta;
};

TEST(QrTemplateLookTest, NameTypesAreTheTemplatesOwnUnlessTheDesignAsksForTheWebsitesFont) {
    const TypeCase cases[] = {
        {"clean", [] { return siteType(750); }, [] { return card_types::inter(); }},
        {"mono", [] { return card_types::spaceGrotesk(); }, [] { return card_types::inter(); }},
        {"bold", [] { return card_types::anton(); }, [] { return card_types::spaceGrotesk(); }},
        {"fresh", [] { return card_types::nunito(); }, [] { return card_types::nunito(); }},
        {"elegant", [] { return card_types::cormorantGaramond(); }, [] { return card_types::jost(); }},
        {"night", [] { return card_types::anton(); }, [] { return card_types::spaceGrotesk(); }},
        {"bistro", [] { return card_types::dmSerifDisplay(); }, [] { return card_types::workSans(); }},
        {"street", [] { return card_types::anton(); }, [] { return card_types::spaceGrotesk(); }},
        {"cafe", [] { return card_types::fraunces(); }, [] { return card_types::nunito(); }},
        {"ai", [] { return card_types::fraunces(); }, [] { return card_types::inter(); }},
    };
    for (const TypeCase& row : cases) {
        SCOPED_TRACE(row.templateId);
        TestCard card{q(row.templateId), q("#E76F51")};
        const auto own = cardBuilderFor(card);
        const CardLook ownLook = own->cardTemplate.look(*own);
        EXPECT_TRUE(sameType(ownLook.nameType, row.ownName()));
        EXPECT_TRUE(sameType(ownLook.ctaType, row.cta()));
        EXPECT_TRUE(sameType(ownLook.labelType, row.cta()));

        // The same card is changed in place and given to a second builder. The checks on the
        // template's own type are finished by then, so the change cannot reach them.
        card.font = q("website");
        const auto site = cardBuilderFor(card);
        const CardLook siteLook = site->cardTemplate.look(*site);
        // The clean name goes from 750 to 700; every other template swaps its face for the website's.
        EXPECT_TRUE(sameType(siteLook.nameType, siteType(700)));
        EXPECT_TRUE(sameType(siteLook.ctaType, row.cta()));
        EXPECT_TRUE(sameType(siteLook.labelType, row.cta()));
    }
}

// ---- the list ----

TEST(QrTemplateTest, ByIdFindsTheAiTemplateAndNothingForAnUnknownIdAndCleanIsTheFallback) {
    const QrTemplate* ai = QrTemplate::byId(q("ai"));
    // The pointer is dereferenced below, so a missing template has to end the test here instead of
    // being counted and passed over.
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->id, q("ai"));
    const auto builder = cardBuilderFor({q("ai")});
    // Compares addresses: the builder refers to the very object byId returns and holds no copy of
    // it.
    EXPECT_EQ(&builder->cardTemplate, ai);
    EXPECT_EQ(ai->look(*builder).background, "#FBF8F3");

    // The lookup is exact. Neither a different case ("Ai") nor a trailing space ("clean ") is
    // forgiven, and an unknown id gives a null pointer that callers have to check.
    for (const char* unknown : {"neon", "Ai", "clean ", ""})
        EXPECT_EQ(QrTemplate::byId(q(unknown)), nullptr) << unknown;

    // Both ways to reach clean must lead to one object, so comparing templates by address keeps
    // working.
    EXPECT_EQ(&QrTemplate::clean(), QrTemplate::byId(q("clean")));
    EXPECT_EQ(QrTemplate::clean().id, q("clean"));
}

// ---- hooks ----

struct HookCase {
    const char* templateId;
    double nameTilt;
    double insetAtTop; // for the right half of a 148 × 105 card, starting at its top
    double docketRound;
    const char* docketShadow;
    // nullopt means that the template gives no stroke at all, which is a different answer from any
    // colour string.
    std::optional<std::string> docketStroke;
    const char* docketInk;
    const char* offerFill;
    const char* offerInk;
    // Takes the look because some rows expect one of the look's own types, while others expect a
    // fixed face whatever the look says.
    std::function<CardType(const CardLook&)> kickerType;
    const char* kickerColour;
    std::function<CardType(const CardLook&)> tableType;
    bool photoFills;
};

TEST(QrTemplateHookTest, EachTemplateAnswersItsOverridesAndTheDefaultsOtherwise) {
    // cta and name read from the look and follow it; anton and jost ignore it. A table label
    // expected as anton therefore does not depend on the name's font.
    const auto cta = [](const CardLook& look) { return look.ctaType; };
    const auto name = [](const CardLook& look) { return look.nameType; };
    const auto anton = [](const CardLook&) { return card_types::anton(); };
    const auto jost = [](const CardLook&) { return card_types::jost(); };
    // With the design colour "#E76F51"; the looks' colours are those of the look table.
    const HookCase cases[] = {
        {"clean", 0, 0, 0.05, "", "#E2E5EA", "#B3563E", "#B3563E", "#FFFFFF", cta, "#5C6470", anton, false},
        {"mono", 0, 0, 0, "", "#111111", "#111111", "#111111", "#FFFFFF", cta, "#6B6F76", anton, false},
        {"bold", 0, 0, 0.05, "#111111", std::nullopt, "#111111", "#111111", "#FFFFFF", cta, "#472921", anton,
         true},
        {"fresh", 0, 0, 0.1, "", std::nullopt, "#B3563E", "#FFFFFF", "#B3563E", cta, "#FFFFFFD9", anton,
         false},
        {"elegant", 0, 0, 0.05, "", "#D78F61", "#1B1B1B", "#D78F61", "#141518", jost, "#D78F61", jost, true},
        {"night", 0, 0, 0.05, "#00000000", "#E76F51", "#111111", "#E76F51", "#0E0F13", cta, "#E76F51", anton,
         false},
        {"bistro", 0, 0.11 * 74, 0.05, "", "#9E4C37", "#9E4C37", "#9E4C37", "#FFFFFF", cta, "#6F5E52", name,
         false},
        {"street", -2.5, 0.07 * 74, 0.02, "#111111", std::nullopt, "#111111", "#111111", "#FFFFFF", cta,
         "#111111CC", anton, false},
        {"cafe", 0, 0, 0.09, "", std::nullopt, "#B3563E", "#B3563E", "#FFFFFF", cta, "#966D63", name, false},
        {"ai", 0, 0, 0.05, "", std::nullopt, "#B3563E", "#B3563E", "#FFFFFF", cta, "#5C6470", anton, false},
    };
    for (const HookCase& row : cases) {
        SCOPED_TRACE(row.templateId);
        const auto builder = cardBuilderFor({q(row.templateId), q("#E76F51")});
        const QrTemplate& chosen = builder->cardTemplate;
        // Has to come before the hooks below: those that answer with a colour or a type take the
        // look, while tilt, inset, rounding, shadow and photoFills are fixed for the template or
        // depend only on the area.
        const CardLook look = chosen.look(*builder);
        EXPECT_EQ(chosen.nameTilt(), row.nameTilt);
        // The inset is a share of the area's smaller side, here 74: bistro gives 0.11 × 74 = 8.14
        // and street 0.07 × 74 = 5.18. The product is computed, hence the comparison with a small
        // floating point tolerance.
        EXPECT_DOUBLE_EQ(chosen.topInset(QrBox{74, 0, 74, 105}), row.insetAtTop);
        // An area below the card's top edge has no band above it.
        EXPECT_EQ(chosen.topInset(QrBox{0, 52.5, 148, 52.5}), 0);
        EXPECT_EQ(chosen.docketRound(), row.docketRound);
        EXPECT_EQ(chosen.docketShadow(), row.docketShadow);
        EXPECT_EQ(chosen.docketStroke(look), row.docketStroke);
        EXPECT_EQ(chosen.docketInk(look), row.docketInk);
        EXPECT_EQ(chosen.offerColours(look).fill, row.offerFill);
        EXPECT_EQ(chosen.offerColours(look).ink, row.offerInk);
        EXPECT_TRUE(sameType(chosen.kickerType(look), row.kickerType(look)));
        EXPECT_EQ(chosen.kickerColour(look), row.kickerColour);
        EXPECT_TRUE(sameType(chosen.tableType(look), row.tableType(look)));
        EXPECT_EQ(chosen.photoFills(), row.photoFills);
    }
}

TEST(QrTemplateHookTest, TheBandInsetCountsAnAreaAsAtTheTopWithinAHundredthOfAMillimetre) {
    const QrTemplate* bistro = QrTemplate::byId(q("bistro"));
    const QrTemplate* street = QrTemplate::byId(q("street"));
    // Both pointers are used without a further check below.
    ASSERT_TRUE(bistro && street);
    // The area's own smaller side counts, not the card's.
    EXPECT_DOUBLE_EQ(bistro->topInset(QrBox{0, 0.01, 148, 52.5}), 0.11 * 52.5);
    EXPECT_DOUBLE_EQ(street->topInset(QrBox{0, 0, 40, 105}), 0.07 * 40);
    // One thousandth past the limit. The limit itself, 0.01, still counts as the top, so the
    // comparison in the template has to include it.
    EXPECT_EQ(bistro->topInset(QrBox{0, 0.011, 148, 52.5}), 0);
    EXPECT_EQ(street->topInset(QrBox{0, 0.011, 148, 52.5}), 0);
}

TEST(QrTemplateHookTest, TheTableLabelOfBistroAndCafeFollowsTheWebsitesFont) {
    for (const char* id : {"bistro", "cafe"}) {
        // The fields after the site's colour are the format and the font; the two colours are left
        // empty here.
        const auto builder = cardBuilderFor({q(id), {}, {}, q("tent_a6"), q("website")});
        const CardLook look = builder->cardTemplate.look(*builder);
        // These two templates set the table label in the name's type, so the website's font
        // carries over to it at weight 700.
        EXPECT_TRUE(sameType(builder->cardTemplate.tableType(look), siteType(700))) << id;
    }
}

// ---- what the hooks draw ----

struct FrameCase {
    const char* templateId;
    const char* format;
    QrBox area;
    // In these rows one hundredth of the whole card's smaller side: 1.05 for 148 × 105, 0.8 for 80
    // × 80 and 2.1 for 210 × 297. It stays the same when the area is only half the card.
    double unit;
    // Whether the frame has a bottom margin too. Only elegant's rows depend on it: on the 52.5
    // high area the height is 52.5 - 4 - 4 = 44.5 when closed and 52.5 - 4 = 48.5 when open.
    // Mono's open square still has its margin on four sides.
    bool closed;
    const char* ops;
};

TEST(QrTemplateDrawingTest, TheFineAndGoldFramesSitInsideTheSafeMarginOrThreeUnits) {
    // On the poster the unit decides the inset: mono sits at 3 × 2.1 = 6.3, elegant at 3.5 × 2.1 =
    // 7.35. Line widths scale too, 0.25 units for mono and 0.3 for elegant, so on the square
    // sticker elegant's 0.3 × 0.8 = 0.24 is raised to 0.25. Mono leaves the round sticker without
    // a frame.
    const FrameCase cases[] = {
        // The safe margin (4) is wider than three units; the line never thinner than 0.25.
        {"mono",
         "tent_a6",
         {0, 0, 148, 105},
         1.05,
         true,
         R"([{"t":"rect","x":4,"y":4,"w":140,"h":97,"fill":"#00000000","stroke":"#111111","sw":0.2625}])"},
        {"mono",
         "sticker_square",
         {0, 0, 80, 80},
         0.8,
         false,
         R"([{"t":"rect","x":4,"y":4,"w":72,"h":72,"fill":"#00000000","stroke":"#111111","sw":0.25}])"},
        {"mono",
         "poster_a4",
         {0, 0, 210, 297},
         2.1,
         true,
         R"([{"t":"rect","x":6.3,"y":6.3,"w":197.4,"h":284.4,"fill":"#00000000","stroke":"#111111","sw":0.525}])"},
        {"mono", "sticker_round", {0, 0, 80, 80}, 0.8, true, "[]"},
        {"mono", "sticker_round", {0, 0, 80, 80}, 0.8, false, "[]"},
        // Open, the gold frame runs to the area's bottom edge.
        {"elegant",
         "tent_a6",
         {0, 0, 148, 52.5},
         1.05,
         true,
         R"([{"t":"rect","x":4,"y":4,"w":140,"h":44.5,"fill":"#00000000","stroke":"#D78F61","sw":0.315}])"},
        {"elegant",
         "tent_a6",
         {0, 0, 148, 52.5},
         1.05,
         false,
         R"([{"t":"rect","x":4,"y":4,"w":140,"h":48.5,"fill":"#00000000","stroke":"#D78F61","sw":0.315}])"},
        {"elegant",
         "poster_a4",
         {0, 148.5, 210, 148.5},
         2.1,
         true,
         R"([{"t":"rect","x":7.35,"y":155.85,"w":195.3,"h":133.8,"fill":"#00000000","stroke":"#D78F61",
              "sw":0.63}])"},
        {"elegant",
         "poster_a4",
         {0, 0, 210, 148.5},
         2.1,
         false,
         R"([{"t":"rect","x":7.35,"y":7.35,"w":195.3,"h":141.15,"fill":"#00000000","stroke":"#D78F61",
              "sw":0.63}])"},
        {"elegant",
         "sticker_square",
         {0, 0, 80, 80},
         0.8,
         true,
         R"([{"t":"rect","x":4,"y":4,"w":72,"h":72,"fill":"#00000000","stroke":"#D78F61","sw":0.25}])"},
    };
    for (const FrameCase& row : cases) {
        SCOPED_TRACE(std::string(row.templateId) + " " + row.format + (row.closed ? " closed" : " open"));
        // A new builder for each row, because operations add up in it and the comparison covers
        // the whole list.
        const auto builder = cardBuilderFor({q(row.templateId), q("#E76F51"), {}, q(row.format)});
        builder->cardTemplate.frame(*builder, row.area, row.closed, row.unit);
        EXPECT_TRUE(sameOps(builder->ops(), row.ops));
    }
}

TEST(QrTemplateDrawingTest, HooksATemplateDoesNotOverrideDrawNothing) {
    const auto builder = cardBuilderFor({q("clean"), q("#E76F51")});
    const QrTemplate& clean = builder->cardTemplate;
    clean.frame(*builder, QrBox{0, 0, 148, 105}, true, 1.05);
    clean.panel(*builder, QrBox{20, 30, 40, 20}, 1.05);
    const auto mono = cardBuilderFor({q("mono"), q("#E76F51")});
    mono->cardTemplate.background(*mono, QrBox{0, 0, 148, 105});
    mono->cardTemplate.panel(*mono, QrBox{20, 30, 40, 20}, 1.05);
    // One check covers both clean calls, since anything either of them drew would still be in the
    // list.
    EXPECT_TRUE(sameOps(builder->ops(), "[]"));
    EXPECT_TRUE(sameOps(mono->ops(), "[]"));
}

TEST(QrTemplateDrawingTest, TheAiPanelIsAWhiteCardTwoUnitsAroundTheNameBlock) {
    const auto builder = cardBuilderFor({q("ai")});
    // Two units are 2.1, so the block at 20, 30 moves to 17.9, 27.9 and grows by 4.2 in both
    // directions. The corner radius is three units, 3.15, and the fill's alpha E0 lets about 12%
    // of the background through.
    builder->cardTemplate.panel(*builder, QrBox{20, 30, 40, 20}, 1.05);
    EXPECT_TRUE(sameOps(builder->ops(),
                        R"([{"t":"rect","x":17.9,"y":27.9,"w":44.2,"h":24.2,"fill":"#FFFFFFE0","r":3.15}])"));
}

TEST(QrTemplateDrawingTest, TheScrimsDarkenOrFadeFromTheirLineToTheAreasBottomAndNameTheTextColours) {
    const QrBox lowerHalf{0, 52.5, 148, 52.5};
    // Every template but elegant darkens the photo.
    for (const char* id : {"clean", "bold", "street"}) {
        const auto builder = cardBuilderFor({q(id), q("#E76F51")});
        // The call does two things: it draws the gradient and returns the colours for text on it.
        // The gradient spans the area's width from the line at 70 to the bottom at 52.5 + 52.5 =
        // 105, hence the height of 35.
        const ScrimColours colours = builder->cardTemplate.photoScrim(*builder, lowerHalf, 70);
        // These replace the look's own colours: clean's name is "#14171C" on its plain background,
        // which would be lost on a darkened photo.
        EXPECT_EQ(colours.nameColour, "#FFFFFF") << id;
        EXPECT_EQ(colours.kickerColour, "#FFFFFFD9") << id;
        EXPECT_TRUE(sameOps(builder->ops(), R"([{"t":"rect","x":0,"y":70,"w":148,"h":35,
            "fill":{"type":"linear","stops":["#00000000","#000000D9"],"angle":180}}])"))
            << id;
    }

    const auto elegant = cardBuilderFor({q("elegant"), q("#E76F51")});
    const ScrimColours colours = elegant->cardTemplate.photoScrim(*elegant, lowerHalf, 70);
    EXPECT_EQ(colours.nameColour, "#F3ECE0");
    EXPECT_EQ(colours.kickerColour, "#D78F61");
    // Both stops are elegant's own background for this accent and differ only in alpha, so the
    // photo runs into the card's charcoal without a visible edge.
    EXPECT_TRUE(sameOps(elegant->ops(), R"([{"t":"rect","x":0,"y":70,"w":148,"h":35,
        "fill":{"type":"linear","stops":["#251C1D00","#251C1D"],"angle":180}}])"));
}

struct DishCase {
    const char* templateId;
    const char* ops;
};

TEST(QrTemplateDrawingTest, EachTemplateFramesADishPhotoItsOwnWay) {
    const DishCase cases[] = {
        // The rounded square of the templates without a frame of their own.
        {"clean",
         R"([{"t":"img","src":"/files/dish.jpg","x":10,"y":30,"w":20,"h":20,"clip":"round","r":3.2}])"},
        {"night",
         R"([{"t":"img","src":"/files/dish.jpg","x":10,"y":30,"w":20,"h":20,"clip":"round","r":3.2}])"},
        // Plates: a white disc ringed in the template's colour under the photo cut round.
        {"bold", R"([{"t":"circle","cx":20,"cy":40,"r":10,"fill":"#FFFFFF","stroke":"#111111","sw":0.3},
            {"t":"img","src":"/files/dish.jpg","x":11.2,"y":31.2,"w":17.6,"h":17.6,"clip":"circle"}])"},
        {"elegant", R"([{"t":"circle","cx":20,"cy":40,"r":10,"fill":"#FFFFFF","stroke":"#D78F61","sw":0.3},
            {"t":"img","src":"/files/dish.jpg","x":11.2,"y":31.2,"w":17.6,"h":17.6,"clip":"circle"}])"},
        {"bistro", R"([{"t":"circle","cx":20,"cy":40,"r":10,"fill":"#FFFFFF","stroke":"#D8B7AF","sw":0.3},
            {"t":"img","src":"/files/dish.jpg","x":11.2,"y":31.2,"w":17.6,"h":17.6,"clip":"circle"}])"},
        {"cafe", R"([{"t":"img","src":"/files/dish.jpg","x":12.4,"y":30,"w":15.2,"h":20,"clip":"arch",
            "frame":"#FFFFFF","fw":0.7}])"},
    };
    for (const DishCase& row : cases) {
        SCOPED_TRACE(row.templateId);
        const auto builder = cardBuilderFor({q(row.templateId), q("#E76F51")});
        // The 0 is the photo's position in the row of dishes; street uses it to choose a tilt.
        builder->cardTemplate.dishPhoto(*builder, q("/files/dish.jpg"), 0, 10, 30, 20);
        EXPECT_TRUE(sameOps(builder->ops(), row.ops));
    }
}

TEST(QrTemplateDrawingTest, StreetPolaroidsTiltMinusFiveAndFourInTurn) {
    const auto builder = cardBuilderFor({q("street"), q("#E76F51")});
    // Four photos go into one builder, so the order of drawing is checked as well. Even positions
    // tilt by -5 and odd ones by 4. Each picture is set in by 1.2 from the left and 0.8 from the
    // top of its square: for index 2, x is 10 + 50 + 1.2 = 61.2.
    for (int index = 0; index < 4; ++index)
        builder->cardTemplate.dishPhoto(*builder, q("/files/d%1.jpg").arg(index), index, 10 + 25 * index, 30,
                                        20);
    EXPECT_TRUE(sameOps(builder->ops(), R"([
        {"t":"img","src":"/files/d0.jpg","x":11.2,"y":30.8,"w":17.6,"h":16,"clip":"rect","rot":-5,
         "frame":"#FFFFFF","fw":1},
        {"t":"img","src":"/files/d1.jpg","x":36.2,"y":30.8,"w":17.6,"h":16,"clip":"rect","rot":4,
         "frame":"#FFFFFF","fw":1},
        {"t":"img","src":"/files/d2.jpg","x":61.2,"y":30.8,"w":17.6,"h":16,"clip":"rect","rot":-5,
         "frame":"#FFFFFF","fw":1},
        {"t":"img","src":"/files/d3.jpg","x":86.2,"y":30.8,"w":17.6,"h":16,"clip":"rect","rot":4,
         "frame":"#FFFFFF","fw":1}])"));
}

} // namespace
} // namespace harlune::testing::qr_card_templates_test
