#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// A sign-in request that is ready but not yet sent. Sending it does not change it, so the same
// proof can be tried repeatedly.
struct Completion {
    QString path;
    Json body;
};

// The members are public because the lambdas in the case table reach them through a
// CloudStandinSignInTest reference. A test class derived from the fixture could not use protected
// members through a reference to its base.
class CloudStandinSignInTest : public ::testing::Test {
public:
    // Each call asks for a new link token, so two calls give two independent proofs. extra is
    // merged last: it can add keys such as deviceToken, and would replace token or confirm if it
    // named them.
    Completion byLink(const QString& account, Json extra = Json::object()) {
        Json body{{"token", cloud.loginLinkToken(account).toStdString()}, {"confirm", true}};
        body.update(extra);
        return {QStringLiteral("/api/auth/login-link/confirm"), body};
    }
    // Starts a new phone challenge on each call. Without a totp the key is left out of the body
    // altogether, which is how the two-step test asks for the missing-code refusal.
    Completion byPhone(const QString& account, std::optional<QString> totp = std::nullopt) {
        const CloudStandin::PhoneChallenge challenge = cloud.phoneChallenge(account);
        Json body{{"challenge_token", challenge.challengeToken.toStdString()},
                  {"code", challenge.code.toStdString()}};
        if (totp)
            body["totp"] = totp->toStdString();
        return {QStringLiteral("/api/auth/phone/confirm"), body};
    }
    Answer send(const Completion& completion) { return calls.post(completion.path, completion.body); }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinSignInTest, EachCompletionSignsInItsAccountOnce) {
    const struct {
        const char* name;
        const char* account;
        std::function<Completion(CloudStandinSignInTest&)> prepare;
        bool snakeCase = false;
    } cases[] = {
        {"e-mail link", "acct_owner",
         [](CloudStandinSignInTest& t) { return t.byLink(QStringLiteral("acct_owner")); }},
        {"e-mail link by address", "acct_admin",
         [](CloudStandinSignInTest& t) { return t.byLink(QStringLiteral("Adam.Admin@example.test")); }},
        {"link finished in the browser", "acct_section",
         [](CloudStandinSignInTest& t) {
             // The body carries no token here. The sign-in left waiting by this call takes its
             // place, so leaving the call out would turn the row into a refusal.
             t.cloud.pendBrowserSignIn(QStringLiteral("acct_section"), QStringLiteral("link"));
             return Completion{QStringLiteral("/api/auth/login-link/confirm"), Json{{"confirm", true}}};
         }},
        {"business sign-in in the browser", "acct_driver",
         [](CloudStandinSignInTest& t) {
             t.cloud.pendBrowserSignIn(QStringLiteral("acct_driver"), QStringLiteral("business"));
             return Completion{QStringLiteral("/api/auth/business-browser/complete"), Json::object()};
         }},
        {"OAuth in the browser", "acct_admin",
         [](CloudStandinSignInTest& t) {
             t.cloud.pendBrowserSignIn(QStringLiteral("acct_admin"), QStringLiteral("oauth"));
             return Completion{QStringLiteral("/api/auth/oauth/complete"), Json::object()};
         }},
        {"OAuth code with its verifier", "acct_owner",
         [](CloudStandinSignInTest& t) {
             // The code is bound to the verifier given at this point, and the completion has to
             // repeat the same text.
             const QString code =
                 t.cloud.oauthCode(QStringLiteral("acct_owner"), QStringLiteral("verifier-of-test"));
             return Completion{QStringLiteral("/api/auth/oauth/complete"),
                               Json{{"code", code.toStdString()}, {"verifier", "verifier-of-test"}}};
         }},
        {"phone code", "acct_driver",
         [](CloudStandinSignInTest& t) { return t.byPhone(QStringLiteral("acct_driver")); }, true},
    };
    for (const auto& c : cases) {
        // Preparing inside the loop keeps one row's sign-in outstanding at a time. That matters
        // for the browser rows, whose bodies say nothing about which waiting sign-in they mean.
        const Completion completion = c.prepare(*this);
        const Answer answer = send(completion);
        ASSERT_EQ(answer.status, 200) << c.name << ": " << answer.body.constData();
        EXPECT_EQ(answer.json["user"].value("id", std::string()), c.account) << c.name;
        const char* accessKey = c.snakeCase ? "access_token" : "accessToken";
        const char* refreshKey = c.snakeCase ? "refresh_token" : "refreshToken";
        const char* lifetimeKey = c.snakeCase ? "expires_in" : "expiresIn";
        // The default of 0 turns a missing lifetime into a failed comparison that names the row,
        // where a plain lookup would not report it so clearly.
        EXPECT_EQ(answer.json.value(lifetimeKey, 0), 900) << c.name;
        EXPECT_FALSE(answer.json.contains("trustedDevice")) << c.name;
        const Answer me = calls.me(answer.text(accessKey));
        EXPECT_EQ(me.status, 200) << c.name;
        EXPECT_EQ(me.json["user"].value("id", std::string()), c.account) << c.name;
        // Refresh takes its key as refreshToken for every row, even when the phone answer
        // delivered the token as refresh_token.
        EXPECT_EQ(
            calls.post(QStringLiteral("/api/auth/refresh"), Json{{"refreshToken", answer.json[refreshKey]}})
                .status,
            200)
            << c.name;

        // Sends the identical request again. The first success used up the proof or the waiting
        // sign-in, so this must be 401; which of the two codes comes back depends on the kind of
        // sign-in.
        const Answer again = send(completion);
        EXPECT_EQ(again.status, 401) << c.name;
        EXPECT_TRUE(again.code() == "invalid_token" || again.code() == "invalid_signin")
            << c.name << ": " << again.body.constData();
    }
}

TEST_F(CloudStandinSignInTest, StaleWrongOrMissingProofIsRefusedAndKeepsTheTokenWhereItMay) {
    const Completion link = byLink(QStringLiteral("acct_owner"));
    const QString code = cloud.oauthCode(QStringLiteral("acct_owner"), QStringLiteral("right-verifier"));
    Completion phone = byPhone(QStringLiteral("acct_owner"));
    const Json rightCode = phone.body["code"];
    // Picks a code that is certain to be wrong: 000000, unless that happens to be the right one,
    // in which case 111111.
    phone.body["code"] = rightCode.get<std::string>() == "000000" ? "111111" : "000000";
    // The order of these steps matters. The first link was issued before the lifetime dropped to
    // 60, so it outlives the clock change and still works further down. shortLink is issued after
    // it and is exactly 60 old once the clock moves, which already counts as expired.
    cloud.setLifetimes(Json{{"link", 60}});
    const Completion shortLink = byLink(QStringLiteral("acct_owner"));
    cloud.advanceClock(60);

    const struct {
        const char* name;
        Completion completion;
        int status;
        const char* code;
    } cases[] = {
        {"unknown link token",
         {link.path, Json{{"token", "not-a-token"}, {"confirm", true}}},
         401,
         "invalid_token"},
        {"expired link token", shortLink, 401, "token_expired"},
        {"link not confirmed",
         {link.path, Json{{"token", link.body["token"]}, {"confirm", false}}},
         400,
         "invalid_request"},
        {"OAuth code with another verifier",
         {QStringLiteral("/api/auth/oauth/complete"),
          Json{{"code", code.toStdString()}, {"verifier", "wrong"}}},
         400,
         "invalid_verifier"},
        {"OAuth code without a verifier",
         {QStringLiteral("/api/auth/oauth/complete"), Json{{"code", code.toStdString()}}},
         400,
         "invalid_verifier"},
        {"wrong phone code", phone, 400, "invalid_code"},
        {"no browser sign-in waiting",
         {QStringLiteral("/api/auth/business-browser/complete"), Json::object()},
         401,
         "invalid_signin"},
    };
    // Several rows reuse the token of link, code or phone with one part wrong or missing. They may
    // run in any order, because none of them is allowed to spend what the checks after the loop
    // need.
    for (const auto& c : cases) {
        const Answer answer = send(c.completion);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.constData();
        EXPECT_EQ(answer.code(), c.code) << c.name;
    }
    // Refusals for a wrong proof leave the one-time token usable.
    EXPECT_EQ(send(link).status, 200);
    EXPECT_EQ(calls
                  .post(QStringLiteral("/api/auth/oauth/complete"),
                        Json{{"code", code.toStdString()}, {"verifier", "right-verifier"}})
                  .status,
              200);
    // Only the code is put back. The challenge token is the one already sent with the wrong code,
    // so one failed guess must not close the challenge.
    phone.body["code"] = rightCode;
    EXPECT_EQ(send(phone).status, 200);

    // A disabled account cannot complete any sign-in.
    cloud.seed(
        Json{{"accounts",
              Json::array({{{"id", "acct_gone"}, {"email", "gone@example.test"}, {"status", "disabled"}}})}},
        false);
    // A link token can still be issued for a disabled account. The refusal comes on completion, as
    // 403 with its own code, unlike the 401 for a bad token.
    const Answer disabled = send(byLink(QStringLiteral("acct_gone")));
    EXPECT_EQ(disabled.status, 403);
    EXPECT_EQ(disabled.code(), "account_disabled");
}

TEST_F(CloudStandinSignInTest, TwoStepAccountsNeedTheirCodeUnlessTheDeviceIsTrusted) {
    const QString twoStep = QStringLiteral("acct_twostep");
    // One token serves all three attempts below, without a code, with a wrong one and with the
    // right one, since a refusal over the second step must not spend it.
    const Completion link = byLink(twoStep);
    const Answer withoutCode = send(link);
    EXPECT_EQ(withoutCode.status, 401);
    EXPECT_EQ(withoutCode.code(), "totp_required");

    Completion wrong = link;
    wrong.body["totp"] = "123456";
    // A wrong code is told apart from an absent one, so a client can tell whether to ask for the
    // first time or to ask again.
    EXPECT_EQ(send(wrong).code(), "invalid_totp");

    // The same link token still works once the code comes, and the device becomes trusted.
    Completion right = link;
    right.body.update(Json{
        {"totp", "246810"}, {"trustDevice", true}, {"deviceName", "Brenvik on Mac"}, {"platform", "macos"}});
    const Answer trusted = send(right);
    ASSERT_EQ(trusted.status, 200) << trusted.body.constData();
    EXPECT_EQ(trusted.json["user"].value("totpEnabled", false), true);
    const std::string deviceToken = trusted.json.value("trustedDevice", std::string());
    // Stops the test if no device token came. The default is an empty string, and the trusted
    // cases below would prove nothing with it.
    ASSERT_EQ(deviceToken.size(), 43u);

    // A trusted device skips the code; among others, in the list or as the first token.
    const struct {
        const char* name;
        Json device;
    } trustedCases[] = {
        {"first token", Json{{"deviceToken", deviceToken}, {"deviceTokens", Json::array({deviceToken})}}},
        {"later in the list",
         Json{{"deviceToken", "stale"}, {"deviceTokens", Json::array({"stale", deviceToken})}}},
    };
    // A fresh link per row is needed because each success spends its token. The second row puts a
    // stale value in deviceToken and the real one second in deviceTokens, so the whole list has to
    // be searched.
    for (const auto& c : trustedCases)
        EXPECT_EQ(send(byLink(twoStep, c.device)).status, 200) << c.name;

    // Another account's trusted device does not vouch for this one; phone sign-in asks too.
    const Answer ownerTrust = send(byLink(QStringLiteral("acct_owner"), Json{{"trustDevice", true}}));
    // The owner signs in without a second step here, yet still receives a device token on request.
    // That gives the next check a real token that belongs to the wrong account.
    const std::string ownerDevice = ownerTrust.json.value("trustedDevice", std::string());
    ASSERT_FALSE(ownerDevice.empty());
    EXPECT_EQ(send(byLink(twoStep, Json{{"deviceToken", ownerDevice}})).code(), "totp_required");
    EXPECT_EQ(send(byPhone(twoStep)).code(), "totp_required");
    // Phone sign-in takes the second code in the same body as the first, under totp, just as the
    // link does.
    EXPECT_EQ(send(byPhone(twoStep, QStringLiteral("246810"))).status, 200);

    // Signing out everywhere ends the trust too.
    EXPECT_EQ(
        calls.call("POST", QStringLiteral("/api/auth/logout-all"), std::nullopt, trusted.text("accessToken"))
            .status,
        200);
    // This device token passed twice above. Its refusal now shows that logout-all, sent with the
    // access token of the sign-in that created it, ended the trust as well.
    EXPECT_EQ(send(byLink(twoStep, Json{{"deviceToken", deviceToken}})).code(), "totp_required");
}

TEST_F(CloudStandinSignInTest, APurchaseMadeWhileSigningInComesBackWithThatSignInOnly) {
    const Json purchase{{"tenant", "biz_cafe"}, {"plan", "Starter"}};
    const Json bought =
        Json{{"token", cloud.loginLinkToken(QStringLiteral("acct_owner"), purchase).toStdString()},
             {"confirm", true}};
    const Answer linked = calls.post(QStringLiteral("/api/auth/login-link/confirm"), bought);
    ASSERT_EQ(linked.status, 200) << linked.body.constData();
    EXPECT_EQ(linked.json["purchase"], purchase);

    cloud.pendBrowserSignIn(QStringLiteral("acct_owner"), QStringLiteral("business"), purchase);
    const Answer browsed = calls.post(QStringLiteral("/api/auth/business-browser/complete"), Json::object());
    ASSERT_EQ(browsed.status, 200) << browsed.body.constData();
    EXPECT_EQ(browsed.json["purchase"], purchase);

    // The same account has just completed two sign-ins with a purchase. A plain link must not
    // repeat either, because the purchase goes with the sign-in and not with the account.
    const Answer plain = send(byLink(QStringLiteral("acct_owner")));
    ASSERT_EQ(plain.status, 200);
    EXPECT_FALSE(plain.json.contains("purchase"));
}

} // namespace
