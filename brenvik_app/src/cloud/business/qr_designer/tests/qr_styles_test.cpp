/*
 * Covers the style chips, the accent swatches and what choosing either does to a design. The first
 * tests feed qrStyleChips, qrColourSwatches and qrColourName small hand-made inputs and compare
 * the view fields they return. The fixture tests then make the same choices on an opened designer,
 * where the design, the text of the opened accent field and the pending preview have to change
 * together.
 */
#include "brenvik_app/src/cloud/business/qr_designer/styles.h"
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_designer_fixture.h"

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::qr_testing;

namespace {

// The name given to a template is just its id, so a chip reading "Simple" for "clean" proves that
// chip names do not come from the studio's answer.
Json qrStylesStudio(std::vector<const char*> ids) {
    Json templates = Json::array();
    for (const char* id : ids)
        templates.push_back(Json{{"id", id}, {"name", id}});
    return Json{{"templates", templates}};
}

// toString() turns a boolean field into "true" or "false", which is why the selected flags are
// compared as text further down.
QStringList qrChipField(const QVariantList& chips, const char* field) {
    QStringList values;
    for (const QVariant& chip : chips)
        values.append(chip.toMap()[QLatin1String(field)].toString());
    return values;
}

// The studio's order must not matter: offered as cafe then clean, the chips still come out as
// clean then cafe. Ids without a chip of their own, such as "street" and "bistro", are dropped,
// and a studio offering only those yields an empty list.
TEST(QrStyles, ChipsShowOnlyTheStylesTheStudioOffersInTheirOwnOrder) {
    struct Case {
        const char* name;
        std::vector<const char*> offered;
        QStringList shown;
    };
    const std::vector<Case> cases{
        {"clean and cafe", {"cafe", "clean"}, {"Simple", "Cosy café"}},
        {"all and more",
         {"street", "elegant", "bold", "cafe", "clean", "bistro"},
         {"Simple", "Bold", "Elegant", "Cosy café"}},
        {"none of them", {"street"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantList chips = qrStyleChips(qrStylesStudio(c.offered), Json{{"template", "cafe"}}, "en");
        EXPECT_EQ(qrChipField(chips, "name"), c.shown);
    }
    const QVariantList chips =
        qrStyleChips(qrStylesStudio({"clean", "cafe"}), Json{{"template", "cafe"}}, "en");
    EXPECT_EQ(qrChipField(chips, "key"), (QStringList{"qr-style-clean", "qr-style-cafe"}));
    EXPECT_EQ(qrChipField(chips, "colour"), (QStringList{"#1E6B52", "#805239"}));
    EXPECT_EQ(qrChipField(chips, "selected"), (QStringList{"false", "true"}));
    // A studio answer without a "templates" member gives no chips rather than an error.
    EXPECT_EQ(qrChipField(qrStyleChips(Json::object(), Json::object(), "en"), "id"), QStringList{});
    EXPECT_EQ(qrChipField(qrStyleChips(qrStylesStudio({"cafe"}), Json::object(), "fa"), "name"),
              QStringList{"کافهٔ دنج"});
}

// If a style's accent were missing from the palette, choosing that style would add a twelfth
// swatch named "Current colour" instead of selecting a named one.
TEST(QrStyles, EveryStyleColourIsAPaletteColour) {
    for (const QrStyle& style : _styles) {
        const bool inPalette =
            std::any_of(qrPalette.begin(), qrPalette.end(), [&](const QrPaletteColour& colour) {
                // The comparison is case-sensitive, so a style's colour has to be written with the
                // same letter case as its palette entry.
                return QLatin1String(colour.hex) == QLatin1String(style.colour);
            });
        EXPECT_TRUE(inPalette) << style.id;
    }
}

class QrStylesDesigner : public QrDesignerFixture {};

TEST_F(QrStylesDesigner, ChoosingAStyleResetsItsKeysAndKeepsTheRest) {
    // Accent, photos, font and art all start with values that differ from what the cafe style
    // sets, so a reset that skipped one of them would show. Format and cta are the two that have
    // to survive.
    studio["design"] =
        Json{{"template", "clean"}, {"format", "tent_a6"},     {"accent", "#24558A"}, {"photos", false},
             {"font", "website"},   {"art", "/files/bg1.png"}, {"cta", "Order here"}};
    open();
    // Opening the field first gives controllers() an accent text, so the test can also see that
    // choosing a style rewrites the text being edited.
    state.openField(QStringLiteral("accent"));
    state.chooseStyle(QStringLiteral("cafe"));
    const Json design = state.design();
    EXPECT_EQ(design["template"], "cafe");
    EXPECT_EQ(design["accent"], "#805239");
    EXPECT_EQ(design["photos"], true);
    EXPECT_EQ(design["font"], "template");
    EXPECT_TRUE(design.contains("art"));
    // Art is reset to an explicit null, not removed from the design; the line above checks that
    // the key is still there.
    EXPECT_TRUE(design["art"].is_null());
    EXPECT_EQ(design["cta"], "Order here");
    EXPECT_EQ(design["format"], "tent_a6");
    EXPECT_EQ(state.controllers()["accent"], "#805239");
    EXPECT_TRUE(state.previewPending());
    // The chosen chip again still applies.
    state.editField(QStringLiteral("accent"), QStringLiteral("#111111"));
    state.chooseStyle(QStringLiteral("cafe"));
    EXPECT_EQ(state.design()["accent"], "#805239");
    quiet();
    ASSERT_TRUE(settled());
    // Two choices and one edit happened since opening, yet the total is two qrCards calls, so the
    // changes cannot have sent one each.
    EXPECT_EQ(extras->count(QStringLiteral("qrCards")), 2);
}

// Eleven swatches are the empty "website" one at index 0 plus ten palette colours at 1 to 10. An
// accent outside the palette adds a twelfth at the end. Matching ignores case and the swatch value
// is in upper case: "#963f53" selects "#963F53", and even "blue" becomes "BLUE".
TEST(QrStylesColours, SwatchesAndTheNameFollowTheAccent) {
    struct Case {
        const char* name;
        const char* accent;
        int count;
        const char* selected; // the selected swatch's value
        const char* colourName;
    };
    const Case cases[] = {
        {"empty", "", 11, "", "Your website’s colour"},
        {"palette colour", "#146F74", 11, "#146F74", "Teal"},
        {"palette colour in lower case", "#963f53", 11, "#963F53", "Berry"},
        {"not in the palette", "#12ab34", 12, "#12AB34", "Current colour"},
        {"not even a colour", "blue", 12, "BLUE", "Current colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantList swatches = qrColourSwatches(QString::fromLatin1(c.accent), "en");
        ASSERT_EQ(swatches.size(), c.count);
        EXPECT_EQ(swatches[0].toMap()["value"], "");
        EXPECT_EQ(swatches[0].toMap()["key"], "qr-swatch-");
        EXPECT_EQ(swatches[0].toMap()["fill"], "");
        EXPECT_EQ(swatches[1].toMap()["value"], "#1E6B52");
        EXPECT_EQ(swatches[10].toMap()["name"], "Coffee");
        int selectedCount = 0;
        for (const QVariant& swatch : swatches) {
            const QVariantMap map = swatch.toMap();
            const bool selected = map["selected"].toBool();
            selectedCount += selected ? 1 : 0;
            if (selected) {
                EXPECT_EQ(map["value"], QString::fromLatin1(c.selected));
                EXPECT_EQ(map["icon"], "check");
            } else {
                // The globe-like "public" icon marks the empty swatch only while it is unselected;
                // once selected it shows the check like the others.
                EXPECT_EQ(map["icon"], map["value"].toString().isEmpty() ? "public" : "");
            }
        }
        // The count catches two faults the loop alone would miss: no swatch selected at all, or a
        // palette colour and an extra swatch both selected.
        EXPECT_EQ(selectedCount, 1);
        EXPECT_EQ(qrColourName(QString::fromLatin1(c.accent), "en"), c.colourName);
    }
    const QVariantMap current = qrColourSwatches(QStringLiteral("#12ab34"), "en").last().toMap();
    EXPECT_EQ(current["name"], "Current colour");
    EXPECT_EQ(current["key"], "qr-swatch-#12AB34");
    // The fill puts alpha first, so six digits gain a leading ff for opaque.
    EXPECT_EQ(current["fill"], "#ff12ab34");
    // Read as the renderer reads colours: eight digits carry alpha last; text that is no number is black.
    EXPECT_EQ(qrColourSwatches(QStringLiteral("#12AB3480"), "en").last().toMap()["fill"], "#8012ab34");
    EXPECT_EQ(qrColourSwatches(QStringLiteral("blue"), "en").last().toMap()["fill"], "#ff000000");
}

class QrStylesColourPick : public QrDesignerFixture {};

TEST_F(QrStylesColourPick, PickingASwatchSetsTheAccentAndTheAdvancedField) {
    open();
    state.openField(QStringLiteral("accent"));
    // Fixes the starting point, so the empty texts below can only come from the pick.
    ASSERT_EQ(state.controllers()["accent"], "#1E6B52");
    state.pickColour(QStringLiteral(""));
    EXPECT_EQ(state.design()["accent"], "");
    EXPECT_EQ(state.controllers()["accent"], "");
    EXPECT_EQ(state.colourName(), "Your website’s colour");
    state.editField(QStringLiteral("accent"), QStringLiteral("#12ab34"));
    const QVariantMap last = state.swatches().last().toMap();
    ASSERT_EQ(last["name"], "Current colour");
    // The typed "#12ab34" is offered back as "#12AB34", and picking that swatch writes the
    // upper-case form into both the design and the field.
    state.pickColour(last["value"].toString());
    EXPECT_EQ(state.design()["accent"], "#12AB34");
    EXPECT_EQ(state.controllers()["accent"], "#12AB34");
}

} // namespace
