#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString emailChangePath = QStringLiteral("/api/me/email-change");

class CloudStandinAccountTest : public ::testing::Test {
public:
    // The tests rely on each call making a separate sign-in, also for the same account: two tokens
    // of one account stand for two devices.
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }

    // The code of the latest re-check message to the address.
    QString lastReauthCode(const QString& to) {
        // The address is percent-encoded so that characters with a meaning in a query, such as &
        // or +, reach the filter unchanged.
        const Answer answer = calls.call("GET", QStringLiteral("/_standin/outbox?kind=reauth&to=") +
                                                    QString::fromLatin1(QUrl::toPercentEncoding(to)));
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        const Json messages = answer.json.value("messages", Json::array());
        // The last message counts as the latest. Without messages the answer is an empty string,
        // because back() must not be called on an empty array.
        return messages.empty() ? QString() : platform::stringOf(messages.back()["code"]);
    }

    Answer startChange(const QString& bearer, Json body) { return calls.post(emailChangePath, body, bearer); }

    // Everything the stand-in recorded, as one text.
    std::string record() { return cloud.requests().dump(); }

    // Declared before calls, which is built from its URL; members are made in this order and
    // destroyed in reverse.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinAccountTest, TheNameIsSavedTrimmedAndOnlyFromOneToTwoHundredCharacters) {
    const QString owner = access("acct_owner");
    const Answer saved =
        calls.call("PATCH", QStringLiteral("/api/me"), Json{{"name", "  Olivia Q. Owen \t"}}, owner);
    ASSERT_EQ(saved.status, 200) << saved.body.constData();
    EXPECT_EQ(saved.json["user"]["name"], "Olivia Q. Owen");
    EXPECT_EQ(saved.json["user"]["id"], "acct_owner");
    // Read back with a second request, so that an answer merely echoing the trimmed name would not
    // be enough.
    EXPECT_EQ(calls.me(owner).json["user"]["name"], "Olivia Q. Owen");

    // Three spaces are trimmed to nothing, and 201 characters are one more than allowed; the 200
    // sent below are just accepted.
    for (const QString& refused : {QStringLiteral("   "), QString(201, u'x')}) {
        const Answer answer = calls.call("PATCH", QStringLiteral("/api/me"),
                                         Json{{"name", platform::toStdString(refused)}}, owner);
        EXPECT_EQ(answer.status, 400) << answer.body.constData();
        EXPECT_EQ(answer.json["error"]["code"], "invalid_name");
    }
    EXPECT_EQ(
        calls.call("PATCH", QStringLiteral("/api/me"), Json{{"name", std::string(200, 'y')}}, owner).status,
        200);
    // Sent without a bearer token, so it is refused for the missing sign-in although the name is
    // valid.
    EXPECT_EQ(calls.call("PATCH", QStringLiteral("/api/me"), Json{{"name", "Eve"}}).status, 401);
}

TEST_F(CloudStandinAccountTest, APasswordChangeChecksTheCurrentOneAndTheLengthAndKeepsOtherSignIns) {
    const QString owner = access("acct_owner");
    // A second sign-in of the same account, which has to survive the password change made with the
    // first.
    const QString other = access("acct_owner");
    // Drops what signing in left in the record, so the search at the end covers only what this
    // test sends afterwards.
    cloud.clearRequests();
    struct Row {
        const char* current;
        const char* next;
        int status;
        const char* code;
    };
    // The first row pairs a wrong current password with a long new one, so its refusal can only be
    // about the current one. The other rows have the current one right and fail on the new one.
    const std::vector<Row> rows{{"not-my-password", "a-long-new-password", 403, "wrong_password"},
                                {"owner-test-password", "x", 400, "weak_password"},
                                {"owner-test-password", "nine-char", 400, "weak_password"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.next);
        const Answer answer = calls.post(QStringLiteral("/api/auth/password"),
                                         Json{{"current", row.current}, {"new", row.next}}, owner);
        EXPECT_EQ(answer.status, row.status) << answer.body.constData();
        EXPECT_EQ(answer.json["error"]["code"], row.code);
        // The wording is left open; the test only asks that there is a message to show.
        EXPECT_FALSE(platform::stringOf(answer.json["error"]["message"]).isEmpty());
    }
    const Answer changed =
        calls.post(QStringLiteral("/api/auth/password"),
                   Json{{"current", "owner-test-password"}, {"new", " ten chars "}}, owner);
    // Stops the test on failure, since the logins below mean nothing unless the password was
    // changed.
    ASSERT_EQ(changed.status, 200) << changed.body.constData();

    // The new password is taken exactly as sent, spaces included; the old one no longer signs in.
    const auto login = [this](const char* password) {
        return calls
            .post(QStringLiteral("/api/auth/login"),
                  Json{{"email", "olivia.owen@example.test"}, {"password", password}})
            .status;
    };
    EXPECT_EQ(login(" ten chars "), 200);
    EXPECT_EQ(login("ten chars"), 401);
    EXPECT_EQ(login("owner-test-password"), 401);
    EXPECT_EQ(calls.me(other).status, 200);

    const std::string seen = record();
    // Passwords from refused attempts are searched for as well: a request answered with 400 or 403
    // must not leave them in the record either.
    for (const char* secret : {"not-my-password", "a-long-new-password", "owner-test-password", "nine-char"})
        EXPECT_EQ(seen.find(secret), std::string::npos) << secret;
}

TEST_F(CloudStandinAccountTest, ReCheckCodesGoToTheOutboxForOnePurposeEach) {
    const QString owner = access("acct_owner");
    const QString address = QStringLiteral("olivia.owen@example.test");
    // "owner" is not a purpose the route knows, so no code is asked for successfully until the
    // next call.
    EXPECT_EQ(calls.post(QStringLiteral("/api/me/reauth/code"), Json{{"for", "owner"}}, owner).status, 400);
    ASSERT_EQ(calls.post(QStringLiteral("/api/me/reauth/code"), Json{{"for", "transfer"}}, owner).status,
              200);
    const QString transferCode = lastReauthCode(address);
    // Also catches a message that was not sent, for which lastReauthCode() returns an empty string
    // of size 0.
    ASSERT_EQ(transferCode.size(), 6);

    // The requests differ only in the code, so a different answer can only come from the code.
    const auto start = [&](const QString& code) {
        return startChange(owner, Json{{"newEmail", "olivia@new.example.test"},
                                       {"password", "owner-test-password"},
                                       {"method", "email"},
                                       {"code", platform::toStdString(code)}});
    };
    // The code is genuine and unused but was asked for a transfer, so the e-mail change has to
    // refuse it.
    const Answer withTransferCode = start(transferCode);
    EXPECT_EQ(withTransferCode.status, 400) << withTransferCode.body.constData();
    EXPECT_EQ(withTransferCode.json["error"]["code"], "invalid_code");

    ASSERT_EQ(calls.post(QStringLiteral("/api/me/reauth/code"), Json{{"for", "email"}}, owner).status, 200);
    const QString emailCode = lastReauthCode(address);
    const Answer started = start(emailCode);
    ASSERT_EQ(started.status, 200) << started.body.constData();
    // Compares the whole object, so an extra or missing member fails too. The parentheses around
    // Json keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(started.json["change"], (Json{{"status", "pending"},
                                            {"newEmail", "olivia@new.example.test"},
                                            {"oldConfirmed", false},
                                            {"newConfirmed", false},
                                            {"effectiveAt", nullptr}}));
    // A code works once.
    EXPECT_EQ(start(emailCode).status, 400);
}

TEST_F(CloudStandinAccountTest, AnEmailChangeNeedsThePersonsProofAndAFreeAddress) {
    const QString tara = access("acct_twostep");
    // Two plain strings in braces make a JSON array, not an object: element 0 is the member's name
    // and element 1 its value, which is how body() below reads a proof.
    const Json password{"password", "twostep-test-password"};
    const auto body = [](const char* address, const Json& proof, const char* code) {
        Json made = Json::object();
        made["newEmail"] = address;
        // A null proof adds no member at all, which is how the "no proof" row is made.
        if (!proof.is_null())
            made[proof[0].get<std::string>()] = proof[1];
        made["method"] = "totp";
        made["code"] = code;
        return made;
    };
    // Two candidates for a fresh sign-in, one of another account and one of the same account. Only
    // the second may prove the person.
    const QString otherAccount = access("acct_owner");
    const QString ownOtherSignIn = access("acct_twostep");
    struct Row {
        const char* name;
        Json body;
        int status;
        const char* code;
    };
    // Each row spoils one thing and leaves the rest valid, so the expected code names the check
    // that refused it. The capitals in the taken address check that letter case does not get
    // around the conflict. The last two rows show that a fresh token has to belong to the same
    // account and yet be another sign-in than the one sending the request.
    const std::vector<Row> rows{
        {"no at sign", body("tara.example.test", password, "246810"), 400, "invalid_email"},
        {"another account's address", body("ADAM.admin@example.test", password, "246810"), 409,
         "email_taken"},
        {"no proof", body("tara@new.example.test", Json(), "246810"), 400, "identity_required"},
        {"a wrong password", body("tara@new.example.test", Json{"password", "guess"}, "246810"), 403,
         "wrong_password"},
        {"a wrong authenticator code", body("tara@new.example.test", password, "000000"), 400,
         "invalid_code"},
        {"another account's sign-in",
         body("tara@new.example.test", Json{"freshToken", otherAccount.toStdString()}, "246810"), 403,
         "invalid_fresh_token"},
        {"the request's own sign-in",
         body("tara@new.example.test", Json{"freshToken", tara.toStdString()}, "246810"), 403,
         "invalid_fresh_token"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Answer answer = startChange(tara, row.body);
        EXPECT_EQ(answer.status, row.status) << answer.body.constData();
        EXPECT_EQ(answer.json["error"]["code"], row.code);
    }
    // None of the refused attempts may have left a pending change behind.
    EXPECT_EQ(calls.call("GET", emailChangePath, std::nullopt, tara).json, (Json{{"change", nullptr}}));

    // A new sign-in of the same account proves the person; the change is kept and answered until cancelled.
    const Answer started = startChange(
        tara, body("tara@new.example.test", Json{"freshToken", ownOtherSignIn.toStdString()}, "246810"));
    ASSERT_EQ(started.status, 200) << started.body.constData();
    const Answer loaded = calls.call("GET", emailChangePath, std::nullopt, tara);
    EXPECT_EQ(loaded.json["change"], started.json["change"]);
    // The pending change belongs to one account, so another account's sign-in sees none.
    EXPECT_EQ(calls.call("GET", emailChangePath, std::nullopt, otherAccount).json["change"], nullptr);

    EXPECT_EQ(calls.call("DELETE", emailChangePath, std::nullopt, tara).status, 200);
    EXPECT_EQ(calls.call("GET", emailChangePath, std::nullopt, tara).json["change"], nullptr);
    // Cancelling again finds nothing to cancel and is answered with 404 instead of a repeated
    // success.
    const Answer again = calls.call("DELETE", emailChangePath, std::nullopt, tara);
    EXPECT_EQ(again.status, 404);
    EXPECT_FALSE(platform::stringOf(again.json["error"]["message"]).isEmpty());

    const std::string seen = record();
    // The authenticator code and the tokens sent as proof count as secrets here, like the
    // password.
    for (const std::string& secret : {std::string("twostep-test-password"), std::string("246810"),
                                      ownOtherSignIn.toStdString(), otherAccount.toStdString()})
        EXPECT_EQ(seen.find(secret), std::string::npos) << secret;
}

TEST_F(CloudStandinAccountTest, AFreshSignInGoesStaleAfterTenMinutes) {
    // Set before signing in and longer than the jump below: the bearer token has to be still valid
    // after 660 seconds, or the answer would be 401 for an expired sign-in instead of the 403 for
    // a stale proof.
    cloud.setLifetimes(Json{{"access", 3600}});
    const QString tara = access("acct_twostep");
    const QString fresh = access("acct_twostep");
    // Eleven minutes, or 660 seconds, is one minute past the ten for which a sign-in counts as
    // fresh.
    cloud.advanceClock(11 * 60);
    const Answer answer = startChange(tara, Json{{"newEmail", "tara@new.example.test"},
                                                 {"freshToken", fresh.toStdString()},
                                                 {"method", "totp"},
                                                 {"code", "246810"}});
    EXPECT_EQ(answer.status, 403) << answer.body.constData();
}

TEST_F(CloudStandinAccountTest, LoggingOutWithARefreshTokenEndsOnlyItsRenewals) {
    const Answer signedIn = cloud_standin::testing::signInByLink(cloud, calls, QStringLiteral("acct_owner"));
    ASSERT_EQ(signedIn.status, 200);
    // The same body serves logout and refresh, so the calls below act on one and the same refresh
    // token.
    const Json refresh{{"refreshToken", platform::toStdString(signedIn.text("refreshToken"))}};
    // No bearer token is sent; the refresh token in the body is enough to log out.
    ASSERT_EQ(calls.post(QStringLiteral("/api/auth/logout"), refresh).status, 200);
    EXPECT_EQ(calls.post(QStringLiteral("/api/auth/refresh"), refresh).status, 401);
    // The access token from the same sign-in goes on working, as logging out this way stops only
    // the renewals.
    EXPECT_EQ(calls.me(signedIn.text("accessToken")).status, 200);
    // The token was spent by the first logout, so the second is refused like the refresh above.
    EXPECT_EQ(calls.post(QStringLiteral("/api/auth/logout"), refresh).status, 401);
}

} // namespace
