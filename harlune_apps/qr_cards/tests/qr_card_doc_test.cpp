/*
 * Builds printable QR cards from fixed business inputs and checks the resulting document: its JSON
 * form, its ordered list of drawing steps, and the size, level and position of its code. The input
 * helpers return a fresh value on each call, so a test can alter one field without affecting
 * another test. The step helpers search the ops array by each step's "t" kind, which lets tests
 * check what is drawn and in which order without pinning whole layouts. The broad tests loop over
 * formats, templates and layouts and attach the combination's name to a failure, since the
 * assertion line alone would not identify it.
 */
#include "harlune_apps/qr_cards/qr_card_doc.h"

#include "harlune_apps/qr_cards/qr_card_error.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_check.h"
#include "harlune_apps/qr_cards/qr_symbol.h"
#include "platform/json/json.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::qr_card_doc_test {
namespace {

// 34 bytes: 29 modules at level M, 33 at level H.
const QString kLink = QStringLiteral("https://example.com/order/table/12");
const QString kLogo = QStringLiteral("/files/logo1.png");
// Compared word for word with the message of the thrown error, so a change to the wording has to
// be made here too.
const QString kTooLong = QStringLiteral("That link is too long for a QR code: shorten it and try again.");

// The result is unwrapped without a check, so callers must pass the id of an existing format.
QrFormat formatOf(const char* id) {
    return QrFormat::byId(QString::fromUtf8(id)).value();
}

// The fully filled baseline: logo, hero, three dishes and the site's own colour and font. Because
// the logo is present, setting centreLogo on a design is enough to reach level H, unless the safe
// variant is asked for.
QrCardInput englishInput() {
    QrCardInput input;
    input.name = QStringLiteral("Luigi's Pizzeria");
    input.link = kLink;
    input.tagline = QStringLiteral("Wood-fired since 1990");
    input.address = QStringLiteral("luigis.example.com");
    input.photos.logo = kLogo;
    input.photos.hero = QStringLiteral("/files/hero1.jpg");
    input.photos.dishes = {{QStringLiteral("Margherita"), QStringLiteral("/files/dish1.jpg")},
                           {QStringLiteral("Calzone"), QStringLiteral("/files/dish2.jpg")},
                           {QStringLiteral("Tiramisu"), QStringLiteral("/files/dish3.jpg")}};
    input.siteAccent = QStringLiteral("#B5402A");
    input.siteFamily = QStringLiteral("\"Lora\",serif");
    input.siteFontQuery = QStringLiteral("Lora:wght@400;700");
    return input;
}

// Starts from the English input, so the link, address and site font stay the same and both
// businesses encode the same code. Name, tagline and table are replaced with Persian text.
QrCardInput persianInput() {
    QrCardInput input = englishInput();
    input.name = QString::fromUtf8("کافه نارنج");
    input.tagline = QString::fromUtf8("بهترین قهوه‌ی شهر");
    // Clears the logo together with the hero and the dishes, so layouts are also exercised with no
    // picture to place.
    input.photos = {};
    // The table number is text, not an integer; here it is 12 in Persian digits.
    input.table = QString::fromUtf8("۱۲");
    input.siteAccent = QStringLiteral("#0E7C66");
    return input;
}

// Keeps the order in which the object yields its keys, so comparing the result with a vector
// checks order as well as presence.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Returns the first "qr" step, or null when there is none. The pointer refers into ops, so the
// array must outlive it, and callers assert that a code exists before dereferencing.
const Json* codeStep(const Json& ops) {
    for (const Json& op : ops)
        if (op.value("t", std::string()) == "qr")
            return &op;
    return nullptr;
}

int stepsOfKind(const Json& ops, const char* kind) {
    int count = 0;
    for (const Json& op : ops)
        if (op.value("t", std::string()) == kind)
            ++count;
    return count;
}

// Whether any step after the code covers the code's centre.
bool drawnOverCodeCentre(const Json& ops, double cx, double cy) {
    // Later steps paint over earlier ones, so only steps behind the code in the array count. The
    // flag is set after the box test, which keeps the code from being reported as covering itself.
    bool after = false;
    for (const Json& op : ops) {
        if (after)
            if (const std::optional<QrBox> box = QrCardRules::bounds(op))
                if (box->x < cx && cx < box->x + box->w && box->y < cy && cy < box->y + box->h)
                    return true;
        if (op.value("t", std::string()) == "qr")
            after = true;
    }
    return false;
}

// Walks arrays and objects recursively. Integers, strings, booleans and nulls pass, because only a
// floating-point value can be NaN or infinite.
bool allNumbersFinite(const Json& value) {
    if (value.is_number_float())
        return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const Json& item : value)
            if (!allNumbersFinite(item))
                return false;
    }
    return true;
}

QrDesign designOf(const char* templateId, const char* layout) {
    QrDesign design;
    design.templateId = QString::fromUtf8(templateId);
    design.layout = QString::fromUtf8(layout);
    return design;
}

// The document is constructed directly, without buildQrCard, so level and module count are simply
// the values passed in: 'H' with 29 here, although encoding kLink at H gives 33.
TEST(QrCardDoc, JsonHasItsKeysInOrderAndTheDerivedCodeSizes) {
    const Json ops =
        Json::array({Json{{"t", "rect"}, {"x", -3}, {"y", -3}, {"w", 154}, {"h", 111}, {"fill", "#FFF"}}});
    const QrCardDoc doc(
        formatOf("tent_a6"), QStringLiteral("clean"), ops,
        QStringList{QStringLiteral("Inter:wght@400;500;600;700;800"), QStringLiteral("Anton")},
        CodeBox{34, 20, 30}, kLink, 'H', 29);
    // 34 / 37 mm per module, 29 of them printed.
    EXPECT_NEAR(doc.module(), 0.919, 5e-4);
    // The printed code is smaller than its 34 mm block: the divisor 37 is 29 modules plus a quiet
    // zone of 4 on each side, so 34 / 37 * 29 is about 26.65 mm.
    EXPECT_NEAR(doc.codeMm(), 26.65, 5e-3);
    EXPECT_DOUBLE_EQ(doc.module(), 34.0 / 37);
    EXPECT_DOUBLE_EQ(doc.codeMm(), 34.0 / 37 * 29);

    const Json json = doc.toJson();
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"format", "template", "w", "h", "bleed", "safe", "round", "sheet",
                                        "social", "fonts", "ops", "qr", "url"}));
    EXPECT_EQ(json["format"], "tent_a6");
    EXPECT_EQ(json["template"], "clean");
    EXPECT_EQ(json["w"], 148.0);
    EXPECT_EQ(json["h"], 105.0);
    EXPECT_EQ(json["bleed"], 3.0);
    EXPECT_EQ(json["safe"], 4.0);
    EXPECT_EQ(json["round"], false);
    EXPECT_EQ(json["sheet"], "A5");
    EXPECT_EQ(json["social"], false);
    EXPECT_EQ(json["fonts"], Json::array({"Inter:wght@400;500;600;700;800", "Anton"}));
    EXPECT_EQ(json["ops"], ops);
    EXPECT_EQ(keysOf(json["qr"]), (std::vector<std::string>{"x", "y", "size", "n", "ecl", "module", "mm"}));
    EXPECT_EQ(json["qr"]["x"], 20.0);
    EXPECT_EQ(json["qr"]["y"], 30.0);
    EXPECT_EQ(json["qr"]["size"], 34.0);
    EXPECT_EQ(json["qr"]["n"], 29);
    // Comparing with 29 could also succeed for 29.0, so the integer type is checked separately.
    EXPECT_TRUE(json["qr"]["n"].is_number_integer());
    EXPECT_EQ(json["qr"]["ecl"], "H");
    EXPECT_DOUBLE_EQ(json["qr"]["module"].get<double>(), doc.module());
    EXPECT_DOUBLE_EQ(json["qr"]["mm"].get<double>(), doc.codeMm());
    EXPECT_EQ(json["url"], kLink.toStdString());

    const QrCardDoc plain(formatOf("sticker_round"), QStringLiteral("mono"), Json::array(), QStringList(),
                          CodeBox{30, 25, 25}, kLink, 'M', 21);
    const Json round = plain.toJson();
    // Without a folding sheet the key is left out entirely rather than written as null, whereas an
    // empty font list is still written as an empty array.
    EXPECT_FALSE(round.contains("sheet"));
    EXPECT_EQ(round["round"], true);
    EXPECT_EQ(round["fonts"], Json::array());
    EXPECT_EQ(round["qr"]["ecl"], "M");
}

// A custom size is added to the catalogue's formats to show that it gets no sheet either and that
// its id, width and bleed still reach the JSON.
TEST(BuildQrCard, SheetOnlyForTheFoldedTents) {
    std::vector<QrFormat> formats = QrFormat::all();
    formats.push_back(QrFormat::custom(120, 90));
    for (const QrFormat& format : formats) {
        const Json json = buildQrCard(englishInput(), QrDesign{}, format).toJson();
        if (format.id == QLatin1String("tent_a6")) {
            EXPECT_EQ(json["sheet"], "A5");
        } else if (format.id == QLatin1String("tent_a5")) {
            EXPECT_EQ(json["sheet"], "A4");
        } else {
            EXPECT_FALSE(json.contains("sheet")) << format.id.toStdString();
        }
        EXPECT_EQ(json["format"], format.id.toStdString());
        EXPECT_EQ(json["w"], format.w);
        EXPECT_EQ(json["bleed"], format.bleed);
    }
}

TEST(BuildQrCard, RoundStickerIsClippedBeforeItsBackground) {
    const QrCardDoc doc = buildQrCard(englishInput(), designOf("clean", "split"), formatOf("sticker_round"));
    const Json& ops = doc.ops();
    // Stops the test here if there are fewer than two steps, because the next checks index the
    // first two.
    ASSERT_GE(ops.size(), 2u);
    // The clip must come first, since it can only limit what is drawn after it. Its radius is 43:
    // half of the 80 mm sticker plus 3 mm of bleed, so colour still runs past the cut edge.
    // Comparing the dumped text also pins key order and number format.
    EXPECT_EQ(platform::dumpJson(ops[0]), R"({"t":"clip","shape":"circle","cx":40.0,"cy":40.0,"r":43.0})");
    EXPECT_EQ(platform::dumpJson(ops[1]),
              R"({"t":"rect","x":-3.0,"y":-3.0,"w":86.0,"h":86.0,"fill":"#FFFFFF"})");
    EXPECT_EQ(stepsOfKind(ops, "clip"), 1);

    const QrCardDoc tent = buildQrCard(englishInput(), designOf("night", "one"), formatOf("tent_a6"));
    EXPECT_EQ(stepsOfKind(tent.ops(), "clip"), 0);
    // The background starts at minus the bleed and grows by it on both sides: 148 + 2 * 3 = 154
    // wide and 105 + 2 * 3 = 111 high.
    EXPECT_EQ(platform::dumpJson(tent.ops()[0]),
              R"({"t":"rect","x":-3.0,"y":-3.0,"w":154.0,"h":111.0,"fill":"#0E0F13"})");

    // With no bleed the background begins at 0 and matches the card's size exactly.
    const QrCardDoc social = buildQrCard(englishInput(), designOf("clean", "one"), formatOf("social"));
    EXPECT_EQ(platform::dumpJson(social.ops()[0]),
              R"({"t":"rect","x":0.0,"y":0.0,"w":108.0,"h":135.0,"fill":"#FFFFFF"})");
}

TEST(BuildQrCard, LevelAndCentreLogoFollowTheDesignTheLogoAndSafe) {
    // One row of the decision table; ecl is the level expected from the other three values.
    struct Case {
        const char* name;
        bool centreLogo;
        std::optional<QString> logo;
        bool safe;
        char ecl;
    };
    // Level H needs all three conditions at once: a centre logo requested, a non-empty logo and
    // not the safe variant. Each other row breaks one of them and expects M. A missing logo and a
    // present but empty string are separate rows because the optional tells them apart.
    const std::vector<Case> cases{
        {"centre logo", true, kLogo, false, 'H'},
        {"centre logo without a logo", true, std::nullopt, false, 'M'},
        {"centre logo with an empty logo", true, QString(), false, 'M'},
        {"logo not asked in the centre", false, kLogo, false, 'M'},
        {"safe variant", true, kLogo, true, 'M'},
    };
    for (const char* layout : {"one", "split", "ribbon", "compact"}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + " / " + layout;
            QrCardInput input = englishInput();
            input.photos.logo = c.logo;
            QrDesign design = designOf("clean", layout);
            design.centreLogo = c.centreLogo;
            const QrCardDoc doc = buildQrCard(input, design, formatOf("tent_a6"), c.safe);
            // Encoding the link again at the expected level gives an independent reference, so the
            // module count and the bits are checked, not just the level's letter.
            const QrSymbol symbol = QrSymbol::encode(kLink, c.ecl);
            EXPECT_EQ(doc.ecl(), c.ecl) << name;
            EXPECT_EQ(doc.toJson()["qr"]["ecl"], std::string(1, c.ecl)) << name;
            EXPECT_EQ(doc.n(), symbol.n()) << name;
            const Json* code = codeStep(doc.ops());
            ASSERT_TRUE(code) << name;
            EXPECT_EQ((*code)["bits"].get<std::string>(), symbol.bits().toStdString()) << name;

            // The middle of the block is also the middle of the symbol, because the quiet zone is
            // equally wide on all sides.
            const double cx = doc.code().x + doc.code().size / 2;
            const double cy = doc.code().y + doc.code().size / 2;
            // Works in both directions: at H something must be drawn over the centre, and at M
            // nothing may be.
            EXPECT_EQ(drawnOverCodeCentre(doc.ops(), cx, cy), c.ecl == 'H') << name;
            // Only the two sentences below are looked for, so other problems in the list do not
            // fail this test.
            const QStringList problems = QrCardRules::check(doc.toJson());
            EXPECT_FALSE(
                problems.contains(QStringLiteral("A logo in the code needs the highest error correction.")))
                << name;
            EXPECT_FALSE(problems.contains(QStringLiteral("Something is drawn over the code."))) << name;
        }
    }
}

TEST(BuildQrCard, UnknownTemplateFallsBackToClean) {
    const QrCardDoc neon = buildQrCard(englishInput(), designOf("neon", "one"), formatOf("tent_a6"));
    const QrCardDoc clean = buildQrCard(englishInput(), designOf("clean", "one"), formatOf("tent_a6"));
    EXPECT_EQ(neon.templateId(), QStringLiteral("clean"));
    // The whole JSON is compared, so the fallback must give the same card as asking for "clean",
    // including the template name it records.
    EXPECT_EQ(neon.toJson(), clean.toJson());
    // The "ai" id keeps its own name instead of falling back.
    const QrCardDoc ai = buildQrCard(englishInput(), designOf("ai", "one"), formatOf("tent_a6"));
    EXPECT_EQ(ai.toJson()["template"], "ai");
}

// Every template on every format with every layout: one docket and one code, the document's code block where
// the code is drawn, fonts without repeats starting with the name's and the label's, and only finite
// numbers, for a Latin and a Persian business.
TEST(BuildQrCard, EveryCardPlacesItsOneCodeWhereTheDocumentSays) {
    std::vector<QrFormat> formats = QrFormat::all();
    // Two long strips, one upright and one lying, push the layouts to an aspect ratio of 8.4 to 1.
    formats.push_back(QrFormat::custom(50, 420));
    formats.push_back(QrFormat::custom(420, 50));
    std::vector<QString> templates;
    for (const QrTemplate* cardTemplate : QrTemplate::catalogue())
        templates.push_back(cardTemplate->id);
    // Added by hand so that the loop covers this id along with the catalogue's.
    templates.push_back(QStringLiteral("ai"));
    for (const QrCardInput& input : {englishInput(), persianInput()}) {
        for (const QrFormat& format : formats) {
            for (const QString& templateId : templates) {
                for (const char* layout : {"one", "split", "ribbon", "compact"}) {
                    QrDesign design = designOf("clean", layout);
                    design.templateId = templateId;
                    design.offer = QStringLiteral("10% off");
                    const std::string name = input.name.toStdString() + " / " + format.id.toStdString() +
                                             " / " + templateId.toStdString() + " / " + layout;
                    const QrCardDoc doc = buildQrCard(input, design, format);
                    const Json json = doc.toJson();
                    EXPECT_EQ(stepsOfKind(doc.ops(), "docket"), 1) << name;
                    // An assertion rather than an expectation, because the next line dereferences
                    // the step that was found.
                    ASSERT_EQ(stepsOfKind(doc.ops(), "qr"), 1) << name;
                    const Json& code = *codeStep(doc.ops());
                    EXPECT_EQ(code["x"], json["qr"]["x"]) << name;
                    EXPECT_EQ(code["y"], json["qr"]["y"]) << name;
                    EXPECT_EQ(code["size"], json["qr"]["size"]) << name;
                    EXPECT_EQ(code["n"], json["qr"]["n"]) << name;
                    EXPECT_TRUE(allNumbersFinite(json)) << name;

                    // A second builder is made only to read the look chosen for this input, design
                    // and format, which gives the fonts to expect.
                    CardBuilder builder(input, design, format, QrSymbol::encode(kLink, 'M'), 'M',
                                        *QrTemplate::byId(templateId));
                    const CardLook& look = builder.look();
                    // Mirrors the expected start of the list: name font first, then label font,
                    // skipping empty queries and repeats. If both use the same query, only one
                    // entry is compared.
                    QStringList first;
                    for (const QString& query : {look.nameType.fontQuery, look.labelType.fontQuery})
                        if (!query.isEmpty() && !first.contains(query))
                            first.append(query);
                    EXPECT_EQ(doc.fonts().mid(0, first.size()), first) << name;
                    // A set drops repeats, so equal sizes mean that every font is listed once.
                    EXPECT_EQ(QSet<QString>(doc.fonts().begin(), doc.fonts().end()).size(),
                              doc.fonts().size())
                        << name;
                }
            }
        }
    }
}

TEST(BuildQrCard, PersianNameIsSetRightToLeft) {
    for (const char* layout : {"one", "split", "ribbon", "compact"}) {
        const QrCardDoc doc = buildQrCard(persianInput(), designOf("cafe", layout), formatOf("tent_a6"));
        // Without this flag the test would pass when no step matches. The match is on the full
        // name, so it has to be drawn as a single text step.
        bool found = false;
        for (const Json& op : doc.ops())
            if (op.value("t", std::string()) == "text" && op["text"] == persianInput().name.toStdString()) {
                found = true;
                // A step without "rtl" reads as false and fails, so the flag has to be written
                // explicitly.
                EXPECT_EQ(op.value("rtl", false), true) << layout;
            }
        EXPECT_TRUE(found) << layout;
    }
}

TEST(BuildQrCard, UnencodableLinksAreTheOwnersSentence) {
    struct Case {
        const char* name;
        QString link;
        bool centreLogo;
    };
    // Level H holds at most 1273 bytes, level M 2331.
    const std::vector<Case> cases{
        {"too long at M", QStringLiteral("https://example.com/") + QString(2400, u'a'), false},
        {"too long only at H", QStringLiteral("https://example.com/") + QString(1400, u'a'), true},
    };
    for (const Case& c : cases) {
        QrCardInput input = englishInput();
        input.link = c.link;
        QrDesign design;
        design.centreLogo = c.centreLogo;
        try {
            (void)buildQrCard(input, design, formatOf("tent_a6"));
            ADD_FAILURE() << c.name << ": built";
        } catch (const QrCardError& error) {
            EXPECT_EQ(error.message(), kTooLong) << c.name;
        }
    }
    // The safe variant of the second is made at level M, where the link fits.
    QrCardInput input = englishInput();
    input.link = cases[1].link;
    QrDesign design;
    design.centreLogo = true;
    EXPECT_EQ(buildQrCard(input, design, formatOf("tent_a6"), true).ecl(), 'M');

    // An empty link is refused as well; only the error's type is checked here, not its sentence.
    QrCardInput empty = englishInput();
    empty.link.clear();
    EXPECT_THROW((void)buildQrCard(empty, QrDesign{}, formatOf("tent_a6")), QrCardError);
}

} // namespace
} // namespace harlune::testing::qr_card_doc_test
