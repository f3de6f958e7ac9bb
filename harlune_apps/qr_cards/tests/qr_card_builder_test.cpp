/*
 * Checks the drawing steps a CardBuilder writes for a printable QR card by calling its methods and
 * reading back the JSON array from ops(). builderOf() joins an input, a design, a format and an
 * encoded QR symbol with a TestTemplate, whose fixed colours and types make it possible to tell
 * which source a value came from. A test then draws something and compares keys, texts or
 * coordinates, mostly through stepsOfKind(), textsOf() and keysOf(). Expected geometry is worked
 * out by hand from the box passed in, so a changed proportion in the builder shows up as a changed
 * number here. Many tests are tables of cases run in a loop, with the case's name or text printed
 * on failure.
 */
#include "harlune_apps/qr_cards/qr_card_builder.h"

#include "harlune_apps/qr_cards/card_type.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_cards.h"
#include "harlune_model/apps/look/site_colours.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::qr_card_builder_test {
namespace {

// 34 bytes: version 3 (29 modules) at level M, version 4 (33 modules) at level H.
const QString kLink = QStringLiteral("https://example.com/order/table/12");
const QString kLogo = QStringLiteral("/files/logo1.png");

// A template of the test's own, so the builder is seen apart from the real templates: a fixed look and
// docket hooks with values no default has.
class TestTemplate final : public QrTemplate {
public:
    // The types are chosen to differ by role: headings in DM Serif Display, the call to action in
    // Space Grotesk, the word TABLE in Work Sans and the table label in Jost. A font family found
    // in a step therefore tells which of the template's types was used. Inter is in none of these
    // roles, so where it appears in the hint or the address it came from the builder itself.
    TestTemplate()
        : QrTemplate(QStringLiteral("test"), QStringLiteral("Test"), QStringLiteral("For the tests")) {
        cardLook.background = "#FAFAFA";
        cardLook.nameColour = "#101010";
        cardLook.muted = "#707070";
        cardLook.accent = "#225599";
        cardLook.onAccent = "#FFFFFF";
        cardLook.nameType = card_types::dmSerifDisplay();
        cardLook.ctaType = card_types::spaceGrotesk();
        cardLook.labelType = card_types::workSans();
    }

    // Public and changeable, so that a test can swap a part of the look, as the strip test does
    // with ctaType. A change has to come before the builder first asks for the look, because the
    // builder keeps the one it got.
    CardLook cardLook;
    // The corner radius as a share of the docket's width: 0.1 on a docket 40 wide gives the radius
    // 4 that the geometry test expects.
    double round = 0.1;
    // Left empty, the template names no shadow colour and the builder draws its own default,
    // #00000026.
    std::string shadow;
    // With no value, the templated docket is written without a "stroke" key.
    std::optional<std::string> stroke;
    // Counts the calls of look(). It is mutable because look() is const, and it shows that the
    // builder works with this very object and not a copy of it.
    mutable int looksMade = 0;

    CardLook look(const CardBuilder&) const override {
        ++looksMade;
        return cardLook;
    }
    // Jost upper-cases and tracks its text by default, so it also reveals whether the docket
    // switches both off for the table label.
    CardType tableType(const CardLook&) const override { return card_types::jost(); }
    // Not one of the look's colours, so a docket text in #334455 can only have taken its colour
    // from this hook.
    std::string docketInk(const CardLook&) const override { return "#334455"; }
    std::optional<std::string> docketStroke(const CardLook&) const override { return stroke; }
    std::string docketShadow() const override { return shadow; }
    double docketRound() const override { return round; }
    // The first colour fills the offer's pill and the second is for its text.
    OfferColours offerColours(const CardLook&) const override { return {"#AA0000", "#00FF00"}; }
};

// For ids known to exist: value() insists on a format being there, so a mistyped id fails loudly
// and does not test some other format.
QrFormat formatOf(const char* id) {
    return QrFormat::byId(QString::fromUtf8(id)).value();
}

// The site's accent here is the same #1F4E79 the builder falls back to when no colour is usable,
// so a test about accents must set its own. The address is a different host from the link's, which
// lets a test see which of the two was printed.
QrCardInput inputOf(std::optional<QString> table = std::nullopt, std::optional<QString> logo = std::nullopt) {
    QrCardInput input;
    input.name = QStringLiteral("Luigi's");
    input.link = kLink;
    input.table = std::move(table);
    input.tagline = QStringLiteral("Pizza since 1990");
    input.address = QStringLiteral("luigis.example.com");
    input.photos.logo = std::move(logo);
    input.siteAccent = QStringLiteral("#1F4E79");
    input.siteFamily = QStringLiteral("\"Lora\",serif");
    input.siteFontQuery = QStringLiteral("Lora:wght@400;700");
    return input;
}

// The builder refers to the template it is given, so the template must outlive it; the tests
// declare it first, which makes it the last to be destroyed. The level goes both into the encoding
// and to the builder, so that the two agree.
std::unique_ptr<CardBuilder> builderOf(const TestTemplate& cardTemplate, QrCardInput input = inputOf(),
                                       QrDesign design = {}, QrFormat format = formatOf("tent_a6"),
                                       char ecl = 'M') {
    // Encoded while input still holds its link: input is moved away in the next statement.
    QrSymbol code = QrSymbol::encode(input.link, ecl);
    return std::make_unique<CardBuilder>(std::move(input), std::move(design), std::move(format),
                                         std::move(code), ecl, cardTemplate);
}

// Relies on Json keeping its keys in the order they were written. The tests compare these lists
// exactly, so moving a key in a step fails them even when its value is right.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// The pointers lead into ops itself, so they hold only as long as that array lives and does not
// change. Draw everything first, then collect the steps.
std::vector<const Json*> stepsOfKind(const Json& ops, const char* kind) {
    std::vector<const Json*> found;
    for (const Json& op : ops)
        if (op.value("t", std::string()) == kind)
            found.push_back(&op);
    return found;
}

// Gives the text as passed on to the step, not the fitted lines in "fit", so a line cut or wrapped
// to its box does not affect the result.
std::vector<std::string> textsOf(const Json& ops) {
    std::vector<std::string> texts;
    for (const Json* op : stepsOfKind(ops, "text"))
        texts.push_back(op->at("text").get<std::string>());
    return texts;
}

// Uses EXPECT and not ASSERT, since a fatal assertion cannot stand in a function that returns a
// value. Bad JSON is reported with its text, and the empty Json handed back then fails the
// caller's comparison as well.
Json parsed(const char* text) {
    std::optional<Json> value = platform::parseJson(QByteArray(text));
    EXPECT_TRUE(value) << text;
    return value.value_or(Json());
}

// Exactly the keys written, in order, for each basic step with and without its optional parts.
TEST(CardBuilderSteps, WriteTheirKeysInOrderAndLeaveOutDefaults) {
    struct Case {
        const char* name;
        std::function<void(CardBuilder&)> draw;
        std::vector<std::string> keys;
    };
    // An optional key is left out when it would say nothing: a radius of 0 or -1, a stroke width
    // or frame width of zero, a full opacity. A stroke or frame colour is written even when its
    // width is not. "clip" of an image and "fill" of a circle stay in the plain cases too, so a
    // reader of the document can count on them.
    const std::vector<Case> cases{
        {"plain rect",
         [](CardBuilder& b) { b.rect("#FFFFFF", 1, 2, 3, 4, 0, std::nullopt, 0); },
         {"t", "x", "y", "w", "h", "fill"}},
        {"rect with all",
         [](CardBuilder& b) { b.rect("#FFFFFF", 1, 2, 3, 4, 0.5, "#000000", 0.3); },
         {"t", "x", "y", "w", "h", "fill", "r", "stroke", "sw"}},
        {"rect with a stroke of no width",
         [](CardBuilder& b) { b.rect("#FFFFFF", 1, 2, 3, 4, 0, "#000000"); },
         {"t", "x", "y", "w", "h", "fill", "stroke"}},
        {"rect with a negative radius",
         [](CardBuilder& b) { b.rect("#FFFFFF", 1, 2, 3, 4, -1); },
         {"t", "x", "y", "w", "h", "fill"}},
        {"plain image",
         [](CardBuilder& b) { b.image(kLogo, 1, 2, 3, 4); },
         {"t", "src", "x", "y", "w", "h", "clip"}},
        {"framed image of no frame width",
         [](CardBuilder& b) { b.image(kLogo, 1, 2, 3, 4, "rect", "#FFFFFF", 0); },
         {"t", "src", "x", "y", "w", "h", "clip", "frame"}},
        {"image with all",
         [](CardBuilder& b) { b.image(kLogo, 1, 2, 3, 4, "arch", "#FFFFFF", 0.2, 0.4, -5); },
         {"t", "src", "x", "y", "w", "h", "clip", "r", "rot", "frame", "fw"}},
        {"plain circle",
         [](CardBuilder& b) { b.circle(std::nullopt, 5, 6, 7, 0); },
         {"t", "cx", "cy", "r", "fill"}},
        {"ringed circle",
         [](CardBuilder& b) { b.circle("#111111", 5, 6, 7, 0.2); },
         {"t", "cx", "cy", "r", "fill", "stroke", "sw"}},
        {"opaque pattern",
         [](CardBuilder& b) { b.pattern("stripes", "#222222", 0, 0, 10, 10, 2); },
         {"t", "kind", "x", "y", "w", "h", "colour", "scale"}},
        {"faint pattern",
         [](CardBuilder& b) { b.pattern("dots", "#222222", 0, 0, 10, 10, 2, 0.12); },
         {"t", "kind", "x", "y", "w", "h", "colour", "scale", "opacity"}},
        {"clip", [](CardBuilder& b) { b.clip(40, 40, 43); }, {"t", "shape", "cx", "cy", "r"}},
        {"plain text",
         [](CardBuilder& b) {
             // Inter has neither italics nor tracking, so this is the shortest list of keys a text
             // step can have: "italic", "squeeze", "rtl", "rot" and "tracking" are all absent.
             b.text("Hello", card_types::inter(), "#111111", QrBox{0, 0, 50, 10}, 8, 4);
         },
         {"t", "text", "x", "y", "w", "h", "font", "weight", "size", "max", "min", "lines", "fit", "colour",
          "align", "valign", "leading"}},
        {"text with every optional key",
         [](CardBuilder& b) {
             // One step has to bring out four optional keys at once: Cormorant Garamond gives
             // "italic", the word too wide for its box gives "squeeze", the Persian script gives
             // "rtl" and the style gives "rot".
             CardTextStyle style;
             style.rot = -2.5;
             // One long Persian word in a narrow box: squeezed at the smallest size.
             b.text(QString::fromUtf8("خوشمزه‌ترین‌های‌شهر"),
                    card_types::cormorantGaramond(), "#111111", QrBox{0, 0, 6, 10}, 4, 3, style);
         },
         {"t",   "text",  "x",   "y",       "w",      "h",     "font",   "weight", "italic", "size",   "max",
          "min", "lines", "fit", "squeeze", "colour", "align", "valign", "rtl",    "rot",    "leading"}},
        {"tracked text",
         [](CardBuilder& b) {
             // Jost's own tracking is enough to add the key; the call passes no style.
             b.text("Order", card_types::jost(), "#111111", QrBox{0, 0, 50, 10}, 8, 4);
         },
         {"t", "text", "x", "y", "w", "h", "font", "weight", "size", "max", "min", "lines", "fit", "colour",
          "align", "valign", "tracking", "leading"}},
    };
    const TestTemplate cardTemplate;
    for (const Case& c : cases) {
        auto builder = builderOf(cardTemplate);
        c.draw(*builder);
        // Fatal, because the next line reads the first step, which must exist. It also makes sure
        // that one call draws one step.
        ASSERT_EQ(builder->ops().size(), 1u) << c.name;
        EXPECT_EQ(keysOf(builder->ops()[0]), c.keys) << c.name;
    }
}

TEST(CardBuilderSteps, BasicStepsCarryTheirValues) {
    const TestTemplate cardTemplate;
    auto builder = builderOf(cardTemplate);
    // The fill may be a gradient object in place of a colour string. Its angle is not passed and
    // comes out as 180, and a colour with an alpha part, #44556677, goes through unchanged.
    builder->rect(CardBuilder::gradient({"#112233", "#44556677"}), -3, -3, 154, 111);
    // After the clip shape come the frame colour, the frame width, the radius and the rotation,
    // while the step writes radius and rotation before the frame. The four numbers differ so that
    // two of them swapped would be noticed.
    builder->image(kLogo, 1, 2, 3, 4, "circle", "#FFFFFF", 0.5, 0.25, 4);
    // The colour passed is that of the ring. The fill is not an argument here and comes out white.
    builder->circle("#111111", 5, 6, 7, 0.2);
    builder->pattern("grain", "#FFFFFF", 0, 1, 2, 3, 0.6, 0.035);
    builder->clip(40, 40, 43);
    const Json expected = parsed(R"([
        {"t":"rect","x":-3.0,"y":-3.0,"w":154.0,"h":111.0,
         "fill":{"type":"linear","stops":["#112233","#44556677"],"angle":180.0}},
        {"t":"img","src":"/files/logo1.png","x":1.0,"y":2.0,"w":3.0,"h":4.0,"clip":"circle","r":0.25,"rot":4.0,
         "frame":"#FFFFFF","fw":0.5},
        {"t":"circle","cx":5.0,"cy":6.0,"r":7.0,"fill":"#FFFFFF","stroke":"#111111","sw":0.2},
        {"t":"pattern","kind":"grain","x":0.0,"y":1.0,"w":2.0,"h":3.0,"colour":"#FFFFFF","scale":0.6,
         "opacity":0.035},
        {"t":"clip","shape":"circle","cx":40.0,"cy":40.0,"r":43.0}])");
    EXPECT_EQ(builder->ops(), expected);
    // Compared as written text, which also fixes the order of the keys and the form of the number,
    // 180.0 and not 180.
    EXPECT_EQ(platform::dumpJson(CardBuilder::gradient({"#FFFFFF", "#000000"})),
              R"({"type":"linear","stops":["#FFFFFF","#000000"],"angle":180.0})");
}

// A NaN or an infinity from a layout's arithmetic would leave a document no JSON reader takes.
TEST(CardBuilderSteps, UndefinedNumbersAreWrittenAsZero) {
    const TestTemplate cardTemplate;
    auto builder = builderOf(cardTemplate);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One step holds a NaN, both infinities and a finite height. The first three must become 0
    // while the 4 stays, so one bad number does not wipe out its neighbours.
    builder->rect("#FFFFFF", nan, inf, -inf, 4);
    // A text takes its place from a QrBox and not from loose numbers, so it is checked separately.
    builder->text("Hi", card_types::inter(), "#111111", QrBox{nan, 0, 10, 5}, 4, 2);
    const Json& rect = builder->ops()[0];
    EXPECT_EQ(rect["x"], 0.0);
    EXPECT_EQ(rect["y"], 0.0);
    EXPECT_EQ(rect["w"], 0.0);
    EXPECT_EQ(rect["h"], 4.0);
    EXPECT_EQ(builder->ops()[1]["x"], 0.0);
    const std::optional<Json> back =
        platform::parseJson(QByteArray::fromStdString(platform::dumpJson(builder->ops())));
    ASSERT_TRUE(back);
    // A NaN is unequal to itself, so one left anywhere in the steps would fail this comparison
    // even if the reader had accepted the document.
    EXPECT_EQ(*back, builder->ops());
}

TEST(CardBuilderLook, IsMadeOnceByTheTemplate) {
    const TestTemplate cardTemplate;
    auto builder = builderOf(cardTemplate);
    // Creating the builder must not yet ask for the look. It is made on the first call of look(),
    // which lets a test adjust the template in between.
    EXPECT_EQ(cardTemplate.looksMade, 0);
    const CardLook& first = builder->look();
    const CardLook& second = builder->look();
    EXPECT_EQ(cardTemplate.looksMade, 1);
    // The same address means that look() hands out the stored object, so a reference kept by a
    // layout stays good over further calls.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.background, "#FAFAFA");
}

// The design's colour is tried first, then the site's, then #1F4E79. A colour counts only as #
// with six hex digits, after trimming spaces, and comes out in upper case. For example "#FFF" from
// the design is passed over for the site's "#123456", while "#12345G" with an empty site colour
// ends at the fallback. hasOwnColour() is false just in the cases that reach the fallback.
TEST(CardBuilderColours, AccentIsTheDesignsThenTheSitesSixDigitColour) {
    struct Case {
        const char* designAccent;
        const char* siteAccent;
        const char* accent;
        bool own;
    };
    const std::vector<Case> cases{
        {"#abcdef", "#123456", "#ABCDEF", true},  {"", "#1f4e80", "#1F4E80", true},
        {"#FFF", "#123456", "#123456", true},     {"red", "#00aa00", "#00AA00", true},
        {"#12345G", "", "#1F4E79", false},        {"", "blue", "#1F4E79", false},
        {"", "#FFF", "#1F4E79", false},           {"", " #00aa00 ", "#00AA00", true},
        {"#1234567", "#ABCDEF", "#ABCDEF", true}, {"", "", "#1F4E79", false},
    };
    const TestTemplate cardTemplate;
    for (const Case& c : cases) {
        QrCardInput input = inputOf();
        input.siteAccent = QString::fromUtf8(c.siteAccent);
        QrDesign design;
        design.accent = QString::fromUtf8(c.designAccent);
        auto builder = builderOf(cardTemplate, input, design);
        EXPECT_EQ(accentColour(*builder), c.accent) << c.designAccent << " / " << c.siteAccent;
        EXPECT_EQ(hasOwnColour(*builder), c.own) << c.designAccent << " / " << c.siteAccent;
    }
}

// Without the word "website" in the design there is no type at all, even though the site's font is
// known. With it, family and query are taken over from the input as they are, and the type is set
// at weight 700 without upper case, italics or tracking.
TEST(CardBuilderColours, WebsiteTypeOnlyWhenTheDesignAsksForIt) {
    const TestTemplate cardTemplate;
    QrDesign design;
    EXPECT_FALSE(websiteType(*builderOf(cardTemplate, inputOf(), design)));
    design.font = QStringLiteral("website");
    const std::optional<CardType> type = websiteType(*builderOf(cardTemplate, inputOf(), design));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->family, QStringLiteral("\"Lora\",serif"));
    EXPECT_EQ(type->fontQuery, QStringLiteral("Lora:wght@400;700"));
    EXPECT_EQ(type->weight, 700);
    EXPECT_FALSE(type->upper);
    EXPECT_FALSE(type->italic);
    EXPECT_EQ(type->tracking, 0);
}

// The accent is first multiplied by 0.55, then darkened in steps until its contrast with white is
// at least 10. For #1F4E79 the channels 31, 78 and 121 become 17, 43 and 67, which is #112B43 and
// needs no step. Black stays black. White is the longest way, since it starts with no contrast at
// all.
TEST(CardBuilderColours, DarkAccentReachesContrastTenWithWhite) {
    struct Case {
        const char* accent;
        const char* dark;
    };
    // #1F4E79 at 55 % is #112B43, already far past 10; white at 55 % is #8C8C8C, which takes six 12 % steps
    // (123, 108, 95, 84, 74, 65) to pass 10.
    const std::vector<Case> cases{{"#1F4E79", "#112B43"}, {"#FFFFFF", "#414141"}, {"#000000", "#000000"}};
    const TestTemplate cardTemplate;
    for (const Case& c : cases) {
        QrDesign design;
        design.accent = QString::fromUtf8(c.accent);
        auto builder = builderOf(cardTemplate, inputOf(), design);
        EXPECT_EQ(builder->darkAccent(), c.dark) << c.accent;
        EXPECT_GE(contrastRatio(builder->darkAccent(), "#FFFFFF"), 10) << c.accent;
    }
    QrDesign white;
    white.accent = QStringLiteral("#FFFFFF");
    auto builder = builderOf(cardTemplate, inputOf(), white);
    // This box touches the card's left, right and bottom edges but not its top. It therefore grows
    // by 3 on each of those sides: the width from 148 to 154 and the height from 55 to 58, with y
    // left at 50.
    builder->fillDark(QrBox{0, 50, 148, 55});
    EXPECT_EQ(builder->ops()[0],
              parsed(R"({"t":"rect","x":-3.0,"y":50.0,"w":154.0,"h":58.0,"fill":"#414141"})"));
}

// The A6 tent is 148 × 105 with a bleed of 3. A side that lies on the edge moves out by the bleed,
// the others stay, so panels inside the card keep their size. Growing to the left or top changes
// both the position and the size: {0, 0, 50, 40} becomes {-3, -3, 53, 43}.
TEST(CardBuilderGeometry, BleedGrowsOnlyTheSidesOnTheCardsEdge) {
    struct Case {
        const char* name;
        const char* format;
        QrBox area;
        QrBox grown;
    };
    // Edges are matched with a tolerance of a hundredth, since a layout's sums rarely land exactly
    // on them. A box starting at 0.005 with width 147.99 ends at 147.995 and counts as touching
    // both sides: x becomes -3 and the width 147.99 + 6 = 153.99. One ending at 147.92 does not
    // count. The social picture has no bleed, so nothing grows there.
    const std::vector<Case> cases{
        {"inside", "tent_a6", {10, 10, 20, 20}, {10, 10, 20, 20}},
        {"top and left", "tent_a6", {0, 0, 50, 40}, {-3, -3, 53, 43}},
        {"right", "tent_a6", {100, 10, 48, 20}, {100, 10, 51, 20}},
        {"bottom", "tent_a6", {10, 60, 20, 45}, {10, 60, 20, 48}},
        {"whole card", "tent_a6", {0, 0, 148, 105}, {-3, -3, 154, 111}},
        {"within a hundredth", "tent_a6", {0.005, 0.005, 147.99, 104.99}, {-3, -3, 153.99, 110.99}},
        {"just off the edges", "tent_a6", {0.02, 0.02, 147.9, 104.9}, {0.02, 0.02, 147.9, 104.9}},
        {"no bleed", "social", {0, 0, 108, 135}, {0, 0, 108, 135}},
    };
    const TestTemplate cardTemplate;
    for (const Case& c : cases) {
        auto builder = builderOf(cardTemplate, inputOf(), {}, formatOf(c.format));
        // Compared with a small tolerance because sums such as 147.99 + 6 are not exact in binary.
        const QrBox grown = builder->bleedRect(c.area);
        EXPECT_NEAR(grown.x, c.grown.x, 1e-9) << c.name;
        EXPECT_NEAR(grown.y, c.grown.y, 1e-9) << c.name;
        EXPECT_NEAR(grown.w, c.grown.w, 1e-9) << c.name;
        EXPECT_NEAR(grown.h, c.grown.h, 1e-9) << c.name;
    }
}

TEST(CardBuilderGeometry, DocketWidthFillsTheBoxOrSizesTheCode) {
    struct Case {
        const char* name;
        std::optional<double> qrMm;
        double maxW;
        double maxH;
        double width;
    };
    // The link has 29 modules: a docket of width w prints the code at 0.85 w × 29 / 37.
    const std::vector<Case> cases{
        {"no size, height limits", std::nullopt, 100, 104, 80},
        {"no size, width limits", std::nullopt, 50, 200, 50},
        {"asked size", 30, 100, 130, 30.0 * 37 / 29 / 0.85},
        {"below the minimum of 25 mm", 15, 100, 130, 25.0 * 37 / 29 / 0.85},
        {"box too small", 30, 40, 130, 40},
        {"box too low", 30, 100, 52, 40},
        {"larger than the box", 150, 100, 130, 100},
    };
    const TestTemplate cardTemplate;
    for (const Case& c : cases) {
        QrDesign design;
        design.qrMm = c.qrMm;
        auto builder = builderOf(cardTemplate, inputOf(), design);
        // The expected widths are worked out for 29 modules. Should the link or the level change
        // the symbol's size, the test stops here and not with numbers that are hard to explain.
        ASSERT_EQ(builder->code.n(), 29);
        EXPECT_NEAR(builder->docketWidth(c.maxW, c.maxH), c.width, 1e-9) << c.name;
    }
    // A 26 mm code asked on a bag insert (minimum 22 mm) is kept.
    QrDesign design;
    // Works the formula backwards: 26 mm gives a width of about 39.03, well within the box, and
    // that width times 0.85 × 29 / 37 must give 26 again.
    design.qrMm = 26;
    auto builder = builderOf(cardTemplate, inputOf(), design, formatOf("insert_a7"));
    EXPECT_NEAR(builder->docketWidth(100, 200) * 0.85 * 29 / 37, 26, 1e-9);
}

TEST(CardBuilderDocket, DrawsShadowTicketAndCodeAtItsGeometry) {
    TestTemplate cardTemplate;
    auto builder = builderOf(cardTemplate);
    // The flag asks for the notches, and the colours after it are those of the shadow and the
    // stroke. With width 40 the parts are a margin of 3, a header of 10, a code of 34 and a footer
    // of 8, which add up to the height 10 + 34 + 8 = 52.
    builder->docket(10, 20, 40, true, "#11223344", "#ABCDEF", 0.5);
    const Json& ops = builder->ops();
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(keysOf(ops[0]), (std::vector<std::string>{"t", "x", "y", "w", "h", "fill", "r"}));
    // The shadow is the ticket's own rectangle moved right and down by 1.4. It has to come first
    // in the array, because later steps are drawn over earlier ones.
    EXPECT_DOUBLE_EQ(ops[0]["x"].get<double>(), 11.4);
    EXPECT_DOUBLE_EQ(ops[0]["y"].get<double>(), 21.4);
    EXPECT_DOUBLE_EQ(ops[0]["w"].get<double>(), 40);
    EXPECT_DOUBLE_EQ(ops[0]["h"].get<double>(), 52);
    EXPECT_DOUBLE_EQ(ops[0]["r"].get<double>(), 4);
    EXPECT_EQ(ops[0]["fill"], "#11223344");
    EXPECT_EQ(keysOf(ops[1]), (std::vector<std::string>{"t", "x", "y", "w", "h", "r", "fill", "stroke", "sw",
                                                        "notch", "nr", "perf"}));
    EXPECT_DOUBLE_EQ(ops[1]["h"].get<double>(), 52);
    EXPECT_DOUBLE_EQ(ops[1]["r"].get<double>(), 4);
    EXPECT_EQ(ops[1]["fill"], "#FFFFFF");
    EXPECT_EQ(ops[1]["stroke"], "#ABCDEF");
    EXPECT_EQ(ops[1]["sw"], 0.5);
    // Measured from the top of the card, not of the docket: 20 plus the header's 10. The notches
    // thus sit on the line where the header ends and the code begins.
    EXPECT_DOUBLE_EQ(ops[1]["notch"].get<double>(), 30);
    EXPECT_DOUBLE_EQ(ops[1]["nr"].get<double>(), 1.4);
    EXPECT_EQ(ops[1]["perf"], "#C9CDD3");

    const std::vector<const Json*> codes = stepsOfKind(ops, "qr");
    ASSERT_EQ(codes.size(), 1u);
    const Json& code = *codes[0];
    EXPECT_EQ(keysOf(code),
              (std::vector<std::string>{"t", "x", "y", "size", "n", "quiet", "bits", "dark", "light"}));
    // The code starts at 10 + 3 across and 20 + 10 down. Its size of 34 includes the quiet zone,
    // so a module is 34 / 37 wide and the dark part itself smaller than the box.
    EXPECT_DOUBLE_EQ(code["x"].get<double>(), 13);
    EXPECT_DOUBLE_EQ(code["y"].get<double>(), 30);
    EXPECT_DOUBLE_EQ(code["size"].get<double>(), 34);
    EXPECT_EQ(code["n"], 29);
    EXPECT_EQ(code["quiet"], 4);
    EXPECT_EQ(code["bits"].get<std::string>(), builder->code.bits().toStdString());
    // One character for each module, row after row, without the quiet zone, which is given apart
    // in "quiet".
    EXPECT_EQ(code["bits"].get<std::string>().size(), 29u * 29u);
    EXPECT_EQ(code["dark"], "#000000");
    EXPECT_EQ(code["light"], "#FFFFFF");
    // The box is optional and gets its value when a docket is drawn. It repeats the place of the
    // "qr" step.
    ASSERT_TRUE(builder->codeBox());
    EXPECT_DOUBLE_EQ(builder->codeBox()->size, 34);
    EXPECT_DOUBLE_EQ(builder->codeBox()->x, 13);
    EXPECT_DOUBLE_EQ(builder->codeBox()->y, 30);

    auto bare = builderOf(cardTemplate);
    // No shadow colour is passed, so the ticket itself is the first step. Without notches "notch"
    // is left out, while the notch radius and the perforation colour are still written.
    bare->docket(10, 20, 40, false);
    ASSERT_FALSE(bare->ops().empty());
    EXPECT_EQ(keysOf(bare->ops()[0]),
              (std::vector<std::string>{"t", "x", "y", "w", "h", "r", "fill", "nr", "perf"}));
}

// A table number turns the header into two texts, the word TABLE and the label, whatever the
// format; without one the header depends on the format. The call to action is the design's own if
// it has one, then that of the social picture, then that of a table, then that of the format. The
// social picture gives the address as its hint, as it is seen on the phone that would have to scan
// it.
TEST(CardBuilderDocket, HeaderAndFooterTextsFollowTheCard) {
    struct Case {
        const char* name;
        const char* format;
        std::optional<QString> table;
        const char* cta;
        std::vector<std::string> header;
        std::string callToAction;
        std::string hint;
    };
    const std::string camera = "Point your phone camera at the code";
    const std::vector<Case> cases{
        {"table card", "tent_a6", QStringLiteral("12"), "", {"TABLE", "12"}, "Scan to order & pay", camera},
        {"menu card", "tent_a6", std::nullopt, "", {"Our menu"}, "Scan to see our menu & order", camera},
        {"window sticker",
         "window_a5",
         std::nullopt,
         "",
         {"Order here"},
         "Scan to see our menu & order",
         camera},
        {"bag insert", "insert_a7", std::nullopt, "", {"Order again"}, "Scan to order next time", camera},
        {"bag insert of a table",
         "insert_a7",
         QStringLiteral("4"),
         "",
         {"TABLE", "4"},
         "Scan to order & pay",
         camera},
        {"social picture",
         "social",
         std::nullopt,
         "",
         {"Our menu"},
         "Order from our page",
         "luigis.example.com"},
        {"social picture of a table",
         "social",
         QStringLiteral("7"),
         "",
         {"TABLE", "7"},
         "Order from our page",
         "luigis.example.com"},
        {"own call to action", "window_a5", std::nullopt, "Come on in", {"Order here"}, "Come on in", camera},
    };
    const TestTemplate cardTemplate;
    for (const Case& c : cases) {
        QrDesign design;
        design.cta = QString::fromUtf8(c.cta);
        auto builder = builderOf(cardTemplate, inputOf(c.table), design, formatOf(c.format));
        builder->docket(10, 20, 40);
        std::vector<std::string> expected = c.header;
        expected.push_back(c.callToAction);
        expected.push_back(c.hint);
        EXPECT_EQ(textsOf(builder->ops()), expected) << c.name;
        // The header comes before the code, the call to action and the hint after it.
        const Json& ops = builder->ops();
        // Finds the code by its kind and not by a fixed index, since the number of steps before it
        // changes with the shadow and with the header's one or two texts.
        std::size_t codeAt = 0;
        while (codeAt < ops.size() && ops[codeAt]["t"] != "qr")
            ++codeAt;
        ASSERT_LT(codeAt, ops.size()) << c.name;
        // At level M no logo comes between the code and the call to action, so the text follows
        // directly.
        EXPECT_EQ(ops[codeAt + 1]["t"], "text") << c.name;
        EXPECT_EQ(ops[codeAt + 1]["text"], c.callToAction) << c.name;
    }
}

TEST(CardBuilderDocket, TextsAreSetInTheirTypesAndBoxes) {
    TestTemplate cardTemplate;
    // The label is in lower case so that Jost's upper-casing would show: it must come out as "a1",
    // as typed.
    auto table = builderOf(cardTemplate, inputOf(QStringLiteral("a1")));
    table->docket(10, 20, 40);
    const std::vector<const Json*> texts = stepsOfKind(table->ops(), "text");
    ASSERT_EQ(texts.size(), 4u);
    // w 40: margin 3, inner width 34, header 10, footer 8, the code's bottom at 64.
    const Json word = *texts[0];
    EXPECT_EQ(word["font"], card_types::workSans().family.toStdString());
    EXPECT_EQ(word["colour"], "#334455");
    EXPECT_EQ(word["weight"], 700);
    // The word and the label share one row of the inner width. The word runs from 13 to 27.4 and
    // is set to the right, the label from 29 to 47 and is set to the left, so both lean on the gap
    // between them whatever their lengths.
    EXPECT_EQ(word["align"], "right");
    EXPECT_DOUBLE_EQ(word["tracking"].get<double>(), 0.2);
    EXPECT_DOUBLE_EQ(word["x"].get<double>(), 13);
    EXPECT_DOUBLE_EQ(word["y"].get<double>(), 21.8);
    EXPECT_DOUBLE_EQ(word["w"].get<double>(), 14.4);
    EXPECT_DOUBLE_EQ(word["h"].get<double>(), 6.4);
    EXPECT_DOUBLE_EQ(word["max"].get<double>(), 2.6);
    EXPECT_DOUBLE_EQ(word["min"].get<double>(), 1.4);
    // The table label in the template's table type (Jost), without its upper case and tracking.
    const Json label = *texts[1];
    EXPECT_EQ(label["text"], "a1");
    EXPECT_EQ(label["font"], card_types::jost().family.toStdString());
    EXPECT_EQ(label["weight"], 500);
    EXPECT_EQ(label["align"], "left");
    EXPECT_FALSE(label.contains("tracking"));
    EXPECT_FALSE(label.contains("italic"));
    EXPECT_DOUBLE_EQ(label["x"].get<double>(), 29);
    EXPECT_DOUBLE_EQ(label["y"].get<double>(), 20.6);
    EXPECT_DOUBLE_EQ(label["w"].get<double>(), 18);
    EXPECT_DOUBLE_EQ(label["h"].get<double>(), 9);
    EXPECT_DOUBLE_EQ(label["max"].get<double>(), 8.2);
    EXPECT_DOUBLE_EQ(label["min"].get<double>(), 4);
    const Json cta = *texts[2];
    EXPECT_EQ(cta["font"], card_types::spaceGrotesk().family.toStdString());
    EXPECT_EQ(cta["colour"], "#111111");
    EXPECT_EQ(cta["weight"], 700);
    // The footer starts at the code's bottom, 30 + 34 = 64. The call to action begins just below
    // that, and the hint at 68, halfway down the footer's 8.
    EXPECT_DOUBLE_EQ(cta["y"].get<double>(), 64.16);
    EXPECT_DOUBLE_EQ(cta["h"].get<double>(), 4.16);
    EXPECT_DOUBLE_EQ(cta["max"].get<double>(), 2.88);
    EXPECT_DOUBLE_EQ(cta["min"].get<double>(), 1.6);
    const Json hint = *texts[3];
    EXPECT_EQ(hint["font"], card_types::inter().family.toStdString());
    EXPECT_EQ(hint["colour"], "#5C6470");
    EXPECT_EQ(hint["weight"], 500);
    EXPECT_DOUBLE_EQ(hint["y"].get<double>(), 68);
    EXPECT_DOUBLE_EQ(hint["h"].get<double>(), 2.56);
    EXPECT_DOUBLE_EQ(hint["max"].get<double>(), 1.6);
    EXPECT_DOUBLE_EQ(hint["min"].get<double>(), 1.04);

    // Without a table there is a single heading, centred and in the template's name type, where
    // the table header uses the label and table types.
    auto menu = builderOf(cardTemplate);
    menu->docket(10, 20, 40);
    const Json heading = *stepsOfKind(menu->ops(), "text").front();
    EXPECT_EQ(heading["font"], card_types::dmSerifDisplay().family.toStdString());
    EXPECT_EQ(heading["colour"], "#334455");
    EXPECT_EQ(heading["align"], "center");
    EXPECT_DOUBLE_EQ(heading["y"].get<double>(), 21.4);
    EXPECT_DOUBLE_EQ(heading["h"].get<double>(), 7.2);
    EXPECT_DOUBLE_EQ(heading["max"].get<double>(), 5.6);
    EXPECT_DOUBLE_EQ(heading["min"].get<double>(), 3);
}

// The logo hides some modules, and level H has the most error correction to make up for them. So
// both are needed: the level and a logo in the input.
TEST(CardBuilderDocket, CentreLogoOnlyAtLevelHWithALogo) {
    struct Case {
        const char* name;
        char ecl;
        std::optional<QString> logo;
        bool drawn;
    };
    const std::vector<Case> cases{
        {"level M with a logo", 'M', kLogo, false},
        {"level H with a logo", 'H', kLogo, true},
        {"level H without a logo", 'H', std::nullopt, false},
    };
    const TestTemplate cardTemplate;
    for (const Case& c : cases) {
        auto builder = builderOf(cardTemplate, inputOf(std::nullopt, c.logo), {}, formatOf("tent_a6"), c.ecl);
        builder->docket(10, 20, 40);
        const Json& ops = builder->ops();
        std::size_t codeAt = 0;
        while (codeAt < ops.size() && ops[codeAt]["t"] != "qr")
            ++codeAt;
        ASSERT_LT(codeAt + 1, ops.size()) << c.name;
        // The two sides differ exactly when an image is there and expected, or neither.
        EXPECT_TRUE(stepsOfKind(ops, "img").empty() != c.drawn) << c.name;
        if (!c.drawn) {
            EXPECT_EQ(ops[codeAt + 1]["t"], "text") << c.name;
            continue;
        }
        // 33 modules at level H: module 34 / 41, logo side 0.2 × 33 modules, centred on (30, 47).
        const double f = 34.0 / 41;
        const double side = 0.2 * 33 * f;
        // The plate must come between the code and the logo: after the code to cover its modules,
        // before the logo so as not to cover it.
        const Json& plate = ops[codeAt + 1];
        const Json& logo = ops[codeAt + 2];
        EXPECT_EQ(plate["t"], "rect");
        EXPECT_EQ(plate["fill"], "#FFFFFF");
        EXPECT_NEAR(plate["w"].get<double>(), side + 2 * f, 1e-9);
        EXPECT_NEAR(plate["h"].get<double>(), side + 2 * f, 1e-9);
        EXPECT_NEAR(plate["x"].get<double>() + plate["w"].get<double>() / 2, 30, 1e-9);
        EXPECT_NEAR(plate["y"].get<double>() + plate["h"].get<double>() / 2, 47, 1e-9);
        EXPECT_NEAR(plate["r"].get<double>(), f, 1e-9);
        EXPECT_EQ(logo["t"], "img");
        EXPECT_EQ(logo["src"], kLogo.toStdString());
        EXPECT_EQ(logo["clip"], "round");
        EXPECT_NEAR(logo["w"].get<double>(), side, 1e-9);
        EXPECT_NEAR(logo["x"].get<double>() + side / 2, 30, 1e-9);
        EXPECT_NEAR(logo["y"].get<double>() + side / 2, 47, 1e-9);
        EXPECT_NEAR(logo["r"].get<double>(), 0.18 * side, 1e-9);
        EXPECT_EQ(ops[codeAt + 3]["t"], "text") << c.name;
    }
}

TEST(CardBuilderDocket, TemplatedDocketTakesTheTemplatesStrokeAndShadow) {
    struct Case {
        const char* name;
        const char* format;
        std::string shadow;
        std::optional<std::string> stroke;
        std::string drawnShadow;
        bool notched;
    };
    // An empty shadow stands for the builder's default, but "#00000000" is a colour like others
    // and is drawn, though it cannot be seen. The round sticker is the case without notches.
    const std::vector<Case> cases{
        {"defaults", "tent_a6", "", std::nullopt, "#00000026", true},
        {"own shadow and stroke", "tent_a6", "#111111", "#E2E5EA", "#111111", true},
        {"round sticker", "sticker_round", "#00000000", "#222222", "#00000000", false},
    };
    for (const Case& c : cases) {
        TestTemplate cardTemplate;
        cardTemplate.shadow = c.shadow;
        cardTemplate.stroke = c.stroke;
        // The template is filled in before the builder is made and drawn with, so the hooks
        // already give this case's values.
        auto builder = builderOf(cardTemplate, inputOf(), {}, formatOf(c.format));
        builder->templatedDocket(5, 6, 30);
        const Json& ops = builder->ops();
        ASSERT_GE(ops.size(), 2u) << c.name;
        EXPECT_EQ(ops[0]["t"], "rect") << c.name;
        EXPECT_EQ(ops[0]["fill"], c.drawnShadow) << c.name;
        EXPECT_DOUBLE_EQ(ops[0]["x"].get<double>(), 5 + 1.05) << c.name;
        const Json& docket = ops[1];
        EXPECT_EQ(docket["t"], "docket") << c.name;
        EXPECT_EQ(docket.contains("stroke"), c.stroke.has_value()) << c.name;
        if (c.stroke) {
            EXPECT_EQ(docket["stroke"], *c.stroke) << c.name;
        }
        // The stroke's width is written even where there is no stroke, so a reader has to look for
        // "stroke" and not for "sw" to know whether to draw one.
        EXPECT_EQ(docket["sw"], 0.3) << c.name;
        EXPECT_EQ(docket.contains("notch"), c.notched) << c.name;
    }
}

TEST(CardBuilderBlocks, StripLinesAndBadgeAreSetAsGiven) {
    TestTemplate cardTemplate;
    cardTemplate.cardLook.ctaType = card_types::jost(); // upper case and tracked: the strip sets it plain
    auto builder = builderOf(cardTemplate);
    // The strip consists of two texts and draws no ground of its own; their white is meant for a
    // dark one the layout has put there. In a height of 20 the heading takes 11 and the address
    // starts at 20 + 11.6.
    builder->productStrip(10, 20, 60, 20, "right");
    const Json& ops = builder->ops();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0]["text"], "Order online");
    EXPECT_EQ(ops[0]["colour"], "#FFFFFF");
    EXPECT_EQ(ops[0]["weight"], 700);
    EXPECT_EQ(ops[0]["align"], "right");
    EXPECT_FALSE(ops[0].contains("tracking"));
    EXPECT_DOUBLE_EQ(ops[0]["h"].get<double>(), 11);
    EXPECT_DOUBLE_EQ(ops[0]["max"].get<double>(), 9);
    EXPECT_DOUBLE_EQ(ops[0]["min"].get<double>(), 6);
    EXPECT_EQ(ops[1]["text"], "luigis.example.com");
    EXPECT_EQ(ops[1]["font"], card_types::inter().family.toStdString());
    EXPECT_EQ(ops[1]["colour"], "#FFFFFFB8");
    EXPECT_EQ(ops[1]["weight"], 500);
    EXPECT_DOUBLE_EQ(ops[1]["y"].get<double>(), 31.6);
    EXPECT_DOUBLE_EQ(ops[1]["h"].get<double>(), 7.2);
    EXPECT_DOUBLE_EQ(ops[1]["max"].get<double>(), 5.6);
    EXPECT_DOUBLE_EQ(ops[1]["min"].get<double>(), 4);

    auto noLine = builderOf(cardTemplate);
    // The last argument leaves out the address and keeps the heading alone.
    noLine->productStrip(10, 20, 60, 20, "left", false);
    EXPECT_EQ(noLine->ops().size(), 1u);

    // Outside the strip the same two texts take the look's muted colour in place of white.
    auto lines = builderOf(cardTemplate);
    lines->orderOnlineLine(0, 0, 50, 10, "left");
    lines->addressLine(0, 10, 50, 10);
    ASSERT_EQ(lines->ops().size(), 2u);
    const Json& online = lines->ops()[0];
    EXPECT_EQ(online["colour"], "#707070");
    EXPECT_EQ(online["weight"], 700);
    EXPECT_EQ(online["align"], "left");
    EXPECT_DOUBLE_EQ(online["max"].get<double>(), 7);
    EXPECT_DOUBLE_EQ(online["min"].get<double>(), 4);
    const Json& address = lines->ops()[1];
    EXPECT_EQ(address["text"], "luigis.example.com");
    EXPECT_EQ(address["colour"], "#707070");
    EXPECT_EQ(address["weight"], 500);
    EXPECT_EQ(address["align"], "center");
    EXPECT_DOUBLE_EQ(address["max"].get<double>(), 7);
    EXPECT_DOUBLE_EQ(address["min"].get<double>(), 4.5);
}

TEST(CardBuilderBlocks, OfferBadgeIsAPillAroundTheOffer) {
    TestTemplate cardTemplate;
    // A design without an offer draws nothing, so a layout may call offerBadge() without asking
    // first.
    auto none = builderOf(cardTemplate);
    none->offerBadge(50, 10, 80, 10);
    EXPECT_TRUE(none->ops().empty());

    QrDesign design;
    design.offer = QStringLiteral("10% off");
    // The room of 80 is more than the pill needs, so its natural width is used. The room of 12 is
    // less than the fixed 14 alone, so the pill becomes 12 wide, from 44 to 56, with the text box
    // from 49 to 54.
    for (const double room : {80.0, 12.0}) {
        auto builder = builderOf(cardTemplate, inputOf(), design);
        builder->offerBadge(50, 10, room, 10);
        const Json& ops = builder->ops();
        ASSERT_EQ(ops.size(), 2u);
        const double natural =
            1.18 * QrCards::textWidth(design.offer, card_types::spaceGrotesk().family, 5) + 14;
        const double bw = std::min(room, natural);
        EXPECT_LT(natural, 80);
        EXPECT_EQ(ops[0]["fill"], "#AA0000");
        EXPECT_NEAR(ops[0]["w"].get<double>(), bw, 1e-9) << room;
        EXPECT_NEAR(ops[0]["x"].get<double>(), 50 - bw / 2, 1e-9) << room;
        // Half the height of 10, which makes the ends full half circles. The text box keeps the
        // same 5 away from each end.
        EXPECT_DOUBLE_EQ(ops[0]["r"].get<double>(), 5);
        EXPECT_EQ(ops[1]["text"], "10% off");
        EXPECT_EQ(ops[1]["colour"], "#00FF00");
        EXPECT_EQ(ops[1]["weight"], 700);
        EXPECT_NEAR(ops[1]["x"].get<double>(), 50 - bw / 2 + 5, 1e-9) << room;
        EXPECT_NEAR(ops[1]["w"].get<double>(), bw - 10, 1e-9) << room;
        EXPECT_DOUBLE_EQ(ops[1]["max"].get<double>(), 5);
        EXPECT_DOUBLE_EQ(ops[1]["min"].get<double>(), 3);
    }
}

TEST(CardBuilderText, TypeDefaultsAndTheStylesOverrides) {
    struct Case {
        const char* name;
        // A pointer will do because the card_types functions return references to types that live
        // on, so nothing is copied for the table.
        const CardType* type;
        CardTextStyle style;
        QString text;
        std::string shown;
        int weight;
        std::optional<double> tracking;
        bool italic;
    };
    // An unset field of the style leaves the type's own value, while a set one wins even if it is
    // false or 0. A tracking of 0 thus switches off Anton's 0.01, and the key disappears from the
    // step.
    CardTextStyle plain;
    CardTextStyle lowered;
    lowered.upper = false;
    lowered.tracking = 0;
    lowered.weight = 800;
    CardTextStyle upright;
    upright.italic = false;
    CardTextStyle raised;
    raised.upper = true;
    // Upper-casing works on whole text and not letter by letter: "straße" grows by a letter to
    // "STRASSE". It is done before fitting, so the lines are measured in the form that is shown.
    const std::vector<Case> cases{
        {"anton upper-cases", &card_types::anton(), plain, QString::fromUtf8("Café crème"), "CAFÉ CRÈME", 400,
         0.01, false},
        {"anton told not to", &card_types::anton(), lowered, QString::fromUtf8("Café crème"), "Café crème",
         800, std::nullopt, false},
        {"jost tracks", &card_types::jost(), plain, QStringLiteral("Order"), "ORDER", 500, 0.22, false},
        {"cormorant is italic", &card_types::cormorantGaramond(), plain, QStringLiteral("Menu"), "Menu", 600,
         std::nullopt, true},
        {"cormorant set upright", &card_types::cormorantGaramond(), upright, QStringLiteral("Menu"), "Menu",
         600, std::nullopt, false},
        {"inter raised", &card_types::inter(), raised, QString::fromUtf8("straße"), "STRASSE", 600,
         std::nullopt, false},
        // A letter beyond the basic plane upper-cases through its surrogate pair; the emoji stays whole.
        {"surrogate pairs", &card_types::anton(), plain, QString::fromUtf8("pizza 🍕 𐐨"), "PIZZA 🍕 𐐀", 400,
         0.01, false},
    };
    const TestTemplate cardTemplate;
    for (const Case& c : cases) {
        auto builder = builderOf(cardTemplate);
        const CardTextFit fit =
            builder->text(c.text, *c.type, "#111111", QrBox{0, 0, 80, 20}, 10, 5, c.style);
        const Json& op = builder->ops()[0];
        EXPECT_EQ(op["text"], c.shown) << c.name;
        EXPECT_EQ(op["font"], c.type->family.toStdString()) << c.name;
        EXPECT_EQ(op["weight"], c.weight) << c.name;
        EXPECT_EQ(op.contains("tracking"), c.tracking.has_value()) << c.name;
        if (c.tracking) {
            EXPECT_DOUBLE_EQ(op["tracking"].get<double>(), *c.tracking) << c.name;
        }
        EXPECT_EQ(op.contains("italic"), c.italic) << c.name;
        // The fitted lines in the step are those returned, and they are the shown text.
        ASSERT_EQ(op["fit"].size(), std::size_t(fit.lines.size())) << c.name;
        // The box is wide enough for each of these texts to stay on one line, so the first fitted
        // line must be the whole text.
        EXPECT_EQ(op["fit"][0], c.shown) << c.name;
        EXPECT_DOUBLE_EQ(op["size"].get<double>(), fit.size) << c.name;
        EXPECT_EQ(op["align"], "center") << c.name;
        EXPECT_EQ(op["valign"], "middle") << c.name;
        EXPECT_DOUBLE_EQ(op["leading"].get<double>(), 1.08) << c.name;
    }
}

TEST(CardBuilderText, RightToLeftIsMarkedFromTheTypedText) {
    struct Case {
        const char* text;
        bool rtl;
    };
    // "Café نارنج" begins with Latin letters and still counts as right-to-left, so the first
    // letter does not decide. Digits and an emoji do not make a text right-to-left.
    const std::vector<Case> cases{{"کافه نارنج", true},
                                  {"Café نارنج", true},
                                  {"שלום", true},
                                  {"Café Narenj", false},
                                  {"🍕 2 for 1", false}};
    const TestTemplate cardTemplate;
    for (const Case& c : cases) {
        auto builder = builderOf(cardTemplate);
        // Anton upper-cases: Persian has no case, and the mark must survive it.
        builder->text(QString::fromUtf8(c.text), card_types::anton(), "#111111", QrBox{0, 0, 80, 20}, 10, 5);
        const Json& op = builder->ops()[0];
        EXPECT_EQ(op.contains("rtl"), c.rtl) << c.text;
        if (c.rtl) {
            EXPECT_EQ(op["rtl"], true) << c.text;
        }
    }
    // A long Persian name wraps over the lines it is given, whole words on each.
    auto builder = builderOf(cardTemplate);
    CardTextStyle twoLines;
    twoLines.lines = 2;
    const QString name = QString::fromUtf8("رستوران خانوادگی کافه نارنج تهران");
    const CardTextFit fit =
        builder->text(name, card_types::nunito(), "#111111", QrBox{0, 0, 30, 20}, 8, 3, twoLines);
    EXPECT_EQ(fit.lines.size(), 2);
    // Joining the lines with a space must give back the name exactly, which shows that no word was
    // split, dropped or cut.
    EXPECT_EQ(fit.lines.join(u' '), name);
    EXPECT_EQ(builder->ops()[0]["lines"], 2);
    EXPECT_EQ(builder->ops()[0]["rtl"], true);
}

TEST(CardBuilderText, CutTextKeepsWholeSurrogatePairs) {
    const TestTemplate cardTemplate;
    auto builder = builderOf(cardTemplate);
    // Forty emoji of two UTF-16 units each, with no space to wrap at. The largest and smallest
    // size are both 4, so shrinking cannot help and the text has to be cut.
    QString feast;
    for (int i = 0; i < 40; ++i)
        feast += QString::fromUtf8("🍕");
    const CardTextFit fit = builder->text(feast, card_types::inter(), "#111111", QrBox{0, 0, 20, 5}, 4, 4);
    ASSERT_TRUE(fit.cut);
    const Json& op = builder->ops()[0];
    const QString line = platform::toQString(op["fit"][0].get<std::string>());
    ASSERT_TRUE(line.endsWith(QChar(0x2026)));
    const QString kept = line.chopped(1);
    ASSERT_FALSE(kept.isEmpty());
    // The text consists of pairs from its first unit on, so an even length means that the cut fell
    // between two emoji and not inside one.
    EXPECT_EQ(kept.size() % 2, 0);
    EXPECT_EQ(kept, feast.left(kept.size()));
    // Squeezing goes no further than 0.8; what still does not fit is cut. The step keeps the full
    // text in "text" beside the cut line in "fit".
    EXPECT_GE(op["squeeze"].get<double>(), 0.8);
    EXPECT_EQ(op["text"], feast.toStdString());
}

// The list holds font queries, not families. Drawing a text adds its type's query by itself,
// useFont() adds one without drawing, an empty query is ignored and a repeated one keeps its first
// place.
TEST(CardBuilderText, FontsAreListedOnceInFirstUseOrder) {
    const TestTemplate cardTemplate;
    auto builder = builderOf(cardTemplate);
    const QrBox box{0, 0, 50, 10};
    builder->text("a", card_types::inter(), "#111111", box, 5, 3);
    builder->text("b", card_types::anton(), "#111111", box, 5, 3);
    builder->plainText("c", card_types::inter(), "#111111", 500, box, 5, 3);
    builder->useFont(QStringLiteral("Lora:wght@700"));
    builder->useFont(QString());
    builder->text("d", card_types::jost(), "#111111", box, 5, 3);
    builder->useFont(card_types::anton().fontQuery);
    EXPECT_EQ(builder->fonts(), (QStringList{card_types::inter().fontQuery, card_types::anton().fontQuery,
                                             QStringLiteral("Lora:wght@700"), card_types::jost().fontQuery}));
}

TEST(CardBuilderText, PlainTextIsOneUntrackedLineAsTyped) {
    const TestTemplate cardTemplate;
    auto builder = builderOf(cardTemplate);
    // Jost would upper-case and track this through text(), and plainText() does neither. The box
    // is narrow for the words at size 6, yet they stay on one line and are not wrapped.
    builder->plainText("Order online now", card_types::jost(), "#FFFFFF", 700, QrBox{1, 2, 12, 8}, 6, 2,
                       "left");
    const Json& op = builder->ops()[0];
    EXPECT_EQ(op["text"], "Order online now");
    EXPECT_EQ(op["lines"], 1);
    EXPECT_EQ(op["fit"].size(), 1u);
    EXPECT_EQ(op["weight"], 700);
    EXPECT_EQ(op["align"], "left");
    EXPECT_FALSE(op.contains("tracking"));
}

} // namespace
} // namespace harlune::testing::qr_card_builder_test
