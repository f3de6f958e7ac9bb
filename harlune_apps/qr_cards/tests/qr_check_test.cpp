/*
 * Checks QrCardRules::check and QrCardRules::bounds against results worked out by hand, comparing
 * whole lists of sentences, so a missing, extra or reordered one fails. Tables hold small JSON
 * patches; cardWith lays a patch over one passing fixture, and expectRules runs the check on the
 * result. As the fixture itself passes, an expected sentence can be traced to what its patch
 * changed. Limits are tried with values just inside and just outside them. The data shared between
 * tests is constant and cards are built anew, so the tests can run in any order.
 */
#include "harlune_apps/qr_cards/qr_check.h"

#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace harlune::testing::qr_check_test {
namespace {

// Text that does not parse is reported with its content, but EXPECT_TRUE does not end the test: a
// null value is handed back and the caller goes on with it, so one typing slip in a patch can
// bring further failures after the first.
Json parsed(const char* text) {
    std::optional<Json> value = platform::parseJson(QByteArray(text));
    EXPECT_TRUE(value) << text;
    return value.value_or(Json());
}

// A small table tent that passes every rule: code of 25 modules of 1 mm at (20, 20), drawn on a background
// that covers the whole card but comes before the code.
constexpr const char* kCard = R"({"format":"tent_a6","template":"clean","w":148,"h":105,"bleed":3,"safe":4,
    "round":false,"sheet":"A5","social":false,"fonts":["Inter:wght@400;500;600;700;800"],
    "ops":[{"t":"rect","x":-3,"y":-3,"w":154,"h":111,"fill":"#FFFFFF"},
           {"t":"qr","x":20,"y":20,"size":33,"n":25,"quiet":4,"bits":"","dark":"#000000","light":"#FFFFFF"}],
    "qr":{"x":20,"y":20,"size":33,"n":25,"ecl":"M","module":1,"mm":25},"url":"https://example.com/order"})";

// The card above changed by a JSON merge patch, with three keys of the test's own: "code" patches the code
// step, "before" and "after" are steps drawn before and after it. The code step takes the placement of
// the patched "qr" block, as the builder writes them. A patch with "ops" gives the steps as they stand.
Json cardWith(const char* patchText) {
    // The test's own keys have to leave the patch before it is merged, otherwise they would end up
    // as fields of the card. As "before" and "after" bypass the merge, a null in their steps stays
    // in the step instead of removing a key.
    Json patch = parsed(patchText);
    Json card = parsed(kCard);
    Json code = card["ops"][1];
    // Copied now because the merge below may replace or remove "ops". The steps are put together
    // again from these two copies.
    const Json background = card["ops"][0];
    Json before = Json::array();
    Json after = Json::array();
    if (patch.contains("code")) {
        // In a merge patch null removes a key, so {"quiet":null} makes a step without "quiet", not
        // one whose "quiet" is null.
        code.merge_patch(patch["code"]);
        patch.erase("code");
    }
    if (patch.contains("before")) {
        before = patch["before"];
        patch.erase("before");
    }
    if (patch.contains("after")) {
        after = patch["after"];
        patch.erase("after");
    }
    // Noted before the merge, as afterwards the card's own steps and those of the patch can't be
    // told apart. {"ops":null} counts as well: the merge removes the steps and the card is
    // returned without any. With "ops" given, patches for the code step and the extra steps have
    // no effect.
    const bool ownOps = patch.contains("ops");
    card.merge_patch(patch);
    if (ownOps)
        return card;
    // The contains() tests come first because operator[] on a non-const object would add the
    // missing key as null and change the card under test. Where the patch removed the block or
    // made it a text, the step keeps the fixture's placement. Where the block has a value, it wins
    // over one set through "code".
    if (card.contains("qr") && card["qr"].is_object())
        for (const char* key : {"x", "y", "size", "n"})
            if (card["qr"].contains(key))
                code[key] = card["qr"][key];
    // The order matters to the rules: steps after the code are examined for covering it, those
    // before it are not. The white background spans the whole card, so placed after the code it
    // would count as a cover.
    Json ops = Json::array({background});
    for (const Json& step : before)
        ops.push_back(step);
    ops.push_back(code);
    for (const Json& step : after)
        ops.push_back(step);
    card["ops"] = ops;
    return card;
}

// These texts must match the checker's wording to the letter, since the tests compare strings. A
// change of wording there has to be made here too.
const QString kNoCode = "The card has no code.";
const QString kQuiet = "The code needs a white margin of 4 modules all round.";
const QString kContrast = "The code must be dark on light.";
const QString kEdge = "The code is too close to the edge.";
const QString kRound = "The code is too close to the round edge.";
const QString kLogo = "A logo in the code needs the highest error correction.";
const QString kCover = "Something is drawn over the code.";

// The value is passed as text so that a case also fixes the rounding to two decimals: 33 / 93 =
// 0.3548 has to show as 0.35.
QString moduleSentence(const char* module) {
    return QString("The code is too small to scan from a table (each square is %1 mm; at least 0.4 mm).")
        .arg(module);
}

// Both sizes are centimetres with one decimal, while the rule works on the unrounded millimetres.
// A code that just fails can therefore show the same figure twice, as 34.94 mm does with "3.5" and
// "3.5".
QString sizeSentence(const char* code, const char* minimum) {
    return QString(
               "The code is %1 cm: at least %2 cm is needed for phones to read it from where this card is "
               "seen.")
        .arg(code, minimum);
}

// One row of a table: the patch is in the form cardWith takes, and the sentences stand in the
// order the check must give them. An empty list means the card has to pass.
struct Case {
    const char* name;
    const char* patch;
    QStringList expected;
};

// The trace adds the row's name to a failure, which would otherwise point to this shared line for
// whichever row failed. The card is printed after patching, so what the check really received can
// be read from the log.
void expectRules(const Case& c) {
    SCOPED_TRACE(c.name);
    const Json card = cardWith(c.patch);
    EXPECT_EQ(QrCardRules::check(card), c.expected) << platform::dumpJson(card);
}

TEST(QrCardRulesTest, TheFixtureCardPasses) {
    // The other tables rest on this one. If it fails, their expected lists are off by the same
    // sentences, so look here first.
    EXPECT_EQ(QrCardRules::check(cardWith("{}")), QStringList());
}

TEST(QrCardRulesTest, WithoutACodeStepOnlyThatIsSaid) {
    // The first row also breaks the margin with "safe":900 and has no code block, yet a single
    // sentence is expected: without a code step the check stops before its other rules. The
    // remaining rows show what does not count as a code step, such as another letter case, a list
    // as the kind, or an object in place of the list of steps.
    const Case cases[] = {
        {"no qr step, all else broken too",
         R"({"ops":[{"t":"rect","x":0,"y":0,"w":148,"h":105,"fill":"#FFFFFF"}],"qr":null,"safe":900})",
         {kNoCode}},
        {"empty steps", R"({"ops":[]})", {kNoCode}},
        {"kinds compare exactly",
         R"({"ops":[{"t":"QR"},{"t":" qr"},{"t":["qr"]},{"kind":"qr"}]})",
         {kNoCode}},
        {"the kind as a bare text is no step", R"({"ops":["qr",{"qr":true},null,7]})", {kNoCode}},
        {"steps that are no list", R"({"ops":{"t":"qr","quiet":4}})", {kNoCode}},
        {"no steps at all", R"({"ops":null})", {kNoCode}},
    };
    for (const Case& c : cases)
        expectRules(c);
}

TEST(QrCardRulesTest, QuietZoneIsExactlyFourModules) {
    // The number is compared by value, so 4.0 equals 4, but the text "4" is not converted. A wider
    // margin fails just as a narrower one does.
    const Case cases[] = {
        {"quiet 2", R"({"code":{"quiet":2}})", {kQuiet}},
        {"quiet 4.0 is 4", R"({"code":{"quiet":4.0}})", {}},
        {"quiet 5", R"({"code":{"quiet":5}})", {kQuiet}},
        {"quiet missing", R"({"code":{"quiet":null}})", {kQuiet}},
        {"quiet as text", R"({"code":{"quiet":"4"}})", {kQuiet}},
    };
    for (const Case& c : cases)
        expectRules(c);
}

TEST(QrCardRulesTest, ContrastOfSevenIgnoringAlphaAndUnreadableColoursFail) {
    // By the WCAG contrast formula #595959 on white gives about 7.005 and #5A5A5A about 6.90, so
    // these neighbouring greys enclose the limit of 7. Eight-digit colours are judged by their
    // first seven characters; with a leading space those become " #00000", which is no colour. The
    // css row needs the delimiter j, because the )" inside rgb(0,0,0)" would end a plain raw
    // string.
    const Case cases[] = {
        {"grey at about 6 to 1 beside a narrow quiet zone",
         R"({"code":{"quiet":2,"dark":"#5C6470"}})",
         {kQuiet, kContrast}},
        {"just above 7 to 1", R"({"code":{"dark":"#595959"}})", {}},
        {"just below 7 to 1", R"({"code":{"dark":"#5A5A5A"}})", {kContrast}},
        {"lower-case digits read", R"({"code":{"dark":"#5a5a5a","light":"#ffffff"}})", {kContrast}},
        {"transparent black still reads as black", R"({"code":{"dark":"#00000000"}})", {}},
        {"transparent white still reads as white", R"({"code":{"light":"#FFFFFF00"}})", {}},
        {"an opaque grey stays too faint", R"({"code":{"dark":"#5A5A5AFF"}})", {kContrast}},
        {"in either order", R"({"code":{"dark":"#FFFFFF","light":"#000000"}})", {}},
        {"short form", R"({"code":{"light":"#FFF"}})", {kContrast}},
        {"colour name", R"({"code":{"dark":"black"}})", {kContrast}},
        {"css function", R"j({"code":{"dark":"rgb(0,0,0)"}})j", {kContrast}},
        {"empty", R"({"code":{"light":""}})", {kContrast}},
        {"not hexadecimal", R"({"code":{"dark":"#GG0000"}})", {kContrast}},
        {"leading space shifts the first seven", R"({"code":{"dark":" #000000"}})", {kContrast}},
        {"other digits", R"({"code":{"dark":"#٠٠٠٠٠٠"}})", {kContrast}},
        {"a number", R"({"code":{"dark":0}})", {kContrast}},
        {"missing", R"({"code":{"light":null}})", {kContrast}},
    };
    for (const Case& c : cases)
        expectRules(c);
}

TEST(QrCardRulesTest, ModulesOfPrintedCardsAreAtLeastFourTenthsOfAMillimetre) {
    // The module is the size divided by n + 8, four quiet modules on each side: 33 / 93 = 0.3548,
    // 43.1568 / 108 = 0.3996 and 43.2 / 108 = 0.4. The printed codes remain over 25 mm (85 ×
    // 0.3548 is about 30), so the size rule adds no sentence of its own.
    const Case cases[] = {
        {"0.35 mm", R"({"qr":{"size":33,"n":85}})", {moduleSentence("0.35")}},
        // 0.3996 mm shows as 0.40 but is still below the limit.
        {"just below, two decimals", R"({"qr":{"size":43.1568,"n":100}})", {moduleSentence("0.40")}},
        {"exactly 0.4 mm", R"({"qr":{"size":43.2,"n":100}})", {}},
        {"a social picture has no module limit",
         R"({"format":"social","social":true,"w":108,"h":135,"bleed":0,"safe":6,"qr":{"size":33,"n":85}})",
         {}},
    };
    for (const Case& c : cases)
        expectRules(c);
}

TEST(QrCardRulesTest, CodeSizeByFormatWithItsTolerance) {
    // With 25 modules the code's square is 33/25 of the printed code.
    const Case cases[] = {
        {"poster: 2.9 cm of 3.5",
         R"({"format":"poster_a4","w":210,"h":297,"qr":{"size":37,"n":29}})",
         {sizeSentence("2.9", "3.5")}},
        {"the same code on a social picture",
         R"({"format":"social","social":true,"w":108,"h":135,"bleed":0,"safe":6,"qr":{"size":37,"n":29}})",
         {}},
        {"window: 34.96 mm passes", R"({"format":"window_a5","w":148,"h":210,"qr":{"size":46.1472}})", {}},
        {"window: 34.94 mm fails",
         R"({"format":"window_a5","w":148,"h":210,"qr":{"size":46.1208}})",
         {sizeSentence("3.5", "3.5")}},
        {"insert: 21.96 mm passes", R"({"format":"insert_a7","w":74,"h":105,"qr":{"size":28.9872}})", {}},
        {"insert: 20 mm fails",
         R"({"format":"insert_a7","w":74,"h":105,"qr":{"size":26.4}})",
         {sizeSentence("2.0", "2.2")}},
        {"tent: 24.96 mm passes", R"({"qr":{"size":32.9472}})", {}},
        {"tent: 24 mm fails", R"({"qr":{"size":31.68}})", {sizeSentence("2.4", "2.5")}},
        {"own size", R"({"format":"custom","qr":{"size":31.68}})", {sizeSentence("2.4", "2.5")}},
        {"unknown format", R"({"format":"neon","qr":{"size":31.68}})", {sizeSentence("2.4", "2.5")}},
        {"format missing", R"({"format":null,"qr":{"size":31.68}})", {sizeSentence("2.4", "2.5")}},
        // Only the flag makes a picture social; a broken flag is a print.
        {"social flag as text",
         R"({"format":"social","social":"true","w":108,"h":135,"safe":6,
            "qr":{"size":31.68}})",
         {sizeSentence("2.4", "2.5")}},
        {"social id without the flag",
         R"({"format":"social","w":108,"h":135,"safe":6,"qr":{"size":31.68}})",
         {sizeSentence("2.4", "2.5")}},
    };
    for (const Case& c : cases)
        expectRules(c);
}

TEST(QrCardRulesTest, CodeKeepsInsideTheSafeMarginWithinAHundredthOfAMillimetre) {
    // Tent 148 × 105 with safe 4: the code's square may span 3.99 … 144.01 across and 3.99 … 101.01 down.
    const Case cases[] = {
        {"left 3.995", R"({"qr":{"x":3.995}})", {}},
        {"left 3.98", R"({"qr":{"x":3.98}})", {kEdge}},
        {"top 3.98", R"({"qr":{"y":3.98}})", {kEdge}},
        {"right 144.005", R"({"qr":{"x":111.005}})", {}},
        {"right 144.02", R"({"qr":{"x":111.02}})", {kEdge}},
        {"bottom 101.005", R"({"qr":{"y":68.005}})", {}},
        {"bottom 101.02", R"({"qr":{"y":68.02}})", {kEdge}},
        {"without a safe margin the trim is the limit", R"({"safe":null,"qr":{"x":0.5,"y":71.5}})", {}},
        {"beyond the trim", R"({"safe":null,"qr":{"x":-0.5}})", {kEdge}},
    };
    for (const Case& c : cases)
        expectRules(c);
}

TEST(QrCardRulesTest, RoundCardsKeepEveryCornerInsideTheSafeCircle) {
    // Sticker of 80 mm with safe 4: corners may lie 36.01 mm from the centre. The bottom-right corner lies
    // at (21.6, 28.8) from the centre, 36 mm; the second case moves it out to 36.02 mm.
    const Case cases[] = {
        {"farthest corner 36.0 mm",
         R"({"format":"sticker_round","w":80,"h":80,"round":true,"qr":{"x":28.6,"y":35.8}})",
         {}},
        {"farthest corner 36.02 mm",
         R"({"format":"sticker_round","w":80,"h":80,"round":true,"qr":{"x":28.612,"y":35.816}})",
         {kRound}},
        {"three corners out, said once",
         R"({"format":"sticker_round","w":80,"h":80,"round":true,"qr":{"x":4,"y":4}})",
         {kRound}},
        {"a square card has corners to spare",
         R"({"format":"sticker_square","w":80,"h":80,"round":false,"qr":{"x":4,"y":4}})",
         {}},
        {"a broken round flag is a square card",
         R"({"format":"sticker_round","w":80,"h":80,"round":1,"qr":{"x":4,"y":4}})",
         {}},
    };
    for (const Case& c : cases)
        expectRules(c);
}

TEST(QrCardRulesTest, OnlyALogoCentredAndSmallEnoughMayLieOnTheCodeAndOnlyAtTheHighestLevel) {
    // Code of 25 modules of 1.2 mm at (20, 20), centre (39.8, 39.8): a logo may be 0.22 × 25 × 1.2 + 2.4
    // + 0.01 = 9.01 mm wide and tall.
    struct LogoCase {
        const char* name;
        const char* ecl;
        // Holds just the JSON list of steps to draw after the code; the loop below wraps it into a
        // full patch.
        const char* after;
        QStringList expected;
    } const cases[] = {
        {"picture of 7 mm at H", "H", R"([{"t":"img","src":"logo.png","x":36.3,"y":36.3,"w":7,"h":7}])", {}},
        {"picture of 7 mm at M",
         "M",
         R"([{"t":"img","src":"logo.png","x":36.3,"y":36.3,"w":7,"h":7}])",
         {kLogo}},
        {"white square of 9 mm at H",
         "H",
         R"([{"t":"rect","x":35.3,"y":35.3,"w":9,"h":9,"fill":"#FFFFFF"}])",
         {}},
        {"picture of 9.02 mm",
         "H",
         R"([{"t":"img","src":"logo.png","x":35.29,"y":35.29,"w":9.02,"h":9.02}])",
         {kCover}},
        {"too wide only",
         "H",
         R"([{"t":"img","src":"logo.png","x":35.29,"y":36.3,"w":9.02,"h":7}])",
         {kCover}},
        {"too tall only",
         "H",
         R"([{"t":"img","src":"logo.png","x":36.3,"y":35.29,"w":7,"h":9.02}])",
         {kCover}},
        {"0.04 mm off centre", "H", R"([{"t":"img","src":"logo.png","x":36.34,"y":36.26,"w":7,"h":7}])", {}},
        {"0.06 mm off centre across",
         "H",
         R"([{"t":"img","src":"logo.png","x":36.36,"y":36.3,"w":7,"h":7}])",
         {kCover}},
        {"0.06 mm off centre down",
         "H",
         R"([{"t":"img","src":"logo.png","x":36.3,"y":36.24,"w":7,"h":7}])",
         {kCover}},
        {"a text is no logo", "H", R"([{"t":"text","text":"Hi","x":36.3,"y":36.3,"w":7,"h":7}])", {kCover}},
        {"a circle is no logo",
         "H",
         R"([{"t":"circle","cx":39.8,"cy":39.8,"r":3,"fill":"#FFFFFF"}])",
         {kCover}},
        // A square of 7 turned by 45 degrees spans 9.9 mm; turned by 90 it spans 7 again.
        {"turned by 45 degrees",
         "H",
         R"([{"t":"rect","x":36.3,"y":36.3,"w":7,"h":7,"fill":"#FFF","rot":45}])",
         {kCover}},
        {"turned by 90 degrees",
         "H",
         R"([{"t":"rect","x":36.3,"y":36.3,"w":7,"h":7,"fill":"#FFF","rot":90}])",
         {}},
        {"a frame grows the picture",
         "H",
         R"([{"t":"img","src":"logo.png","x":36.3,"y":36.3,"w":7,"h":7,"frame":"#FFFFFF","fw":1.5}])",
         {kCover}},
        {"no frame, no growth",
         "H",
         R"([{"t":"img","src":"logo.png","x":36.3,"y":36.3,"w":7,"h":7,"fw":1.5}])",
         {}},
        {"level missing",
         nullptr,
         R"([{"t":"img","src":"logo.png","x":36.3,"y":36.3,"w":7,"h":7}])",
         {kLogo}},
        {"level in lower case",
         "h",
         R"([{"t":"img","src":"logo.png","x":36.3,"y":36.3,"w":7,"h":7}])",
         {kLogo}},
        {"every logo at M is named",
         "M",
         R"([{"t":"rect","x":35.3,"y":35.3,"w":9,"h":9,"fill":"#FFFFFF"},
             {"t":"img","src":"logo.png","x":36.3,"y":36.3,"w":7,"h":7}])",
         {kLogo, kLogo}},
        {"the first cover ends the list, an earlier logo stays",
         "M",
         R"([{"t":"img","src":"logo.png","x":36.3,"y":36.3,"w":7,"h":7},
             {"t":"text","text":"Scan","x":10,"y":50,"w":60,"h":10},
             {"t":"rect","x":20,"y":20,"w":40,"h":40,"fill":"#FF000080"},
             {"t":"img","src":"logo.png","x":36.3,"y":36.3,"w":7,"h":7}])",
         {kLogo, kCover}},
    };
    for (const LogoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The joined string is a temporary that lives until the end of this statement, which is
        // long enough because cardWith returns a card of its own and keeps no pointer to the text.
        Json card = cardWith((std::string(R"({"qr":{"size":39.6,"n":25},"after":)") + c.after + "}").c_str());
        // Set on the finished card, since a row without a level must lose the "M" that the fixture
        // brings along.
        if (c.ecl)
            card["qr"]["ecl"] = c.ecl;
        else
            card["qr"].erase("ecl");
        EXPECT_EQ(QrCardRules::check(card), c.expected);
    }
}

TEST(QrCardRulesTest, OverlapCountsPastAHundredthOfAMillimetreAndOnlyAfterTheCode) {
    // The code's square spans 20 … 53 both ways.
    const Case cases[] = {
        {"text crossing the bottom edge by 0.02 mm",
         R"({"after":[{"t":"text","text":"Scan","x":25,"y":52.98,"w":20,"h":5}]})",
         {kCover}},
        {"text touching the bottom edge",
         R"({"after":[{"t":"text","text":"Scan","x":25,"y":52.995,"w":20,"h":5}]})",
         {}},
        {"rect crossing the left edge by 0.02 mm",
         R"({"after":[{"t":"rect","x":10,"y":25,"w":10.02,"h":5,"fill":"#111111"}]})",
         {kCover}},
        {"rect touching the left edge",
         R"({"after":[{"t":"rect","x":10,"y":25,"w":10.005,"h":5,"fill":"#111111"}]})",
         {}},
        {"circle reaching in from the right",
         R"({"after":[{"t":"circle","cx":56,"cy":30,"r":3.02,"fill":"#FFFFFF"}]})",
         {kCover}},
        {"circle beside the code",
         R"({"after":[{"t":"circle","cx":56,"cy":30,"r":3,"fill":"#FFFFFF"}]})",
         {}},
        {"steps without a box are passed over",
         R"({"after":[{"t":"clip","shape":"circle","cx":36.5,"cy":36.5,"r":5},
                      {"t":"qr","x":20,"y":20,"size":33,"n":25,"quiet":4,"dark":"#000000","light":"#FFFFFF"}]})",
         {}},
        {"what is drawn before the code is not examined",
         R"({"before":[{"t":"text","text":"Menu","x":20,"y":20,"w":33,"h":33}]})",
         {}},
        {"two covers are said once",
         R"({"after":[{"t":"text","text":"A","x":25,"y":25,"w":5,"h":5},
                      {"t":"text","text":"B","x":30,"y":30,"w":5,"h":5}]})",
         {kCover}},
    };
    for (const Case& c : cases)
        expectRules(c);
}

TEST(QrCardRulesTest, SentencesComeInTheirFixedOrder) {
    // A 10 mm code of 25 modules in the corner of a round sticker, grey, with a narrow quiet zone, a logo at
    // M, a cover, and a later logo that is not reached.
    const Json card = cardWith(R"({"format":"sticker_round","w":80,"h":80,"round":true,
        "qr":{"x":2,"y":2,"size":10,"n":25,"ecl":"M"},"code":{"quiet":3,"dark":"#777777"},
        "after":[{"t":"img","src":"logo.png","x":6,"y":6,"w":2,"h":2},
                 {"t":"text","text":"Order","x":0,"y":8,"w":30,"h":6},
                 {"t":"img","src":"logo.png","x":6,"y":6,"w":2,"h":2}]})");
    EXPECT_EQ(QrCardRules::check(card),
              QStringList({kQuiet, kContrast, moduleSentence("0.30"), sizeSentence("0.8", "2.5"), kEdge,
                           kRound, kLogo, kCover}));
}

TEST(QrCardRulesTest, BoundsOfEachKindOfStep) {
    // An empty expected value means that this step has no box and is to be left out of the overlap
    // rule, which differs from a box of zero size.
    struct BoundsCase {
        const char* op;
        std::optional<QrBox> expected;
    } const cases[] = {
        {R"({"t":"circle","cx":10,"cy":20,"r":3,"w":100})", QrBox{7, 17, 6, 6}},
        {R"({"t":"circle"})", QrBox{0, 0, 0, 0}},
        {R"({"t":"clip","shape":"circle","cx":10,"cy":10,"r":5})", std::nullopt},
        {R"({"t":"qr","x":1,"y":1,"size":30})", std::nullopt},
        {R"({"t":"rect","x":1,"y":2,"w":10,"h":4})", QrBox{1, 2, 10, 4}},
        {R"({"t":"rect","x":1,"y":2,"w":10,"h":4,"rot":90})", QrBox{4, -1, 4, 10}},
        {R"({"t":"rect","x":1,"y":2,"w":10,"h":4,"rot":0})", QrBox{1, 2, 10, 4}},
        {R"({"t":"img","x":1,"y":2,"w":10,"h":4,"frame":"#FFFFFF","fw":0.5})", QrBox{0.5, 1.5, 11, 5}},
        {R"({"t":"img","x":1,"y":2,"w":10,"h":4,"frame":null,"fw":0.5})", QrBox{1, 2, 10, 4}},
        {R"({"t":"text","w":"wide","x":"1","y":3,"h":[2]})", QrBox{0, 3, 0, 0}},
        {R"("rect")", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.op);
        const std::optional<QrBox> box = QrCardRules::bounds(parsed(c.op));
        // ASSERT rather than EXPECT, because the lines below dereference both values. A mismatch
        // ends the whole test, so later rows are not run.
        ASSERT_EQ(box.has_value(), c.expected.has_value());
        if (!box)
            continue;
        // Compared with a small allowance, since turning a box by an angle can leave rounding
        // errors in the last digits.
        EXPECT_NEAR(box->x, c.expected->x, 1e-9);
        EXPECT_NEAR(box->y, c.expected->y, 1e-9);
        EXPECT_NEAR(box->w, c.expected->w, 1e-9);
        EXPECT_NEAR(box->h, c.expected->h, 1e-9);
    }
}

TEST(QrCardRulesTest, BrokenDocumentsGiveSentencesNeverACrash) {
    // In the first rows the code step still has its placement, yet the size comes out as 0: the
    // check takes placement from the "qr" block and not from the step. With n at -8 the divisor n
    // + 8 would be zero; read as 0 it gives 33 / 8 = 4.1 mm modules and a printed code of 0 cm. A
    // card width given as text also reads as 0, which leaves no room for the code.
    const Case cases[] = {
        // Without a readable block the code has no size: too small, and at the card's corner.
        {"code block missing", R"({"qr":null})", {moduleSentence("0.00"), sizeSentence("0.0", "2.5"), kEdge}},
        {"code block of the wrong type",
         R"({"qr":"20,20,33"})",
         {moduleSentence("0.00"), sizeSentence("0.0", "2.5"), kEdge}},
        {"numbers as texts",
         R"({"qr":{"x":"20","y":"20","size":"33","n":"25"}})",
         {moduleSentence("0.00"), sizeSentence("0.0", "2.5"), kEdge}},
        // A negative module count reads as none: big modules, no printed code.
        {"module count -8", R"({"qr":{"n":-8}})", {sizeSentence("0.0", "2.5")}},
        {"huge code", R"({"qr":{"size":1e308,"n":1e308}})", {kEdge}},
        {"huge step over the code",
         R"({"after":[{"t":"rect","x":-1e308,"y":-1e308,"w":1.7e308,"h":1.7e308,"fill":"#000000"}]})",
         {kCover}},
        {"huge card", R"({"w":1e308,"h":1e308,"safe":1e308})", {kEdge}},
        {"steps of every type mixed in",
         R"({"after":[1,"text",null,[],true,{},{"t":null,"w":null},{"t":"rect"},{"t":"img","w":{}}]})",
         {}},
        // An unreadable width reads as 0: a step sitting inside the code still lies on it.
        {"step with an unreadable width on the code",
         R"({"after":[{"t":"text","x":30,"y":30,"w":"wide","h":2}]})",
         {kCover}},
        {"card fields of the wrong types",
         R"({"format":["tent_a6"],"w":"148","round":"yes","social":{}})",
         {kEdge}},
    };
    for (const Case& c : cases)
        expectRules(c);

    // Documents that are no object, and the empty object, must end at the first rule without a
    // field being looked up in the wrong type.
    for (const char* card : {"null", "[]", "\"card\"", "7", "true", "{}"})
        EXPECT_EQ(QrCardRules::check(parsed(card)), QStringList({kNoCode})) << card;
}

TEST(QrCardRulesTest, NotNumbersCountAsNone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Json card = cardWith("{}");
    // JSON text has no way to write NaN or infinity, so they are put into the finished card. Read
    // as 0, they give a code of no size at x 0, inside the margin of 4.
    card["qr"]["x"] = nan;
    card["qr"]["size"] = inf;
    card["ops"][1]["quiet"] = nan;
    EXPECT_EQ(QrCardRules::check(card),
              QStringList({kQuiet, moduleSentence("0.00"), sizeSentence("0.0", "2.5"), kEdge}));

    Json covered = cardWith("{}");
    // A width of minus infinity reads as 0 too, so the code is past the edge. The step's position
    // becomes (0, 0), and its 30 by 30 box then reaches over the code, which begins at 20.
    covered["w"] = -inf;
    covered["ops"].push_back(Json{{"t", "rect"}, {"x", nan}, {"y", inf}, {"w", 30}, {"h", 30}});
    EXPECT_EQ(QrCardRules::check(covered), QStringList({kEdge, kCover}));
}

TEST(QrCardRulesTest, AHundredThousandStepsTakeLinearTime) {
    constexpr int kSteps = 100000;
    Json beside = cardWith("{}");
    // These texts start at 60 or further right, clear of the code that ends at 53, so none of them
    // stops the search early. Only the rectangle appended after them lies on the code, which
    // forces a pass through the whole list.
    for (int i = 0; i < kSteps; ++i)
        beside["ops"].push_back(
            Json{{"t", "text"}, {"text", "x"}, {"x", 60 + i % 50}, {"y", 10}, {"w", 5}, {"h", 5}});
    beside["ops"].push_back(
        Json{{"t", "rect"}, {"x", 30}, {"y", 30}, {"w", 5}, {"h", 5}, {"fill", "#000000"}});

    // The opposite load: each step is a fitting logo, centred at 33.5 + 3 = 36.5, on a card of
    // level M. Each adds a sentence without ending the search, so the result grows as long as the
    // list of steps.
    Json logos = cardWith("{}");
    for (int i = 0; i < kSteps; ++i)
        logos["ops"].push_back(
            Json{{"t", "rect"}, {"x", 33.5}, {"y", 33.5}, {"w", 6}, {"h", 6}, {"fill", "#FFFFFF"}});

    // The clock starts after both cards are built, so the time spent on building the JSON is not
    // counted.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(QrCardRules::check(beside), QStringList({kCover}));
    const QStringList named = QrCardRules::check(logos);
    const auto took = std::chrono::steady_clock::now() - started;
    // Has to hold before front() and back() are called, as these need a list that is not empty.
    ASSERT_EQ(named.size(), kSteps);
    EXPECT_EQ(named.front(), kLogo);
    EXPECT_EQ(named.back(), kLogo);
    // A few milliseconds each; the bound only catches work that grows with the square of the steps.
    EXPECT_LT(took, std::chrono::seconds(3));
}

} // namespace
} // namespace harlune::testing::qr_check_test
