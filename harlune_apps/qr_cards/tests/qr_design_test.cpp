/*
 * Checks how QR card formats, templates, layouts and designs are looked up, read from JSON,
 * written back and stored. Most design cases parse a literal, pass it to QrDesign::fromJson and
 * look at what toJson gives, so reading and writing are tested through each other; the format
 * cases hand the read design on to QrFormat::of. Tables of cases run in one loop, usually under a
 * SCOPED_TRACE that names the failing row. The store tests add a database, opened after the base
 * fixture is set up and closed before it is torn down.
 */
#include "harlune_apps/qr_cards/qr_card_error.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_design.h"
#include "harlune_core/data/db.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/json/json.h"
#include "platform/testing/category_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::qr_design_test {
namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// A literal that does not parse is reported with EXPECT, because ASSERT returns without a value
// and cannot stand in a function that returns one. The caller then carries on with a default Json,
// so the parse failure is the first message to read and later ones may only follow from it.
Json parsed(const char* text) {
    std::optional<Json> value = platform::parseJson(QByteArray(text));
    EXPECT_TRUE(value) << text;
    return value.value_or(Json());
}

// Gives the keys in the order the object holds them, so that two objects can be compared by order
// as well as by content.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// ---- formats ----

TEST(QrFormatTest, TheEightFormatsInOrderWithTheirJson) {
    // Position matters: row i is compared with entry i of QrFormat::all(), so a format that is
    // added or moved must be added or moved here too. Only the two tents have a "sheet", the paper
    // they are folded from; the A5 tent's height of 148.5 is half of A4's 297 mm. The social
    // format's 108 × 135 stands for a picture of 1080 × 1350, ten pixels to a unit.
    const char* const expected[] = {
        R"j({"id":"tent_a6","name":"Table tent (A6)",
            "about":"Printed on A5 and folded in half: stands on the table, readable from both sides.",
            "w":148,"h":105,"bleed":3,"safe":4,"round":false,"sheet":"A5","social":false,"for_tables":true,
            "min_qr":25})j",
        R"j({"id":"tent_a5","name":"Table tent (A5)",
            "about":"Printed on A4 and folded in half: a bigger tent for large tables.",
            "w":210,"h":148.5,"bleed":3,"safe":4,"round":false,"sheet":"A4","social":false,"for_tables":true,
            "min_qr":25})j",
        R"j({"id":"sticker_round","name":"Round table sticker","about":"An 8 cm round sticker for the table top.",
            "w":80,"h":80,"bleed":3,"safe":4,"round":true,"social":false,"for_tables":true,"min_qr":25})j",
        R"j({"id":"sticker_square","name":"Square table sticker","about":"An 8 cm square sticker for the table top.",
            "w":80,"h":80,"bleed":3,"safe":4,"round":false,"social":false,"for_tables":true,"min_qr":25})j",
        R"j({"id":"window_a5","name":"Window sticker (A5)",
            "about":"For the door or window: passers-by order with the app.",
            "w":148,"h":210,"bleed":3,"safe":4,"round":false,"social":false,"for_tables":false,"min_qr":35})j",
        R"j({"id":"poster_a4","name":"Poster (A4)","about":"For the counter, the wall or a frame.",
            "w":210,"h":297,"bleed":3,"safe":4,"round":false,"social":false,"for_tables":false,"min_qr":35})j",
        R"j({"id":"insert_a7","name":"Bag insert (A7)",
            "about":"Goes in every takeaway bag or with the receipt: the next order comes through the app.",
            "w":74,"h":105,"bleed":3,"safe":4,"round":false,"social":false,"for_tables":false,"min_qr":22})j",
        R"j({"id":"social","name":"Instagram post","about":"A 1080 × 1350 picture for your social media.",
            "w":108,"h":135,"bleed":0,"safe":6,"round":false,"social":true,"for_tables":false,"min_qr":0})j",
    };
    const std::vector<QrFormat>& formats = QrFormat::all();
    // The loop below uses the formats' index on the expected rows, so a wrong count has to stop
    // the test before it reads past the end.
    ASSERT_EQ(formats.size(), std::size(expected));
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const Json want = parsed(expected[i]);
        SCOPED_TRACE(want["id"].get<std::string>());
        const Json json = formats[i].toJson();
        // Ordered comparison: the keys' order is part of the JSON.
        EXPECT_EQ(keysOf(json), keysOf(want));
        EXPECT_EQ(json, want);
        const std::optional<QrFormat> found = QrFormat::byId(formats[i].id);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, formats[i]);
    }
}

// "custom" is not found here because an own size has no fixed measures: it is made by
// QrFormat::custom from two sides. The other ids show that case is not folded, spaces are not
// trimmed and nothing falls back to a default.
TEST(QrFormatTest, ByIdFindsOnlyFixedFormatsByExactId) {
    for (const char* id : {"custom", "TENT_A6", "tent_a6 ", "", "a3"})
        EXPECT_FALSE(QrFormat::byId(q(id))) << id;
}

// Each side is held to 50 … 420 mm without regard to the other, so proportions may change: 600 ×
// 20 becomes 420 × 50. NaN is neither below nor above a bound and would slip through a plain
// comparison; it has to come out as 50. The infinities land on the bound of their own sign.
TEST(QrFormatTest, OwnSizeHoldsEachSideOnItsOwn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double width, height, w, h;
    } const cases[] = {
        {600, 20, 420, 50},   {420, 420, 420, 420}, {50, 50, 50, 50},    {49.9, 420.1, 50, 420},
        {100, 150, 100, 150}, {-5, 0, 50, 50},      {nan, inf, 50, 420}, {-inf, 77.5, 50, 77.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const QrFormat format = QrFormat::custom(c.width, c.height);
        EXPECT_EQ(format.w, c.w);
        EXPECT_EQ(format.h, c.h);
    }
    // The text agrees with the bounds tested above: 5 cm is the lower bound of 50 mm, and 420 mm
    // is the long side of A3.
    const Json want = parsed(R"({"id":"custom","name":"Your own size","about":"Any size from 5 × 5 cm to A3.",
        "w":100,"h":150,"bleed":3,"safe":4,"round":false,"social":false,"for_tables":true,"min_qr":25})");
    const Json json = QrFormat::custom(100, 150).toJson();
    EXPECT_EQ(keysOf(json), keysOf(want));
    EXPECT_EQ(json, want);
}

// Two limits work one after the other. Reading holds a side to at most 420 and lets small ones
// stand, then QrFormat::custom raises them to 50: a height of 20 stays 20 in the design but gives
// a format 50 high. A side of 0 counts as missing, and with one side missing the whole own size is
// dropped for tent_a6. A fixed format ignores the sides it is given.
TEST(QrFormatTest, OfADesignTakesItsOwnSizeOnlyWithBothSidesElseItsFormatElseTheSmallTent) {
    struct Case {
        const char* design;
        const char* id;
        double w, h;
    } const cases[] = {
        {R"({"format":"custom","width":600,"height":20})", "custom", 420, 50},
        {R"({"format":"custom","width":420,"height":420})", "custom", 420, 420},
        {R"({"format":"custom"})", "tent_a6", 148, 105},
        {R"({"format":"custom","width":100})", "tent_a6", 148, 105},
        {R"({"format":"custom","width":100,"height":0})", "tent_a6", 148, 105},
        {R"({"format":"poster_a4","width":100,"height":100})", "poster_a4", 210, 297},
        {R"({"format":"social"})", "social", 108, 135},
        {R"({"format":"neon"})", "tent_a6", 148, 105},
        {R"({})", "tent_a6", 148, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        const QrFormat format = QrFormat::of(QrDesign::fromJson(parsed(c.design)));
        EXPECT_EQ(format.id, q(c.id));
        EXPECT_EQ(format.w, c.w);
        EXPECT_EQ(format.h, c.h);
    }
    // The design itself keeps the own size it was given, sides and all.
    const Json stored = QrDesign::fromJson(parsed(R"({"format":"custom","width":600,"height":20})")).toJson();
    EXPECT_EQ(stored["format"], "custom");
    EXPECT_EQ(stored["width"], 420);
    EXPECT_EQ(stored["height"], 20);
    // The fallback to tent_a6 belongs to QrFormat::of alone. The design still says custom, and its
    // missing sides are written as 0, not left out.
    const Json sideless = QrDesign::fromJson(parsed(R"({"format":"custom"})")).toJson();
    EXPECT_EQ(sideless["format"], "custom");
    EXPECT_EQ(sideless["width"], 0);
    EXPECT_EQ(sideless["height"], 0);
}

// ---- templates and layouts ----

TEST(QrTemplateTest, TheCatalogueListsNineAndTheAiTemplateIsFoundOnlyById) {
    // Row i is compared with catalogue entry i, so the order is tested along with the texts. The
    // "ai" template is missing here on purpose: byId knows it, so a design can hold it, but the
    // catalogue does not list it.
    const char* const listed[][3] = {
        {"clean", "Clean", "White, calm and modern: your name in your website’s font."},
        {"mono", "Minimal", "Black on white, a fine frame and nothing else: it goes anywhere."},
        {"bold", "Bold", "Your photo or colour edge to edge, big condensed type."},
        {"fresh", "Fresh", "Your colour fading top to bottom, round and friendly."},
        {"elegant", "Elegant dark", "Deep charcoal, a gold frame and fine serif type."},
        {"night", "Late night", "Near black with your colour glowing: for bars and late kitchens."},
        {"bistro", "Warm bistro", "A checked tablecloth band, warm paper and your best dishes on plates."},
        {"street", "Street food",
         "Loud and stamped, your food in polaroids: for burgers, wraps and late nights."},
        {"cafe", "Café", "Soft colour, your photos in arched windows, round shapes."},
    };
    const std::vector<const QrTemplate*>& catalogue = QrTemplate::catalogue();
    ASSERT_EQ(catalogue.size(), std::size(listed));
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        SCOPED_TRACE(listed[i][0]);
        const Json want{{"id", listed[i][0]}, {"name", listed[i][1]}, {"about", listed[i][2]}};
        // Comparing the dumped text covers the order of the keys as well as their values.
        EXPECT_EQ(platform::dumpJson(catalogue[i]->toJson()), platform::dumpJson(want));
        // This compares addresses: byId has to return the very object the catalogue points to, not
        // an equal copy.
        EXPECT_EQ(QrTemplate::byId(q(listed[i][0])), catalogue[i]);
    }

    const QrTemplate* ai = QrTemplate::byId(QStringLiteral("ai"));
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(
        platform::dumpJson(ai->toJson()),
        platform::dumpJson(Json{{"id", "ai"},
                                {"name", "Designed with AI"},
                                {"about", "A background made for your restaurant, with the code on its own "
                                          "clean panel."}}));
    // Addresses are enough to tell templates apart here, since the loop above showed that byId and
    // the catalogue share their objects.
    for (const QrTemplate* entry : catalogue)
        EXPECT_NE(entry, ai);
    // An unknown id gives a null pointer and no default template, so whoever calls byId has to
    // check. The fallback to "clean" happens when a design is read.
    for (const char* id : {"AI", "neon", "Clean", " clean", ""})
        EXPECT_EQ(QrTemplate::byId(q(id)), nullptr) << id;
}

TEST(QrLayoutTest, FourLayoutsInOrderAndTheIdTestIsExact) {
    const char* const want = R"([{"id":"one","name":"One piece",
        "about":"The whole card yours: your name, “in Brenvik” under it, and the code."},
        {"id":"split","name":"Half and half","about":"Your half, and Brenvik’s half with the app on a phone."},
        {"id":"ribbon","name":"Ribbon","about":"The whole card yours, with a Brenvik strip at the foot."},
        {"id":"compact","name":"Compact","about":"The biggest code, with your name and Brenvik’s badge."}])";
    // Gathering all layouts into one array lets a single comparison cover their count, order, keys
    // and texts.
    Json listed = Json::array();
    for (const QrLayout& layout : QrLayout::all())
        listed.push_back(layout.toJson());
    // The literal is parsed and dumped again, so its line breaks and indents do not count in the
    // comparison.
    EXPECT_EQ(platform::dumpJson(listed), platform::dumpJson(parsed(want)));

    for (const char* id : {"one", "split", "ribbon", "compact"})
        EXPECT_TRUE(QrLayout::isKnown(q(id))) << id;
    for (const char* id : {"One", "sticker", "split ", ""})
        EXPECT_FALSE(QrLayout::isKnown(q(id))) << id;
}

// ---- reading a design ----

// One key of a read design's JSON: its value, or absent.
struct ReadCase {
    // Not owned: rows built at run time point into std::string locals, which therefore have to be
    // declared before the table and stay unchanged while it is in use.
    const char* design;
    const char* key;
    std::optional<Json> value; // nullopt: the key is left out
};

// Each row makes the whole trip: text to Json, fromJson, toJson, then a look at one key. A row
// therefore needs whatever makes toJson write that key; the width rows say "custom" because a
// fixed format writes no sides.
TEST(QrDesignTest, ReadsEachKeyByItsRule) {
    const std::string longText(70, 'a');
    const std::string wish(400, 'w');
    // 59 letters, then an emoji (two UTF-16 units) that the cut must not split, then more.
    const std::string emoji = std::string(59, 'a') + "\xF0\x9F\x98\x80" + "bb";
    // The pieces are joined without escaping, which works only while the long texts hold no quote,
    // backslash or control character.
    const std::string ctaLong = R"({"cta":")" + longText + R"("})";
    const std::string wishLong = R"({"wish":")" + wish + R"("})";
    // The limit of 60 counts the emoji as one character: 59 letters and the emoji are kept, and
    // the two b's go. Counted in UTF-16 units, place 60 would be the first half of the emoji's
    // surrogate pair, and a cut there would leave broken text.
    const std::string ctaEmoji = R"({"cta":")" + emoji + R"("})";
    // Some rows need a second look. A side of -3 reads as 0 and one of 1e6 as 420. Only the angle
    // brackets leave a text, not the letters of the tag, so a bold tag around Order gives "b Order
    // /b". The art name ending in a line break is there because $ in a Qt regular expression also
    // matches just before a final newline. A number is accepted as text for kicker, but as a
    // template id it falls back to the default.
    const ReadCase cases[] = {
        // The code size: held to 15 … 150 mm; null or missing is none.
        {R"({"qr_mm":8})", "qr_mm", Json(15)},
        {R"({"qr_mm":200})", "qr_mm", Json(150)},
        {R"({"qr_mm":40.5})", "qr_mm", Json(40.5)},
        {R"({"qr_mm":null})", "qr_mm", std::nullopt},
        {R"({})", "qr_mm", std::nullopt},
        {R"({"format":"custom","width":-3,"height":1e6})", "width", Json(0)},
        {R"({"format":"custom","width":-3,"height":1e6})", "height", Json(420)},
        {R"({"format":"custom","width":null})", "width", Json(0)},
        // Colours: only "#" and six hex digits, upper-cased.
        {R"({"accent":"#1f4e7a"})", "accent", Json("#1F4E7A")},
        {R"({"accent":" #abcdef "})", "accent", Json("#ABCDEF")},
        {R"({"accent":"#12345"})", "accent", Json("")},
        {R"({"accent":"#1234567"})", "accent", Json("")},
        {R"({"accent":"red"})", "accent", Json("")},
        {R"({"accent":"#GGGGGG"})", "accent", Json("")},
        {R"({"accent":123456})", "accent", Json("")},
        // The small line: an empty text is kept, missing or null leaves it out.
        {R"({"kicker":""})", "kicker", Json("")},
        {R"({})", "kicker", std::nullopt},
        {R"({"kicker":null})", "kicker", std::nullopt},
        {R"({"kicker":"  Fresh\tpasta  daily "})", "kicker", Json("Fresh pasta daily")},
        {R"({"kicker":12})", "kicker", Json("12")},
        {R"({"kicker":"  غذای تازه  هر روز "})", "kicker", Json("غذای تازه هر روز")},
        // Art: uploaded PNG, JPEG or WebP files only.
        {R"({"art":"/files/abc123.gif"})", "art", std::nullopt},
        {R"({"art":"/files/abc123.webp"})", "art", Json("/files/abc123.webp")},
        {R"({"art":"/files/9x.jpeg"})", "art", Json("/files/9x.jpeg")},
        {R"({"art":"/files/../secret.png"})", "art", std::nullopt},
        {R"({"art":"/files/Photo.png"})", "art", std::nullopt},
        {R"({"art":"/files/a.PNG"})", "art", std::nullopt},
        {R"({"art":"/files/a.png\n"})", "art", std::nullopt},
        {R"({"art":"https://x.test/files/a.png"})", "art", std::nullopt},
        {R"({"art":"/files/sub/a.png"})", "art", std::nullopt},
        // Texts: tags and breaks become single spaces, then the cut.
        {R"({"cta":"<b>Order</b>\nnow"})", "cta", Json("b Order /b now")},
        {R"({"cta":"Scan\r\n\t here "})", "cta", Json("Scan here")},
        {ctaLong.c_str(), "cta", Json(std::string(60, 'a'))},
        {ctaEmoji.c_str(), "cta", Json(std::string(59, 'a') + "\xF0\x9F\x98\x80")},
        {R"({"cta":null})", "cta", Json("")},
        {R"({"offer":"10% off <i>today</i>"})", "offer", Json("10% off i today /i")},
        {wishLong.c_str(), "wish", Json(std::string(300, 'w'))},
        // Ids: exact text matches only.
        {R"({"template":"ai"})", "template", Json("ai")},
        {R"({"template":"AI"})", "template", Json("clean")},
        {R"({"template":"cafe"})", "template", Json("cafe")},
        {R"({"template":"neon"})", "template", Json("clean")},
        {R"({"template":7})", "template", Json("clean")},
        {R"({"layout":"split"})", "layout", Json("split")},
        {R"({"layout":"Split"})", "layout", Json("one")},
        {R"({"layout":["split"]})", "layout", Json("one")},
        {R"({"format":"custom"})", "format", Json("custom")},
        {R"({"format":"sticker_round"})", "format", Json("sticker_round")},
        {R"({"format":"Social"})", "format", Json("tent_a6")},
        {R"({"font":"website"})", "font", Json("website")},
        {R"({"font":"Website"})", "font", Json("template")},
        {R"({"font":true})", "font", Json("template")},
        // Switches: photos off only for false, the logo in the code only for true.
        {R"({"photos":false})", "photos", Json(false)},
        {R"({"photos":0})", "photos", Json(true)},
        {R"({"photos":"false"})", "photos", Json(true)},
        {R"({"photos":null})", "photos", Json(true)},
        {R"({"centre_logo":true})", "centre_logo", Json(true)},
        {R"({"centre_logo":1})", "centre_logo", Json(false)},
        {R"({"centre_logo":"true"})", "centre_logo", Json(false)},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.design << " -> " << c.key);
        const Json json = QrDesign::fromJson(parsed(c.design)).toJson();
        // An absent key differs from an empty text: "kicker" given as "" must be written, while
        // null must leave it out. The continue is needed because the lines below read the expected
        // value, which these rows do not have.
        if (!c.value) {
            EXPECT_FALSE(json.contains(c.key));
            continue;
        }
        // ASSERT leaves the whole test at the first missing key, before it is indexed, so the rows
        // after it are not run.
        ASSERT_TRUE(json.contains(c.key));
        // Numbers compare by value, whole or floating, so a width written as 0.0 matches Json(0).
        EXPECT_EQ(json[c.key], *c.value);
    }
}

// A length of the wrong type throws, while the wrong types tried above for ids, colours and
// switches quietly become defaults. Text is refused even when it spells a number, and true is not
// taken as 1; null is no error and means no size. NaN and the infinities are refused here although
// QrFormat::custom would turn them into a bound.
TEST(QrDesignTest, ALengthThatIsNotANumberIsRefusedWithItsSentence) {
    const QString code = QStringLiteral("The code size must be a number of millimetres.");
    const QString width = QString::fromUtf8("The card’s width must be a number of millimetres.");
    const QString height = QString::fromUtf8("The card’s height must be a number of millimetres.");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        // Held as Json and not as text, because JSON has no notation for NaN or infinity. The last
        // two rows name no format, which shows that the sides are checked even when the design is
        // not "custom".
        Json design;
        QString sentence;
    } const cases[] = {
        {parsed(R"({"qr_mm":"40"})"), code},
        {parsed(R"({"qr_mm":true})"), code},
        {parsed(R"({"qr_mm":[40]})"), code},
        {parsed(R"({"qr_mm":{"mm":40}})"), code},
        {parsed(R"({"format":"custom","width":"100","height":100})"), width},
        {parsed(R"({"format":"custom","width":100,"height":false})"), height},
        // Only code can put these in a Json; they are no sizes either.
        {Json{{"qr_mm", nan}}, code},
        {Json{{"qr_mm", inf}}, code},
        {Json{{"width", -inf}}, width},
        {Json{{"height", nan}}, height},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::dumpJson(c.design));
        // EXPECT_THROW would only test the type, and the sentence has to be compared too. An
        // exception of another type passes this catch and fails the test through googletest.
        try {
            QrDesign::fromJson(c.design);
            ADD_FAILURE() << "read without a refusal";
        } catch (const QrCardError& error) {
            EXPECT_EQ(error.message(), c.sentence);
        }
    }
}

TEST(QrDesignTest, AnythingButAnObjectGivesTheDefaults) {
    // A default design leaves out qr_mm, width, height, kicker and art, but writes accent, cta,
    // offer and wish as empty texts.
    const char* const defaults =
        R"({"template":"clean","format":"tent_a6","layout":"one","accent":"","cta":"",)"
        R"("offer":"","font":"template","photos":true,"centre_logo":false,"wish":""})";
    // The empty object is in the list to show that a design without keys and a value that is no
    // design at all end up the same.
    for (const Json& value : {Json(), parsed("[1]"), parsed(R"("clean")"), parsed("7"), parsed("{}")}) {
        SCOPED_TRACE(platform::dumpJson(value));
        EXPECT_EQ(QrDesign::fromJson(value), QrDesign{});
        EXPECT_EQ(platform::dumpJson(QrDesign::fromJson(value).toJson()), defaults);
    }
}

// A design counts only as an object under "design" in a body that is itself an object. A text or
// an array in its place, or the design's keys laid straight into the body, give the defaults
// without an error. Once the object is found, fromJson's rules hold, so a code size given as text
// still throws.
TEST(QrDesignTest, ABodyGivesItsDesignObjectOnly) {
    EXPECT_EQ(QrDesign::fromBody(parsed(R"({"design":{"template":"night","qr_mm":30}})")).templateId,
              "night");
    EXPECT_EQ(QrDesign::fromBody(parsed(R"({"design":{"template":"night","qr_mm":30}})")).qrMm, 30);
    for (const char* body :
         {R"({"design":"night"})", R"({"design":[{"template":"night"}]})", R"({"template":"night"})", R"({})",
          R"([{"design":{"template":"night"}}])", "null"})
        EXPECT_EQ(QrDesign::fromBody(parsed(body)), QrDesign{}) << body;
    EXPECT_THROW(QrDesign::fromBody(parsed(R"({"design":{"qr_mm":"40"}})")), QrCardError);
}

TEST(QrDesignTest, JsonKeysInOrderWithAndWithoutTheOptionalOnes) {
    // Filled field by field and not read from JSON, so this test depends on toJson alone.
    QrDesign full;
    full.templateId = QStringLiteral("street");
    full.format = QStringLiteral("custom");
    full.layout = QStringLiteral("ribbon");
    full.qrMm = 32.5;
    full.width = 120;
    full.height = 180;
    full.accent = QStringLiteral("#1F4E79");
    full.cta = QStringLiteral("Scan me");
    full.offer = QStringLiteral("10% off");
    // An optional holding a null QString still holds a value, so the key is written, as "". Only
    // an empty optional, as after the reset() further down, leaves it out.
    full.kicker = QString();
    full.font = QStringLiteral("website");
    full.photos = false;
    full.centreLogo = true;
    full.art = QStringLiteral("/files/a1.png");
    full.wish = QStringLiteral("neon lights");
    // Compared as text, which pins the order of the keys and the way numbers are written: a width
    // of 120 comes out as 120.0.
    EXPECT_EQ(
        platform::dumpJson(full.toJson()),
        R"({"template":"street","format":"custom","layout":"ribbon","qr_mm":32.5,"width":120.0,)"
        R"("height":180.0,"accent":"#1F4E79","cta":"Scan me","offer":"10% off","kicker":"","font":"website",)"
        R"("photos":false,"centre_logo":true,"art":"/files/a1.png","wish":"neon lights"})");

    // A fixed format writes no sides, even when the design holds some.
    QrDesign fixed = full;
    fixed.format = QStringLiteral("poster_a4");
    // These three keys disappear because their optionals are empty; the sides 120 and 180 are
    // still set and disappear because of the format.
    fixed.qrMm.reset();
    fixed.kicker.reset();
    fixed.art.reset();
    EXPECT_EQ(keysOf(fixed.toJson()),
              (std::vector<std::string>{"template", "format", "layout", "accent", "cta", "offer", "font",
                                        "photos", "centre_logo", "wish"}));
}

// Reading a second time must change nothing, whatever the first reading cleaned up. The literals
// therefore hold values that the first reading alters: the accent gets upper-case digits, brackets
// and a line break become spaces, 600 is held to 420 and a code size of 8 is raised to 15.
TEST(QrDesignTest, ADesignReadsBackFromItsJsonUnchanged) {
    const char* const designs[] = {
        "{}",
        R"({"template":"street","format":"custom","layout":"ribbon","qr_mm":32.5,"width":120,"height":180,
            "accent":"#1f4e79","cta":"Scan <b>me</b>","offer":"10% off","kicker":"","font":"website",
            "photos":false,"centre_logo":true,"art":"/files/a1.png","wish":"neon\nlights"})",
        R"({"template":"ai","format":"social","layout":"compact","qr_mm":150,"kicker":"سفارش آنلاین 😀",
            "art":"/files/bg.webp"})",
        R"({"format":"custom","width":600,"height":0.5,"qr_mm":8})",
    };
    for (const char* text : designs) {
        SCOPED_TRACE(text);
        const QrDesign design = QrDesign::fromJson(parsed(text));
        EXPECT_EQ(QrDesign::fromJson(design.toJson()), design);
        // The second trip goes through text in the form the store saves, so numbers, Persian
        // letters and the emoji have to survive writing and parsing as well.
        const std::optional<Json> reparsed = platform::parseJson(platform::dumpJsonQ(design.toJson()));
        ASSERT_TRUE(reparsed);
        EXPECT_EQ(QrDesign::fromJson(*reparsed), design);
    }
}

// ---- the saved design ----

class QrDesignStoreTest : public DataFolderTest {
protected:
    // The base runs first because Db::open() takes no path and has to find the test's data folder
    // in place.
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
    }
    // The reverse order of SetUp: the database is closed while the folder the base prepared still
    // stands.
    void TearDown() override {
        db.reset();
        DataFolderTest::TearDown();
    }

    std::unique_ptr<Db> db;
};

TEST_F(QrDesignStoreTest, SavesUnderTheAppsKeyAndLoadsItBack) {
    QrDesignStore store(*db, 7);
    EXPECT_EQ(store.key(), QStringLiteral("app.7.qr_design"));
    // No value means that nothing was saved yet. A stored value that cannot be read is a different
    // case and loads as the default design.
    EXPECT_EQ(store.load(), std::nullopt);

    const QrDesign design = QrDesign::fromJson(parsed(
        R"({"template":"bistro","format":"custom","width":90,"height":90,"qr_mm":30,"kicker":"Since 1990"})"));
    store.save(design);
    // Pins the stored form: the setting holds the same JSON text that toJson gives when dumped, so
    // another reader of this key can rely on it.
    EXPECT_EQ(db->getSetting(QStringLiteral("app.7.qr_design")), platform::dumpJsonQ(design.toJson()));
    EXPECT_EQ(store.load(), design);
    // The number is part of the key, so what is saved for 7 does not show up for 8.
    EXPECT_EQ(QrDesignStore(*db, 8).load(), std::nullopt);

    QrDesign changed = design;
    changed.templateId = QStringLiteral("night");
    store.save(changed);
    // A second save replaces the first. Loading through a new store object shows that the design
    // comes from the database and is not remembered by the object that saved it.
    EXPECT_EQ(QrDesignStore(*db, 7).load(), changed);
}

TEST_F(QrDesignStoreTest, AStoredDesignIsNormalisedOnEveryRead) {
    // Written past the store, so the setting holds values that a design read by fromJson would not
    // have. They are put right on loading: the unknown ids become clean, tent_a6 and one, and 400
    // is held to 150.
    db->setSetting(QStringLiteral("app.7.qr_design"),
                   QStringLiteral(R"({"template":"neon","format":"a3","layout":"zigzag","qr_mm":400})"));
    const std::optional<QrDesign> design = QrDesignStore(*db, 7).load();
    ASSERT_TRUE(design);
    EXPECT_EQ(design->templateId, "clean");
    EXPECT_EQ(design->format, "tent_a6");
    EXPECT_EQ(design->layout, "one");
    EXPECT_EQ(design->qrMm, 150);
}

TEST_F(QrDesignStoreTest, AStoredValueThatIsNoDesignLoadsAsTheDefaultWithAWarning) {
    // The values fail at different stages: some do not parse, some parse but are no objects, and
    // the last is an object whose code size makes fromJson throw. load() has to turn all of them,
    // the exception included, into the default design.
    for (const char* stored : {"not json", "[1]", R"("clean")", " ", R"({"qr_mm":"40"})"}) {
        SCOPED_TRACE(stored);
        db->setSetting(QStringLiteral("app.7.qr_design"), QString::fromUtf8(stored));
        // Made anew in each round, after the write and before the load, so the single warning
        // counted below belongs to this load.
        platform::testing::CategoryMessages warnings("harlune.apps.qr_cards", QtWarningMsg);
        EXPECT_EQ(QrDesignStore(*db, 7).load(), QrDesign{});
        // ASSERT because front() may not be called on an empty list.
        ASSERT_EQ(warnings.lines.size(), 1);
        EXPECT_TRUE(warnings.lines.front().contains(QStringLiteral("app.7.qr_design")))
            << warnings.lines.front().toStdString();
        // Reading never writes: the stored text stays as it was.
        EXPECT_EQ(db->getSetting(QStringLiteral("app.7.qr_design")), QString::fromUtf8(stored));
    }
}

} // namespace
} // namespace harlune::testing::qr_design_test
