#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kLookupPath = QStringLiteral("/api/lookup/business-addresses");
const QString kLayPath = QStringLiteral("/_standin/business-addresses");

class CloudStandinBusinessAddressesTest : public ::testing::Test {
protected:
    // A null postcode leaves the parameter out altogether, while a blank one is still sent: three
    // spaces go as "%20%20%20". That difference lets the tests tell a missing postcode from an
    // empty one.
    Answer lookup(const QString& postcode, const QString& bearer) {
        QString path = kLookupPath;
        if (!postcode.isNull())
            path += QStringLiteral("?postcode=") + QString::fromLatin1(QUrl::toPercentEncoding(postcode));
        return calls.call("GET", path, std::nullopt, bearer);
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinBusinessAddressesTest, AnswersWhatWasLaidForThePostcodeInAnySpelling) {
    const Json laid{{"enabled", true},
                    {"addresses", Json::array({Json{{"address", "1 Parliament Street, London, SW1A 1AA"},
                                                    {"lat", 51.501},
                                                    {"lng", -0.1246}}})}};
    cloud.control("POST", kLayPath, Json{{"postcode", "SW1A 1AA"}, {"answer", laid}});
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    // Case and spaces do not count, whether inside, around or doubled: all three must find the
    // answer laid for "SW1A 1AA".
    for (const char* spelling : {"SW1A 1AA", "sw1a1aa", " Sw1A  1aA "}) {
        const Answer answer = lookup(QString::fromLatin1(spelling), owner);
        ASSERT_EQ(answer.status, 200) << spelling << ": " << answer.body.constData();
        EXPECT_EQ(answer.json, laid) << spelling;
    }

    // The spelling is folded on the control route too: null laid under "sw1a 1aa" removes what was
    // laid under "SW1A 1AA".
    cloud.control("POST", kLayPath, Json{{"postcode", "sw1a 1aa"}, {"answer", nullptr}});
    EXPECT_EQ(lookup(QStringLiteral("SW1A 1AA"), owner).status, 404);
}

TEST_F(CloudStandinBusinessAddressesTest, RefusesStrangersUnknownPostcodesAndMissingOnes) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    struct Case {
        const char* name;
        QString postcode;
        QString bearer;
        int status;
        const char* code;
    };
    // The first two rows share a postcode nothing was laid for and differ in the token, so the
    // sign-in must be checked before the lookup. A missing and a blank postcode are both bad
    // requests, not merely unknown.
    const Case cases[] = {
        {"not signed in", QStringLiteral("LS1 4DT"), QString(), 401, "unauthorized"},
        {"a postcode nothing was laid for", QStringLiteral("LS1 4DT"), owner, 404, "not_found"},
        {"no postcode", QString(), owner, 400, "invalid_request"},
        {"a blank postcode", QStringLiteral("   "), owner, 400, "invalid_request"},
    };
    for (const Case& item : cases) {
        const Answer answer = lookup(item.postcode, item.bearer);
        EXPECT_EQ(answer.status, item.status) << item.name << ": " << answer.body.constData();
        EXPECT_EQ(answer.json["error"]["code"], item.code) << item.name << ": " << answer.body.constData();
    }
}

TEST_F(CloudStandinBusinessAddressesTest, TheControlRouteLaysOnlyObjects) {
    // An answer has to be an object, and it needs a postcode to be filed under. control throws on
    // a refusal, so a mistake in a test's setup shows there and not in a later lookup.
    EXPECT_THROW(cloud.control("POST", kLayPath, Json{{"postcode", "LS1 4DT"}, {"answer", Json::array()}}),
                 std::runtime_error);
    EXPECT_THROW(cloud.control("POST", kLayPath, Json{{"answer", Json::object()}}), std::runtime_error);
}

} // namespace
