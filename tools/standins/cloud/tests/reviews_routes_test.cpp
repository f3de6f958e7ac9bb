#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kOwn = QStringLiteral("/api/t/biz_bakery/market/reviews");
const QString kGoogle = QStringLiteral("/api/t/biz_bakery/google-profile/reviews");

// Members are built in declaration order, so the server must stay declared ahead of the caller
// that takes its address.
class CloudStandinReviewsTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    // Sends only the members given, on top of the fixed business. Whatever a call leaves out stays
    // as an earlier call laid it, so a test can lay reviews first and flip the switch later.
    Json lay(const Json& members) {
        Json body{{"business", "biz_bakery"}};
        for (const auto& [key, value] : members.items())
            body[key] = value;
        return cloud.control("POST", QStringLiteral("/_standin/reviews"), body);
    }
    // Lays one proper own review beside a plain text, and two Google reviews of which only g2 has
    // a draft. The tests index these lists by position, so their order counts.
    void layBoth() {
        lay(Json{
            {"market", Json::array({Json{{"id", "r1"}, {"stars", 5}, {"author", "Ana"}}, "not a review"})},
            {"google", Json::array({Json{{"id", "g1"}, {"author", "Bo"}, {"reply_enabled", false}},
                                    Json{{"id", "g2"}, {"author", ""}}})},
            {"drafts", Json{{"g2", "  Laid draft  "}}}});
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinReviewsTest, AnswersTheLaidReviewsAndTheGoogleSwitch) {
    const QString owner = access("acct_owner");
    Answer empty = calls.call("GET", kOwn, std::nullopt, owner);
    ASSERT_EQ(empty.status, 200) << empty.body.constData();
    // The whole answer is compared, so an extra member would fail. Only the Google answer carries
    // the switch, which is on until it is laid otherwise.
    EXPECT_EQ(empty.json, Json({{"reviews", Json::array()}}));
    empty = calls.call("GET", kGoogle, std::nullopt, owner);
    EXPECT_EQ(empty.json, Json({{"reviews", Json::array()}, {"reply_enabled", true}}));

    layBoth();
    // Flips the switch alone; the reviews laid just before must still be listed below.
    lay(Json{{"replyEnabled", false}});
    const Answer own = calls.call("GET", kOwn, std::nullopt, access("acct_viewer"));
    ASSERT_EQ(own.status, 200) << own.body.constData();
    ASSERT_EQ(own.json["reviews"].size(), 2u);
    // An entry that is no review object comes back untouched and keeps its place in the list,
    // which lets a client be tested against odd data.
    EXPECT_EQ(own.json["reviews"][1], "not a review");
    const Answer google = calls.call("GET", kGoogle, std::nullopt, owner);
    EXPECT_EQ(google.json["reply_enabled"], false);
    EXPECT_EQ(google.json["reviews"][0]["id"], "g1");
    // Another business sees none of them; a stranger sees nothing at all.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_cafe/market/reviews"), std::nullopt, owner).json,
              Json({{"reviews", Json::array()}}));
    // A signed-in account without the right role gets 403, a call without a token 401.
    EXPECT_EQ(calls.call("GET", kOwn, std::nullopt, access("acct_driver")).status, 403);
    EXPECT_EQ(calls.call("GET", kOwn).status, 401);
}

// The refused attempts come first because r1 takes one reply only: had any of them been stored,
// the good reply further down would get 409 and not 200.
TEST_F(CloudStandinReviewsTest, AnOwnReviewTakesOneReplyFromAnOwnerOrAdmin) {
    layBoth();
    const QString admin = access("acct_admin");
    const struct {
        const char* name;
        Json body;
        int status;
    } refused[] = {
        {"a blank text", Json{{"text", "   "}}, 400},
        {"no text", Json::object(), 400},
        {"a number", Json{{"text", 5}}, 400},
        {"501 characters", Json{{"text", std::string(501, 'a')}}, 400},
    };
    for (const auto& one : refused) {
        SCOPED_TRACE(one.name);
        EXPECT_EQ(calls.post(kOwn + QStringLiteral("/r1/reply"), one.body, admin).status, one.status);
    }
    // The text is a valid one, so the 403 can only come from the viewer's role.
    EXPECT_EQ(calls.post(kOwn + QStringLiteral("/r1/reply"), Json{{"text", "Thanks"}}, access("acct_viewer"))
                  .status,
              403);
    EXPECT_EQ(calls.post(kOwn + QStringLiteral("/nope/reply"), Json{{"text", "Thanks"}}, admin).status, 404);
    const Answer replied = calls.post(kOwn + QStringLiteral("/r1/reply"), Json{{"text", "Thanks!"}}, admin);
    ASSERT_EQ(replied.status, 200) << replied.body.constData();
    EXPECT_EQ(replied.json["review"]["reply"], "Thanks!");
    // The answer holds the whole review with its earlier members, not just the reply.
    EXPECT_EQ(replied.json["review"]["author"], "Ana");
    EXPECT_EQ(calls.call("GET", kOwn, std::nullopt, admin).json["reviews"][0]["reply"], "Thanks!");
    // Valid text from an allowed account, so the reply already stored is the one reason left to
    // refuse.
    const Answer again = calls.post(kOwn + QStringLiteral("/r1/reply"), Json{{"text", "Again"}}, admin);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.json["error"]["code"], "already_replied");
}

TEST_F(CloudStandinReviewsTest, AGoogleReplyIsPostedUntrimmedDraftedAndDeleted) {
    layBoth();
    const QString owner = access("acct_owner");
    // No draft was laid for g1, so the text is made from the author's name. The review's own
    // reply_enabled of false does not stop drafting or replying; only the business-wide switch
    // does.
    const Answer drafted = calls.post(kGoogle + QStringLiteral("/g1/draft"), Json::object(), owner);
    ASSERT_EQ(drafted.status, 200) << drafted.body.constData();
    EXPECT_EQ(drafted.json["draft"], "Thank you for your review, Bo. We hope to see you again soon.");
    // A laid draft wins over the made one and keeps its outer spaces. The route also takes a
    // request without a body.
    EXPECT_EQ(calls.call("POST", kGoogle + QStringLiteral("/g2/draft"), std::nullopt, owner).json["draft"],
              "  Laid draft  ");

    const Answer put =
        calls.call("PUT", kGoogle + QStringLiteral("/g1/reply"), Json{{"text", "  Thank you  "}}, owner);
    ASSERT_EQ(put.status, 200) << put.body.constData();
    Json listed = calls.call("GET", kGoogle, std::nullopt, owner).json["reviews"][0];
    // The spaces around the text survive, so the reply is stored exactly as sent.
    EXPECT_EQ(listed["reply"], "  Thank you  ");
    EXPECT_EQ(listed["reply_status"], "PENDING");
    // 4096 characters is the longest reply taken: 4097 gets 400 and 4096 gets 200. The second PUT
    // also shows that a Google reply can be overwritten, where an own review would answer 409.
    EXPECT_EQ(
        calls
            .call("PUT", kGoogle + QStringLiteral("/g1/reply"), Json{{"text", std::string(4097, 'a')}}, owner)
            .status,
        400);
    EXPECT_EQ(
        calls
            .call("PUT", kGoogle + QStringLiteral("/g1/reply"), Json{{"text", std::string(4096, 'a')}}, owner)
            .status,
        200);

    ASSERT_EQ(calls.call("DELETE", kGoogle + QStringLiteral("/g1/reply"), std::nullopt, owner).status, 200);
    listed = calls.call("GET", kGoogle, std::nullopt, owner).json["reviews"][0];
    // Deleting removes both members altogether; they are not left behind as null or empty text.
    EXPECT_FALSE(listed.contains("reply"));
    EXPECT_FALSE(listed.contains("reply_status"));
    // The reply is already gone, so a second delete is refused and does not pass as a repeat.
    const Answer none = calls.call("DELETE", kGoogle + QStringLiteral("/g1/reply"), std::nullopt, owner);
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.json["error"]["code"], "no_reply");

    // With the switch off nothing is answered on Google.
    lay(Json{{"replyEnabled", false}});
    // Only the first pair spells out its type, and the list takes it for the others. g2 has no
    // reply, so its DELETE would otherwise end in 404 no_reply; getting replies_off shows that the
    // switch is checked first.
    for (const auto& [method, path] :
         {std::pair<QByteArray, QString>{"PUT", kGoogle + QStringLiteral("/g2/reply")},
          {"POST", kGoogle + QStringLiteral("/g2/draft")},
          {"DELETE", kGoogle + QStringLiteral("/g2/reply")}}) {
        SCOPED_TRACE(method.toStdString());
        std::optional<Json> body;
        // Just the PUT needs a text; the other two go out without a body.
        if (method == "PUT")
            body = Json{{"text", "Hi"}};
        const Answer off = calls.call(method, path, body, owner);
        EXPECT_EQ(off.status, 403);
        EXPECT_EQ(off.json["error"]["code"], "replies_off");
    }
}

// The control helper throws when the server refuses, so the status is looked for as text within
// the exception's message.
TEST_F(CloudStandinReviewsTest, TheControlRouteRefusesWhatItCannotLay) {
    const struct {
        const char* name;
        Json body;
        int status;
    } refused[] = {
        {"no business", Json{{"market", Json::array()}}, 400},
        {"an unknown business", Json{{"business", "biz_nope"}}, 404},
        {"a list that is none", Json{{"business", "biz_bakery"}, {"google", Json::object()}}, 400},
        {"a switch that is text", Json{{"business", "biz_bakery"}, {"replyEnabled", "yes"}}, 400},
    };
    for (const auto& one : refused) {
        SCOPED_TRACE(one.name);
        try {
            cloud.control("POST", QStringLiteral("/_standin/reviews"), one.body);
            // Reached only when nothing was thrown, meaning that the bad body was accepted.
            ADD_FAILURE() << "laid";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(std::to_string(one.status)), std::string::npos)
                << error.what();
        }
    }
}

} // namespace
