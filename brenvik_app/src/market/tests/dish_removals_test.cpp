/*
 * Turns lists of ingredient names into the optional "leave out" group of a dish and compares what
 * comes back. Names go into DishRemovals::group with a flag that selects the Persian wording, and
 * lowerFirst is checked on its own because the English labels depend on its casing. The tests
 * share no state.
 */
#include "brenvik_app/src/market/dish_removals.h"

#include <gtest/gtest.h>

namespace brenvik::market {
namespace {

TEST(DishRemovals, TidiesAndSkipsRepeats) {
    // The first two names are equal once trimmed and compared without case, so the later one is
    // dropped. The empty name goes too, and the inner spaces of the last shrink to one. Two names
    // remain, which gives max 2 and ids without a gap.
    const std::optional<harlune::DishOptionGroup> removals =
        DishRemovals::group({"  Onions ", "onions", "", "Red   onion"}, false);
    ASSERT_TRUE(removals.has_value());
    EXPECT_EQ(removals->toJson(),
              Json::parse(
                  R"({"id": "remove", "name": "Leave out", "required": false, "min": 0, "max": 2, "choices": [
                  {"id": "remove-1", "name": "No onions", "price_delta_pence": 0},
                  {"id": "remove-2", "name": "No red onion", "price_delta_pence": 0}]})"));
}

TEST(DishRemovals, PersianKeepsTheIngredient) {
    const std::optional<harlune::DishOptionGroup> removals =
        DishRemovals::group({"Onions", "BBQ sauce"}, true);
    ASSERT_TRUE(removals.has_value());
    EXPECT_EQ(removals->name, "حذف از غذا");
    ASSERT_EQ(removals->choices.size(), 2u);
    // The name keeps its capital here; only the English label lowers it.
    EXPECT_EQ(removals->choices[0].name, "بدون Onions");
    EXPECT_EQ(removals->choices[1].name, "بدون BBQ sauce");
}

TEST(DishRemovals, LimitsLengthAndCount) {
    QStringList many;
    // One name more than the 30 a group holds, so the last must be dropped.
    for (int i = 1; i <= 31; ++i)
        many << QStringLiteral("Item %1").arg(i);
    const std::optional<harlune::DishOptionGroup> thirty = DishRemovals::group(many, false);
    ASSERT_TRUE(thirty.has_value());
    EXPECT_EQ(thirty->choices.size(), 30u);
    EXPECT_EQ(thirty->max, 30);
    EXPECT_EQ(thirty->choices.back().id, "remove-30");
    EXPECT_EQ(thirty->choices.back().name, "No item 30");

    const QString longest(100, u'a');
    // A name of 101 characters is skipped whole, not cut to 100. It uses up no id, so the next
    // name becomes remove-1.
    const std::optional<harlune::DishOptionGroup> lengths =
        DishRemovals::group({QString(101, u'b'), longest, "Salt"}, false);
    ASSERT_TRUE(lengths.has_value());
    ASSERT_EQ(lengths->choices.size(), 2u);
    EXPECT_EQ(lengths->choices[0].id, "remove-1");
    EXPECT_EQ(lengths->choices[0].name, "No " + longest.toStdString());
    // Every group built is one the dish's option reader accepts.
    EXPECT_EQ(harlune::DishOptions::parse(Json::array({thirty->toJson()})).front(), *thirty);
    EXPECT_EQ(harlune::DishOptions::parse(Json::array({lengths->toJson()})).front(), *lengths);

    // With no usable name there is no group at all, not one with empty choices.
    EXPECT_FALSE(DishRemovals::group({}, false).has_value());
    EXPECT_FALSE(DishRemovals::group({"  ", QString(101, u'x')}, true).has_value());
}

TEST(DishRemovals, LowerFirst) {
    // What follows the first letter decides: "BBQ" stays because a capital comes next and a lone
    // "A" stays too, while a hyphen or a space lets the letter be lowered.
    const std::pair<const char*, const char*> cases[] = {
        {"Onions", "onions"},
        {"Red onion", "red onion"},
        {"BBQ sauce", "BBQ sauce"},
        {"A", "A"},
        {"", ""},
        {"E-numbers", "e-numbers"},
        {"Ö l", "ö l"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DishRemovals::lowerFirst(QString::fromUtf8(text)), QString::fromUtf8(expected));
    }
}

} // namespace
} // namespace brenvik::market
