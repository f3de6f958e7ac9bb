#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString cafeTransfer = QStringLiteral("/api/t/biz_cafe/transfer");
const QString adminAddress = QStringLiteral("adam.admin@example.test");

// GoogleTest builds a new fixture object for each test, so a moved clock or a running offer in one
// test does not reach the next.
class CloudStandinTransferTest : public ::testing::Test {
public:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }

    // The latest message of that kind, as the outbox lists it.
    Json lastMessage(const char* kind) {
        const Answer answer =
            calls.call("GET", QStringLiteral("/_standin/outbox?kind=") + QLatin1String(kind));
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        const Json messages = answer.json.value("messages", Json::array());
        // The newest message is the last one listed. With no message of that kind the result is an
        // empty object, so callers find no "code" or "token" in it.
        return messages.empty() ? Json::object() : messages.back();
    }

    // The purpose sent as "for" is part of what makes the code valid: a code asked for with
    // "email" is refused when a transfer is started.
    QString reauthCode(const QString& owner) {
        EXPECT_EQ(calls.post(QStringLiteral("/api/me/reauth/code"), Json{{"for", "transfer"}}, owner).status,
                  200);
        return platform::stringOf(lastMessage("reauth")["code"]);
    }

    // The owner gives the cafe to the admin with the password and an e-mailed code, and confirms by the
    // e-mailed link: the offer waits, and its e-mail's token.
    QString offerCafe(const QString& owner) {
        // The reauthentication code is requested while this body is being built, so it is in the
        // outbox and read before the transfer request goes out.
        const Answer started = calls.post(cafeTransfer,
                                          Json{{"toEmail", " Adam.Admin@example.test "},
                                               {"toName", "Adam"},
                                               {"password", "owner-test-password"},
                                               {"method", "email"},
                                               {"code", platform::toStdString(reauthCode(owner))}},
                                          owner);
        EXPECT_EQ(started.status, 200) << started.body.constData();
        // Kept before the confirmation because the confirm path contains it. A second offer in the
        // same test overwrites it, and accept() then addresses the newer one.
        id = platform::stringOf(started.json["transfer"]["id"]);
        const Json confirmation = lastMessage("transfer_confirm");
        EXPECT_EQ(confirmation["to"], "olivia.owen@example.test");
        // No bearer is passed here: the token from the owner's e-mail is what proves the
        // confirmation.
        const Answer confirmed =
            calls.post(QStringLiteral("/api/transfers/") + id + QStringLiteral("/confirm"),
                       Json{{"token", confirmation["token"]}});
        EXPECT_EQ(confirmed.status, 200) << confirmed.body.constData();
        EXPECT_EQ(confirmed.json["transfer"]["status"], "waiting");
        // Read after the confirmation, since this message goes to the receiver. In a test that
        // makes two offers the outbox holds an older one too; the id inside the link check below
        // ties this message to the current offer.
        const Json offer = lastMessage("transfer");
        EXPECT_EQ(offer["to"], adminAddress.toStdString());
        // The id is an ordinary query item, but the token follows "#", and a URL's fragment is not
        // part of an HTTP request.
        EXPECT_EQ(platform::stringOf(offer["link"]), QStringLiteral("brenvik-business:/transfer?id=") + id +
                                                         QStringLiteral("#token=") +
                                                         platform::stringOf(offer["token"]));
        return platform::stringOf(offer["token"]);
    }

    // Acts on the offer last made by offerCafe(). The body is left to the caller so that a test
    // can omit the terms or the token, or send a wrong token.
    Answer accept(const QString& bearer, const Json& body) {
        return calls.post(QStringLiteral("/api/me/transfers/") + id + QStringLiteral("/accept"), body,
                          bearer);
    }

    // Looks the business up among the account's own workspaces. "none" means it is not listed at
    // all; a listed workspace without a role would give an empty string instead.
    std::string roleIn(const QString& bearer, const char* business) {
        // value() returns a copy, and the loop keeps that copy alive after the temporary answer is
        // gone.
        for (const Json& workspace : calls.me(bearer).json.value("tenants", Json::array())) {
            if (workspace.value("id", std::string()) == business)
                return workspace.value("role", std::string());
        }
        return "none";
    }

    // Has to stay declared before calls, whose initializer asks it for its URL; members are
    // initialized in declaration order.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    QString id;
};

TEST_F(CloudStandinTransferTest, AnAcceptedOfferChangesHandsOnItsDateOnTheStandinsClock) {
    const QString owner = access("acct_owner");
    const QString admin = access("acct_admin");
    const Answer before = calls.call("GET", cafeTransfer, std::nullopt, owner);
    ASSERT_EQ(before.status, 200) << before.body.constData();
    EXPECT_TRUE(before.json["transfer"].is_null());
    EXPECT_EQ(before.json["canStart"], true);
    EXPECT_EQ(before.json["methods"], Json::array({"email"}));
    // Sets the date the rest of the test works towards: 7 days are 7 * 86400 = 604800 seconds,
    // passed below in two advances.
    EXPECT_EQ(before.json["waitDays"], 7);

    const QString token = offerCafe(owner);
    const Answer view = calls.call("GET", cafeTransfer, std::nullopt, owner);
    EXPECT_EQ(view.json["transfer"]["status"], "waiting");
    EXPECT_EQ(view.json["transfer"]["toEmail"], adminAddress.toStdString());
    // A waiting offer blocks another start for the same business.
    EXPECT_EQ(view.json["canStart"], false);

    const Answer offers = calls.call("GET", QStringLiteral("/api/me/transfers"), std::nullopt, admin);
    ASSERT_EQ(offers.json["offers"].size(), 1u) << offers.body.constData();
    EXPECT_EQ(offers.json["offers"][0]["business"], "Harbour Cafe");
    EXPECT_EQ(offers.json["offers"][0]["fromEmail"], "olivia.owen@example.test");
    // Nobody else is offered it.
    EXPECT_TRUE(
        calls.call("GET", QStringLiteral("/api/me/transfers"), std::nullopt, owner).json["offers"].empty());

    // The three refusals show the order of the checks: with the terms but a missing or forged
    // token the answer is 403, and only the right token without the terms gets as far as 400. None
    // of them uses up the offer, as the next accept succeeds.
    EXPECT_EQ(accept(admin, Json{{"termsVersion", "2026-10-26"}}).status, 403);
    EXPECT_EQ(accept(admin, Json{{"termsVersion", "2026-10-26"}, {"token", "forged"}}).status, 403);
    EXPECT_EQ(accept(admin, Json{{"token", platform::toStdString(token)}}).status, 400);
    const Answer accepted =
        accept(admin, Json{{"termsVersion", "2026-10-26"}, {"token", platform::toStdString(token)}});
    ASSERT_EQ(accepted.status, 200) << accepted.body.constData();
    EXPECT_EQ(accepted.json["transfer"]["status"], "accepted");
    EXPECT_EQ(accepted.json["transfer"]["completed"], false);
    // Accepting only fixes the outcome; membership stays as it was until the date.
    EXPECT_EQ(roleIn(admin, "biz_cafe"), "none");
    // Taken, it is no longer the receiver's to decline.
    const Answer late = calls.post(QStringLiteral("/api/me/transfers/") + id + QStringLiteral("/decline"),
                                   Json::object(), admin);
    EXPECT_EQ(late.status, 409);
    EXPECT_EQ(late.code(), "not_waiting");

    // A day short of the date nothing moves; on it, the next read completes it.
    // (Access tokens do not live that long: each side signs in again.)
    cloud.control("POST", QStringLiteral("/_standin/clock"), Json{{"advance", 6 * 86400}});
    // 6 * 86400 = 518400 of the 604800 seconds have been added by now, so the status must still be
    // "accepted".
    const QString laterOwner = access("acct_owner");
    EXPECT_EQ(calls.call("GET", cafeTransfer, std::nullopt, laterOwner).json["transfer"]["status"],
              "accepted");
    // Brings the total to 518400 + 86400 = 604800 seconds, the full seven days.
    cloud.control("POST", QStringLiteral("/_standin/clock"), Json{{"advance", 86400}});
    const QString lastOwner = access("acct_owner");
    const QString lastAdmin = access("acct_admin");
    // This read comes before the role checks because it is the one that finds the date reached and
    // completes the transfer.
    const Answer done = calls.call("GET", QStringLiteral("/api/me/transfers"), std::nullopt, lastAdmin);
    ASSERT_EQ(done.json["offers"].size(), 1u);
    EXPECT_EQ(done.json["offers"][0]["status"], "done");
    EXPECT_EQ(done.json["offers"][0]["completed"], true);
    EXPECT_EQ(done.json["offers"][0]["tenantId"], "biz_cafe");
    // Ownership moves rather than being shared: the receiver gains the role, the former owner
    // keeps none in the cafe, and the former owner's other business is untouched.
    EXPECT_EQ(roleIn(lastAdmin, "biz_cafe"), "owner");
    EXPECT_EQ(roleIn(lastOwner, "biz_cafe"), "none");
    EXPECT_EQ(roleIn(lastOwner, "biz_bakery"), "owner");
    EXPECT_EQ(calls.call("GET", cafeTransfer, std::nullopt, lastOwner).status, 403);
    // The tokens never reach the record.
    EXPECT_EQ(cloud.requests().dump().find(platform::toStdString(token)), std::string::npos);
}

TEST_F(CloudStandinTransferTest, DeclinedAndCancelledOffersEndAndAnotherMayStart) {
    const QString owner = access("acct_owner");
    const QString admin = access("acct_admin");
    offerCafe(owner);
    // Built after offerCafe() has set the id, and it keeps pointing at this first offer.
    const QString declinePath = QStringLiteral("/api/me/transfers/") + id + QStringLiteral("/decline");
    // Tried while the offer still waits, so the 404 comes from who is asking and not from the
    // offer's state. The receiver's first decline then works and the second meets a finished
    // offer.
    EXPECT_EQ(calls.post(declinePath, Json::object(), owner).status, 404);
    EXPECT_EQ(calls.post(declinePath, Json::object(), admin).status, 200);
    EXPECT_EQ(calls.post(declinePath, Json::object(), admin).status, 409);
    EXPECT_TRUE(
        calls.call("GET", QStringLiteral("/api/me/transfers"), std::nullopt, admin).json["offers"].empty());
    EXPECT_EQ(calls.call("GET", cafeTransfer, std::nullopt, owner).json["canStart"], true);

    // Possible only because the decline freed the business; id now names this second offer.
    const QString token = offerCafe(owner);
    EXPECT_EQ(calls.call("DELETE", cafeTransfer, std::nullopt, owner).status, 200);
    EXPECT_EQ(calls.call("DELETE", cafeTransfer, std::nullopt, owner).status, 404);
    // The token is the right one, yet the cancelled offer answers 409 rather than the 403 a wrong
    // token gets.
    EXPECT_EQ(
        accept(admin, Json{{"termsVersion", "2026-10-26"}, {"token", platform::toStdString(token)}}).status,
        409);
}

TEST_F(CloudStandinTransferTest, OnlyTheOwnerProvedAgainMayStartOne) {
    const QString owner = access("acct_owner");
    const QString admin = access("acct_admin");
    struct Case {
        const char* name;
        QString path;
        QString bearer;
        Json body;
        int status;
        const char* code;
    };
    // In the contract's order: toEmail, password?, freshToken?, method, code.
    const auto with = [](const char* toEmail, const char* password, const char* method, const char* code) {
        Json made{{"toEmail", toEmail}};
        // A null password leaves the key out altogether, which the row without any proof of
        // identity needs.
        if (password)
            made["password"] = password;
        made["method"] = method;
        made["code"] = code;
        return made;
    };
    const char* right = "owner-test-password";
    // Several rows carry two faults, since "000000" was never sent as a code. The expected error
    // therefore also pins which check comes first: a wrong password with that code answers
    // "wrong_password", not "invalid_code".
    const std::vector<Case> cases{
        {"an admin", QStringLiteral("/api/t/biz_bakery/transfer"), admin,
         with("x@example.test", "admin-test-password", "email", "000000"), 403, "forbidden"},
        {"no at sign", cafeTransfer, owner, with("adam", right, "email", "000000"), 400, "invalid_email"},
        {"oneself", cafeTransfer, owner, with("Olivia.Owen@example.test", right, "email", "000000"), 400,
         "same_email"},
        {"no password or fresh sign-in", cafeTransfer, owner,
         with("a@example.test", nullptr, "email", "000000"), 400, "identity_required"},
        {"a wrong password", cafeTransfer, owner, with("a@example.test", "guess-password", "email", "000000"),
         403, "wrong_password"},
        {"a code never sent", cafeTransfer, owner, with("a@example.test", right, "email", "000000"), 400,
         "invalid_code"},
        {"an unknown method", cafeTransfer, owner, with("a@example.test", right, "sms", "000000"), 400,
         "invalid_request"},
        {"a stale fresh token", cafeTransfer, owner,
         Json{{"toEmail", "a@example.test"},
              {"freshToken", platform::toStdString(owner)},
              {"method", "email"},
              {"code", "000000"}},
         403, "invalid_fresh_token"},
    };
    for (const Case& row : cases) {
        // Names the row in a failure message, as all rows share the same two checks.
        SCOPED_TRACE(row.name);
        const Answer answer = calls.post(row.path, row.body, row.bearer);
        EXPECT_EQ(answer.status, row.status) << answer.body.constData();
        EXPECT_EQ(answer.json["error"]["code"], row.code);
    }
    // A code for the e-mail change does not give a business away.
    ASSERT_EQ(calls.post(QStringLiteral("/api/me/reauth/code"), Json{{"for", "email"}}, owner).status, 200);
    // Both purposes produce a "reauth" message, so only the purpose it was requested for sets this
    // code apart from one that would work.
    const QString emailCode = platform::stringOf(lastMessage("reauth")["code"]);
    const std::string emailCodeText = platform::toStdString(emailCode);
    EXPECT_EQ(
        calls.post(cafeTransfer, with("a@example.test", right, "email", emailCodeText.c_str()), owner).status,
        400);
    // None of the refused starts may leave a transfer behind.
    EXPECT_TRUE(calls.call("GET", cafeTransfer, std::nullopt, owner).json["transfer"].is_null());

    // The authenticator proves an owner who has one.
    const QString twoStep = access("acct_twostep");
    const QString archived = QStringLiteral("/api/t/biz_archived/transfer");
    EXPECT_EQ(calls.call("GET", archived, std::nullopt, twoStep).json["methods"],
              Json::array({"totp", "email"}));
    const Answer started = calls.post(archived,
                                      Json{{"toEmail", "a@example.test"},
                                           {"password", "twostep-test-password"},
                                           {"method", "totp"},
                                           {"code", "246810"}},
                                      twoStep);
    EXPECT_EQ(started.status, 200) << started.body.constData();
    // The e-mailed link is not followed here, so the transfer stays one step short of "waiting".
    // That is already enough to block a second start, even one to a different address.
    EXPECT_EQ(started.json["transfer"]["status"], "confirming");
    EXPECT_EQ(calls
                  .post(archived,
                        Json{{"toEmail", "b@example.test"},
                             {"password", "twostep-test-password"},
                             {"method", "totp"},
                             {"code", "246810"}},
                        twoStep)
                  .json["error"]["code"],
              "transfer_running");
    // An unconfirmed start lapses after a day.
    cloud.control("POST", QStringLiteral("/_standin/clock"), Json{{"advance", 86401}});
    EXPECT_TRUE(calls.call("GET", archived, std::nullopt, twoStep).json["transfer"].is_null());
}

} // namespace
