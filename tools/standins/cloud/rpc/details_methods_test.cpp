/*
 * Tests the business details, hours and ordering methods by calling them by name through the
 * fixture, on an app that makeApp creates first in every test but the last. The usual path is to
 * save through one method, read back through its partner and compare, so a value is judged by what
 * was stored and not by the save's own answer. Successful answers are also checked against the
 * contracts folder. Refusals are provoked with one bad input at a time, and several are followed
 * by a read showing that stored values did not move.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "platform/testing/checkout_paths.h"
#include "tools/standins/cloud/control/contracts.h"

#include <gtest/gtest.h>

namespace {

// The details, hours and ordering rows over a hosted engine, called as the client calls them.
class DetailsRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addDetailsMethods(rows); }

    // Gives nothing when the answer fits its contract and a text when it does not, which is why
    // the tests wrap it in EXPECT_FALSE. The contracts are loaded again on each call, so no state
    // passes from one test to the next.
    static std::optional<QString> contractProblem(const char* method, const Json& answer) {
        const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
        // A method with no contract counts as a problem. Without this branch the lookup failure
        // would have to surface in checkAnswer.
        if (!contracts.find("RPC", QString::fromLatin1(method)))
            return QStringLiteral("no contract");
        // The answer is checked as serialized JSON bytes, not as the in-memory value.
        return contracts.checkAnswer("RPC", QString::fromLatin1(method),
                                     QByteArray::fromStdString(answer.dump()));
    }
    Json details() { return call(QStringLiteral("business.details")); }
    // Wraps the fields under one "details" key: {"cuisine": "Pizza"} is sent as {"details":
    // {"cuisine": "Pizza"}}. A field left out of the argument is left out of the request too.
    Json saveDetails(Json fields) {
        return call(QStringLiteral("business.saveDetails"), Json{{"details", std::move(fields)}});
    }
};

TEST_F(DetailsRowsTest, EachSaveChangesOnlyItsFields) {
    makeApp("restaurant", "Olive");
    const Json before = details();
    EXPECT_FALSE(contractProblem("business.details", before));
    EXPECT_EQ(before["name"], "Olive");
    // The kind reads as an empty string here, even though makeApp was given "restaurant".
    EXPECT_EQ(before["business_kind"], "");
    EXPECT_TRUE(before["languages"].contains("fa"));

    // From here each save names different fields and nothing is read until all four are done. A
    // save that blanked the fields it was not given would wipe the cuisine or company name and
    // fail the reads below.
    EXPECT_FALSE(contractProblem("business.saveDetails", saveDetails(Json{{"cuisine", "Persian grill"}})));
    saveDetails(Json{{"company_name", "Olive Foods Ltd"}});
    saveDetails(Json{{"address", "1 High St, Leeds"}, {"lat", 53.8}, {"lng", -1.55}});
    saveDetails(Json{{"name", "Olive Grill"},
                     {"phone", "0113 496 0000"},
                     {"email", "hi@olive.test"},
                     {"about", "Charcoal kebabs."},
                     {"language", "fa"}});

    const Json after = details();
    EXPECT_EQ(after["name"], "Olive Grill");
    EXPECT_EQ(after["phone"], "0113 496 0000");
    EXPECT_EQ(after["email"], "hi@olive.test");
    EXPECT_EQ(after["about"], "Charcoal kebabs.");
    EXPECT_EQ(after["language"], "fa");
    EXPECT_EQ(after["cuisine"], "Persian grill");
    EXPECT_EQ(after["company_name"], "Olive Foods Ltd");
    EXPECT_EQ(after["address"], "1 High St, Leeds");
    // Coordinates are compared as doubles with a small tolerance, since they pass through JSON and
    // storage; the text fields must match exactly.
    EXPECT_DOUBLE_EQ(after["lat"].get<double>(), 53.8);
    EXPECT_DOUBLE_EQ(after["lng"].get<double>(), -1.55);

    // Taking the pin away keeps the typed address.
    saveDetails(Json{{"address", "1 High St, Leeds"}, {"lat", nullptr}, {"lng", nullptr}});
    // A null is not the same as a missing field: null clears lat and lng, while cuisine, which
    // that save did not mention, keeps "Persian grill".
    const Json unpinned = details();
    EXPECT_TRUE(unpinned["lat"].is_null());
    EXPECT_TRUE(unpinned["lng"].is_null());
    EXPECT_EQ(unpinned["address"], "1 High St, Leeds");
    EXPECT_EQ(unpinned["cuisine"], "Persian grill");
}

TEST_F(DetailsRowsTest, RefusalsLeaveTheDetailsAsTheyWere) {
    makeApp("restaurant", "Olive");
    struct Case {
        const char* name;
        Json fields;
    };
    // The first two cases pair a bad field with a valid cuisine, so a save that wrote the good
    // field before refusing the bad one would leave "Changed" behind. A name of two spaces counts
    // as empty.
    const std::vector<Case> cases{{"EmptyName", Json{{"name", "  "}, {"cuisine", "Changed"}}},
                                  {"UnknownLanguage", Json{{"language", "english"}, {"cuisine", "Changed"}}},
                                  {"WordForLatitude", Json{{"lat", "north"}, {"lng", 1.0}}},
                                  {"ListForPhone", Json{{"phone", Json::array({1})}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run against the same app, so a value leaking from one refused save would show
        // up in the reads of that case and the later ones.
        EXPECT_FALSE(refusal(QStringLiteral("business.saveDetails"), Json{{"details", c.fields}}).isEmpty());
        EXPECT_EQ(details()["name"], "Olive");
        EXPECT_EQ(details()["cuisine"], "");
    }
    // Here "details" itself has the wrong shape, a string where an object is expected.
    EXPECT_FALSE(refusal(QStringLiteral("business.saveDetails"), Json{{"details", "name"}}).isEmpty());
}

TEST_F(DetailsRowsTest, HoursGoIntoTheOpeningHoursRecord) {
    makeApp("restaurant", "Olive");
    // Days 1, 3 and 7 are accepted and 8 is refused further down, so 7 is the last valid day
    // number. "09:05" must come back with its leading zeros.
    const Json saved = call(QStringLiteral("business.saveHours"),
                            Json{{"days", Json::array({1, 3, 7})}, {"opens", "09:05"}, {"closes", "17:30"}});
    EXPECT_FALSE(contractProblem("business.saveHours", saved));
    const Json hours = call(QStringLiteral("business.hours"));
    EXPECT_FALSE(contractProblem("business.hours", hours));
    EXPECT_EQ(hours["days"], Json::array({1, 3, 7}));
    EXPECT_EQ(hours["opens"], "09:05");
    EXPECT_EQ(hours["closes"], "17:30");

    // A second save replaces the days instead of adding to them: after 1, 3, 7 the record holds
    // just 2. Equal opening and closing times are accepted and read back unchanged.
    call(QStringLiteral("business.saveHours"),
         Json{{"days", Json::array({2})}, {"opens", "00:00"}, {"closes", "00:00"}});
    const Json allDay = call(QStringLiteral("business.hours"));
    EXPECT_EQ(allDay["days"], Json::array({2}));
    EXPECT_EQ(allDay["opens"], "00:00");
    EXPECT_EQ(allDay["closes"], "00:00");

    // Closed all week reads back as no days.
    call(QStringLiteral("business.saveHours"),
         Json{{"days", Json::array()}, {"opens", "11:00"}, {"closes", "22:00"}});
    EXPECT_EQ(call(QStringLiteral("business.hours"))["days"], Json::array());

    // Each body has a single fault: a day past 7, a time without its colon, and days sent as text
    // instead of a list. The other values are valid, so the refusal can only come from that fault.
    for (const Json& wrong : {Json{{"days", Json::array({8})}, {"opens", "11:00"}, {"closes", "22:00"}},
                              Json{{"days", Json::array({1})}, {"opens", "1100"}, {"closes", "22:00"}},
                              Json{{"days", "1"}, {"opens", "11:00"}, {"closes", "22:00"}}}) {
        SCOPED_TRACE(wrong.dump());
        EXPECT_FALSE(refusal(QStringLiteral("business.saveHours"), wrong).isEmpty());
    }
}

TEST_F(DetailsRowsTest, OrderingKeepsTheValuesAsTypedAndNeverTurnsEverythingOff) {
    makeApp("restaurant", "Olive");
    const Json first = call(QStringLiteral("business.ordering"));
    EXPECT_FALSE(contractProblem("business.ordering", first));
    // This has to stop the test on failure, because the next line indexes into the list.
    ASSERT_TRUE(first["kinds"].is_array());
    EXPECT_EQ(first["kinds"][0], "Collection");
    EXPECT_EQ(first["collection"], true);

    // Turning collection off is allowed here because delivery is on in the same save. Amounts and
    // times travel as text, so "2.50" must not become 2.5, and ranges such as "30–45" must keep
    // their dash.
    const Json saved = call(QStringLiteral("business.saveOrdering"), Json{{"collection", false},
                                                                          {"delivery", true},
                                                                          {"delivery_fee", "2.50"},
                                                                          {"min_order", "12"},
                                                                          {"delivery_time", "30–45"},
                                                                          {"collection_time", "15–20"},
                                                                          {"delivery_area", "LS1–LS6"},
                                                                          {"delivery_radius_km", "5"}});
    EXPECT_FALSE(contractProblem("business.saveOrdering", saved));
    const Json after = call(QStringLiteral("business.ordering"));
    EXPECT_EQ(after["collection"], false);
    EXPECT_EQ(after["delivery_fee"], "2.50");
    EXPECT_EQ(after["min_order"], "12");
    EXPECT_EQ(after["delivery_time"], "30–45");
    EXPECT_EQ(after["collection_time"], "15–20");
    EXPECT_EQ(after["delivery_area"], "LS1–LS6");
    EXPECT_EQ(after["delivery_radius_km"], "5");
    // The details of the other panels stay as they were.
    EXPECT_EQ(details()["name"], "Olive");

    // With both ways of ordering off the save is refused. The next call fails for another reason:
    // "yes" is text, not a boolean.
    EXPECT_FALSE(
        refusal(QStringLiteral("business.saveOrdering"), Json{{"collection", false}, {"delivery", false}})
            .isEmpty());
    EXPECT_FALSE(
        refusal(QStringLiteral("business.saveOrdering"), Json{{"collection", "yes"}, {"delivery", false}})
            .isEmpty());
    // Read after both refusals: the fee from the accepted save is still there.
    EXPECT_EQ(call(QStringLiteral("business.ordering"))["delivery_fee"], "2.50");
}

TEST_F(DetailsRowsTest, WithoutAnAppReadsAreEmptyAndSavesAreRefused) {
    // No makeApp call comes before this. The read still succeeds and still meets its contract, but
    // has no "name", so a client must not assume that key exists.
    const Json empty = details();
    EXPECT_FALSE(empty.contains("name"));
    EXPECT_FALSE(contractProblem("business.details", empty));
    EXPECT_EQ(call(QStringLiteral("business.hours"))["days"], Json::array());
    // This refusal is compared word for word, unlike the others in these tests, so rewording the
    // message breaks the test.
    EXPECT_EQ(refusal(QStringLiteral("business.saveDetails"), Json{{"details", Json{{"cuisine", "Pizza"}}}}),
              QStringLiteral("The business has no app yet."));
}

} // namespace
