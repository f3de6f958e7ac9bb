#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString numbersPath = QStringLiteral("/api/me/delete/numbers");
const QString deletePath = QStringLiteral("/api/me/delete");
const QString blocksPath = QStringLiteral("/api/market/content/blocks");

TEST(CloudStandinSafety, DeletableNumbersAreThoseOfTheBusinessesOneOwns) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    // Without a token the route refuses and does not answer with an empty list.
    EXPECT_EQ(calls.call("GET", numbersPath).status, 401);

    const Answer owner =
        calls.call("GET", numbersPath, std::nullopt, accessTokenOf(cloud, calls, "acct_owner"));
    ASSERT_EQ(owner.status, 200) << owner.body.constData();
    // Stops the test if the count is off, because the lines below index both entries.
    ASSERT_EQ(owner.json["numbers"].size(), 2u);
    EXPECT_EQ(owner.json["numbers"][0]["number"], "+447700900111");
    EXPECT_EQ(owner.json["numbers"][0]["business"], "Olivia's Bakery");
    EXPECT_EQ(owner.json["numbers"][0]["paid_until"], "2027-03-05T12:00:00Z");
    EXPECT_EQ(owner.json["numbers"][1]["renews_monthly"], true);

    // An owner of businesses without numbers, and a person who owns none.
    for (const char* account : {"acct_terms", "acct_fresh", "acct_admin"}) {
        const Answer none =
            calls.call("GET", numbersPath, std::nullopt, accessTokenOf(cloud, calls, account));
        ASSERT_EQ(none.status, 200) << account;
        EXPECT_EQ(none.json["numbers"], Json::array()) << account;
    }
}

// Each row stops at a different check. A wrong confirmation is refused even beside a valid choice,
// a missing choice gives 409, and an unknown choice gives 400.
TEST(CloudStandinSafety, DeleteRefusesUntilConfirmedAndSettled) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const struct {
        const char* name;
        Json body;
        int status;
        const char* code;
    } cases[] = {
        {"no confirmation", Json::object(), 400, "invalid_request"},
        {"another address", Json{{"confirm", "someone@example.test"}, {"numbers", "keep"}}, 400,
         "confirm_mismatch"},
        {"no choice for the numbers", Json{{"confirm", "olivia.owen@example.test"}}, 409,
         "numbers_choice_required"},
        {"an unknown choice", Json{{"confirm", "olivia.owen@example.test"}, {"numbers", "sell"}}, 400,
         "invalid_request"},
    };
    // The rows share one token, so each also relies on the earlier refusals having left the
    // account open.
    for (const auto& c : cases) {
        const Answer answer = calls.post(deletePath, c.body, owner);
        EXPECT_EQ(answer.status, c.status) << c.name << " " << answer.body.constData();
        EXPECT_EQ(answer.code(), QLatin1String(c.code)) << c.name;
    }
    // Nothing was closed by the refusals.
    EXPECT_EQ(calls.me(owner).status, 200);
}

TEST(CloudStandinSafety, DeleteClosesTheAccountAndTheBusinessesOwnedAlone) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // The surrounding spaces and capital letters are deliberate: the confirmation must match the
    // account's address regardless of either.
    const Answer answer =
        calls.post(deletePath, Json{{"confirm", "  Olivia.Owen@Example.test "}, {"numbers", "keep"}}, owner);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json["deleted"], true);
    std::vector<std::string> closed = answer.json["businesses"].get<std::vector<std::string>>();
    // Sorted so that the check does not depend on the order in which the businesses are returned.
    std::sort(closed.begin(), closed.end());
    EXPECT_EQ(closed, (std::vector<std::string>{"Harbour Cafe", "Olivia's Bakery"}));
    // Its sign-ins are over.
    EXPECT_EQ(calls.me(owner).status, 401);
}

TEST(CloudStandinSafety, ReportTakesKnownKindsAndReasonsWithAnyIdInOneSegment) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString token = accessTokenOf(cloud, calls, "acct_owner");
    // An empty detail is accepted, so a reason is enough for a report.
    const Json good{{"reason", "spam"}, {"detail", ""}};
    // A null code marks a row that should succeed, where only the status is compared.
    const struct {
        const char* name;
        const char* path;
        Json body;
        int status;
        const char* code;
    } cases[] = {
        {"a review", "/api/market/content/review/r-1/report", good, 200, nullptr},
        {"an id with a space", "/api/market/content/sms/a b/report", good, 200, nullptr},
        {"an unknown kind", "/api/market/content/post/r-1/report", good, 404, "unknown_kind"},
        {"an unknown reason", "/api/market/content/review/r-1/report", Json{{"reason", "rude"}}, 400,
         "invalid_request"},
        {"a long detail", "/api/market/content/review/r-1/report",
         Json{{"reason", "other"}, {"detail", std::string(1001, 'x')}}, 400, "invalid_request"},
        {"an id with a raw slash", "/api/market/content/review/a/b/report", good, 404, "not_found"},
    };
    // Two rows give 404 for different reasons. "post" fits the route but is no known kind, while
    // the raw slash in "a/b" adds a path segment, so the request ends in a general "not_found". A
    // space stays within one segment and is accepted.
    for (const auto& c : cases) {
        const Answer answer = calls.post(QString::fromLatin1(c.path), c.body, token);
        EXPECT_EQ(answer.status, c.status) << c.name << " " << answer.body.constData();
        if (c.code) {
            EXPECT_EQ(answer.code(), QLatin1String(c.code)) << c.name;
        }
    }
    // The same report that succeeded with a token, now sent without one.
    EXPECT_EQ(calls.post(QStringLiteral("/api/market/content/review/r-1/report"), good).status, 401);
}

TEST(CloudStandinSafety, BlocksAreListedOncePerContentAndUnblocked) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString token = accessTokenOf(cloud, calls, "acct_owner");
    EXPECT_EQ(calls.call("GET", blocksPath, std::nullopt, token).json["people"], Json::array());
    // The first path is posted twice and succeeds both times, yet the three requests must leave
    // only two entries.
    for (const char* path : {"/api/market/content/review/r-1/block", "/api/market/content/review/r-1/block",
                             "/api/market/content/order_message/m 2/block"})
        EXPECT_EQ(calls.post(QString::fromLatin1(path), Json::object(), token).status, 200) << path;
    const Answer listed = calls.call("GET", blocksPath, std::nullopt, token);
    ASSERT_EQ(listed.json["people"].size(), 2u) << listed.body.constData();
    // Entries keep the order in which they were blocked, and each label is made from the kind and
    // id of the content, including the space in "m 2".
    EXPECT_EQ(listed.json["people"][0]["label"], "Author of review r-1");
    EXPECT_EQ(listed.json["people"][1]["label"], "Author of order_message m 2");
    // Another person's list is their own.
    EXPECT_EQ(
        calls.call("GET", blocksPath, std::nullopt, accessTokenOf(cloud, calls, "acct_fresh")).json["people"],
        Json::array());

    // The id needed for unblocking is given by the list; it is not the id of the content.
    const QString first =
        blocksPath + u'/' + QString::fromStdString(listed.json["people"][0]["id"].get<std::string>());
    // An unknown id gets its own error code, and the list must not lose an entry by it.
    EXPECT_EQ(calls.call("DELETE", blocksPath + QStringLiteral("/blk_404"), std::nullopt, token).code(),
              QLatin1String("block_not_found"));
    EXPECT_EQ(calls.call("DELETE", first, std::nullopt, token).status, 200);
    const Answer after = calls.call("GET", blocksPath, std::nullopt, token);
    // Unblocking the first author leaves the second, which also shows that the doubled block left
    // no spare entry behind.
    ASSERT_EQ(after.json["people"].size(), 1u);
    EXPECT_EQ(after.json["people"][0]["label"], "Author of order_message m 2");
}

} // namespace
