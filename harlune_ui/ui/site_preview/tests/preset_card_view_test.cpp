/*
 * Loads small QML snippets of preset cards and checks the items that result: their colours, texts,
 * sizes and positions, their response to clicks, and their rendered pictures. The fixture wraps
 * each snippet in a Flow and finds items by object name, either in the whole view or inside one
 * named card. The free helpers then read a property from the item found. A test may load several
 * snippets in turn through the same harness, so items are looked up again after each load.
 */
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/site_preview/preset_look.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace harlune::ui::preset_card_view_tests {
namespace {

// A missing item gives an invalid colour, which reads as opaque black. A comparison with any other
// colour then fails as an ordinary expectation instead of dereferencing null.
QColor colourOf(QQuickItem* item, const char* property = "color") {
    return item ? item->property(property).value<QColor>() : QColor();
}

QString textOf(QQuickItem* item) {
    return item ? item->property("text").toString() : QString();
}

class PresetCardView : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so repeated loads within one test share this
    // harness but separate tests do not.
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.SitePreview"}};

    // Cards as a host lays them: the chosen one with the accent, the others without a selection.
    QQuickItem* load(const QString& cards, QSize size = {720, 330}, testing::Look look = {}) {
        // The id lets a snippet's own code reach the tap counter, as in cards.taps++, while the
        // object name lets the test read that counter from C++.
        QQuickItem* root =
            view.load(QStringLiteral("Flow { id: cards; objectName: \"cards\"; property int taps: 0\n"
                                     " width: parent.width; spacing: 10\n%1\n }")
                          .arg(cards),
                      size, look);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is
        // recorded here and null is returned. A caller that must stop wraps the call in its own
        // ASSERT_TRUE.
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // An item of that name inside the named card.
    QQuickItem* in(const QString& card, const QString& name) const {
        // The search starts at the card because every card repeats inner names such as
        // "preset-hero-order"; a search of the whole view could return the other card's item.
        QQuickItem* root = view.find(card);
        if (!root)
            return nullptr;
        const QList<QQuickItem*> all = root->findChildren<QQuickItem*>(name);
        return all.isEmpty() ? nullptr : all.front();
    }
};

TEST_F(PresetCardView, onlyTheSelectedCardWearsTheChosenAccent) {
    load(QStringLiteral(R"(
        PresetCard { width: 220; styleId: "clean"; selected: true; accent: "#0B6E99"; name: "Bella" }
        PresetCard { width: 220; styleId: "pizzeria"; accent: "#0B6E99"; name: "Bella" }
    )"));
    EXPECT_EQ(colourOf(in("style-clean", "preset-hero-order")).rgb(), 0xFF0B6E99u);
    EXPECT_EQ(colourOf(in("style-clean", "preset-bar-order")).rgb(), 0xFF0B6E99u);
    EXPECT_EQ(colourOf(in("style-pizzeria", "preset-hero-order")).rgb(), 0xFFB3261Eu);

    // The selection moves to the other card. Clean is now handed #B3261E, the colour pizzeria
    // showed above, and must still show its own #1D4ED8, so a leaked accent cannot pass unnoticed.
    load(QStringLiteral(R"(
        PresetCard { width: 220; styleId: "clean"; accent: "#B3261E"; name: "Bella" }
        PresetCard { width: 220; styleId: "pizzeria"; selected: true; accent: "#0B6E99"; name: "Bella" }
    )"));
    EXPECT_EQ(colourOf(in("style-clean", "preset-hero-order")).rgb(), 0xFF1D4ED8u);
    EXPECT_EQ(colourOf(in("style-pizzeria", "preset-hero-order")).rgb(), 0xFF0B6E99u);
}

TEST_F(PresetCardView, selectionShowsTheHighlightBorderAndTickAndSuggestedItsMark) {
    load(QStringLiteral(R"(
        PresetCard { width: 220; styleId: "clean"; selected: true; suggested: true }
        PresetCard { width: 220; styleId: "bistro"; lineColour: "#123456" }
    )"));
    QQuickItem* chosen = view.find("style-clean");
    QQuickItem* other = view.find("style-bistro");
    ASSERT_TRUE(chosen && other);
    // The border is a grouped property, so it is fetched as a plain QObject and its width read by
    // name, which needs no private Qt Quick header.
    EXPECT_EQ(chosen->property("border").value<QObject*>()->property("width").toReal(), 2);
    EXPECT_EQ(colourOf(qobject_cast<QQuickItem*>(chosen), "highlight").rgb(), 0xFFF2A93Bu);
    EXPECT_EQ(other->property("border").value<QObject*>()->property("width").toReal(), 1);
    EXPECT_EQ(other->property("border").value<QObject*>()->property("color").value<QColor>().rgb(),
              0xFF123456u);
    EXPECT_TRUE(view.find("style-check-clean")->isVisible());
    EXPECT_FALSE(view.find("style-check-bistro")->isVisible());
    EXPECT_TRUE(view.find("style-suggested-clean")->isVisible());
    EXPECT_EQ(textOf(view.find("style-suggested-clean")), QStringLiteral("Suggested"));
    EXPECT_FALSE(view.find("style-suggested-bistro")->isVisible());
    EXPECT_EQ(textOf(view.find("style-name-bistro")), QStringLiteral("Modern bistro"));
    EXPECT_FALSE(textOf(view.find("style-good-for-bistro")).isEmpty());
}

TEST_F(PresetCardView, aTapAnywhereRunsTheCallbackAndKeepsNoSelection) {
    ASSERT_TRUE(load(QStringLiteral(R"(
        PresetCard { width: 220; styleId: "clean"; tap: () => cards.taps++ }
    )")));
    // One click lands on the description and one on the miniature. A count of exactly 2 shows that
    // neither click is lost or handled twice, and the card stays unselected because selecting is
    // left to its host.
    view.click("style-good-for-clean");
    view.click("preset-preview-clean");
    EXPECT_EQ(view.property("cards", "taps").toInt(), 2);
    EXPECT_FALSE(view.property("style-clean", "selected").toBool());
}

TEST_F(PresetCardView, blankNameDrawsThePresetsNameInTheMiniature) {
    // The name is two spaces rather than empty, so this also covers the trimming that makes it
    // count as blank.
    load(QStringLiteral(R"(PresetCard { width: 220; styleId: "bistro"; name: "  " })"));
    EXPECT_EQ(textOf(in("style-bistro", "preset-hero-name")), QStringLiteral("Modern bistro"));
    EXPECT_EQ(textOf(in("style-bistro", "preset-bar-name")), QStringLiteral("Modern bistro"));
    EXPECT_EQ(view.find("preset-preview-bistro")->height(), 150);
}

TEST_F(PresetCardView, squarePresetsWriteUpperCaseWithSquareButtonsAndPillPresetsRoundThem) {
    load(QStringLiteral(R"(
        PresetCard { width: 220; styleId: "street"; name: "Kai" }
        PresetCard { width: 220; styleId: "green"; name: "Kai" }
    )"));
    EXPECT_EQ(textOf(in("style-street", "preset-menu-title")), QStringLiteral("MENU"));
    EXPECT_EQ(textOf(in("style-street", "preset-bar-order")), QStringLiteral("ORDER"));
    EXPECT_EQ(textOf(in("style-street", "preset-hero-order")), QStringLiteral("ORDER NOW"));
    EXPECT_EQ(textOf(in("style-street", "preset-hero-name")), QStringLiteral("KAI"));
    EXPECT_EQ(in("style-street", "preset-bar-order")->property("radius").toReal(), 2);

    EXPECT_EQ(textOf(in("style-green", "preset-menu-title")), QStringLiteral("Menu"));
    EXPECT_EQ(textOf(in("style-green", "preset-hero-order")), QStringLiteral("Order now"));
    QQuickItem* pill = in("style-green", "preset-hero-order");
    // The pill radius is compared with half the button's actual height, not with the 99 that
    // PresetLook reports for such presets.
    EXPECT_DOUBLE_EQ(pill->property("radius").toReal(), pill->height() / 2);
}

TEST_F(PresetCardView, tilesFollowTheCardStyleAndTheCornerLimit) {
    load(QStringLiteral(R"(
        PresetCard { width: 220; styleId: "bold" }
        PresetCard { width: 220; styleId: "warm" }
    )"));
    // Dark and elevated: bordered, no shadow.
    QQuickItem* dark = in("style-bold", "preset-tile-18");
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->property("border").value<QObject*>()->property("width").toReal(), 1);
    EXPECT_FALSE(dark->property("shadow").toBool());
    // Corner radius 20 is drawn as 12: tiles 7.2, swatches 4.8.
    QQuickItem* tile = in("style-warm", "preset-tile-95");
    ASSERT_TRUE(tile);
    EXPECT_DOUBLE_EQ(tile->property("radius").toReal(), 7.2);
    EXPECT_TRUE(tile->property("shadow").toBool());
    EXPECT_EQ(tile->property("border").value<QObject*>()->property("width").toReal(), 0);
    EXPECT_DOUBLE_EQ(in("style-warm", "preset-swatch-95")->property("radius").toReal(), 4.8);
}

TEST_F(PresetCardView, heroContentSitsAtTheCentreOrTheBottomLeft) {
    load(QStringLiteral(R"(
        PresetCard { width: 220; styleId: "persian" }
        PresetCard { width: 220; styleId: "clean" }
    )"));
    QQuickItem* centred = in("style-persian", "preset-hero-content");
    QQuickItem* corner = in("style-clean", "preset-hero-content");
    QQuickItem* hero = in("style-clean", "preset-hero");
    ASSERT_TRUE(centred && corner && hero);
    // The centred content belongs to the persian card but is measured against the clean card's
    // hero, so this relies on both heroes having the same height. The tolerance of 1 absorbs
    // rounding of half pixels.
    EXPECT_NEAR(centred->y() + centred->height() / 2, hero->height() / 2, 1);
    // The content's bottom edge sits 7 above the hero's bottom, and its left edge 8 from the side.
    // Both are positions relative to the content's parent.
    EXPECT_NEAR(corner->y() + corner->height(), hero->height() - 7, 1);
    EXPECT_EQ(corner->x(), 8);
}

TEST_F(PresetCardView, picturesLightDarkAndRightToLeft) {
    const QString cards = QStringLiteral(R"(
        PresetCard { width: 220; styleId: "persian"; selected: true; suggested: true; accent: "#0B6E99"; name: "%1" }
        PresetCard { width: 220; styleId: "street"; name: "%1" }
        PresetCard { width: 220; styleId: "finedining"; name: "%1" }
    )");
    // Each shot names only the look fields it changes; the rest keep their defaults. The
    // right-to-left shot also swaps in a Persian name, so the text direction matches the layout.
    const struct {
        const char* file;
        testing::Look look;
        QString name;
    } shots[] = {
        {"preset-cards-light", {}, QStringLiteral("Bella Pizza")},
        {"preset-cards-dark", {.dark = true}, QStringLiteral("Bella Pizza")},
        {"preset-cards-rtl", {.rtl = true}, QStringLiteral("کافه نارنج")},
    };
    // QString::arg replaces every %1 at once, so one call names all three cards before the fixture
    // inserts the snippet into its own %1.
    for (const auto& shot : shots) {
        ASSERT_TRUE(load(cards.arg(shot.name), {720, 330}, shot.look));
        const QString path = view.savePng(QString::fromUtf8(shot.file));
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        // The selected card's border is drawn in the highlight colour.
        QQuickItem* card = view.find("style-persian");
        // The probe is at the middle of the top edge, away from the corners. With the card at a
        // whole-pixel position, 0.5 rounds to the next row, which is still inside the 2-pixel
        // border of a selected card. This needs one image pixel per scene unit.
        const QPointF edge = card->mapToScene(QPointF(card->width() / 2, 0.5));
        EXPECT_EQ(image.pixelColor(edge.toPoint()).rgb(), 0xFFF2A93Bu) << shot.file;
    }
}

} // namespace
} // namespace harlune::ui::preset_card_view_tests
