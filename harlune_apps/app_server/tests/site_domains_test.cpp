/*
 * Pins the JSON form of a site's domain settings and of the answer to an address check. Domain
 * settings are read leniently, with wrong kinds turned into text, defaults or skipped entries, and
 * written back in a fixed key order. Address checks are stricter: the reader gives no result at
 * all when the value is not an object or when certain fields have the wrong kind. Most cases read
 * a text and compare what is written again, so reading and writing are checked together.
 */
#include "harlune_apps/app_server/site_domains.h"

#include <gtest/gtest.h>

namespace harlune::testing::site_domains_test {
namespace {

TEST(SiteDomains, WritesItsKeysInOrderAndAProofOnlyWhenThereIsOne) {
    const SiteDomains domains{
        .target = QStringLiteral("sites.example.net"),
        .ips = {QStringLiteral("203.0.113.7"), QStringLiteral("2001:db8::7")},
        .domains = {SiteDomain{.domain = QStringLiteral("bella.example"), .active = true},
                    SiteDomain{.domain = QStringLiteral("www.bella.example"),
                               .proofName = QStringLiteral("_verify.www"),
                               .proof = QStringLiteral("tok-1")},
                    // A proof name without its value is no proof.
                    SiteDomain{.domain = QStringLiteral("café.example"), .proofName = QStringLiteral("_v")}}};
    // Comparing the dumped text rather than parsed values is what makes the key order count. An
    // entry not set active is still written with "active":false, while proofName and proof appear
    // as a pair or not at all.
    EXPECT_EQ(domains.toJson().dump(),
              R"({"target":"sites.example.net","ips":["203.0.113.7","2001:db8::7"],"domains":[)"
              R"({"domain":"bella.example","active":true},)"
              R"({"domain":"www.bella.example","active":false,"proofName":"_verify.www","proof":"tok-1"},)"
              R"({"domain":"café.example","active":false}]})");
    // Empty settings still write all three keys, so a reader finds each of them.
    EXPECT_EQ(SiteDomains{}.toJson().dump(), R"({"target":"","ips":[],"domains":[]})");

    // What it writes reads back the same.
    const SiteDomains back = SiteDomains::fromJson(domains.toJson());
    // The JSON forms are compared, not the objects: the lone "_v" of the third domain is never
    // written, so that field is lost on the way and only the written forms agree.
    EXPECT_EQ(back.toJson(), domains.toJson());
}

TEST(SiteDomains, ReadsAnyValueLeniently) {
    struct Case {
        const char* name;
        const char* json;
        const char* read; // as written again
    };
    // Numbers and booleans become their text and null becomes "", so 12 reads as "12" and the four
    // ips stay four. A wrong kind of list becomes an empty list, and inside "domains" whatever is
    // not an object is dropped: five entries leave two. The last case shows that the proof alone
    // decides whether the pair is written, even with an empty name.
    const Case cases[] = {
        {"not an object", R"(["a"])", R"({"target":"","ips":[],"domains":[]})"},
        {"null", "null", R"({"target":"","ips":[],"domains":[]})"},
        {"empty", "{}", R"({"target":"","ips":[],"domains":[]})"},
        {"texts of other kinds", R"({"target":12,"ips":["1.2.3.4",5,true,null]})",
         R"({"target":"12","ips":["1.2.3.4","5","true",""],"domains":[]})"},
        {"lists that are not lists", R"({"target":"t","ips":"1.2.3.4","domains":{"domain":"a"}})",
         R"({"target":"t","ips":[],"domains":[]})"},
        {"domain entries that are not objects are skipped",
         R"({"domains":["a.example",{"domain":"b.example"},7,null,{"domain":"c.example","active":true}]})",
         R"({"target":"","ips":[],"domains":[{"domain":"b.example","active":false},)"
         R"({"domain":"c.example","active":true}]})"},
        {"active only when exactly true",
         R"({"domains":[{"domain":"a","active":"true"},{"domain":"b","active":1},{"domain":"c"}]})",
         R"({"target":"","ips":[],"domains":[{"domain":"a","active":false},{"domain":"b","active":false},)"
         R"({"domain":"c","active":false}]})"},
        {"a proof without its name", R"({"domains":[{"domain":"a","proof":"p"}]})",
         R"({"target":"","ips":[],"domains":[{"domain":"a","active":false,"proofName":"","proof":"p"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SiteDomains::fromJson(Json::parse(c.json)).toJson().dump(), c.read);
    }
    // Read back field by field, since the round trips above would not notice two fields swapped
    // both on reading and on writing.
    const SiteDomains read = SiteDomains::fromJson(
        Json::parse(R"({"domains":[{"domain":"a.example","proofName":"_v","proof":"xyz","active":true}]})"));
    ASSERT_EQ(read.domains.size(), 1);
    EXPECT_EQ(read.domains[0].domain, "a.example");
    EXPECT_TRUE(read.domains[0].active);
    EXPECT_EQ(read.domains[0].proofName, "_v");
    EXPECT_EQ(read.domains[0].proof, "xyz");
}

TEST(AddressCheck, ReadsTheAnswerOfACheck) {
    // Anything but an object gives no result, which callers can tell apart from a check that says
    // "not available".
    EXPECT_FALSE(AddressCheck::fromJson(Json::parse(R"(["available"])")));
    EXPECT_FALSE(AddressCheck::fromJson(Json::parse("null")));
    EXPECT_FALSE(AddressCheck::fromJson(Json::parse(R"("yes")")));

    const auto taken = AddressCheck::fromJson(Json::parse(
        R"({"available":false,"name":"bella","url":"https://bella.example.net","suggestion":"bella-pizza",)"
        R"("suggestions":["bella-pizza","bella2",3],"reason":"That name is taken."})"));
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->available);
    EXPECT_EQ(taken->name, "bella");
    EXPECT_EQ(taken->url, "https://bella.example.net");
    EXPECT_EQ(taken->suggestion, "bella-pizza");
    // The number 3 in the list becomes the text "3" instead of being dropped or failing the whole
    // answer.
    EXPECT_EQ(taken->suggestions, (QStringList{"bella-pizza", "bella2", "3"}));
    EXPECT_EQ(taken->reason, QStringLiteral("That name is taken."));

    struct Case {
        const char* json;
        bool available;
    };
    // Only the JSON value true counts as available; "true" and 1 do not. An empty object is still
    // a valid answer, with available false and the other fields at their defaults.
    for (const Case& c : {Case{R"({"available":true})", true}, Case{R"({"available":"true"})", false},
                          Case{R"({"available":1})", false}, Case{"{}", false}}) {
        SCOPED_TRACE(c.json);
        const auto check = AddressCheck::fromJson(Json::parse(c.json));
        ASSERT_TRUE(check);
        EXPECT_EQ(check->available, c.available);
        EXPECT_TRUE(check->name.isEmpty());
        EXPECT_TRUE(check->suggestions.isEmpty());
        EXPECT_FALSE(check->reason);
    }
    // A reason must be text and the suggestions a list; null counts as missing.
    for (const char* mistyped : {R"({"reason":7})", R"({"reason":true})", R"({"suggestions":"a"})",
                                 R"({"suggestions":{}})", R"({"reason":null,"suggestions":"a"})"}) {
        // In the last case the null reason is accepted and the text in "suggestions" is what fails
        // the whole answer.
        EXPECT_FALSE(AddressCheck::fromJson(Json::parse(mistyped))) << mistyped;
    }
    const auto nulls = AddressCheck::fromJson(Json::parse(R"({"reason":null,"suggestions":null})"));
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->reason);
    EXPECT_TRUE(nulls->suggestions.isEmpty());
    // An empty reason is still a reason given.
    EXPECT_EQ(AddressCheck::fromJson(Json::parse(R"({"reason":""})"))->reason, QString());
}

} // namespace
} // namespace harlune::testing::site_domains_test
