#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

class CloudStandinLookupsTest : public ::testing::Test {
protected:
    // The joint is a question mark before the first pair and an ampersand after it, so name=acme
    // and postcode=SW1A 1AA end as ?name=acme&postcode=SW1A%201AA. Values are percent-encoded but
    // names are added as they stand, so a name must already be fit for a URL. With no pairs the
    // path is sent unchanged.
    Answer get(const QString& path, const std::vector<std::pair<QString, QString>>& query,
               const QString& bearer) {
        QString full = path;
        QChar joint = u'?';
        for (const auto& [name, value] : query) {
            full += joint + name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
            joint = u'&';
        }
        return calls.call("GET", full, std::nullopt, bearer);
    }
    // Keeps the order of the answer, because callers compare the whole vector. A missing list
    // reads as an empty one, and a company without a number adds an empty string, which no
    // expected list holds.
    std::vector<std::string> numbersOf(const Answer& answer) {
        std::vector<std::string> numbers;
        for (const Json& company : answer.json.value("companies", Json::array()))
            numbers.push_back(company.value("number", std::string()));
        return numbers;
    }
    std::vector<qint64> idsOf(const Answer& answer) {
        // The typed default, qint64(0), is what makes value() return a 64-bit integer; a plain 0
        // would make it an int.
        std::vector<qint64> ids;
        for (const Json& place : answer.json.value("establishments", Json::array()))
            ids.push_back(place.value("fhrsId", qint64(0)));
        return ids;
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString companiesPath = QStringLiteral("/api/lookup/companies");
    const QString ratingsPath = QStringLiteral("/api/lookup/food-ratings");
};

TEST_F(CloudStandinLookupsTest, CompaniesAreFoundByNameNumberOrPostcode) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    struct Case {
        const char* query;
        std::vector<std::string> numbers;
    };
    // The expected numbers are in answer order, so the first case fixes the order of three matches
    // as well as their presence. The others show that outer blanks, letter case and the space
    // inside a postcode make no difference, and that a search without matches is a 200 with an
    // empty list, not an error.
    const Case cases[] = {
        {"acme", {"12345678", "OC401234", "09876543"}},
        {"  Acme Bakery ", {"12345678"}},
        {"oc401234", {"OC401234"}},
        {"m11ae", {"09876543"}},
        {"markup", {"11223344"}},
        {"nobody at all", {}},
    };
    for (const Case& item : cases) {
        const Answer answer =
            get(companiesPath, {{QStringLiteral("q"), QString::fromUtf8(item.query)}}, owner);
        ASSERT_EQ(answer.status, 200) << item.query << ": " << answer.body.constData();
        EXPECT_EQ(numbersOf(answer), item.numbers) << item.query;
    }
}

TEST_F(CloudStandinLookupsTest, CompanyRecordsCarryTheirStatusOfficersAndRawNames) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    // The record is copied out of the answer, which is a temporary that ends with this statement;
    // a reference into it would dangle.
    const Json ltd =
        get(companiesPath, {{QStringLiteral("q"), QStringLiteral("12345678")}}, owner).json["companies"][0];
    EXPECT_EQ(ltd["type"], "ltd");
    EXPECT_EQ(ltd["closed"], false);
    EXPECT_EQ(ltd["incorporatedOn"], "2015-03-02");
    ASSERT_EQ(ltd["officers"].size(), 2u);
    EXPECT_EQ(ltd["officers"][0]["role"], "director");

    const Json llp =
        get(companiesPath, {{QStringLiteral("q"), QStringLiteral("partners")}}, owner).json["companies"][0];
    EXPECT_EQ(llp["type"], "llp");
    // A dissolved company is still found by a search; it is told apart by its closed flag and
    // status, not by being left out.
    const Json closed =
        get(companiesPath, {{QStringLiteral("q"), QStringLiteral("old bakes")}}, owner).json["companies"][0];
    EXPECT_EQ(closed["closed"], true);
    EXPECT_EQ(closed["status"], "dissolved");
    const Json odd =
        get(companiesPath, {{QStringLiteral("q"), QStringLiteral("11223344")}}, owner).json["companies"][0];
    // The name must come back untouched, with its tags and the direction controls U+202E and
    // U+202C. Replies are UTF-8, so the comparison needs the compiler to store narrow literals as
    // UTF-8 too.
    EXPECT_EQ(odd["name"], "<b>MARKUP</b> \u202e"
                           "DLT\u202c FOODS LTD");
    // An unknown date is a member holding null. It has to be present, since reading an absent key
    // through a const Json is outside what the library allows.
    EXPECT_TRUE(odd["incorporatedOn"].is_null());
}

TEST_F(CloudStandinLookupsTest, PremisesAreTheNamedOnesAtThePostcodeInAnySpelling) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    struct Case {
        const char* name;
        const char* postcode;
        std::vector<qint64> ids;
    };
    // Name and postcode must both match. At SW1A 1AA the name "acme bakery" gives two places and
    // "Bakery Cafe" just the second of them, while "acme" at LS1 4DT gives none although the
    // postcode itself has places.
    const Case cases[] = {
        {"acme bakery", "SW1A 1AA", {501234, 501235}},
        {"Bakery Cafe", "sw1a1aa", {501235}},
        {"leeds", " ls1 4dt ", {601001, 601002, 601003}},
        {"acme", "LS1 4DT", {}},
    };
    for (const Case& item : cases) {
        const Answer answer = get(ratingsPath,
                                  {{QStringLiteral("name"), QString::fromUtf8(item.name)},
                                   {QStringLiteral("postcode"), QString::fromUtf8(item.postcode)}},
                                  owner);
        ASSERT_EQ(answer.status, 200) << item.name << ": " << answer.body.constData();
        EXPECT_EQ(idsOf(answer), item.ids) << item.name;
    }
    const Answer leeds = get(ratingsPath,
                             {{QStringLiteral("name"), QStringLiteral("noodle")},
                              {QStringLiteral("postcode"), QStringLiteral("LS1 4DT")}},
                             owner);
    ASSERT_EQ(leeds.json["establishments"].size(), 1u);
    // Json does not treat the text "3" as equal to the number 3, so this also checks the type of
    // the rating.
    EXPECT_EQ(leeds.json["establishments"][0]["rating"], 3)
        << "a rating given as a number, as the register may";
}

TEST_F(CloudStandinLookupsTest, RefusalsAndTheRegisterOutage) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    struct Case {
        const char* name;
        QString path;
        std::vector<std::pair<QString, QString>> query;
        QString bearer;
        int status;
        const char* code;
    };
    // The two signed-out cases carry complete queries, so their 401 can come only from the missing
    // token. The rest carry the owner's token, which leaves the query as the cause: a search of
    // three blanks counts as none, and the text "Register Unavailable" brings on the 503.
    const Case cases[] = {
        {"companies, not signed in",
         companiesPath,
         {{QStringLiteral("q"), QStringLiteral("acme")}},
         QString(),
         401,
         "unauthorized"},
        {"ratings, not signed in",
         ratingsPath,
         {{QStringLiteral("name"), QStringLiteral("acme")},
          {QStringLiteral("postcode"), QStringLiteral("SW1A 1AA")}},
         QString(),
         401,
         "unauthorized"},
        {"a blank search",
         companiesPath,
         {{QStringLiteral("q"), QStringLiteral("   ")}},
         owner,
         400,
         "invalid_request"},
        {"no postcode",
         ratingsPath,
         {{QStringLiteral("name"), QStringLiteral("acme")}},
         owner,
         400,
         "invalid_request"},
        {"no name",
         ratingsPath,
         {{QStringLiteral("postcode"), QStringLiteral("SW1A 1AA")}},
         owner,
         400,
         "invalid_request"},
        {"the register is down",
         companiesPath,
         {{QStringLiteral("q"), QStringLiteral("Register Unavailable")}},
         owner,
         503,
         "source_unavailable"},
    };
    for (const Case& item : cases) {
        const Answer answer = get(item.path, item.query, item.bearer);
        // A non-fatal check, so one wrong status does not hide the results of the cases after it.
        EXPECT_EQ(answer.status, item.status) << item.name << ": " << answer.body.constData();
        EXPECT_EQ(answer.json["error"]["code"], item.code) << item.name << ": " << answer.body.constData();
    }
}

} // namespace
