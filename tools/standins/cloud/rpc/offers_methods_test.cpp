/*
 * Calls the offer, loyalty and menu rows by name through the fixture's call and refusal, and
 * compares the JSON answers or the refusal sentences. Tests write with a save or delete row and
 * then read back through business.offers, so they cover what was stored as well as what was
 * answered. Several answers are also held against the contract files in the folder that
 * CLOUD_STANDIN_CONTRACTS names when the tests are built. The offer tests expect a store without
 * offers at their start.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "platform/testing/checkout_paths.h"
#include "tools/standins/cloud/control/contracts.h"

#include <gtest/gtest.h>

namespace {

// The offers, programme and menu rows over a hosted engine, called as the client calls them.
class OffersRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override {
        cloud_standin::addOffersMethods(rows);
        cloud_standin::addMenuMethods(rows);
    }

    Json offers() { return call(QStringLiteral("business.offers")); }
    // Takes the offer by value, so a caller can go on using its own copy after the move, as the
    // first test does with its changed offer.
    Json save(Json offer) {
        return call(QStringLiteral("business.saveOffer"), Json{{"offer", std::move(offer)}});
    }
    // An empty result means that the answer fits its contract, which is why callers use
    // EXPECT_FALSE. A method with no contract counts as a problem too, so a misspelt name can't
    // pass unnoticed. The answer is checked in its serialised form, as bytes of JSON text.
    static std::optional<QString> contractProblem(const char* method, const Json& answer) {
        const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
        if (!contracts.find("RPC", QString::fromLatin1(method)))
            return QStringLiteral("no contract");
        return contracts.checkAnswer("RPC", QString::fromLatin1(method),
                                     QByteArray::fromStdString(answer.dump()));
    }
};

TEST_F(OffersRowsTest, NewOfferGetsAnIdAndKeepsUnknownKeys) {
    const Json empty = offers();
    EXPECT_EQ(empty["offers"], Json::array());
    EXPECT_EQ(empty["currency"], "£");
    EXPECT_EQ(empty["loyalty"]["on"], false);
    EXPECT_FALSE(empty["templates"].empty());
    EXPECT_FALSE(contractProblem("business.offers", empty));

    // A null id asks for a new offer. The label is built from the other fields: percent with 10,
    // first_order and channel app give "10% off your first app order". The colour key stands for
    // whatever a client sends beyond the known fields, and must come back unchanged.
    const Json saved = save(Json{{"id", nullptr},
                                 {"kind", "percent"},
                                 {"value", 10},
                                 {"first_order", true},
                                 {"channel", "app"},
                                 {"ends", nullptr},
                                 {"colour", "teal"}});
    // Asserted rather than expected, because get<std::string>() on the next line throws when the
    // id is not a string.
    ASSERT_TRUE(saved["id"].is_string());
    EXPECT_FALSE(saved["id"].get<std::string>().empty());
    EXPECT_EQ(saved["colour"], "teal");
    EXPECT_EQ(saved["label"], "10% off your first app order");
    EXPECT_FALSE(contractProblem("business.saveOffer", saved));

    // The copy carries the id from the first answer, so this save must replace that offer. A list
    // of two afterwards would mean that it had been added again.
    Json changed = saved;
    changed["active"] = false;
    save(changed);
    const Json listed = offers()["offers"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["id"], saved["id"]);
    EXPECT_EQ(listed[0]["active"], false);
    EXPECT_EQ(listed[0]["colour"], "teal");

    const Json gone = call(QStringLiteral("business.deleteOffer"), Json{{"id", saved["id"]}});
    EXPECT_FALSE(contractProblem("business.deleteOffer", gone));
    EXPECT_TRUE(offers()["offers"].empty());
    // Deleting the same id twice is refused, not quietly accepted.
    EXPECT_EQ(refusal(QStringLiteral("business.deleteOffer"), Json{{"id", saved["id"]}}),
              QStringLiteral("That offer isn’t there any more."));
}

// One offer to refuse: name only labels a failure in the trace, and refusal is the exact sentence
// expected, held as UTF-8 because some sentences have a curly apostrophe.
struct RefusedOffer {
    const char* name;
    Json offer;
    const char* refusal;
};

TEST_F(OffersRowsTest, RefusesOffersThatDoNotHold) {
    // Each case breaks one rule. 0 and 101 lie just outside 1 to 100, 12.5 and "10" are the wrong
    // sort of value, and 20260704 is a number although its digits spell a date. The unknown id
    // comes with an offer that is otherwise acceptable, since free delivery needs no value, so the
    // id alone must cause the refusal.
    const RefusedOffer cases[] = {
        {"unknown kind", Json{{"kind", "gift"}, {"value", 1}}, "Choose what the offer takes off."},
        {"percent zero", Json{{"kind", "percent"}, {"value", 0}},
         "A percentage off must be a whole number from 1 to 100."},
        {"percent over", Json{{"kind", "percent"}, {"value", 101}},
         "A percentage off must be a whole number from 1 to 100."},
        {"percent decimal", Json{{"kind", "percent"}, {"value", 12.5}},
         "A percentage off must be a whole number from 1 to 100."},
        {"percent text", Json{{"kind", "percent"}, {"value", "10"}},
         "A percentage off must be a whole number from 1 to 100."},
        {"amount nothing", Json{{"kind", "amount"}, {"value", 0}}, "Money off must be more than nothing."},
        {"ends not a date", Json{{"kind", "free_delivery"}, {"ends", "soon"}},
         "The last day must be a date like 2026-07-04."},
        {"ends not text", Json{{"kind", "free_delivery"}, {"ends", 20260704}},
         "The last day must be a date like 2026-07-04."},
        {"unknown id", Json{{"id", "off_missing"}, {"kind", "free_delivery"}},
         "That offer isn’t there any more."},
    };
    for (const RefusedOffer& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(QStringLiteral("business.saveOffer"), Json{{"offer", c.offer}}),
                  QString::fromUtf8(c.refusal));
    }
    // Here the offer is a text instead of an object. The test asks for some refusal without fixing
    // its wording.
    EXPECT_FALSE(refusal(QStringLiteral("business.saveOffer"), Json{{"offer", "percent"}}).isEmpty());
    // A refused save must leave nothing behind, so the list is still empty after all the cases.
    EXPECT_TRUE(offers()["offers"].empty());
}

TEST_F(OffersRowsTest, OffersKeepTheirOrderAndBoundTexts) {
    // A title made to break an unbound statement is stored as it is.
    const QString title = QStringLiteral("x'); DROP TABLE standin_offers; --");
    // Amounts are in pence: a value of 500 with a minimum spend of 3000 reads "£5 off orders over
    // £30".
    const Json first = save(
        Json{{"kind", "amount"}, {"value", 500}, {"min_spend_pence", 3000}, {"title", title.toStdString()}});
    const Json second = save(Json{{"kind", "free_delivery"}, {"min_spend_pence", 2000}});
    const Json listed = offers()["offers"];
    // Stops the test before listed[0] and listed[1] are read from a shorter list.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["id"], first["id"]);
    EXPECT_EQ(listed[0]["title"], title.toStdString());
    EXPECT_EQ(listed[0]["label"], "£5 off orders over £30");
    EXPECT_EQ(listed[1]["label"], "Free delivery over £20");
    EXPECT_EQ(second["label"], "Free delivery over £20");
}

TEST_F(OffersRowsTest, LoyaltyTakesWholeNumbersOnly) {
    // The earn text sent here must not survive: the answer's earn is made afresh from
    // earn_per_pound, so 2 gives "2 points for every £1". In the same way 100 points and 550 pence
    // give "100 points = £5.50 off".
    const Json saved = call(QStringLiteral("business.saveLoyalty"), Json{{"loyalty",
                                                                          {{"on", true},
                                                                           {"reward", "points"},
                                                                           {"earn_per_pound", 2},
                                                                           {"reward_points", 100},
                                                                           {"reward_pence", 550},
                                                                           {"stamps", 10},
                                                                           {"stamp_items", Json::array()},
                                                                           {"expiry_months", 12},
                                                                           {"earn", "stale"}}}});
    EXPECT_EQ(saved["earn"], "2 points for every £1");
    EXPECT_EQ(saved["reward_text"], "100 points = £5.50 off");
    EXPECT_FALSE(contractProblem("business.saveLoyalty", saved));
    // Loyalty is read back through business.offers, which shows that it was stored.
    EXPECT_EQ(offers()["loyalty"]["earn_per_pound"], 2);

    // A text, a decimal, a negative number and a boolean all get the same sentence. The boolean
    // matters because a loose conversion would take true as 1.
    for (const Json& bad : {Json("1.5"), Json(1.5), Json(-1), Json(true)}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_EQ(refusal(QStringLiteral("business.saveLoyalty"),
                          Json{{"loyalty", {{"on", true}, {"earn_per_pound", bad}}}}),
                  QStringLiteral("\"earn_per_pound\" must be a whole number."));
    }
    // The reward kind picks the wording: with stamps set to 8 the text is "Every 8th one free",
    // and earn_per_pound may be left out.
    const Json stamps = call(QStringLiteral("business.saveLoyalty"),
                             Json{{"loyalty", {{"on", true}, {"reward", "stamps"}, {"stamps", 8}}}});
    EXPECT_EQ(stamps["reward_text"], "Every 8th one free");
}

TEST_F(OffersRowsTest, MenuIsTheOrderingAppsMenuTable) {
    const Json none = call(QStringLiteral("business.menu"));
    // Without an app the menu is empty lists, not a refusal. The extra parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(none, (Json{{"fields", Json::array()}, {"items", Json::array()}}));
    makeApp("restaurant", "Harbour Kitchen", true);
    const Json menu = call(QStringLiteral("business.menu"));
    EXPECT_FALSE(contractProblem("business.menu", menu));
    ASSERT_FALSE(menu["fields"].empty());
    ASSERT_FALSE(menu["items"].empty());
    // Passes if at least one field has the money type, whatever its name or position.
    bool money = false;
    for (const Json& field : menu["fields"])
        money = money || field["type"] == "money";
    EXPECT_TRUE(money);
    EXPECT_TRUE(menu["items"][0].contains("id"));
}

} // namespace
