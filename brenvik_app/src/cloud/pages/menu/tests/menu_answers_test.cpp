/*
 * Checks how the engine's JSON answers become MenuAvailabilityAnswer and AutoAcceptApp values.
 * Both readers take some values loosely, such as an id written as text, and treat a missing list
 * as empty, but a value they can't convert makes the whole read throw an RpcFailure. Good answers
 * are compared field by field; bad ones go through unreadable(), which runs the reader and looks
 * at the failure's sentence.
 */
#include "brenvik_app/src/cloud/pages/menu/auto_accept_panel.h"
#include "brenvik_app/src/cloud/pages/menu/menu_availability_page.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// True only when the read throws an RpcFailure with exactly this sentence. A read that returns
// gives false, and so does an RpcFailure with other words; an exception of another type isn't
// caught here and fails the calling test.
template <typename Read>
bool unreadable(Read read) {
    try {
        read();
    } catch (const RpcFailure& failure) {
        return failure.message() == QStringLiteral("The engine’s answer couldn’t be read.");
    }
    return false;
}

TEST(MenuAvailabilityAnswer, ReadsLenientlyAndMissingListsAreEmpty) {
    const MenuAvailabilityAnswer empty = MenuAvailabilityAnswer::fromJson(Json::object());
    EXPECT_FALSE(empty.app);
    EXPECT_TRUE(empty.apps.empty() && empty.items.empty() && empty.categories.empty());

    // Numbers and text stand in for each other where the value is clear: app "7" reads as 7, id
    // 7.0 is accepted, name 12 becomes "12". A price is stricter: 450 is kept, while the text
    // "450" leaves pricePence empty without failing the answer.
    const MenuAvailabilityAnswer read = MenuAvailabilityAnswer::fromJson(Json::parse(R"({
        "app": "7", "apps": [{"id": 7.0, "name": 12}],
        "items": [{"id": "3", "name": "Soup", "category": null, "price_pence": 450, "off": "true",
                   "hold": {"label": "Unavailable", "kind": "off", "by": "Sam"}},
                  {"id": 4, "name": null, "category": 5, "off": true, "hold": null, "price_pence": "450"}],
        "categories": [{"name": "Mains", "off": 1, "hold": {"label": "Sold out today", "kind": "today",
                        "by": "Sam"}}]})"));
    EXPECT_EQ(read.app, std::optional<qint64>(7));
    ASSERT_EQ(read.apps.size(), 1u);
    EXPECT_EQ(read.apps[0].name, QStringLiteral("12"));
    ASSERT_EQ(read.items.size(), 2u);
    EXPECT_EQ(read.items[0].id, 3);
    EXPECT_FALSE(read.items[0].category);
    EXPECT_EQ(read.items[0].pricePence, std::optional<qint64>(450));
    // Only exactly true is off.
    EXPECT_FALSE(read.items[0].off);
    ASSERT_TRUE(read.items[0].hold);
    EXPECT_EQ(read.items[0].hold->by, std::optional<QString>(QStringLiteral("Sam")));
    EXPECT_EQ(read.items[1].name, QString());
    EXPECT_EQ(read.items[1].category, std::optional<QString>(QStringLiteral("5")));
    EXPECT_FALSE(read.items[1].pricePence);
    EXPECT_TRUE(read.items[1].off);
    // The number 1 isn't true either, so the category stays on.
    EXPECT_FALSE(read.categories[0].off);
    // Who set a category's hold is not read.
    ASSERT_TRUE(read.categories[0].hold);
    EXPECT_FALSE(read.categories[0].hold->by);
}

TEST(MenuAvailabilityAnswer, AValueOfTheWrongTypeFailsTheWholeAnswer) {
    // One bad value deep inside is enough. An item's id must be present and whole: 2.5 fails here
    // where 7.0 was read above.
    const char* answers[] = {
        R"({"items": {}})",
        R"({"items": [3]})",
        R"({"items": [{"id": "three", "name": "Soup"}]})",
        R"({"items": [{"id": 2.5, "name": "Soup"}]})",
        R"({"items": [{"name": "Soup"}]})",
        R"({"items": [{"id": 1, "name": {"en": "Soup"}}]})",
        R"({"items": [{"id": 1, "name": "Soup", "hold": "off"}]})",
        R"({"items": [{"id": 1, "name": "Soup", "hold": {"label": ["x"]}}]})",
        R"({"categories": "Mains"})",
        R"({"categories": [{"name": []}]})",
        R"({"apps": [{"id": true, "name": "Site"}]})",
        R"({"app": "seven"})",
        R"({"app": {}})",
    };
    for (const char* answer : answers)
        EXPECT_TRUE(unreadable([&] { MenuAvailabilityAnswer::fromJson(Json::parse(answer)); })) << answer;
}

TEST(AutoAcceptApp, ReadsLenientlyAndFailsOnTheWrongType) {
    // The second app leaves out its name and auto list and has null kinds, and still reads; a
    // missing id, below, does not.
    const std::vector<AutoAcceptApp> apps = AutoAcceptApp::listFrom(Json::parse(R"({"apps": [
        {"id": "5", "name": "Bean", "kinds": ["delivery", "drone"], "auto": ["drone"],
         "hide_unavailable": "true"},
        {"id": 6, "kinds": null, "hide_unavailable": true}]})"));
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].id, 5);
    EXPECT_EQ(apps[0].kinds, (QStringList{QStringLiteral("delivery"), QStringLiteral("drone")}));
    EXPECT_EQ(apps[0].automatic, QStringList{QStringLiteral("drone")});
    EXPECT_FALSE(apps[0].hideUnavailable);
    EXPECT_TRUE(apps[1].kinds.isEmpty());
    EXPECT_TRUE(apps[1].hideUnavailable);
    EXPECT_TRUE(AutoAcceptApp::listFrom(Json::object()).empty());

    const char* answers[] = {
        R"({"apps": {}})",
        R"({"apps": ["Bean"]})",
        R"({"apps": [{"name": "Bean"}]})",
        R"({"apps": [{"id": 1, "kinds": "delivery"}]})",
        R"({"apps": [{"id": 1, "auto": [{}]}]})",
    };
    for (const char* answer : answers)
        EXPECT_TRUE(unreadable([&] { AutoAcceptApp::listFrom(Json::parse(answer)); })) << answer;
}

} // namespace
} // namespace brenvik
