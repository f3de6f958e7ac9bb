/*
 * Builds the card documents as Json, without a painter or a picture. Each card function makes its
 * code step with qrStep, fills a list of steps, and passes both to cardOf, which adds the format's
 * measures and a summary of the code taken from that same step. The order of the list counts: a
 * background comes first, and a clip acts on the steps after it. simpleCard is the common base of
 * the tent, the social picture and the inserts, while opsCard takes many of its places from
 * OpsLayout, so that a test can look them up by name.
 */
#pragma once

#include "harlune_apps/qr_cards/card_type.h"
#include "harlune_apps/qr_cards/qr_design.h"
#include "harlune_apps/qr_cards/qr_symbol.h"
#include "platform/json/json.h"

#include <algorithm>
#include <string>
#include <vector>

// The card documents the browser painter tests paint: one with a step of every kind where the checks can
// find it, the folded tent, the social picture, the round sticker, bag inserts, and malformed ones.
namespace harlune::testing::qr_paint_test {

inline const char* const kBackgroundHex = "#F4EFE6";
inline const char* const kInkHex = "#1040A0";

// The size takes in the quiet zone of 4 modules on each side, so the pattern itself is smaller
// than the box. The level 'M' is repeated as "ecl" in cardOf, and the two have to stay the same.
inline Json qrStep(const std::string& url, double x, double y, double size) {
    const QrSymbol symbol = QrSymbol::encode(QString::fromStdString(url), 'M');
    return {{"t", "qr"},
            {"x", x},
            {"y", y},
            {"size", size},
            {"n", symbol.n()},
            {"quiet", 4},
            {"bits", symbol.bits().toStdString()},
            {"dark", "#000000"},
            {"light", "#FFFFFF"}};
}

// code must be the step that also stands in ops, since the summary under "qr" is copied and worked
// out from it. ops and fonts are taken by value and moved into the document, which spares a copy
// of long lists when the caller moves them in.
inline Json cardOf(const QrFormat& format, const std::string& url, Json ops, Json fonts, const Json& code) {
    Json doc = {{"format", format.id.toStdString()},
                {"template", "clean"},
                {"w", format.w},
                {"h", format.h},
                {"bleed", format.bleed},
                {"safe", format.safe},
                {"round", format.round}};
    // Added here and not at the end because the keys keep the order in which they are set: "sheet"
    // stands between "round" and "social", as in QrFormat's own JSON. A format without a sheet
    // leaves the key out.
    if (format.sheet)
        doc["sheet"] = format.sheet->toStdString();
    doc["social"] = format.social;
    doc["fonts"] = std::move(fonts);
    doc["ops"] = std::move(ops);
    const int n = code["n"].get<int>();
    const double size = code["size"].get<double>();
    // The 8 is twice the quiet zone of 4 set in qrStep, so a change to one needs the other.
    // "module" is the side of one module and "mm" the width of the pattern without its quiet zone:
    // a size of 44 with n = 29 gives 44 / 37 = 1.19 and 34.5.
    doc["qr"] = {
        {"x", code["x"]},           {"y", code["y"]},          {"size", size}, {"n", n}, {"ecl", "M"},
        {"module", size / (n + 8)}, {"mm", size / (n + 8) * n}};
    doc["url"] = url;
    return doc;
}

// Reaches past the card by the bleed on all four sides, so a cut that is slightly off leaves no
// bare edge. A card of 200 × 200 with a bleed of 3 gets a rectangle at -3, -3 of 206 × 206; the
// social format has no bleed and gets exactly its own size.
inline Json background(const QrFormat& format, const char* fill) {
    return {{"t", "rect"},
            {"x", -format.bleed},
            {"y", -format.bleed},
            {"w", format.w + 2 * format.bleed},
            {"h", format.h + 2 * format.bleed},
            {"fill", fill}};
}

// The size starts at max, and min and lines bound the fitting. "fit" holds only the step's own
// text, so it is fitted by itself. Callers then change single keys of the result, such as align,
// valign or colour.
inline Json textStep(const CardType& type, const std::string& text, double x, double y, double w, double h,
                     double max, double min, int lines) {
    return {{"t", "text"},
            {"text", text},
            {"x", x},
            {"y", y},
            {"w", w},
            {"h", h},
            {"font", type.family.toStdString()},
            {"weight", type.weight},
            {"size", max},
            {"max", max},
            {"min", min},
            {"lines", lines},
            {"fit", Json::array({text})},
            {"colour", "#000000"},
            {"align", "center"},
            {"valign", "middle"},
            {"leading", 1.08}};
}

// The order here is the order of the samples in opsCard's top row. The pointers go to objects that
// card_types hands out by reference, so the caller owns nothing and must not delete them.
inline std::vector<const CardType*> cardTypes() {
    return {&card_types::anton(),        &card_types::inter(),
            &card_types::spaceGrotesk(), &card_types::cormorantGaramond(),
            &card_types::jost(),         &card_types::dmSerifDisplay(),
            &card_types::workSans(),     &card_types::fraunces(),
            &card_types::nunito()};
}

inline const std::string kPersian = "آشپزخانه بندر";
inline const std::string kVazirmatn = "Vazirmatn:wght@400;700";
inline const std::string kOpsUrl = "https://harbour.example/qr/ops";

// Where the steps of the card of every kind sit, in mm; the tests sample these places.
struct OpsLayout {
    static constexpr double textY = 30;      // the fitted text boxes, 40 × 16
    static constexpr double textTop = 5;     // valign top, box at x 5
    static constexpr double textBottom = 50; // valign bottom, box at x 50
    static constexpr double cutX = 95;       // the one long word, box 30 × 8
    // The rows leave room for each other: pictures run from 82 to 107, patterns from 115 to 139
    // with the docket beside them down to 155, and the code from 158.1 to 191.4. Moving or
    // enlarging one means checking the next.
    static constexpr double rowRects = 50;
    static constexpr double rowImages = 82;
    static constexpr double rowPatterns = 115;
    // At a pitch of 25 this leaves 1 mm between the boxes, and the sixth ends at 50 + 125 + 24 =
    // 199, just inside the card of 200.
    static constexpr double patternSize = 24;
    static constexpr double patternLeft = 50; // box i at patternLeft + 25 i
    // Fractions of a millimetre, so a painter that places codes rightly only at whole numbers
    // would show it here.
    static constexpr double qrX = 20.37;
    static constexpr double qrY = 158.1;
    static constexpr double qrSize = 33.3;
};

// A card with a step of every kind, each where the tests can find it, over a cream background.
inline Json opsCard() {
    const QrFormat format = QrFormat::custom(200, 200);
    // Spelled as an array because a bare brace list with a single Json in it could be taken for
    // that value itself.
    Json ops = Json::array({background(format, kBackgroundHex)});
    Json fonts = Json::array();
    const std::vector<const CardType*> types = cardTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        // Boxes 20 wide start every 21 mm, so the ninth ends at 5 + 168 + 20 = 193. A tenth type
        // would run off the card at 214 and needs another row.
        ops.push_back(textStep(*types[i], "Harbour 123", 5 + 21.0 * double(i), 5, 20, 10, 6, 2, 1));
        fonts.push_back(types[i]->fontQuery.toStdString());
    }
    fonts.push_back(kVazirmatn);
    Json persian = textStep(card_types::inter(), kPersian, 5, 17, 90, 10, 8, 4, 1);
    persian["rtl"] = true;
    persian["align"] = "right";
    ops.push_back(persian);
    // Written out by hand because textStep gives one text in one colour, while this line has two
    // pieces with a colour each. Its box starts at 100, next to the Persian text that ends at 95.
    ops.push_back({{"t", "runs"},
                   {"runs", Json::array({{{"text", "Scan "}, {"colour", "#D0021B"}},
                                         {{"text", "to order"}, {"colour", kInkHex}}})},
                   {"x", 100},
                   {"y", 17},
                   {"w", 90},
                   {"h", 10},
                   {"font", card_types::inter().family.toStdString()},
                   {"size", 6},
                   {"align", "center"}});
    // This step and the next share text, type, box size and height on the card, and differ only in
    // x and valign. Any difference in where the letters sit therefore comes from valign.
    Json top = textStep(card_types::inter(), "Fresh fish daily", OpsLayout::textTop, OpsLayout::textY, 40, 16,
                        5, 2, 1);
    top["valign"] = "top";
    ops.push_back(top);
    Json bottom = textStep(card_types::inter(), "Fresh fish daily", OpsLayout::textBottom, OpsLayout::textY,
                           40, 16, 5, 2, 1);
    bottom["valign"] = "bottom";
    ops.push_back(bottom);
    // With no space to break at and one line allowed, only shrinking is left, and it stops at 3.
    // The 59 letters would have to be about half a millimetre wide each to fit into 30 mm, so the
    // word cannot be shown whole.
    ops.push_back(textStep(card_types::inter(), "Supercalifragilisticexpialidociousandmanymorelettersthanfit",
                           OpsLayout::cutX, OpsLayout::textY, 30, 8, 6, 3, 1));

    const double r = OpsLayout::rowRects;
    ops.push_back({{"t", "rect"}, {"x", 5}, {"y", r}, {"w", 20}, {"h", 20}, {"fill", kInkHex}});
    // The last two digits of the fill are its alpha, here zero, so only the stroke is seen and the
    // cream background shows inside it.
    ops.push_back({{"t", "rect"},
                   {"x", 30},
                   {"y", r},
                   {"w", 20},
                   {"h", 20},
                   {"fill", "#FFFFFF00"},
                   {"stroke", "#D0021B"},
                   {"sw", 1}});
    ops.push_back(
        {{"t", "rect"},
         {"x", 55},
         {"y", r},
         {"w", 40},
         {"h", 20},
         {"fill", {{"type", "linear"}, {"stops", Json::array({"#000000", "#FFFFFF"})}, {"angle", 90}}}});
    // The unequal sides make the turn visible; a square turned by 90 degrees would look the same.
    ops.push_back(
        {{"t", "rect"}, {"x", 100}, {"y", r + 5}, {"w", 30}, {"h", 10}, {"fill", "#2E7D32"}, {"rot", 90}});
    ops.push_back(
        {{"t", "rect"}, {"x", 135}, {"y", r}, {"w", 20}, {"h", 20}, {"fill", "#000000"}, {"opacity", 0.5}});
    ops.push_back({{"t", "circle"},
                   {"cx", 175},
                   {"cy", r + 10},
                   {"r", 9},
                   {"fill", "#D0021B"},
                   {"stroke", "#000000"},
                   {"sw", 0.5}});

    const double i = OpsLayout::rowImages;
    // Appends to ops through a reference, so the lines after a call can still reach the new step
    // with ops.back(), as the round picture does to get its frame. Boxes 25 wide stand 30 apart,
    // so a picture that cannot be loaded leaves its neighbours alone.
    auto image = [&ops, i](const char* src, double x, const char* clip) {
        ops.push_back({{"t", "img"}, {"src", src}, {"x", x}, {"y", i}, {"w", 25}, {"h", 25}, {"clip", clip}});
    };
    image("https://pictures.test/cors/thirds.png", 5, "rect");
    image("https://pictures.test/cors/thirds.png", 35, "circle");
    ops.back()["frame"] = "#FFFFFF";
    ops.back()["fw"] = 1.5;
    image("https://pictures.test/cors/missing.png", 65, "rect");
    image("https://pictures.test/cors/truncated.png", 95, "rect");
    image("https://pictures.test/plain/thirds.png", 125, "rect");
    image("https://pictures.test/cors/thirds.png", 155, "arch");

    const double p = OpsLayout::rowPatterns;
    // "notch" is a height on the card, not a distance from the docket's top: p + 20 lies halfway
    // down its 40 mm.
    ops.push_back({{"t", "docket"},
                   {"x", 5},
                   {"y", p},
                   {"w", 40},
                   {"h", 40},
                   {"r", 3},
                   {"fill", "#FFFFFF"},
                   {"stroke", "#333333"},
                   {"sw", 0.3},
                   {"notch", p + 20},
                   {"nr", 3},
                   {"perf", kInkHex}});
    // The place in this list picks the box, and the last kind, grain, gets a scale of 0.5 where
    // the others get 2. The loop's bound of 6 and its test for k == 5 depend on this length and
    // order.
    const char* const kinds[] = {"stripes", "hazard", "gingham", "halftone", "dots", "grain"};
    for (int k = 0; k < 6; ++k)
        ops.push_back({{"t", "pattern"},
                       {"kind", kinds[k]},
                       {"x", OpsLayout::patternLeft + 25 * k},
                       {"y", p},
                       {"w", OpsLayout::patternSize},
                       {"h", OpsLayout::patternSize},
                       {"colour", kInkHex},
                       {"scale", k == 5 ? 0.5 : 2}});

    const Json code = qrStep(kOpsUrl, OpsLayout::qrX, OpsLayout::qrY, OpsLayout::qrSize);
    ops.push_back(code);
    // Comes after the code in the list but stays clear of it: the code ends at x 53.67 and this
    // box starts at 110.
    ops.push_back({{"t", "sparkle"}, {"x", 110}, {"y", 165}, {"w", 20}, {"h", 20}, {"fill", "#000000"}});
    return cardOf(format, kOpsUrl, std::move(ops), std::move(fonts), code);
}

inline Json simpleCard(const QrFormat& format, const std::string& url, const char* fill, double x, double y,
                       double size, const std::string& name) {
    const Json code = qrStep(url, x, y, size);
    Json ops = Json::array({background(format, fill)});
    // The white panel has exactly the code's box, quiet zone included, so the code stands on white
    // whatever the background is.
    ops.push_back(
        {{"t", "rect"}, {"x", x}, {"y", y}, {"w", size}, {"h", size}, {"fill", "#FFFFFF"}, {"r", 2}});
    // The box starts 4 mm from the top and ends 4 mm above the code: for y = 40 it is 32 high and
    // reaches down to 36. The lower limit of 6 takes over when y is below 14, where y - 8 would
    // become too small or negative.
    ops.push_back(
        textStep(card_types::fraunces(), name, 6, 4, format.w - 12, std::max(6.0, y - 8), 12, 4, 2));
    // The std::string makes this a comparison of texts; two char pointers would be compared by
    // address. It has to run before the code is added, while the name is still the last step.
    ops.back()["colour"] = fill == std::string("#FFFFFF") ? "#000000" : "#FFFFFF";
    ops.push_back(code);
    return cardOf(format, url, std::move(ops), Json::array({card_types::fraunces().fontQuery.toStdString()}),
                  code);
}

// The code ends at 98 + 44 = 142, which leaves 6 mm to the right edge of the 148 mm card. byId is
// dereferenced at once here and in the cards below, so the id must be one of the fixed formats.
inline Json tentCard() {
    return simpleCard(*QrFormat::byId(QStringLiteral("tent_a6")), "https://harbour.example/qr/tent", kInkHex,
                      98, 40, 44, "Harbour Kitchen");
}

inline Json socialCard() {
    return simpleCard(*QrFormat::byId(QStringLiteral("social")), "https://harbour.example/qr/social", kInkHex,
                      29, 55, 50, "Scan for our menu");
}

// The number goes into both the address and the name, so inserts printed together can be told
// apart by their code and by their text. On white the name is black. The code is centred: (74 -
// 50) / 2 = 12.
inline Json insertCard(int number) {
    return simpleCard(*QrFormat::byId(QStringLiteral("insert_a7")),
                      "https://harbour.example/qr/insert/" + std::to_string(number), "#FFFFFF", 12, 40, 50,
                      "Card " + std::to_string(number));
}

// The round sticker as the builder writes it: the clip first, then the background through the bleed.
inline Json stickerCard() {
    const QrFormat format = *QrFormat::byId(QStringLiteral("sticker_round"));
    const std::string url = "https://harbour.example/qr/sticker";
    const Json code = qrStep(url, 22, 22, 36);
    // The clip's radius of 43 is the sticker's 40 plus the bleed of 3, so the colour runs on past
    // the cut. The white circle of 26 just holds the square code: half the diagonal of 36 is 25.5.
    Json ops = Json::array({{{"t", "clip"}, {"shape", "circle"}, {"cx", 40}, {"cy", 40}, {"r", 43}},
                            background(format, kInkHex),
                            {{"t", "circle"}, {"cx", 40}, {"cy", 40}, {"r", 26}, {"fill", "#FFFFFF"}},
                            code});
    return cardOf(format, url, std::move(ops), Json::array(), code);
}

// Steps that are missing numbers, of unknown kinds, with colours of every wrong form, bounds that would
// loop for ever, and entries that are not steps at all, around one good code.
inline Json malformedCard() {
    const std::string url = "https://harbour.example/qr/malformed";
    const Json code = qrStep(url, 100, 100, 40);
    // Several bounds would keep a trusting loop busy: a scale of 1e-9 over 60 mm means some 6e10
    // steps, a scale of 0 never moves on, and n of 1e9 asks for far more modules than the three
    // bits given. The nullptr entries become JSON null.
    Json ops = Json::array({
        {{"t", "rect"}},
        {{"t", "rect"}, {"x", "ten"}, {"y", nullptr}, {"w", 20}, {"h", 20}, {"fill", "not a colour"}},
        {{"t", "rect"},
         {"x", 30},
         {"w", 20},
         {"h", 20},
         {"fill", {{"type", "linear"}, {"stops", Json::array({"bogus", 5, "#FF0000"})}}}},
        {{"t", "rect"}, {"x", 60}, {"w", 20}, {"h", 20}, {"fill", {{"type", "linear"}}}, {"r", -4}},
        {{"t", "circle"}, {"cx", 50}, {"cy", 50}, {"r", -5}, {"fill", 12}},
        {{"t", "text"}, {"text", 12345}},
        {{"t", "text"},
         {"text", "Words that must fit somewhere"},
         {"x", 0},
         {"y", 60},
         {"w", 50},
         {"h", 10},
         {"max", 1e308},
         {"min", -5},
         {"lines", 1e9},
         {"leading", 0}},
        {{"t", "text"}, {"text", "No box"}, {"max", 5}, {"min", 5}},
        {{"t", "pattern"},
         {"kind", "halftone"},
         {"x", 0},
         {"y", 80},
         {"w", 60},
         {"h", 30},
         {"scale", 1e-9},
         {"colour", "#FF0000"}},
        {{"t", "pattern"}, {"kind", "stripes"}, {"x", 0}, {"y", 0}, {"w", 60}, {"h", 30}, {"scale", 0}},
        {{"t", "pattern"}, {"kind", "plaid"}, {"x", 0}, {"y", 0}, {"w", 60}, {"h", 30}, {"scale", 2}},
        {{"t", "qr"}, {"x", 60}, {"y", 0}, {"size", 30}, {"n", 1e9}, {"quiet", 4}, {"bits", "101"}},
        {{"t", "img"}, {"src", 42}, {"x", 0}, {"y", 115}, {"w", 10}, {"h", 10}},
        {{"t", "docket"}, {"notch", "x"}, {"perf", Json::array()}},
        {{"t", "runs"}, {"runs", "nope"}},
        {{"t", "runs"}, {"runs", Json::array({nullptr, 3, {{"text", 9}}})}, {"w", 10}, {"h", 5}},
        {{"t", 7}},
        nullptr,
        3,
        "a step",
        Json::array(),
    });
    ops.push_back(code);
    // A clip with unreadable numbers shuts out what follows; last, it has nothing left to hide.
    ops.push_back({{"t", "clip"}, {"shape", "circle"}, {"cx", "a"}});
    // The fonts are malformed too: a family that does not exist, a number and a null.
    Json doc = cardOf(QrFormat::custom(150, 150), url, std::move(ops),
                      Json::array({"Nonexistent:wght@400", 12, nullptr}), code);
    // Set after cardOf, which takes a proper number from the format, so that the document's own
    // measures hold a wrong type as well.
    doc["bleed"] = "three";
    return doc;
}

// 100,000 small steps in front of the code.
inline Json crowdedCard() {
    const std::string url = "https://harbour.example/qr/crowded";
    const Json code = qrStep(url, 110, 20, 40);
    Json ops = Json::array();
    // The steps fill a grid of 100 × 100 places ten times over: step 12345 lands at x 45, y 23.
    // They end at x 99.5 and the code starts at 110, so none of them touches it.
    for (int i = 0; i < 100000; ++i)
        ops.push_back({{"t", "rect"},
                       {"x", i % 100},
                       {"y", (i / 100) % 100},
                       {"w", 0.5},
                       {"h", 0.5},
                       {"fill", "#C0C0C0"}});
    ops.push_back(code);
    return cardOf(QrFormat::custom(160, 100), url, std::move(ops), Json::array(), code);
}

} // namespace harlune::testing::qr_paint_test
