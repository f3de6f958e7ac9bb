// The two register look-ups: what they send, how their answers are read, and which answers are malformed.

#include "brenvik_app/src/cloud/business/partner/partner_lookups.h"
#include "brenvik_app/src/cloud/business/partner/tests/lookup_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using partner_testing::LookupTest;
using platform::testing::runTask;

// Shows what companiesOf() forgives. A number sent as a JSON number becomes text, an unknown
// member such as officers is ignored, and a missing text is empty. Only a JSON true makes a
// company closed.
TEST(PartnerLookupsReadTest, CompanyAnswersAreReadLoosely) {
    const Json answer = Json::parse(R"json({"companies": [
        {"number": 12345678, "name": "ACME LTD", "status": "active", "postcode": "SW1A 1AA",
         "incorporatedOn": "2015-03-02", "closed": true, "officers": []},
        {"number": "OC1", "closed": "true"},
        {"number": "OC2", "closed": 1, "incorporatedOn": null}
    ]})json");
    const std::vector<CompanyMatch> matches = companiesOf(answer);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0],
              (CompanyMatch{QStringLiteral("12345678"), QStringLiteral("ACME LTD"), QStringLiteral("active"),
                            QStringLiteral("SW1A 1AA"), QStringLiteral("2015-03-02"), true}));
    EXPECT_EQ(matches[1], (CompanyMatch{QStringLiteral("OC1"), {}, {}, {}, std::nullopt, false}))
        << "a string \"true\" is not closed, a missing name is empty";
    EXPECT_FALSE(matches[2].closed) << "a number is not closed";
    // A null date reads the same as an absent one: no value, rather than an empty text.
    EXPECT_FALSE(matches[2].incorporatedOn);
}

// The id must be a number but may have a fraction, while the rating is kept as text, so 5 becomes
// "5".
TEST(PartnerLookupsReadTest, PremisesAnswersDropFractionsAndTakeTextForms) {
    const Json answer = Json::parse(R"json({"establishments": [
        {"fhrsId": 123456.0, "name": "Acme Bakery", "address": "1 High St", "rating": 5,
         "localAuthority": "Leeds", "ratingDate": "2024-05-10"},
        {"fhrsId": 77.9}
    ]})json");
    const std::vector<PremisesMatch> matches = premisesOf(answer);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0],
              (PremisesMatch{123456, QStringLiteral("Acme Bakery"), QStringLiteral("1 High St"),
                             QStringLiteral("5"), QStringLiteral("Leeds"), QStringLiteral("2024-05-10")}));
    // The fraction is cut off, not rounded: 77.9 gives 77, where rounding would give 78.
    EXPECT_EQ(matches[1].fhrsId, 77);
    // A missing rating is an empty text, while a missing date has no value at all.
    EXPECT_EQ(matches[1].rating, QString());
    EXPECT_FALSE(matches[1].ratingDate);
}

// Draws the line between nothing found and a broken answer. An absent or null list is an empty
// result; a list of the wrong type, or one bad entry in it, fails the whole read.
TEST(PartnerLookupsReadTest, MissingListsAreEmptyAndMalformedOnesFail) {
    EXPECT_TRUE(companiesOf(Json::object()).empty());
    EXPECT_TRUE(companiesOf(Json{{"companies", nullptr}}).empty());
    EXPECT_TRUE(premisesOf(Json{{"establishments", nullptr}}).empty());
    struct Case {
        const char* name;
        const char* answer;
        // Chooses the reader: companiesOf() when true, premisesOf() when false.
        bool companies;
    };
    // Looseness ends here. A company number may be a JSON number but a date may not, and an fhrsId
    // in quotes is refused even though its digits would parse. In the second case the good first
    // company is not returned either.
    const Case cases[] = {
        {"companies not a list", R"({"companies": {"number": "1"}})", true},
        {"a company that is not an object", R"({"companies": [{"number": "1"}, "2"]})", true},
        {"a date that is a number", R"({"companies": [{"number": "1", "incorporatedOn": 2015}]})", true},
        {"establishments a string", R"({"establishments": "none"})", false},
        {"premises without an id", R"({"establishments": [{"name": "Acme"}]})", false},
        {"premises with a text id", R"({"establishments": [{"fhrsId": "501234"}]})", false},
        {"a rating date that is an object", R"({"establishments": [{"fhrsId": 1, "ratingDate": {}}]})",
         false},
    };
    for (const Case& item : cases) {
        const Json answer = Json::parse(item.answer);
        try {
            if (item.companies)
                companiesOf(answer);
            else
                premisesOf(answer);
            // Reached only when the reader returned normally. It records a failure without
            // throwing, so the catch below is not entered.
            ADD_FAILURE() << item.name << " was read";
        } catch (const ApiException& error) {
            EXPECT_EQ(error.code(), QStringLiteral("invalid_answer")) << item.name;
        }
    }
}

// Adds nothing to LookupTest; it gives these tests a suite name of their own.
class PartnerLookupsTest : public LookupTest {};

TEST_F(PartnerLookupsTest, SearchesSendTheirTextsAsQueryValuesAndReadTheAnswers) {
    const std::unique_ptr<ControlApi> api = ownerApi();
    const std::vector<CompanyMatch> acme = runTask(searchCompanies(*api, QStringLiteral("acme")));
    // An assertion that ends the test, because the lines after it index into the list.
    ASSERT_EQ(acme.size(), 3u);
    EXPECT_EQ(acme[0].number, QStringLiteral("12345678"));
    EXPECT_TRUE(acme[2].closed);

    // A text that would break the query apart stays one value.
    EXPECT_TRUE(runTask(searchCompanies(*api, QStringLiteral("A&B=C #1"))).empty());
    // Each entry is one request's query with its values decoded. Left unencoded, the second text
    // would end at the & and start a parameter B, and everything from the # on would be lost as a
    // fragment.
    EXPECT_EQ(queries(partner_testing::companiesPath), (std::vector<std::string>{"q=acme", "q=A&B=C #1"}));

    const std::vector<PremisesMatch> leeds =
        runTask(searchPremises(*api, QStringLiteral("leeds"), QStringLiteral("LS1 4DT")));
    ASSERT_EQ(leeds.size(), 3u);
    EXPECT_EQ(leeds[1].rating, QStringLiteral("3")) << "a numeric rating reads as its text";
    EXPECT_EQ(leeds[2].localAuthority, QStringLiteral("Leeds"));
    // Exactly one request went out for the premises search, with the text under the key name,
    // where the company search uses q.
    const std::vector<Json> sent = recorded("GET", partner_testing::ratingsPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["query"]["name"], "leeds");
}

TEST_F(PartnerLookupsTest, TheRegisterOutageFailsWithItsCode) {
    const std::unique_ptr<ControlApi> api = ownerApi();
    const ApiException error =
        standin_client::standinRefusal(searchCompanies(*api, QStringLiteral("register unavailable")));
    EXPECT_EQ(error.status(), 503);
    EXPECT_EQ(error.code(), QStringLiteral("source_unavailable"));
}

} // namespace
} // namespace brenvik
