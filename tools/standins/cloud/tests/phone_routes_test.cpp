#include "tools/standins/cloud/tests/standin_calls.h"

#include "platform/json/json_fields.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::kBakeryNumbers;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kKept = QStringLiteral("/api/t/biz_bakery/phone/kept");

class CloudStandinPhoneTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    // Overwrites any business in the body, so this helper can lay data for the bakery only.
    // Members left out of the body are not sent at all.
    Json lay(Json body) {
        body["business"] = "biz_bakery";
        return cloud.control("POST", QStringLiteral("/_standin/phone"), body);
    }
    // The first stored number's texts path.
    QString textsPath(const QString& bearer) {
        // The id is read from the list rather than written into the test, so the path follows the
        // seeded data. The list must hold at least one number, since its first entry is used
        // without a check.
        const Answer numbers = calls.call("GET", kBakeryNumbers, std::nullopt, bearer);
        EXPECT_EQ(numbers.status, 200);
        return kBakeryNumbers + u'/' + platform::fields::textForm(numbers.json["numbers"][0]["id"]) +
               QStringLiteral("/messages");
    }
    // The request id marks a send as the same one when it is repeated, so a test that wants a new
    // text must pass a new id.
    Answer send(const QString& path, const char* requestId, const char* to, const char* body,
                const QString& bearer) {
        return calls.post(path, Json{{"requestId", requestId}, {"to", to}, {"body", body}}, bearer);
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinPhoneTest, ASendIsStoredOncePerRequestId) {
    const QString owner = access("acct_owner");
    const QString path = textsPath(owner);
    // The blanks around the number and the body are there on purpose: the stored text is expected
    // without them.
    EXPECT_EQ(send(path, "req-1", " +447700900777 ", " Your order is ready ", owner).status, 200);
    // The repeat answers 200 like the first send, so a client that lost the answer can simply try
    // again.
    EXPECT_EQ(send(path, "req-1", "+447700900777", "Your order is ready", owner).status, 200);
    EXPECT_EQ(send(path, "req-2", "+447700900778", "Second", owner).status, 200);

    const Answer texts = calls.call("GET", path, std::nullopt, owner);
    ASSERT_EQ(texts.status, 200) << texts.body.constData();
    // Three sends with two request ids leave two texts.
    ASSERT_EQ(texts.json["messages"].size(), 2u);
    // Texts are listed in the order they were sent, so index 0 is req-1.
    const Json& first = texts.json["messages"][0];
    EXPECT_EQ(first["direction"], "outbound");
    EXPECT_EQ(first["peer"], "+447700900777");
    EXPECT_EQ(first["body"], "Your order is ready");
    EXPECT_EQ(first["status"], "queued");
    // A text that is still queued has no charge member at all, rather than one of zero.
    EXPECT_FALSE(first.contains("charged_pence"));
    EXPECT_NE(first["id"], texts.json["messages"][1]["id"]);
    EXPECT_EQ(texts.json["enabled"], true);
    EXPECT_EQ(texts.json["creditPence"], 0);
    // With no sync trouble the member is missing, not null or empty.
    EXPECT_FALSE(texts.json.contains("syncError"));
}

TEST_F(CloudStandinPhoneTest, RefusesEmptyMembersDisabledTextsAndOtherNumbers) {
    const QString owner = access("acct_owner");
    const QString path = textsPath(owner);
    struct Case {
        const char* name;
        const char* to;
        const char* body;
        int status;
    };
    // A number or body made only of blanks counts as empty and gets 400.
    for (const Case& c :
         {Case{"blank number", "  ", "Hi", 400}, Case{"blank body", "+447700900777", " ", 400}})
        EXPECT_EQ(send(path, "req-x", c.to, c.body, owner).status, c.status) << c.name;

    lay(Json{{"texts", Json{{"enabled", false}}}});
    const Answer refused = send(path, "req-y", "+447700900777", "Hi", owner);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.code(), QStringLiteral("sms_not_enabled"));
    // Texts are enabled again here, so the 409 that follows comes from the second flag alone.
    lay(Json{{"texts", Json{{"enabled", true}, {"writtenByBrenvik", true}}}});
    EXPECT_EQ(send(path, "req-y", "+447700900777", "Hi", owner).status, 409);

    // The next four reads separate the refusals: an unknown number in one's own business is 404, a
    // business the caller may not open is 403, a viewer is 403, and a call without a token is 401.
    EXPECT_EQ(
        calls.call("GET", kBakeryNumbers + QStringLiteral("/99999/messages"), std::nullopt, owner).status,
        404);
    EXPECT_EQ(calls
                  .call("GET", QStringLiteral("/api/t/biz_cafe/phone/numbers/1/messages"), std::nullopt,
                        access("acct_admin"))
                  .status,
              403);
    EXPECT_EQ(calls.call("GET", path, std::nullopt, access("acct_viewer")).status, 403);
    EXPECT_EQ(calls.call("GET", path).status, 401);
}

TEST_F(CloudStandinPhoneTest, LaidNumbersKeptNumbersAndTextsAnswerAsGiven) {
    const QString owner = access("acct_owner");
    // The second number has neither id nor status, which shows that laid entries are given back as
    // they are, with nothing filled in.
    const Json numbers =
        Json::array({Json{{"id", "num_a"}, {"number", "+442071234567"}, {"status", "payment"}},
                     Json{{"number", "+442071234568"}}});
    const Json kept = Json::array({Json{{"id", "k1"}, {"number", "+447700900999"}, {"keep_until", "soon"}}});
    const Json log = Json::array({Json{{"id", "m1"}, {"direction", "inbound"}, {"peer", "+447700900111"}}});
    // Messages are laid per number, keyed by the number's id, so this log belongs to num_a only.
    const Json laid = lay(Json{{"numbers", numbers},
                               {"kept", kept},
                               {"texts", Json{{"creditPence", 1234}, {"syncError", "Provider late"}}},
                               {"messages", Json{{"num_a", log}}}});
    EXPECT_EQ(laid["kept"], kept);

    EXPECT_EQ(calls.call("GET", kBakeryNumbers, std::nullopt, owner).json["numbers"], numbers);
    EXPECT_EQ(calls.call("GET", kKept, std::nullopt, owner).json["numbers"], kept);
    const Answer texts =
        calls.call("GET", kBakeryNumbers + QStringLiteral("/num_a/messages"), std::nullopt, owner);
    ASSERT_EQ(texts.status, 200);
    EXPECT_EQ(texts.json["messages"], log);
    EXPECT_EQ(texts.json["creditPence"], 1234);
    EXPECT_EQ(texts.json["syncError"], "Provider late");
    // The stored numbers are not among the laid ones.
    EXPECT_EQ(calls.call("GET", kBakeryNumbers + QStringLiteral("/1/messages"), std::nullopt, owner).status,
              404);

    // Laying null removes the laid list and brings the stored numbers back, which is different
    // from laying an empty array.
    lay(Json{{"numbers", nullptr}, {"texts", Json{{"syncError", nullptr}}}});
    // The seeded bakery has three stored numbers.
    EXPECT_EQ(calls.call("GET", kBakeryNumbers, std::nullopt, owner).json["numbers"].size(), 3u);
}

TEST_F(CloudStandinPhoneTest, BusinessBrowserLinkIsNewEachTimeAndNeedsSignIn) {
    const QString owner = access("acct_owner");
    const Answer first =
        calls.call("POST", QStringLiteral("/api/auth/business-browser"), std::nullopt, owner);
    const Answer second =
        calls.call("POST", QStringLiteral("/api/auth/business-browser"), std::nullopt, owner);
    ASSERT_EQ(first.status, 200);
    EXPECT_TRUE(first.text("url").startsWith(QStringLiteral("https://")));
    // Two calls in a row must give different addresses, so a link cannot be a fixed or cached one.
    EXPECT_NE(first.text("url"), second.text("url"));
    EXPECT_EQ(calls.call("POST", QStringLiteral("/api/auth/business-browser")).status, 401);
}

TEST_F(CloudStandinPhoneTest, ReleaseAndClaimChangeTheList) {
    const QString owner = access("acct_owner");
    // Without a laid list the stored numbers are laid first.
    EXPECT_EQ(calls.call("DELETE", kBakeryNumbers + QStringLiteral("/1"), std::nullopt, owner).status, 200);
    // One of the three stored numbers has been released.
    EXPECT_EQ(calls.call("GET", kBakeryNumbers, std::nullopt, owner).json["numbers"].size(), 2u);
    // A released number is gone, so releasing it again is 404 and not a second success.
    EXPECT_EQ(calls.call("DELETE", kBakeryNumbers + QStringLiteral("/1"), std::nullopt, owner).status, 404);
    // A viewer is refused by role, and number 2 stays in the list.
    EXPECT_EQ(calls.call("DELETE", kBakeryNumbers + QStringLiteral("/2"), std::nullopt, access("acct_viewer"))
                  .status,
              403);

    // Replaces what the releases above left, so the claim starts from one number and one kept
    // number.
    lay(Json{
        {"numbers", Json::array({Json{{"id", "num_a"}, {"number", "+442071234567"}}})},
        {"kept", Json::array({Json{
                     {"id", "k1"}, {"number", "+447700900999"}, {"keep_until", "2027-01-31T00:00:00Z"}}})}});
    const QString claim = QStringLiteral("/api/t/biz_bakery/phone/kept/k1/claim");
    EXPECT_EQ(calls.call("POST", claim, std::nullopt, owner).status, 200);
    // The first claim took k1 out of the kept list, so there is nothing left to claim.
    EXPECT_EQ(calls.call("POST", claim, std::nullopt, owner).status, 404);
    EXPECT_TRUE(calls.call("GET", kKept, std::nullopt, owner).json["numbers"].empty());
    const Json numbers = calls.call("GET", kBakeryNumbers, std::nullopt, owner).json["numbers"];
    // The claimed number is added after the laid one: 1 + 1 = 2. This must be an assertion that
    // stops the test, as index 1 is read next.
    ASSERT_EQ(numbers.size(), 2u);
    // The new id is num_kept_ followed by the kept id, so k1 becomes num_kept_k1; its keep_until
    // date carries on as paid_until.
    EXPECT_EQ(numbers[1]["id"], "num_kept_k1");
    EXPECT_EQ(numbers[1]["number"], "+447700900999");
    EXPECT_EQ(numbers[1]["paid_until"], "2027-01-31T00:00:00Z");
}

TEST_F(CloudStandinPhoneTest, OwnTwilioAccountConnectsAddsAndDisconnects) {
    const QString owner = access("acct_owner");
    const QString twilio = QStringLiteral("/api/t/biz_bakery/phone/twilio");
    // AC followed by 32 hex digits, in both cases of letter, so the accepted form is not tied to
    // lower case.
    const QString sid = QStringLiteral("AC0123456789abcdef0123456789ABCDEF");
    // An empty list, not null, keeps the stored numbers out, so the number added later is at index
    // 0.
    lay(Json{{"numbers", Json::array()}});
    EXPECT_EQ(calls.post(twilio + QStringLiteral("/numbers"), Json{{"number", "+14155550123"}}, owner).code(),
              QStringLiteral("twilio_not_connected"));
    struct Case {
        const char* name;
        QString sid;
        const char* token;
        int status;
        const char* code;
    };
    // The two refusals come first and must not connect the account; the last row does, and the
    // steps after the loop rely on it.
    for (const Case& c : {Case{"short SID", QStringLiteral("AC0123"), "tok-secret-1", 400, "invalid_request"},
                          Case{"refused token", sid, "refused-token", 400, "twilio_refused"},
                          Case{"connects", sid, "tok-secret-1", 200, ""}}) {
        const Answer answer = calls.post(
            twilio, Json{{"accountSid", platform::toStdString(c.sid)}, {"authToken", c.token}}, owner);
        EXPECT_EQ(answer.status, c.status) << c.name;
        if (c.status != 200) {
            EXPECT_EQ(answer.code(), QString::fromLatin1(c.code)) << c.name;
        }
    }
    // The record keeps no token.
    EXPECT_FALSE(QString::fromStdString(cloud.requests().dump()).contains(QStringLiteral("tok-secret-1")));

    // A well-formed number that the connected account does not have is 404, while 0207 below is
    // not in international form and is 400.
    EXPECT_EQ(calls.post(twilio + QStringLiteral("/numbers"), Json{{"number", "+15005550006"}}, owner).status,
              404);
    EXPECT_EQ(calls.post(twilio + QStringLiteral("/numbers"), Json{{"number", "0207"}}, owner).status, 400);
    const Answer added =
        calls.post(twilio + QStringLiteral("/numbers"), Json{{"number", "+14155550123"}}, owner);
    ASSERT_EQ(added.status, 200) << added.body.constData();
    EXPECT_EQ(added.json["mode"], "own");
    // The listed entry must equal the whole answer of the add, including its own mode.
    EXPECT_EQ(calls.call("GET", kBakeryNumbers, std::nullopt, owner).json["numbers"][0], added.json);

    // Disconnecting twice shows that the first call took effect: the second finds no account.
    EXPECT_EQ(calls.call("DELETE", twilio, std::nullopt, owner).status, 200);
    EXPECT_EQ(calls.call("DELETE", twilio, std::nullopt, owner).code(),
              QStringLiteral("twilio_not_connected"));
}

// Follows one number through a move: refused requests, an open hand-over, its withdrawal and a new
// request. A second number moves by the other way, so the two forms of answer can be compared.
TEST_F(CloudStandinPhoneTest, AMoveIsAHandOverUntilWithdrawn) {
    const QString owner = access("acct_owner");
    const QString handovers = QStringLiteral("/api/t/biz_bakery/handovers/numbers");
    lay(Json{
        {"numbers", Json::array({Json{{"id", "num_a"}, {"number", "+442071234567"}},
                                 Json{{"id", "num_b"}, {"number", "+442071234568"}},
                                 Json{{"id", "num_own"}, {"number", "+14155550123"}, {"mode", "own"}}})}});
    const QString moveA = kBakeryNumbers + QStringLiteral("/num_a/move");
    // AC123 is too short for an account SID, and fax below is not a known way to move. Neither
    // opens a hand-over, or the port request further down would answer move_open.
    EXPECT_EQ(calls.post(moveA, Json{{"how", "twilio"}, {"account", "AC123"}}, owner).status, 400);
    EXPECT_EQ(calls.post(moveA, Json{{"how", "fax"}}, owner).status, 400);
    // A number from the business's own Twilio account cannot be moved from here, whichever way is
    // asked.
    EXPECT_EQ(
        calls.post(kBakeryNumbers + QStringLiteral("/num_own/move"), Json{{"how", "port"}}, owner).code(),
        QStringLiteral("not_movable"));
    const Answer port = calls.post(moveA, Json{{"how", "port"}}, owner);
    ASSERT_EQ(port.status, 200) << port.body.constData();
    EXPECT_EQ(port.json["status"], "requested");
    EXPECT_EQ(port.json["target"], "+442071234567");
    EXPECT_EQ(port.json["port"]["pinNeeded"], true);
    // A number can have only one open hand-over at a time.
    EXPECT_EQ(calls.post(moveA, Json{{"how", "port"}}, owner).code(), QStringLiteral("move_open"));
    const std::string gaining = "AC0123456789abcdef0123456789abcdef";
    // A move to another Twilio account names the gaining account and has no port member, so no PIN
    // is asked for.
    const Answer twilio = calls.post(kBakeryNumbers + QStringLiteral("/num_b/move"),
                                     Json{{"how", "twilio"}, {"account", gaining}}, owner);
    ASSERT_EQ(twilio.status, 200) << twilio.body.constData();
    EXPECT_EQ(twilio.json["gainingAccount"], gaining);
    EXPECT_FALSE(twilio.json.contains("port"));

    // Hand-overs are listed as an object keyed by number id, each value being the same as the
    // answer that opened it.
    Json listed = calls.call("GET", handovers, std::nullopt, owner).json["numbers"];
    EXPECT_EQ(listed["num_a"], port.json);
    EXPECT_EQ(listed["num_b"], twilio.json);
    // Withdrawing uses the hand-over's own id, not the id of the number.
    const QString withdraw = QStringLiteral("/api/t/biz_bakery/handovers/") + port.text("id");
    EXPECT_EQ(calls.call("DELETE", withdraw, std::nullopt, owner).status, 200);
    EXPECT_EQ(calls.call("DELETE", withdraw, std::nullopt, owner).status, 404);
    // A withdrawn hand-over stays listed under its number as cancelled, with a note saying who
    // ended it.
    listed = calls.call("GET", handovers, std::nullopt, owner).json["numbers"];
    EXPECT_EQ(listed["num_a"]["status"], "cancelled");
    EXPECT_EQ(listed["num_a"]["note"], "Withdrawn by you.");
    // A cancelled hand-over does not block its number, so the same request that was refused as
    // move_open now succeeds.
    EXPECT_EQ(calls.post(moveA, Json{{"how", "port"}}, owner).status, 200);

    const Json laid =
        Json{{"num_b", Json{{"id", "ho_x"}, {"status", "cancelled"}, {"note", "Carrier refused"}}}};
    lay(Json{{"handovers", laid}});
    // Laid hand-overs replace the whole object: num_a, requested again just above, is no longer in
    // it.
    EXPECT_EQ(calls.call("GET", handovers, std::nullopt, owner).json["numbers"], laid);
    lay(Json{{"handovers", nullptr}});
    EXPECT_TRUE(calls.call("GET", handovers, std::nullopt, owner).json["numbers"].contains("+447700900123"));
}

} // namespace
