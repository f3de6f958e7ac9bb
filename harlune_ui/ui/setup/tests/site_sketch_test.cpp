/*
 * Checks how SiteSketch turns a list of dishes, a style, a currency and an accent into what a
 * small picture of the site shows. Each test sets values on a fresh sketch and reads the derived
 * ones back, with dishes passed as variants made from JSON.
 */
#include "harlune_ui/ui/setup/site_sketch.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/menu_dish.h"
#include "platform/json/json.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// Goes through MenuDish and back, so the sketch receives the fields as MenuDish writes them and
// not as the test spelled them.
QVariant dishJson(Json dish) {
    return platform::toVariant(MenuDish::fromJson(dish).toJson());
}

QVariantList sectionDishes(const SiteSketch& sketch, int section) {
    return sketch.sections().at(section).toMap().value("dishes").toList();
}

TEST(SiteSketchTest, NoDishesNoSections) {
    SiteSketch sketch;
    sketch.setStyleId("bistro");
    EXPECT_TRUE(sketch.sections().isEmpty());
    EXPECT_EQ(sketch.moreLine(), "");
}

// Both limits are four. Six categories leave two for the closing line, and Pizza, with one dish
// from the first loop and six from the second, is cut from seven to four.
TEST(SiteSketchTest, FourCategoriesOfFourDishes) {
    QVariantList dishes;
    for (const char* category : {"Starters", "Pizza", "Pasta", "Desserts", "Drinks", "Sides"})
        dishes.append(
            dishJson({{"category", category}, {"name", std::string(category) + " one"}, {"price", 5}}));
    for (int i = 0; i < 6; ++i)
        dishes.append(
            dishJson({{"category", "Pizza"}, {"name", "Pizza " + std::to_string(i)}, {"price", 9}}));
    SiteSketch sketch;
    sketch.setDishes(dishes);
    const QVariantList sections = sketch.sections();
    ASSERT_EQ(sections.size(), 4);
    EXPECT_EQ(sections[1].toMap().value("title"), "Pizza");
    EXPECT_EQ(sectionDishes(sketch, 1).size(), 4);
    EXPECT_EQ(sectionDishes(sketch, 0).size(), 1);
    EXPECT_EQ(sketch.moreLine(), "\u2026and 2 more categories");
}

TEST(SiteSketchTest, MarksPricesAndTheOtherCategory) {
    struct Case {
        Json dish;
        QString name;
        QString price;
    };
    // A vegan dish shows VG without the V, even when it is also marked vegetarian. A dish with
    // only a large price keeps the slash in front, and one without prices shows an empty text.
    // None has a category, so all fall under "Other".
    const std::vector<Case> cases = {
        {{{"name", "Garden"}, {"vegetarian", true}, {"vegan", true}, {"price", 8.5}},
         "Garden  VG",
         "\u00a38.50"},
        {{{"name", "Arrabbiata"}, {"vegetarian", true}, {"gluten_free", true}, {"spicy", true}, {"price", 9}},
         "Arrabbiata  V  GF  \U0001F336",
         "\u00a39.00"},
        {{{"name", "Family"}, {"price_large", 12}}, "Family", " / \u00a312.00"},
        {{{"name", "Both"}, {"price", 8}, {"price_large", 12.5}}, "Both", "\u00a38.00 / \u00a312.50"},
        {{{"name", "Free"}}, "Free", ""},
    };
    for (const Case& c : cases) {
        SiteSketch sketch;
        sketch.setDishes({dishJson(c.dish)});
        ASSERT_EQ(sketch.sections().size(), 1);
        EXPECT_EQ(sketch.sections()[0].toMap().value("title"), "Other");
        const QVariantMap shown = sectionDishes(sketch, 0).at(0).toMap();
        EXPECT_EQ(shown.value("name").toString(), c.name) << c.dish.dump();
        EXPECT_EQ(shown.value("price").toString(), c.price) << c.dish.dump();
    }
    SiteSketch euros;
    euros.setCurrency("\u20ac");
    euros.setDishes({dishJson({{"name", "Tea"}, {"price", 2}})});
    EXPECT_EQ(sectionDishes(euros, 0).at(0).toMap().value("price"), "\u20ac2.00");
}

TEST(SiteSketchTest, CornersAreHeldAtSixteen) {
    const SiteStyle* round = nullptr;
    const SiteStyle* small = nullptr;
    // Takes the first fitting style on each side of the limit from the real list, so no style id
    // is fixed here.
    for (const SiteStyle& style : siteStyles()) {
        if (style.radius > 16 && !round)
            round = &style;
        if (style.radius >= 2 && style.radius < 16 && !small)
            small = &style;
    }
    ASSERT_TRUE(round && small);
    SiteSketch sketch;
    sketch.setStyleId(QString::fromStdString(round->id));
    EXPECT_EQ(sketch.radius(), 16);
    sketch.setStyleId(QString::fromStdString(small->id));
    EXPECT_EQ(sketch.radius(), small->radius);
}

TEST(SiteSketchTest, TheChosenAccentColoursTheSketch) {
    SiteSketch sketch;
    sketch.setStyleId("bistro");
    const QColor own = sketch.accentColour();
    EXPECT_EQ(own, QColor("#B4432B"));
    sketch.setAccent("#2563EB");
    EXPECT_NE(sketch.accentColour(), own);
    // The background still comes from the style; the chosen accent leaves it alone.
    EXPECT_EQ(sketch.background(), QColor("#FBF8F4"));
}

} // namespace
} // namespace harlune::ui
