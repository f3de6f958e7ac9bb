/*
 * Checks the short label that tells staff where an order came from, and the view of a record that
 * staff receive. sourceLabel tries the receipt first, then the market, then the platform passed in
 * beside the order. staffRecordView strips private keys from a record and puts the label under
 * "source" for receipt and market orders only.
 */
#include "harlune_apps/orders/source_label.h"

#include <gtest/gtest.h>

namespace harlune::testing::source_label_test {
namespace {

TEST(SourceLabel, NamesMarketReceiptAndPlatformOrders) {
    struct Case {
        const char* name;
        const char* order;
        // Handed to sourceLabel apart from the order; a null Json means that no platform is given.
        Json platform;
        // nullopt means the order gets no label, as with website and phone orders.
        std::optional<QString> label;
    };
    // A market reference keeps only ASCII letters and digits, in capitals, cut to six:
    // "ab-12cd-9f" becomes "ab12cd9f" and then AB12CD. A receipt reference loses just its leading
    // hash and the blanks around it, so "  #  A-9 " stays A-9. Without a platform of its own a
    // receipt uses the given one, and failing that the word "Order". Website gives no label as the
    // given platform, but is kept when a receipt names it.
    const std::vector<Case> cases = {
        {"market reference cleaned, in capitals, first 6", R"({"_market": {"ref": "ab-12cd-9f"}})", Json(),
         QStringLiteral("Brenvik #AB12CD")},
        {"market reference shorter than 6", R"({"_market": {"ref": "x-7"}})", Json(),
         QStringLiteral("Brenvik #X7")},
        {"market reference a number", R"({"_market": {"ref": 123456789}})", Json(),
         QStringLiteral("Brenvik #123456")},
        {"market order without a reference", R"({"_market": {}})", Json(), QStringLiteral("Brenvik")},
        {"market reference of punctuation only", R"({"_market": {"ref": "#-- !"}})", Json(),
         QStringLiteral("Brenvik")},
        {"market letters beyond ASCII dropped", R"({"_market": {"ref": "ÄB9"}})", Json(),
         QStringLiteral("Brenvik #B9")},
        {"stored _via brenvik without a market map", R"({"_via": "brenvik"})", Json(),
         QStringLiteral("Brenvik")},
        {"view via brenvik", R"({"via": "brenvik"})", Json("Just Eat"), QStringLiteral("Brenvik")},
        {"market whatever the platform says", R"({"_market": {"ref": "q1"}})", Json("Deliveroo"),
         QStringLiteral("Brenvik #Q1")},
        {"via in capitals is no market order", R"({"via": "Brenvik"})", Json(), std::nullopt},
        {"receipt with platform and ref", R"({"_receipt": {"platform": "Deliveroo", "ref": "# 4471"}})",
         Json(), QStringLiteral("Deliveroo #4471")},
        {"receipt blanks around", R"({"_receipt": {"platform": "  Uber Eats ", "ref": "  #  A-9 "}})", Json(),
         QStringLiteral("Uber Eats #A-9")},
        {"receipt wins over a market map",
         R"({"_receipt": {"platform": "Just Eat"}, "_market": {"ref": "zz"}})", Json(),
         QStringLiteral("Just Eat")},
        {"receipt reference without a platform", R"({"_receipt": {"ref": "88"}})", Json(),
         QStringLiteral("Order #88")},
        {"receipt reference, the given platform", R"({"_receipt": {"ref": 88}})", Json("Deliveroo"),
         QStringLiteral("Deliveroo #88")},
        {"receipt platform over the given one", R"({"_receipt": {"platform": "Foodhub"}})", Json("Deliveroo"),
         QStringLiteral("Foodhub")},
        {"receipt with neither", R"({"_receipt": {"source": "manual"}})", Json(), std::nullopt},
        {"receipt reference only a hash", R"({"_receipt": {"ref": " # "}})", Json(), std::nullopt},
        {"receipt of website orders keeps its name", R"({"_receipt": {"platform": "Website"}})", Json(),
         QStringLiteral("Website")},
        {"plain order, website in any case", R"({})", Json(" WebSite "), std::nullopt},
        {"plain order, phone", R"({})", Json("Phone"), std::nullopt},
        {"plain order, no platform", R"({})", Json(), std::nullopt},
        {"plain order, blank platform", R"({})", Json("  "), std::nullopt},
        {"plain order, another platform", R"({})", Json(" Just Eat "), QStringLiteral("Just Eat")},
        {"a receipt that is not a map reads as none", R"({"_receipt": "Deliveroo #1"})", Json(),
         std::nullopt},
        {"a market that is not a map reads as none", R"({"_market": "ab12"})", Json(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since every row runs through the same check.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sourceLabel(Json::parse(c.order), c.platform), c.label);
    }
}

TEST(StaffRecordView, RemovesPrivateKeysAndLabelsOrdersFromReceiptsOrTheMarket) {
    struct Case {
        const char* name;
        const char* record;
        const char* view;
    };
    // A leading underscore does not decide what is removed: pay and accept go, while _market and
    // _via stay. The receipt is read for the label before it is dropped. A receipt without a label
    // still gets a source of null, but a plain order gets no source key. The platform field is not
    // passed on to the label, so reference 12 reads "Order #12" and not "Just Eat #12". A stored
    // _via of "brenvik" gives no source here, though sourceLabel alone would label it.
    const std::vector<Case> cases = {
        {"private keys go, the other system keys stay",
         R"({"id": 4, "name": "Ann", "_customer": 9, "pay": {"state": "paid"}, "accept": {"state": "waiting"},)"
         R"( "_driver": {"user": "d1"}, "_stop": {"n": 1}, "_geo": {"lat": 1}, "_delivery": {},)"
         R"( "order_no": 3, "log": [], "via": "website", "offer": {}})",
         R"({"id":4,"name":"Ann","order_no":3,"log":[],"via":"website","offer":{}})"},
        {"receipt order gets its label and loses the receipt",
         R"({"id": 5, "_receipt": {"platform": "Deliveroo", "ref": "#4471"}})",
         R"({"id":5,"source":"Deliveroo #4471"})"},
        {"receipt order with no label gets null", R"({"id": 6, "_receipt": {}})",
         R"({"id":6,"source":null})"},
        {"receipt label ignores the platform field",
         R"({"id": 6, "platform": "Just Eat", "_receipt": {"ref": "12"}})",
         R"({"id":6,"platform":"Just Eat","source":"Order #12"})"},
        {"market order keeps its market reference", R"({"id": 7, "_market": {"ref": "ab-12cd-9f"}})",
         R"({"id":7,"_market":{"ref":"ab-12cd-9f"},"source":"Brenvik #AB12CD"})"},
        {"via brenvik", R"({"id": 8, "via": "brenvik"})", R"({"id":8,"via":"brenvik","source":"Brenvik"})"},
        {"stored _via brenvik only: no source", R"({"id": 9, "_via": "brenvik"})",
         R"({"id":9,"_via":"brenvik"})"},
        {"plain order: no source", R"({"id": 10, "platform": "Just Eat"})",
         R"({"id":10,"platform":"Just Eat"})"},
        {"a source field is replaced", R"({"source": "Flyer", "via": "brenvik"})",
         R"({"source":"Brenvik","via":"brenvik"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json record = Json::parse(c.record);
        // Kept to show that staffRecordView works on a copy and leaves its argument as it was.
        const Json before = record;
        // Comparing the dumped text also checks the order of the keys: a new source comes last,
        // and one that was there already keeps its place. The expected views have no blanks
        // because dump() writes none.
        EXPECT_EQ(staffRecordView(record).dump(), c.view);
        EXPECT_EQ(record, before);
    }
    // A value that is not a map comes back unchanged.
    EXPECT_EQ(staffRecordView(Json::array({1, 2})), Json::array({1, 2}));
}

} // namespace
} // namespace harlune::testing::source_label_test
