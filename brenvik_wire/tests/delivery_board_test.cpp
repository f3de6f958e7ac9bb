/*
 * Checks DeliveryBoard::fromJson on an empty object, on a fixture board and on small hand-built
 * boards that vary a few keys. The tables list input and expected result side by side, and a
 * failing row prints its input. Each test builds its own boards and needs nothing from the others.
 * The last test fixes where reading is strict and where it falls back.
 */
#include "brenvik_wire/delivery_board.h"
#include "brenvik_wire/wire_type_error.h"

#include "brenvik_wire/tests/wire_fixture.h"

#include <gtest/gtest.h>

using namespace brenvik;
using brenvik::testing::wireFixture;
using brenvik::testing::wireTypeErrorField;

TEST(DeliveryBoard, AnEmptyObjectTakesEveryDefault) {
    const DeliveryBoard board = DeliveryBoard::fromJson(Json::object());
    EXPECT_EQ(board.app, 1);
    EXPECT_TRUE(board.drivers.empty());
    EXPECT_TRUE(board.orders.empty());
    EXPECT_TRUE(board.done.empty());
    EXPECT_EQ(board.base, (Base{std::nullopt, QString()}));
    EXPECT_FALSE(board.driversTake);
    EXPECT_TRUE(board.shareDriverLocation);
    EXPECT_FALSE(board.autoAssign);
    EXPECT_EQ(board.assignMode, QStringLiteral("manual"));
    EXPECT_EQ(board.prepMinutes, 15);
    EXPECT_TRUE(board.suggestions.empty());
    EXPECT_TRUE(board.returning.empty());
    EXPECT_TRUE(board.prepPrompts.empty());
    EXPECT_FALSE(board.capacity);
    // A top-level array reads like an empty object, not as an error.
    EXPECT_EQ(DeliveryBoard::fromJson(Json::array()), board);
}

TEST(DeliveryBoard, ReadsTheBoardTheEngineWrites) {
    const DeliveryBoard board = DeliveryBoard::fromJson(wireFixture("deliveries_board.json"));
    EXPECT_EQ(board.app, 3);
    const std::vector<Driver> drivers{{QStringLiteral("site-4"), QStringLiteral("Sam")},
                                      {QStringLiteral("site-9"), QStringLiteral("Ana")}};
    EXPECT_EQ(board.drivers, drivers);
    ASSERT_EQ(board.orders.size(), 2u);
    // An absent number fails this comparison too, since an empty optional never equals a value.
    EXPECT_EQ(board.orders[1].orderNo, 18);
    EXPECT_FALSE(board.orders[1].driver);
    ASSERT_EQ(board.done.size(), 1u);
    EXPECT_TRUE(board.done[0].paymentState.isSettled());
    EXPECT_EQ(board.base, (Base{Geo{51.48, -3.18, std::nullopt}, QStringLiteral("Castle Pizza")}));
    EXPECT_EQ(board.capacity, 5);
    EXPECT_EQ(board.assignMode, QStringLiteral("manual"));
}

TEST(DeliveryBoard, AssignmentAndSharingSettings) {
    // Only the exact text "auto" turns automatic assignment on, and the mode then still reads
    // "manual"; a different case, null or a number falls back to manual.
    const struct {
        Json assignment;
        bool autoAssign;
        const char* mode;
    } assignments[] = {{"auto", true, "manual"},  {"suggest", false, "suggest"}, {"manual", false, "manual"},
                       {"AUTO", false, "manual"}, {Json(), false, "manual"},     {1, false, "manual"}};
    for (const auto& c : assignments) {
        const DeliveryBoard board = DeliveryBoard::fromJson(Json{{"assignment", c.assignment}});
        EXPECT_EQ(board.autoAssign, c.autoAssign) << c.assignment.dump();
        EXPECT_EQ(board.assignMode, QString::fromUtf8(c.mode)) << c.assignment.dump();
    }
    // The two flags fall back in opposite directions: sharing stops only on a real false, taking
    // starts only on a real true. So "false", 0 and null leave sharing on and taking off, and
    // "true" does not start taking.
    const struct {
        Json value;
        bool share;
        bool take;
    } flags[] = {{false, false, false}, {true, true, true},    {"false", true, false},
                 {"true", true, false}, {Json(), true, false}, {0, true, false}};
    for (const auto& c : flags) {
        const DeliveryBoard board =
            DeliveryBoard::fromJson(Json{{"share_driver_location", c.value}, {"drivers_take", c.value}});
        EXPECT_EQ(board.shareDriverLocation, c.share) << c.value.dump();
        EXPECT_EQ(board.driversTake, c.take) << c.value.dump();
    }
}

TEST(DeliveryBoard, DriversKeepTheirPlaceAndIdText) {
    // The bare 7 is no object but still fills a place, as a driver with the id "null"; the numeric
    // id 12 becomes the text "12".
    const DeliveryBoard board =
        DeliveryBoard::fromJson(Json{{"drivers", Json::array({7, Json{{"id", 12}}, Json{{"id", nullptr}}})}});
    const std::vector<Driver> drivers{{QStringLiteral("null"), QString()},
                                      {QStringLiteral("12"), QString()},
                                      {QStringLiteral("null"), QString()}};
    EXPECT_EQ(board.drivers, drivers);
    // A lone driver object in place of the list is not read as a list of one.
    EXPECT_TRUE(DeliveryBoard::fromJson(Json{{"drivers", Json{{"id", 1}}}}).drivers.empty());
}

TEST(DeliveryBoard, TheLastSuggestionForAnOrderWins) {
    // For order 7, "site-1" is stored, the driver 4 is skipped as no text, and "site-3" replaces
    // "site-1". The text "7" is an order of its own, and the last three entries have no order.
    const Json suggestions = Json::array({
        Json{{"order", 7}, {"driver", "site-1"}},
        Json{{"order", 7}, {"driver", 4}},
        Json{{"order", 7}, {"driver", "site-3"}},
        Json{{"order", "7"}, {"driver", "site-2"}},
        Json{{"order", nullptr}, {"driver", "site-5"}},
        Json{{"driver", "site-6"}},
        "site-7",
    });
    const DeliveryBoard board = DeliveryBoard::fromJson(Json{{"suggestions", suggestions}});
    const std::map<Json, QString> expected{{Json(7), QStringLiteral("site-3")},
                                           {Json("7"), QStringLiteral("site-2")}};
    EXPECT_EQ(board.suggestions, expected);
}

TEST(DeliveryBoard, AWrongTypeWhereANumberOrBooleanIsNeededFailsTheRead) {
    // The field is the key that the thrown error must carry. Numbers in text such as "15" are not
    // converted, and in the "order_no" case the second finished delivery alone fails the whole
    // board.
    const struct {
        const char* field;
        Json board;
    } cases[] = {
        {"app", Json{{"app", "1"}}},
        {"prep_minutes", Json{{"prep_minutes", "15"}}},
        {"capacity", Json{{"capacity", true}}},
        {"online", Json{{"drivers", Json::array({Json{{"id", "d"}, {"online", "yes"}}})}}},
        {"order_no", Json{{"done", Json::array({Json::object(), Json{{"order_no", "9"}}})}}},
        // The first wrong value in reading order is the one reported.
        {"app", Json{{"capacity", "x"}, {"app", "y"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wireTypeErrorField([&] { DeliveryBoard::fromJson(c.board); }), QString::fromUtf8(c.field))
            << c.board.dump();
    // Lists and objects that hold something else are tolerated.
    const DeliveryBoard loose = DeliveryBoard::fromJson(Json{{"orders", "none"},
                                                             {"returning", Json::array({1, Json{{"id", 2}}})},
                                                             {"prep_prompts", 3},
                                                             {"base", 4}});
    EXPECT_TRUE(loose.orders.empty());
    // The 1 becomes an empty object instead of being dropped, so the list keeps its length.
    EXPECT_EQ(loose.returning, (std::vector<Json>{Json::object(), Json{{"id", 2}}}));
    EXPECT_TRUE(loose.prepPrompts.empty());
    EXPECT_EQ(loose.base, Base());
}
