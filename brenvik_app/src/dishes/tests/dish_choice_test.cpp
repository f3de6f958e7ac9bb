/*
 * Checks how a JSON row becomes a dish: the price turns into whole pence or none, named columns
 * fill the fields, and further columns become tags. It also pins the text form of single values
 * and the trip through a variant map and back.
 */
#include "brenvik_app/src/dishes/dish_choice.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// One price as found in a row. `pounds` gives its unit, and an empty `pence` means that the dish
// must end up without a price.
struct PriceCase {
    const char* name;
    Json price;
    bool pounds;
    std::optional<qint64> pence;
};

TEST(DishChoice, PriceReadsAsPenceOrNone) {
    // 12.5 in pounds is 1250 pence, while 12.6 already in pence rounds to 13. Text is read without
    // its outer spaces, and a boolean counts as no price rather than as 1.
    const PriceCase cases[] = {
        {"pounds decimal", 12.5, true, 1250},
        {"pounds text with spaces", " 4.99 ", true, 499},
        {"pence whole", 350, false, 350},
        {"pence rounded", 12.6, false, 13},
        {"pounds whole", 7, true, 700},
        {"not a number", "cheap", true, std::nullopt},
        {"pound sign is no number", "£5", true, std::nullopt},
        {"empty text", "", true, std::nullopt},
        {"null", nullptr, true, std::nullopt},
        {"boolean", true, true, std::nullopt},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Json row = {{"id", 3}, {"name", "Soup"}, {"price", c.price}};
        EXPECT_EQ(DishChoice::fromRow(row, "name", "category", "photo", "price", c.pounds).pricePence,
                  c.pence);
    }
}

TEST(DishChoice, MissingPriceColumnGivesNoPrice) {
    // The column names are left to their defaults here.
    EXPECT_FALSE(DishChoice::fromRow(Json{{"id", 1}, {"name", "Tea"}}).pricePence.has_value());
}

TEST(DishChoice, ColumnsAndTagsFollowTheRow) {
    const Json row = {{"id", 17},
                      {"title", "Falafel wrap"},
                      {"section", "Wraps"},
                      {"picture", "https://img.example/f.jpg"},
                      {"cost", "6.5"},
                      {"vegan", true},
                      {"spicy", false},
                      {"allergens", Json::array({"sesame", "gluten"})},
                      {"tags", "street food"},
                      {"halal", true}};
    // The numeric id 17 comes out as text. `spicy` is false and leaves no tag, and the allergens
    // array becomes a single tag in brackets.
    const DishChoice dish = DishChoice::fromRow(row, "title", "section", "picture", "cost", true);
    EXPECT_EQ(dish.id, "17");
    EXPECT_EQ(dish.name, "Falafel wrap");
    EXPECT_EQ(dish.category, "Wraps");
    EXPECT_EQ(dish.photo, "https://img.example/f.jpg");
    EXPECT_EQ(dish.pricePence, 650);
    // The three tag columns in their fixed order, then the true columns in row order.
    EXPECT_EQ(dish.tags, (QStringList{"street food", "[sesame, gluten]", "vegan", "halal"}));
}

TEST(DishChoice, RowWithoutNameIsARemovedDish) {
    // The name column is present but null, which must give the placeholder and not the text
    // "null".
    const DishChoice dish = DishChoice::fromRow(Json{{"id", "a1"}, {"name", nullptr}});
    EXPECT_EQ(dish.name, "Removed dish");
    EXPECT_EQ(dish.category, "");
    EXPECT_EQ(dish.photo, "");
    EXPECT_TRUE(dish.tags.isEmpty());
}

TEST(DishChoice, ValueTextForms) {
    EXPECT_EQ(dishValueText(Json("x")), "x");
    EXPECT_EQ(dishValueText(Json(12)), "12");
    // A whole number loses its decimal point, so 12 and 12.0 read the same.
    EXPECT_EQ(dishValueText(Json(12.0)), "12");
    EXPECT_EQ(dishValueText(Json(0.1)), "0.1");
    EXPECT_EQ(dishValueText(Json(false)), "false");
    EXPECT_EQ(dishValueText(Json(nullptr)), "null");
    EXPECT_EQ(dishValueText(Json::array({1, "b", true})), "[1, b, true]");
}

TEST(DishChoice, VariantRoundTripKeepsAbsentPrice) {
    DishChoice with{"1", "Soup", "Starters", "", 450, {"vegan"}};
    // An absent price must not come back as 0, which would read as a free dish.
    DishChoice without{"2", "Bread", "", "", std::nullopt, {}};
    EXPECT_EQ(DishChoice::fromVariant(with.toVariant()), with);
    EXPECT_EQ(DishChoice::fromVariant(without.toVariant()), without);
}

} // namespace
} // namespace brenvik
