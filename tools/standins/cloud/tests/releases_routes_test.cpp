#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// Reports a failed sign-in with EXPECT, because an ASSERT cannot be used in a function that
// returns a value; the caller then carries on with whatever token came back.
QString releasesAccessOf(CloudStandin& cloud, StandinCalls& calls, const char* account) {
    const Answer answer =
        cloud_standin::testing::signInByLink(cloud, calls, QString::fromLatin1(account), Json::object());
    EXPECT_EQ(answer.status, 200) << answer.body.constData();
    return answer.text("accessToken");
}

// The seen report of a feed answer's releases.
Json reportOf(const Json& feed) {
    // Starts as an array so that a feed without releases still gives a list, which the route
    // accepts, and not null.
    Json seen = Json::array();
    for (const Json& release : feed["releases"])
        seen.push_back(Json{{"id", release["id"]}, {"revision", release["revision"]}});
    return Json{{"releases", seen}};
}

TEST(CloudStandinReleases, ASeenReportClearsUnreadForThatPersonAndAppOnly) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = releasesAccessOf(cloud, calls, "acct_owner");
    const QString fresh = releasesAccessOf(cloud, calls, "acct_fresh");
    const QString feed = QStringLiteral("/api/releases/business");

    const Answer first = calls.call("GET", feed, std::nullopt, owner);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.json["unread"], true);
    ASSERT_TRUE(first.json["releases"].is_array());
    // The steps below erase the first release and index element 0, which an empty list does not
    // have.
    ASSERT_FALSE(first.json["releases"].empty());
    for (const Json& release : first.json["releases"]) {
        EXPECT_TRUE(release["title"].is_string());
        EXPECT_TRUE(release["release_date"].is_string());
        EXPECT_TRUE(release["notes"].is_array());
    }

    // Only part of the feed seen: still unread.
    Json part = reportOf(first.json);
    // Leaves out the first release only, so that one alone keeps the feed unread.
    part["releases"].erase(part["releases"].begin());
    EXPECT_EQ(calls.call("POST", feed + QStringLiteral("/seen"), part, owner).status, 200);
    EXPECT_EQ(calls.call("GET", feed, std::nullopt, owner).json["unread"], true);
    // A revision of its own is another release.
    Json otherRevision = reportOf(first.json);
    // The other releases are reported correctly here, and 99 must differ from the feed's own
    // revision. After both posts only the first release at its true revision is still unreported.
    otherRevision["releases"][0]["revision"] = 99;
    EXPECT_EQ(calls.call("POST", feed + QStringLiteral("/seen"), otherRevision, owner).status, 200);
    EXPECT_EQ(calls.call("GET", feed, std::nullopt, owner).json["unread"], true);

    const Answer seen = calls.call("POST", feed + QStringLiteral("/seen"), reportOf(first.json), owner);
    EXPECT_EQ(seen.status, 200) << seen.body.constData();
    EXPECT_EQ(calls.call("GET", feed, std::nullopt, owner).json["unread"], false);
    // This account signed in earlier but posted no report.
    EXPECT_EQ(calls.call("GET", feed, std::nullopt, fresh).json["unread"], true) << "another person";
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/releases/food"), std::nullopt, owner).json["unread"],
              true)
        << "another app";
}

TEST(CloudStandinReleases, RefusesStrangersUnknownAppsAndOddReports) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = releasesAccessOf(cloud, calls, "acct_owner");
    const struct {
        const char* name;
        const char* method;
        const char* path;
        // Holds nullopt where the request has no body, which is different from sending an empty
        // object.
        std::optional<Json> body;
        // When false, the call gets an empty token in place of the owner's.
        bool signedIn;
        int status;
    } cases[] = {
        {"no sign-in", "GET", "/api/releases/business", std::nullopt, false, 401},
        {"unknown app", "GET", "/api/releases/shop", std::nullopt, true, 404},
        {"report of an unknown app", "POST", "/api/releases/shop/seen", Json{{"releases", Json::array()}},
         true, 404},
        {"no list", "POST", "/api/releases/business/seen", Json::object(), true, 400},
        {"a list of texts", "POST", "/api/releases/business/seen", Json{{"releases", Json::array({"a"})}},
         true, 400},
        {"a release without its revision", "POST", "/api/releases/business/seen",
         Json{{"releases", Json::array({Json{{"id", "x"}}})}}, true, 400},
        {"an empty report", "POST", "/api/releases/business/seen", Json{{"releases", Json::array()}}, true,
         200},
    };
    // An empty list passes with 200 while a missing list gets 400. The unknown app is sent that
    // same acceptable empty list, so its 404 comes from the app name.
    for (const auto& c : cases) {
        const Answer answer =
            calls.call(c.method, QString::fromLatin1(c.path), c.body, c.signedIn ? owner : QString());
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.constData();
    }
}

} // namespace
