#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// A fresh access token of a fixture account, signed in by an e-mail link.
QString frameAccessOf(CloudStandin& cloud, StandinCalls& calls, const char* account) {
    const Answer answer =
        cloud_standin::testing::signInByLink(cloud, calls, QString::fromLatin1(account), Json::object());
    // A failed sign-in is reported with the cloud's answer but does not stop the test: a fatal
    // assertion cannot be used in a function that returns a value.
    EXPECT_EQ(answer.status, 200) << answer.body.constData();
    return answer.text("accessToken");
}

TEST(CloudStandinFrame, CallCreditAnswersMembersOnly) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = frameAccessOf(cloud, calls, "acct_owner");
    // The first two rows reach the same business, once by its id and once by its readable name.
    // After them come a signed-in account that is no member (403), a business that does not exist
    // (404) and a call without a token (401).
    const struct {
        const char* path;
        QString bearer;
        int status;
        const char* code;
    } cases[] = {
        {"/api/t/biz_bakery/call-credit", owner, 200, nullptr},
        {"/api/t/olivias-bakery/call-credit", owner, 200, nullptr},
        {"/api/t/biz_bakery/call-credit", frameAccessOf(cloud, calls, "acct_driver"), 403, "forbidden"},
        {"/api/t/biz_nowhere/call-credit", owner, 404, "not_found"},
        {"/api/t/biz_bakery/call-credit", {}, 401, "unauthorized"},
    };
    for (const auto& c : cases) {
        const Answer answer = calls.call("GET", QString::fromLatin1(c.path), std::nullopt, c.bearer);
        EXPECT_EQ(answer.status, c.status) << c.path << " " << answer.body.constData();
        // A null code marks a row that must be served, so the credit itself is checked there.
        if (c.code) {
            EXPECT_EQ(answer.json["error"]["code"], c.code) << c.path;
        } else {
            EXPECT_EQ(answer.json["metered"], true);
            EXPECT_EQ(answer.json["line"], true);
            EXPECT_EQ(answer.json["seconds"], 3600);
            EXPECT_TRUE(answer.json["stopped"].is_null());
        }
    }
}

TEST(CloudStandinFrame, ConnectorHelpNeedsASignInAndOffersHttpsVideos) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString path = QStringLiteral("/api/me/connectors");
    EXPECT_EQ(calls.call("GET", path, std::nullopt, QString()).status, 401);
    const Answer answer = calls.call("GET", path, std::nullopt, frameAccessOf(cloud, calls, "acct_fresh"));
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json["listed"], false);
    // A result of 0 from rfind with start 0 means that the text begins with the prefix; the search
    // cannot match further in.
    for (const char* kind : {"phone", "desktop"})
        EXPECT_EQ(answer.json["videos"][kind].get<std::string>().rfind("https://", 0), 0u) << kind;
}

} // namespace
