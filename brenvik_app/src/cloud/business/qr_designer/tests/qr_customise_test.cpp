/*
 * Checks QrCustomise on hand-made JSON, then the same rules through a running designer state. The
 * plain tests pass in a studio answer and a design and compare the options, row maps, prices and
 * background entries that come back. The last test loads QrDesignerState over the fake front,
 * where an edit travels from a field's text to the design and from there into the next preview
 * request. That request waits for quiet() to move the manual clock, so edits made before it share
 * one call.
 */
#include "brenvik_app/src/cloud/business/qr_designer/customise.h"
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_designer_fixture.h"

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::qr_testing;

namespace {

// A name with no row gives an empty map, whose values read as false, zero or an empty string.
QVariantMap qrRow(const QVariantMap& rows, const char* name) {
    return rows[QLatin1String(name)].toMap();
}

// Of the six entries three survive: the one without an id and the plain string are dropped, and
// the second "a" renames the first without moving it. The numeric id 3 becomes the text "3", and a
// list that is not an array gives no options.
TEST(QrCustomise, PickerOptionsKeepTheirFirstPlaceAndTakeTheLastName) {
    const Json list = Json::array(
        {Json{{"id", "a"}, {"name", "First"}}, Json{{"id", "b"}, {"name", "Second"}}, Json{{"name", "No id"}},
         "not a map", Json{{"id", "a"}, {"name", "Renamed"}}, Json{{"id", 3}, {"name", "Three"}}});
    const std::vector<QrPickerOption> options = QrCustomise::options(list);
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].id, "a");
    EXPECT_EQ(options[0].name, "Renamed");
    EXPECT_EQ(options[1].id, "b");
    EXPECT_EQ(options[2].id, "3");
    EXPECT_TRUE(QrCustomise::options(Json("x")).empty());
}

TEST(QrCustomise, APickerShowsTheDesignsValueOrTheFirstOptionWithoutChangingTheDesign) {
    const std::vector<QrPickerOption> options{{"one", "One"}, {"two", "Two"}};
    struct Case {
        const char* name;
        Json design;
        const char* shown;
    };
    // Absent, null and no longer offered all fall back to the first option, so "three" is shown as
    // "one". With no options at all the result is an empty string.
    const std::vector<Case> cases{
        {"offered", Json{{"layout", "two"}}, "two"},
        {"absent", Json::object(), "one"},
        {"null", Json{{"layout", nullptr}}, "one"},
        {"no longer offered", Json{{"layout", "three"}}, "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QrCustomise::shownValue(options, c.design, "layout"), c.shown);
    }
    EXPECT_EQ(QrCustomise::shownValue({}, Json::object(), "layout"), "");
}

TEST(QrCustomise, NumberFieldsReadDigitsOfEveryScriptAndBlankAsNone) {
    struct Case {
        const char* name;
        QString text;
        Json value;
    };
    // A blank or unreadable text gives null rather than zero. The Latin comma only groups digits,
    // so "1,250" is 1250, while the Persian decimal sign does separate the fraction.
    const std::vector<Case> cases{
        {"decimal", QStringLiteral("12.5"), 12.5},
        {"whole", QStringLiteral("40"), 40.0},
        {"blank", QStringLiteral(""), Json()},
        {"spaces only", QStringLiteral("  "), Json()},
        {"words", QStringLiteral("big"), Json()},
        {"Persian digits", QStringLiteral("۱۲٫۵"), 12.5},
        {"Arabic digits", QStringLiteral("٣٠"), 30.0},
        {"pound sign and blanks", QStringLiteral(" £18 "), 18.0},
        {"thousands comma", QStringLiteral("1,250"), 1250.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json value = QrCustomise::numberValue(c.text);
        // Nullness is compared first, because a null value has no number to read.
        EXPECT_EQ(value.is_null(), c.value.is_null());
        if (!c.value.is_null()) {
            ASSERT_TRUE(value.is_number());
            EXPECT_DOUBLE_EQ(value.get<double>(), c.value.get<double>());
        }
    }
}

TEST(QrCustomise, RowsFollowTheFormatTheStudioAndTheDesign) {
    const Json studio = studioAnswer();
    struct Case {
        const char* name;
        Json studio;
        Json design;
        std::vector<std::pair<const char*, bool>> shown;
    };
    // Without "ai" the rows for making art must go, but art that the design already holds can
    // still be removed. The variation carries the same path as that case's design.
    Json noAi = studio;
    noAi.erase("ai");
    noAi["variations"] = Json::array({Json{{"art", "/files/a1.png"}}});
    // Each case lists only the rows it cares about. The fixed format keeps a width of 90 in its
    // design and still hides the width row.
    const std::vector<Case> cases{
        {"custom format",
         studio,
         Json{{"format", "custom"}},
         {{"width", true}, {"height", true}, {"wish", true}, {"createArt", true}, {"removeArt", false}}},
        {"fixed format",
         studio,
         Json{{"format", "tent_a6"}, {"width", 90}},
         {{"width", false}, {"height", false}, {"removeArt", false}}},
        {"without ai",
         noAi,
         Json{{"art", "/files/a1.png"}},
         {{"wish", false}, {"createArt", false}, {"removeArt", true}}},
        {"art cleared", studio, Json{{"art", nullptr}}, {{"removeArt", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap rows = QrCustomise::rows(c.studio, c.design, false, "en");
        for (const auto& [row, shown] : c.shown)
            EXPECT_EQ(qrRow(rows, row)["shown"].toBool(), shown) << row;
    }
    // Neither value is usable as it stands: "gone" is not an offered layout, and "yes" is a
    // string, not the boolean true. The layout row therefore falls back to "one" and the logo
    // stays unchecked.
    const QVariantMap rows =
        QrCustomise::rows(studio, Json{{"layout", "gone"}, {"centre_logo", "yes"}}, false, "en");
    // A picker's key ends in the shown value, so it changes with the selection, while a text field
    // such as "cta" has a fixed key.
    EXPECT_EQ(qrRow(rows, "layout")["key"], "qr-layout-one");
    EXPECT_EQ(qrRow(rows, "template")["key"], "qr-template-clean");
    EXPECT_EQ(qrRow(rows, "font")["key"], "qr-font-template");
    EXPECT_EQ(qrRow(rows, "font")["items"].toList().size(), 2);
    EXPECT_EQ(qrRow(rows, "cta")["key"], "qr-cta");
    // Seven characters hold a colour such as #1E6B52, the hash included.
    EXPECT_EQ(qrRow(rows, "accent")["maxLength"], 7);
    EXPECT_EQ(qrRow(rows, "cta")["maxLength"], 60);
    EXPECT_EQ(qrRow(rows, "offer")["maxLength"], 80);
    EXPECT_EQ(qrRow(rows, "kicker")["maxLength"], 60);
    EXPECT_EQ(qrRow(rows, "wish")["maxLength"], 300);
    EXPECT_EQ(qrRow(rows, "qr_mm")["suffix"], "mm");
    EXPECT_EQ(qrRow(rows, "qr_mm")["help"], "Leave blank for automatic sizing");
    EXPECT_EQ(qrRow(rows, "cta")["suffix"], "");
    // The design here says nothing about photos, which counts as on; only the explicit false
    // further down unchecks the row.
    EXPECT_TRUE(qrRow(rows, "photos")["checked"].toBool());
    EXPECT_FALSE(qrRow(rows, "centre_logo")["checked"].toBool());
    EXPECT_EQ(qrRow(rows, "createArt")["label"], "Create backgrounds · £2.50");
    EXPECT_FALSE(QrCustomise::rows(studio, Json{{"photos", false}}, false, "en")["photos"]
                     .toMap()["checked"]
                     .toBool());
    EXPECT_TRUE(
        qrRow(QrCustomise::rows(studio, Json{{"centre_logo", true}}, false, "en"), "centre_logo")["checked"]
            .toBool());
    // With the third argument true no row may stay enabled, whatever the design holds.
    for (const auto& [name, row] : QrCustomise::rows(studio, Json::object(), true, "en").toStdMap())
        EXPECT_FALSE(row.toMap()["enabled"].toBool()) << name.toStdString();
}

// Pence are padded to two digits, so 5 becomes £0.05, and a missing price reads as zero. The entry
// 7 is not a map and is skipped before numbering, which makes a2.png "Background 2" although it
// stands third in the list.
TEST(QrCustomise, PricesAndBackgroundsAreWorded) {
    EXPECT_EQ(QrCustomise::priceText(Json{{"ai", Json{{"price_pence", 1999}}}}), "£19.99");
    EXPECT_EQ(QrCustomise::priceText(Json{{"ai", Json{{"price_pence", 5}}}}), "£0.05");
    EXPECT_EQ(QrCustomise::priceText(Json{{"ai", Json::object()}}), "£0.00");
    const Json studio{
        {"variations", Json::array({Json{{"art", "/files/a1.png"}}, 7, Json{{"art", "/files/a2.png"}}})}};
    const QVariantList entries =
        QrCustomise::backgrounds(studio, Json{{"art", "/files/a2.png"}}, false, "en");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].toMap()["title"], "Background 1");
    EXPECT_EQ(entries[1].toMap()["title"], "Background 2");
    EXPECT_FALSE(entries[0].toMap()["selected"].toBool());
    EXPECT_TRUE(entries[1].toMap()["selected"].toBool());
    EXPECT_EQ(QrCustomise::backgrounds(studio, Json::object(), false, "faDigits")[1].toMap()["title"],
              "پس‌زمینهٔ ۲");
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests with a fixture need a
// class of their own.
class QrCustomiseDesigner : public QrDesignerFixture {};

TEST_F(QrCustomiseDesigner, EditsGoToTheDesignAndFieldsKeepTheirText) {
    open();
    state.openField(QStringLiteral("cta"));
    EXPECT_EQ(state.controllers()["cta"], "Scan to order");
    state.editField(QStringLiteral("cta"), QStringLiteral("Scan me"));
    // Closing and opening the section makes the field again: it keeps what was typed.
    state.openField(QStringLiteral("cta"));
    EXPECT_EQ(state.controllers()["cta"], "Scan me");
    EXPECT_EQ(state.design()["cta"], "Scan me");

    // The studio's design has no qr_mm, so the field starts empty. Clearing it later stores an
    // explicit null and keeps the key, which differs from never having set it.
    state.openField(QStringLiteral("qr_mm"));
    EXPECT_EQ(state.controllers()["qr_mm"], "");
    state.editField(QStringLiteral("qr_mm"), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(state.design()["qr_mm"].get<double>(), 12.5);
    state.editField(QStringLiteral("qr_mm"), QStringLiteral("۳۰"));
    EXPECT_DOUBLE_EQ(state.design()["qr_mm"].get<double>(), 30.0);
    state.editField(QStringLiteral("qr_mm"), QStringLiteral(""));
    EXPECT_TRUE(state.design().contains("qr_mm"));
    EXPECT_TRUE(state.design()["qr_mm"].is_null());

    // A field stops at its limit.
    state.editField(QStringLiteral("accent"), QStringLiteral("#1234567890"));
    // The limit of seven characters cuts the text before it reaches the design.
    EXPECT_EQ(state.design()["accent"], "#123456");

    state.choose(QStringLiteral("format"), QStringLiteral("custom"));
    EXPECT_TRUE(state.customise()["width"].toMap()["shown"].toBool());
    state.editField(QStringLiteral("width"), QStringLiteral("90"));
    // Leaving the custom format hides the width row but keeps its 90 in the design.
    state.choose(QStringLiteral("format"), QStringLiteral("tent_a6"));
    EXPECT_FALSE(state.customise()["width"].toMap()["shown"].toBool());
    EXPECT_DOUBLE_EQ(state.design()["width"].get<double>(), 90.0);

    state.toggle(QStringLiteral("centre_logo"), true);
    EXPECT_EQ(state.design()["centre_logo"], true);
    // The picker shows "one" as its fallback only; neither the design nor the request sent below
    // gains a layout from being displayed.
    EXPECT_FALSE(state.design().contains("layout"));
    EXPECT_EQ(state.customise()["layout"].toMap()["value"], "one");
    quiet();
    ASSERT_TRUE(settled());
    // The first call came from open(). The edits since then add just one more, because the clock
    // stood still until quiet().
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 2);
    EXPECT_FALSE(extras->last(QStringLiteral("qrCards")).params["design"].contains("layout"));
    EXPECT_EQ(extras->last(QStringLiteral("qrCards")).params["format"], "tent_a6");
}

} // namespace
