/*
 * Checks the fixed list of order sources and the ways to arrive at one of them. OrderSource::byId
 * looks up a stored id exactly, platformName boils a free text down to a display name, and byName
 * turns such a name into a source. OrderSource::of draws on the traces left in an order row, with
 * the platform text as the last resort.
 */
#include "harlune_apps/orders/order_source.h"

#include <gtest/gtest.h>

using harlune::OrderSource;
using harlune::platformName;

TEST(OrderSource, ValuesKeepTheirOrderIdsAndLabels) {
    // The order is part of the check, as are the ids. An id cannot be worked out from its label:
    // "app" belongs to "Brenvik app" and "local_receipt" to "Paper receipt".
    const std::vector<std::pair<std::string_view, std::string_view>> expected = {
        {"website", "Website"},     {"app", "Brenvik app"},
        {"phone", "Phone"},         {"by_hand", "By hand"},
        {"deliveroo", "Deliveroo"}, {"just_eat", "Just Eat"},
        {"uber_eats", "Uber Eats"}, {"local_receipt", "Paper receipt"},
        {"other", "Other"},
    };
    const auto& values = OrderSource::values();
    // Must hold before the loop, which uses one index for both lists and would otherwise run past
    // the shorter one.
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].id(), expected[i].first);
        EXPECT_EQ(values[i].label(), expected[i].second);
        EXPECT_EQ(OrderSource::byId(expected[i].first), values[i]);
    }
}

// Near misses in case, spacing and spelling find nothing. The answer is then nullopt and not the
// source "other".
TEST(OrderSource, ByIdIsExact) {
    for (const char* text : {"Website", "by hand", " phone", "", "byHand"})
        EXPECT_EQ(OrderSource::byId(text), std::nullopt) << text;
}

// The text is reduced to its letters, ignoring case, before it is compared: "Just-Eat" becomes
// "justeat". Deliveroo, Just Eat, Uber and Brenvik are found anywhere in the result, whereas the
// website and phone words must be all of it. So "tele phone" is Phone, but "phone order" is Other.
TEST(OrderSource, PlatformNameReadsLettersOnly) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"Deliveroo", "Deliveroo"},
        {"DELIVEROO (delivery)", "Deliveroo"},
        {"Just-Eat", "Just Eat"},
        {"just eat takeaway", "Just Eat"},
        {"UBER EATS (delivery)", "Uber Eats"},
        {"Uber", "Uber Eats"},
        {"Brenvik app", "Brenvik"},
        {"web", "Website"},
        {"Online", "Website"},
        {"web site", "Website"},
        {"web order", "Other"}, // an exact match once only letters are left, not a part
        {"tele phone", "Phone"},
        {"Telephone", "Phone"},
        {"phone order", "Other"},
        {"Walk-in", "Other"},
        {"", "Other"},
        // Contained names win in their order: deliveroo before uber.
        {"uber via deliveroo", "Deliveroo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platformName(c.text), c.name) << c.text;
}

// Takes the names exactly as platformName returns them, so free text has to go through
// platformName first. "Other" gives nullopt, which leaves a caller free to try its next rule.
TEST(OrderSource, ByNameKnowsThePlatformDisplayNames) {
    const struct {
        const char* name;
        std::optional<OrderSource> source;
    } cases[] = {
        {"Deliveroo", OrderSource::deliveroo},
        {"Just Eat", OrderSource::justEat},
        {"Uber Eats", OrderSource::uberEats},
        {"Brenvik", OrderSource::app},
        {"Website", OrderSource::website},
        {"Phone", OrderSource::phone},
        {"Other", std::nullopt},
        {"deliveroo", std::nullopt},
        {"Just eat", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrderSource::byName(c.name), c.source) << c.name;
}

// The first trace that decides wins: a receipt map, then a market map, then _via, then via, then
// the platform, and last "other". Within a receipt its platform comes first; after that "manual",
// "voice" and "pasted" mean by hand, and anything else means a paper receipt. A way in that is not
// known, such as "kiosk", passes the turn to the platform.
TEST(OrderSource, OfARowFollowsItsTraces) {
    const struct {
        // JSON text of one row. The row with "(delivery)" needs the j delimiter, because a bracket
        // followed by a quote would end a plain raw string.
        const char* row;
        OrderSource source;
    } cases[] = {
        {R"j({"_receipt":{"platform":"UBER EATS (delivery)","source":"photo"}})j", OrderSource::uberEats},
        {R"({"_receipt":{"source":"manual"}})", OrderSource::byHand},
        {R"({"_receipt":{"source":"voice"}})", OrderSource::byHand},
        {R"({"_receipt":{"source":"pasted"}})", OrderSource::byHand},
        {R"({"_receipt":{"source":"photo"}})", OrderSource::localReceipt},
        {R"({"_receipt":{}})", OrderSource::localReceipt},
        // A platform the receipt names but no source knows falls back on how the receipt came in.
        {R"({"_receipt":{"platform":"Walk-in","source":"manual"}})", OrderSource::byHand},
        {R"({"_receipt":{"platform":"Walk-in"}})", OrderSource::localReceipt},
        // The receipt decides even with a way in or a market trace.
        {R"({"_receipt":{"source":"photo"},"_via":"phone","_market":{}})", OrderSource::localReceipt},
        {R"({"_receipt":{"platform":"Deliveroo"},"via":"counter"})", OrderSource::deliveroo},
        {R"({"_market":{"id":3},"platform":"Just Eat","_via":"phone"})", OrderSource::app},
        {R"({"_via":"brenvik"})", OrderSource::app},
        {R"({"_via":"website"})", OrderSource::website},
        {R"({"_via":"table"})", OrderSource::website},
        {R"({"_via":"customer"})", OrderSource::website},
        {R"({"_via":"phone","platform":"Deliveroo"})", OrderSource::phone},
        {R"({"_via":"manager"})", OrderSource::byHand},
        {R"({"_via":"counter"})", OrderSource::byHand},
        {R"({"_via":"waiter"})", OrderSource::byHand},
        // The row view's name for the way in counts too; the stored name comes first.
        {R"({"via":"table"})", OrderSource::website},
        {R"({"_via":"phone","via":"table"})", OrderSource::phone},
        {R"({"platform":"Just Eat"})", OrderSource::justEat},
        {R"({"platform":"Walk-in"})", OrderSource::other},
        {R"({"_via":"kiosk","platform":"deliveroo"})", OrderSource::deliveroo},
        {R"({})", OrderSource::other},
        // Traces of the wrong shape are no traces.
        {R"({"_receipt":"photo","_market":true,"_via":7,"platform":3})", OrderSource::other},
        {R"([])", OrderSource::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrderSource::of(Json::parse(c.row)).id(), c.source.id()) << c.row;
}

TEST(OrderSource, AGivenPlatformStandsInForTheRows) {
    const Json row = Json::parse(R"({"platform":"Walk-in"})");
    // The given text goes through the same letters-only reading as a stored platform, so "uber" is
    // enough.
    EXPECT_EQ(OrderSource::of(row, "uber"), OrderSource::uberEats);
    // The given platform replaces the row's own even when it is unknown; there is no way back to
    // "Deliveroo".
    EXPECT_EQ(OrderSource::of(Json::parse(R"({"platform":"Deliveroo"})"), "Walk-in"), OrderSource::other);
    // Only the last rule reads it: the way in still decides first.
    EXPECT_EQ(OrderSource::of(Json::parse(R"({"_via":"counter"})"), "Deliveroo"), OrderSource::byHand);
}
