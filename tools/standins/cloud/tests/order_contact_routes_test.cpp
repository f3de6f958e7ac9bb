/*
 * Checks the message thread of one order: posting, refusals, accepting a proposal and confirming
 * contact channels by code. Staff requests go through StandinCalls with an account's token, while
 * the control route does what these requests do not: it closes contact, lays a proposal and tells
 * the codes. After a write the tests read the thread again to see what it holds. Order matters in
 * two places: a proposal must be laid before its id can be accepted, and codes must be requested
 * before they can be fetched.
 */
#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// The 1 and 42 in these paths are the app and order numbers that the control bodies name. Change
// them together, or the control route will act on a different order from the one being read.
const QString orderContactRouteThread = QStringLiteral("/api/t/biz_bakery/orders/1/42/messages");
const QString orderContactRouteOrder = QStringLiteral("/api/t/biz_bakery/orders/1/42");

// Fetches the codes through the control route, as email_code and phone_code in one answer. Call it
// after message-email and message-phone have been posted, since those requests are what ask for
// the codes.
Json orderContactRouteCodes(CloudStandin& cloud) {
    return cloud.control("POST", QStringLiteral("/_standin/order-contact/codes"),
                         Json{{"business", "biz_bakery"}, {"app", 1}, {"order", 42}});
}

TEST(CloudStandinOrderContact, ARepeatedClientIdAnswersTheStoredMessageAndAddsNoSecond) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // The spaces around the text are sent on purpose: "  Ready soon  " is stored as "Ready soon".
    const Answer first =
        calls.post(orderContactRouteThread, Json{{"body", "  Ready soon  "}, {"client_id", "c-1"}}, owner);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(first.json["message"]["body"], "Ready soon");
    // The client_id, not the text, marks this as a repeat. Comparing the whole message object
    // shows that the stored one is answered, so a client that missed the first answer can send
    // again without doubling the message.
    const Answer again =
        calls.post(orderContactRouteThread, Json{{"body", "Ready soon"}, {"client_id", "c-1"}}, owner);
    EXPECT_EQ(again.json["message"], first.json["message"]);
    // With a template the body may be empty, and the stored text comes from the template. The new
    // client_id makes this a second message.
    const Answer late = calls.post(orderContactRouteThread,
                                   Json{{"body", ""}, {"template", "late"}, {"client_id", "c-2"}}, owner);
    EXPECT_EQ(late.json["message"]["body"], "Your order will be about 10 minutes late.");

    const Json thread = calls.call("GET", orderContactRouteThread, std::nullopt, owner).json;
    // Three posts were made with two client ids, so the thread holds two messages.
    ASSERT_EQ(thread["messages"].size(), 2u) << thread.dump();
    EXPECT_EQ(thread["can_contact"], true);
    // Another order of the business has its own thread.
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_bakery/orders/1/43/messages"), std::nullopt, owner)
                  .json["messages"],
              Json::array());
}

TEST(CloudStandinOrderContact, RefusalsNameTheirReason) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString outsider = accessTokenOf(cloud, calls, "acct_lapsed");
    // The codes tell two kinds of 400 apart: a missing client_id answers standin_contract, while a
    // text of 2001 characters or an unknown template answers invalid_request. An order number such
    // as 4x counts as an order that isn't there, so it gets 404 and not 400. Proposal 9 is missing
    // because none was laid in this test.
    const struct {
        const char* name;
        QString path;
        Json body;
        QString bearer;
        int status = 0;
        const char* code;
    } cases[] = {
        {"too long", orderContactRouteThread, Json{{"body", std::string(2001, 'a')}, {"client_id", "x"}},
         owner, 400, "invalid_request"},
        {"no client id", orderContactRouteThread, Json{{"body", "hi"}}, owner, 400, "standin_contract"},
        {"unknown template", orderContactRouteThread,
         Json{{"body", ""}, {"template", "soon"}, {"client_id", "y"}}, owner, 400, "invalid_request"},
        {"not a member", orderContactRouteThread, Json{{"body", "hi"}, {"client_id", "z"}}, outsider, 403,
         "forbidden"},
        {"order not a number", QStringLiteral("/api/t/biz_bakery/orders/1/4x/messages"),
         Json{{"body", "hi"}, {"client_id", "w"}}, owner, 404, "not_found"},
        {"no such proposal", orderContactRouteThread + QStringLiteral("/9/accept"), Json::object(), owner,
         404, "not_found"},
    };
    // The row's name goes with each check, because several rows share a status and the number
    // alone would not tell which one failed.
    for (const auto& item : cases) {
        const Answer answer = calls.post(item.path, item.body, item.bearer);
        EXPECT_EQ(answer.status, item.status) << item.name << answer.body.constData();
        EXPECT_EQ(answer.json["error"]["code"], item.code) << item.name;
    }
    // The thread is still empty, so none of the refused posts left a message behind.
    EXPECT_EQ(calls.call("GET", orderContactRouteThread, std::nullopt, owner).json["messages"],
              Json::array());

    cloud.control("POST", QStringLiteral("/_standin/order-contact/close"),
                  Json{{"business", "biz_bakery"}, {"app", 1}, {"order", 42}});
    // This post has a text, a fresh client_id and the owner's token, so the closed contact is the
    // only reason left for the 409.
    const Answer closed =
        calls.post(orderContactRouteThread, Json{{"body", "hi"}, {"client_id", "v"}}, owner);
    EXPECT_EQ(closed.status, 409);
    EXPECT_EQ(closed.json["error"]["code"], "order_contact_closed");
    // Closing stops new messages but not reading: the thread still answers, now with can_contact
    // false.
    EXPECT_EQ(calls.call("GET", orderContactRouteThread, std::nullopt, owner).json["can_contact"], false);
}

TEST(CloudStandinOrderContact, AcceptingAProposalAnswersItsLinksAndMarksIt) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // The control answer carries the new proposal's id, which the accept path below needs. The
    // payment_url laid here is the link that accepting must give back.
    const Json made = cloud.control(
        "POST", QStringLiteral("/_standin/order-contact/proposal"),
        Json{{"business", "biz_bakery"},
             {"app", 1},
             {"order", 42},
             {"proposal", {{"items", Json::array()}, {"total_pence", 1200}, {"delta_pence", 150}}},
             {"payment_url", "https://pay.example.test/p"}});
    // The id is a JSON number, so it is read as qint64 and turned into text before it joins the
    // path.
    const Answer accepted =
        calls.post(orderContactRouteThread + QLatin1Char('/') + QString::number(made["id"].get<qint64>()) +
                       QStringLiteral("/accept"),
                   Json::object(), owner);
    ASSERT_EQ(accepted.status, 200) << accepted.body.constData();
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so
    // without them the commas would split this into too many macro arguments.
    EXPECT_EQ(accepted.json,
              (Json{{"status", "payment_pending"}, {"payment_url", "https://pay.example.test/p"}}));
    const Json proposal =
        calls.call("GET", orderContactRouteThread, std::nullopt, owner).json["messages"][0]["proposal"];
    EXPECT_EQ(proposal["accepted"], true);
    EXPECT_EQ(proposal["status"], "payment_pending");
}

TEST(CloudStandinOrderContact, CodesConfirmEachChannelAndWrongTriesRunOut) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // Both channels must be asked for before the codes are fetched, so a failure here ends the
    // test at once.
    ASSERT_EQ(
        calls.post(orderContactRouteOrder + QStringLiteral("/message-email"), Json::object(), owner).status,
        200);
    ASSERT_EQ(
        calls.post(orderContactRouteOrder + QStringLiteral("/message-phone"), Json::object(), owner).status,
        200);
    const Json codes = orderContactRouteCodes(cloud);
    const std::string emailCode = codes["email_code"];
    ASSERT_EQ(emailCode.size(), 6u);
    // The two codes have to differ for the crossed check below to mean anything: with equal codes
    // the phone's code would rightly confirm the e-mail address.
    ASSERT_NE(emailCode, codes["phone_code"].get<std::string>());

    // The phone's code does not confirm the e-mail address.
    const Answer crossed = calls.post(orderContactRouteOrder + QStringLiteral("/message-email/confirm"),
                                      Json{{"code", codes["phone_code"]}}, owner);
    // A wrong code costs no more than a try: the right e-mail code is still accepted straight
    // after this refusal.
    EXPECT_EQ(crossed.status, 400);
    EXPECT_EQ(crossed.json["error"]["code"], "invalid_code");
    ASSERT_EQ(calls
                  .post(orderContactRouteOrder + QStringLiteral("/message-email/confirm"),
                        Json{{"code", emailCode}}, owner)
                  .status,
              200);
    const Json thread = calls.call("GET", orderContactRouteThread, std::nullopt, owner).json;
    // The channels are confirmed one by one, so the phone stays unverified although its code has
    // been sent.
    EXPECT_EQ(thread["contact_email_verified"], true);
    EXPECT_EQ(thread["contact_phone_verified"], false);

    // These five tries use up the phone's allowance. The trailing x makes the text seven
    // characters long, against six for the e-mail code, so it cannot turn out to be the right code
    // by chance. Their answers are not looked at, since the sixth request is the one that counts.
    for (int i = 0; i < 5; ++i)
        calls.post(orderContactRouteOrder + QStringLiteral("/message-phone/confirm"),
                   Json{{"code", "000000x"}}, owner);
    // Even the right code is refused once the tries ran out.
    const Answer spent = calls.post(orderContactRouteOrder + QStringLiteral("/message-phone/confirm"),
                                    Json{{"code", codes["phone_code"]}}, owner);
    // 429 and not 400: the limit is answered even though the code itself is right.
    EXPECT_EQ(spent.status, 429);
    // The output is searched last, once the code has been made, fetched and used, so a line
    // printed at any of those steps would be found. Tests get codes from the control route, never
    // from the log.
    EXPECT_FALSE(cloud.output().contains(QByteArray::fromStdString(emailCode)));
}

} // namespace
