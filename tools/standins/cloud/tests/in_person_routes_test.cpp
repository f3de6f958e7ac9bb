#include "tools/standins/cloud/tests/standin_calls.h"

#include "platform/http/client_error.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// The bakery's bills. A bill's id and an action are appended to reach one bill, and /parts/ with a
// part's id to reach one payment.
const QString kBills = QStringLiteral("/api/t/biz_bakery/in-person/bills");

class CloudStandinInPersonTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer open(const Json& body, const QString& bearer) { return calls.post(kBills, body, bearer); }
    // Posts to any action of a bill, not just payments: "how" is the last segment of the path, so
    // "amount", "link" and "close" go through here too. The bill id is spliced in as it is, so an
    // id holding a slash needs postEncoded.
    Answer pay(const QString& bill, const char* how, const Json& body, const QString& bearer) {
        return calls.post(kBills + u'/' + bill + u'/' + QLatin1String(how), body, bearer);
    }

    // A path sent as it is written, its percent-encoded segments kept.
    Answer postEncoded(const QString& path, const Json& body, const QString& bearer) {
        platform::http::ClientRequest request;
        request.method = "POST";
        QUrl url = cloud.url();
        // The default mode of setPath takes a percent sign as plain data and would send %2F as
        // %252F. Tolerant mode keeps the encoded slash, so it stays inside its segment.
        url.setPath(path, QUrl::TolerantMode);
        request.url = url;
        request.body = QByteArray::fromStdString(platform::dumpJson(body));
        request.setHeader("content-type", "application/json");
        request.setHeader("authorization", "Bearer " + bearer.toLatin1());
        request.timeout = std::chrono::seconds(10);
        platform::http::HttpClient client;
        const platform::http::ClientResponse response = platform::testing::runTask(client.send(request));
        Answer answer;
        answer.status = response.status;
        answer.body = response.body;
        // A body that isn't JSON becomes null instead of ending the call, so the caller can still
        // check the status and print the raw body.
        answer.json = platform::parseJson(response.body).value_or(Json());
        return answer;
    }

    // Has to come before calls, which takes its address on construction.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

// Pays a bill of 250 in two parts: 250 less 100 leaves 150, and 150 more leaves nothing and turns
// the status to paid.
TEST_F(CloudStandinInPersonTest, PartsUnderOneRequestIdAreRecordedOnceUntilNothingIsLeft) {
    const QString owner = access("acct_owner");
    const Answer opened = open(Json{{"app", 3}, {"runtime_order", 41}, {"amount", 250}}, owner);
    ASSERT_EQ(opened.status, 201) << opened.body.constData();
    EXPECT_EQ(opened.json["left_pence"], 250);
    EXPECT_EQ(opened.json["status"], "open");
    const QString bill = platform::stringOf(opened.json["id"]);
    // The same order keeps its open bill.
    EXPECT_EQ(open(Json{{"app", 3}, {"runtime_order", 41}}, owner).json["id"], opened.json["id"]);

    // Kept in one variable because the resend must match the first request exactly; the same id
    // with another body is refused.
    const Json part{{"amount", 100}, {"request", "req-1"}};
    EXPECT_EQ(pay(bill, "cash", part, owner).json["left_pence"], 150);
    // A resend after a lost answer records nothing more.
    const Answer again = pay(bill, "cash", part, owner);
    // The repeat is answered like a success and not as a conflict, so a till that lost the first
    // answer can carry on.
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.json["left_pence"], 150);
    EXPECT_EQ(again.json["parts"].size(), 1u);

    const Answer card = pay(bill, "card-elsewhere", Json{{"amount", 150}, {"request", "req-2"}}, owner);
    EXPECT_EQ(card.json["left_pence"], 0);
    EXPECT_EQ(card.json["status"], "paid");
    // The route is spelled with a hyphen and the recorded kind with an underscore. Parts are
    // listed in the order they were taken, so the card is at index 1.
    EXPECT_EQ(card.json["parts"][1]["kind"], "card_elsewhere");
    EXPECT_EQ(card.json["parts"][1]["amount_pence"], 150);
    EXPECT_EQ(card.json["paid_pence"], 250);
    // A paid order gets a new bill.
    EXPECT_NE(open(Json{{"app", 3}, {"runtime_order", 41}}, owner).json["id"], opened.json["id"]);
}

TEST_F(CloudStandinInPersonTest, BadPartsAreRefusedAndRecordNothing) {
    const QString owner = access("acct_owner");
    const QString bill =
        platform::stringOf(open(Json{{"app", 3}, {"runtime_order", 7}, {"amount", 250}}, owner).json["id"]);
    struct Case {
        const char* name;
        Json body;
        int status;
    };
    // Each row that has a usable request id has its own, so no refusal can come from a reused id.
    // Malformed bodies give 400, while 251 against a bill of 250 is well formed but doesn't fit
    // what is left, and gives 409.
    const std::vector<Case> cases{
        {"pounds, not pence", Json{{"amount", 2.5}, {"request", "a"}}, 400},
        {"a text amount", Json{{"amount", "250"}, {"request", "b"}}, 400},
        {"nothing", Json{{"amount", 0}, {"request", "c"}}, 400},
        {"more than is left", Json{{"amount", 251}, {"request", "d"}}, 409},
        {"no request id", Json{{"amount", 10}}, 400},
        {"a blank request id", Json{{"amount", 10}, {"request", "  "}}, 400},
        {"a long request id", Json{{"amount", 10}, {"request", std::string(101, 'x')}}, 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pay(bill, "cash", c.body, owner).status, c.status) << c.name;
    // The body is good and only the bill is unknown.
    EXPECT_EQ(pay(QStringLiteral("bill_999"), "cash", Json{{"amount", 10}, {"request", "e"}}, owner).status,
              404);
    EXPECT_EQ(open(Json{{"app", "3"}, {"runtime_order", 7}}, owner).status, 400);
    EXPECT_EQ(open(Json{{"app", 3}, {"runtime_order", 7}}, QString()).status, 401);
    // Opening the order again returns its bill that is still open, and the full 250 shows that no
    // refused part was counted.
    EXPECT_EQ(open(Json{{"app", 3}, {"runtime_order", 7}}, owner).json["left_pence"], 250);
}

TEST_F(CloudStandinInPersonTest, ATillSaleIsABillOfItsFoodUnderItsDescription) {
    const QString owner = access("acct_owner");
    // Has "food" and no "runtime_order", which is what makes it a sale at the till instead of an
    // order's bill.
    const Json sale{{"app", 3}, {"food", 1250}, {"description", "Sale at the till"}};
    const Answer opened = open(sale, owner);
    ASSERT_EQ(opened.status, 201) << opened.body.constData();
    EXPECT_EQ(opened.json["left_pence"], 1250);
    EXPECT_EQ(opened.json["due_pence"], 1250);
    EXPECT_EQ(opened.json["description"], "Sale at the till");
    EXPECT_EQ(opened.json["status"], "open");
    // Every sale is a bill of its own, paid like an order's.
    const Answer second = open(sale, owner);
    // With no order to match on, the identical body opens a second bill, where an order would have
    // got its open one back.
    EXPECT_NE(second.json["id"], opened.json["id"]);
    const Answer paid = pay(platform::stringOf(opened.json["id"]), "cash",
                            Json{{"amount", 1250}, {"request", "till-1"}}, owner);
    EXPECT_EQ(paid.json["status"], "paid");
    EXPECT_EQ(paid.json["description"], "Sale at the till");
    // An order's bill keeps its own description.
    EXPECT_EQ(open(Json{{"app", 3}, {"runtime_order", 8}, {"amount", 90}}, owner).json["description"],
              "Order #8");

    struct Case {
        const char* name;
        Json body;
        int status;
        qint64 left;
    };
    // Rows sit on both sides of each limit: 30 pence is accepted and 29 refused, 200 characters
    // are accepted and 201 refused. The app and the description may be missing, but neither may
    // have the wrong type. Refused rows carry a 0 that is never compared.
    const std::vector<Case> cases{
        {"the smallest sale", Json{{"food", 30}, {"description", "Sale at the till"}}, 201, 30},
        {"no app", Json{{"food", 500}, {"description", "Sale at the till"}}, 201, 500},
        {"no description", Json{{"app", 3}, {"food", 500}}, 201, 500},
        {"a description of 200 characters", Json{{"food", 40}, {"description", std::string(200, 'd')}}, 201,
         40},
        {"below 30 pence", Json{{"app", 3}, {"food", 29}, {"description", "Sale"}}, 400, 0},
        {"nothing", Json{{"app", 3}, {"food", 0}}, 400, 0},
        {"below nothing", Json{{"app", 3}, {"food", -100}}, 400, 0},
        {"pounds, not pence", Json{{"app", 3}, {"food", 12.5}}, 400, 0},
        {"a text amount", Json{{"app", 3}, {"food", "1250"}}, 400, 0},
        {"no food", Json{{"app", 3}, {"description", "Sale"}}, 400, 0},
        {"a description of 201 characters", Json{{"food", 40}, {"description", std::string(201, 'd')}}, 400,
         0},
        {"a description that is no text", Json{{"food", 40}, {"description", 7}}, 400, 0},
        {"an app that is no number", Json{{"app", "3"}, {"food", 40}}, 400, 0},
    };
    for (const Case& c : cases) {
        const Answer answer = open(c.body, owner);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.constData();
        // Only an opened bill has a sum left to compare; a refusal answers with an error.
        if (c.status == 201) {
            EXPECT_EQ(answer.json["left_pence"], c.left) << c.name;
        }
    }
    const Answer small = open(Json{{"food", 29}}, owner);
    // Pins the exact wording, including the quoted member name and the limit.
    EXPECT_EQ(small.json["error"]["message"], "\"food\" must be a whole number of pence, at least 30.");
    EXPECT_EQ(open(sale, QString()).status, 401);
}

TEST_F(CloudStandinInPersonTest, ACardWaitsAtTheReaderUntilTheNetworkDecides) {
    const QString owner = access("acct_owner");
    const QString bill =
        platform::stringOf(open(Json{{"food", 1000}, {"description", "Sale"}}, owner).json["id"]);
    // The tip travels beside the amount and is not part of it: 600 goes towards the bill of 1000,
    // and the 100 is counted separately.
    const Answer waiting =
        pay(bill, "card", Json{{"amount", 600}, {"tip", 100}, {"reader", "tmr_counter"}, {"request", "c-1"}},
            owner);
    ASSERT_EQ(waiting.status, 200) << waiting.body.constData();
    // Names the payment in the paths below, where it is retried, simulated, polled and cancelled.
    const QString part = platform::stringOf(waiting.json["part"]);
    EXPECT_EQ(waiting.json["reader"],
              (Json{{"state", "waiting"}, {"tender", "card_reader"}, {"message", nullptr}, {"test", true}}));
    EXPECT_EQ(waiting.json["parts"][0]["state"], "waiting");
    // A waiting card holds the bill but pays nothing until it is decided.
    EXPECT_EQ(waiting.json["paid_pence"], 0);
    // A reader's card needs no secret on this device.
    EXPECT_FALSE(waiting.json.contains("client_secret"));
    // One card at a time.
    EXPECT_EQ(pay(bill, "cash", Json{{"amount", 10}, {"request", "c-2"}}, owner).code(), "card_pending");

    // Plays the card network's decision. The control call answers with the bill itself, so the
    // reader's state can be checked without another request.
    const Json declined = cloud.control("POST", QStringLiteral("/_standin/in-person/decide"),
                                        Json{{"business", "biz_bakery"},
                                             {"bill", platform::toStdString(bill)},
                                             {"outcome", "decline"},
                                             {"message", "Insufficient funds"}});
    EXPECT_EQ(declined["reader"]["state"], "declined");
    EXPECT_EQ(declined["reader"]["message"], "Insufficient funds");
    const QString partPath = kBills + u'/' + bill + QStringLiteral("/parts/") + part;
    // A declined payment goes back to waiting as the same part, with no new request id.
    EXPECT_EQ(calls.post(partPath, Json{{"action", "retry"}}, owner).json["reader"]["state"], "waiting");
    const Answer simulated = calls.post(partPath, Json{{"action", "simulate"}}, owner);
    EXPECT_EQ(simulated.json["parts"][0]["state"], "paid");
    // Once the card is settled the bill has no current part or reader, and both members are null
    // rather than missing.
    EXPECT_EQ(simulated.json["part"], nullptr);
    EXPECT_EQ(simulated.json["reader"], nullptr);
    // Compares the three sums together: 600 paid, 1000 less 600 leaves 400, and the tip of 100
    // lowers neither.
    EXPECT_EQ((std::array<Json, 3>{simulated.json["paid_pence"], simulated.json["left_pence"],
                                   simulated.json["tips_pence"]}),
              (std::array<Json, 3>{600, 400, 100}));
    // Polling asks for the latest state and changes nothing.
    EXPECT_EQ(calls.post(partPath, Json::object(), owner).json["paid_pence"], 600);
    // Nothing is in progress now.
    EXPECT_EQ(calls.post(partPath, Json{{"action", "cancel"}}, owner).code(), "not_in_progress");

    // Real readers cannot pretend.
    cloud.control("POST", QStringLiteral("/_standin/in-person"),
                  Json{{"business", "biz_bakery"}, {"test", false}});
    // Takes the remaining 400 under a new request id, now that the readers are no longer in test
    // mode.
    const Answer real =
        pay(bill, "card", Json{{"amount", 400}, {"tip", 0}, {"reader", "tmr_counter"}, {"request", "c-3"}},
            owner);
    EXPECT_EQ(real.json["reader"]["test"], false);
    const QString second =
        kBills + u'/' + bill + QStringLiteral("/parts/") + platform::stringOf(real.json["part"]);
    // The refusal leaves the card waiting, which is why it can still be cancelled next.
    EXPECT_EQ(calls.post(second, Json{{"action", "simulate"}}, owner).code(), "simulate_unavailable");
    const Answer cancelled = calls.post(second, Json{{"action", "cancel"}}, owner);
    // A cancelled payment stays in the list as the second part, and its 400 is owed again.
    EXPECT_EQ(cancelled.json["parts"][1]["state"], "cancelled");
    EXPECT_EQ(cancelled.json["left_pence"], 400);
    const Json ledger = cloud.control("POST", QStringLiteral("/_standin/in-person/ledger"),
                                      Json{{"business", "biz_bakery"}})["ledger"];
    // The decline, the retry and the cancelled card left no entry; only the approved payment moved
    // money.
    ASSERT_EQ(ledger.size(), 1u) << ledger.dump();
    EXPECT_EQ(ledger[0], (Json{{"bill", platform::toStdString(bill)},
                               {"part", platform::toStdString(part)},
                               {"kind", "card"},
                               {"amount_pence", 600},
                               {"tip_pence", 100},
                               {"request", "c-1"}}));
}

TEST_F(CloudStandinInPersonTest, TapToPayGetsTheSecretOnlyWhileItsCardWaits) {
    const QString owner = access("acct_owner");
    const QString bill = platform::stringOf(open(Json{{"food", 500}}, owner).json["id"]);
    // Naming this reader, instead of a counter one, makes the phone itself take the card, so the
    // answer has to include a client secret.
    const Answer waiting =
        pay(bill, "card",
            Json{{"amount", 500}, {"tip", 0}, {"reader", "android_tap_to_pay"}, {"request", "t-1"}}, owner);
    EXPECT_EQ(waiting.json["reader"]["tender"], "android_tap_to_pay");
    EXPECT_EQ(waiting.json["reader"]["test"], false);
    EXPECT_TRUE(platform::stringOf(waiting.json["client_secret"]).contains(QStringLiteral("_secret_")));
    // The token is asked for per bill and names the platform of the device; an unknown platform is
    // refused.
    const Answer token = calls.post(kBills + u'/' + bill + QStringLiteral("/connection-token"),
                                    Json{{"platform", "android"}}, owner);
    ASSERT_EQ(token.status, 200) << token.body.constData();
    EXPECT_FALSE(platform::stringOf(token.json["secret"]).isEmpty());
    EXPECT_EQ(token.json["test"], true);
    EXPECT_EQ(
        calls
            .post(kBills + u'/' + bill + QStringLiteral("/connection-token"), Json{{"platform", "tv"}}, owner)
            .status,
        400);
    const Json paid = cloud.control(
        "POST", QStringLiteral("/_standin/in-person/decide"),
        Json{{"business", "biz_bakery"}, {"bill", platform::toStdString(bill)}, {"outcome", "approve"}});
    EXPECT_EQ(paid["status"], "paid");
    // With the card settled the secret is gone from the answer altogether, not merely emptied.
    EXPECT_FALSE(paid.contains("client_secret"));
}

TEST_F(CloudStandinInPersonTest, ALinkTextGoesToTheOutboxAndItsPaymentComesFromThePhone) {
    const QString owner = access("acct_owner");
    const QString bill =
        platform::stringOf(open(Json{{"food", 1250}, {"description", "Sale at the till"}}, owner).json["id"]);
    // A number in national form is refused; it has to start with a plus sign and the country code.
    EXPECT_EQ(pay(bill, "link", Json{{"to", "07700900123"}, {"request", "l-0"}}, owner).code(),
              "invalid_phone");
    // A link carries no amount, so its part takes all that is left, here 1250.
    const Answer sent = pay(bill, "link", Json{{"to", "+447700900123"}, {"request", "l-1"}}, owner);
    ASSERT_EQ(sent.status, 200) << sent.body.constData();
    // The till sees only the last four digits, while the outbox below holds the full number the
    // text went to.
    EXPECT_EQ(sent.json["link_to"], "0123");
    EXPECT_EQ(sent.json["reader"]["tender"], "online");
    EXPECT_EQ(sent.json["parts"][0]["amount_pence"], 1250);
    const Json outbox = cloud.control("POST", QStringLiteral("/_standin/in-person/outbox"),
                                      Json{{"business", "biz_bakery"}})["messages"];
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0]["to"], "+447700900123");
    // Checks that 1250 pence is written as £12.50 and that the bill's description is used. The
    // rest of the link is left open by matching only the start.
    EXPECT_TRUE(platform::stringOf(outbox[0]["text"])
                    .startsWith(QStringLiteral("Pay £12.50 for Sale at the till: https://")))
        << outbox[0].dump();
    // Stands for the customer paying on the phone; the same control call that decides cards
    // settles a link.
    const Json paid = cloud.control(
        "POST", QStringLiteral("/_standin/in-person/decide"),
        Json{{"business", "biz_bakery"}, {"bill", platform::toStdString(bill)}, {"outcome", "approve"}});
    EXPECT_EQ(paid["status"], "paid");
}

TEST_F(CloudStandinInPersonTest, RefundsAmountChangesAndClosingShort) {
    const QString owner = access("acct_owner");
    const QString bill = platform::stringOf(open(Json{{"food", 2000}}, owner).json["id"]);
    const Answer cash = pay(bill, "cash", Json{{"amount", 800}, {"request", "p-1"}}, owner);
    const QString refund = kBills + u'/' + bill + QStringLiteral("/parts/") +
                           platform::stringOf(cash.json["parts"][0]["id"]) + QStringLiteral("/refund");
    // One penny more than the 800 that this part took in.
    EXPECT_EQ(calls.post(refund, Json{{"amount", 801}, {"request", "r-0"}}, owner).code(), "invalid_amount");
    EXPECT_EQ(calls.post(refund, Json{{"amount", 300}, {"request", "r-1"}}, owner)
                  .json["parts"][0]["refunded_pence"],
              300);
    // 300 and 500 make up the whole 800, which moves the part to refunded. After that even a penny
    // is refused, with a different code because nothing refundable is left.
    const Answer whole = calls.post(refund, Json{{"amount", 500}, {"request", "r-2"}}, owner);
    EXPECT_EQ(whole.json["parts"][0]["state"], "refunded");
    EXPECT_EQ(calls.post(refund, Json{{"amount", 1}, {"request", "r-3"}}, owner).code(), "not_refundable");

    struct Case {
        const char* name;
        const char* how;
        Json body;
        const char* code;
    };
    // Every row is refused before anything is recorded, as the ledger at the end shows. A tip may
    // be at most 10000 pence, so 10001 is just over. The 799 row is measured against the 800 taken
    // in cash, even though all of it has been refunded by now.
    const std::vector<Case> refusals{
        {"a tip below nothing", "card",
         Json{{"amount", 100}, {"tip", -1}, {"reader", "r"}, {"request", "x1"}}, "invalid_tip"},
        {"a tip over £100", "card", Json{{"amount", 100}, {"tip", 10001}, {"reader", "r"}, {"request", "x2"}},
         "invalid_tip"},
        {"a tip in pounds", "card", Json{{"amount", 100}, {"tip", 1.5}, {"reader", "r"}, {"request", "x3"}},
         "invalid_tip"},
        {"a card amount of nothing", "card",
         Json{{"amount", 0}, {"tip", 0}, {"reader", "r"}, {"request", "x4"}}, "invalid_amount"},
        {"an amount below what was paid", "amount", Json{{"amount", 799}, {"request", "x5"}},
         "invalid_amount"},
        {"an amount in pounds", "amount", Json{{"amount", 12.5}, {"request", "x6"}}, "invalid_amount"},
    };
    for (const Case& c : refusals)
        EXPECT_EQ(pay(bill, c.how, c.body, owner).code(), c.code) << c.name;

    const Answer changed =
        pay(bill, "amount", Json{{"amount", 1500}, {"note", "Dessert off"}, {"request", "a-1"}}, owner);
    EXPECT_EQ(changed.json["due_pence"], 1500);
    // 1500 less the 800 paid gives 700, so a refund does not put money back on what is owed.
    EXPECT_EQ(changed.json["left_pence"], 700);
    // Closing needs a reason but no request id. With 700 still owed the bill ends as short, not
    // paid, and takes no more money.
    const Answer closed = pay(bill, "close", Json{{"reason", "Left early"}}, owner);
    EXPECT_EQ(closed.json["status"], "short");
    EXPECT_EQ(closed.json["short_reason"], "Left early");
    EXPECT_EQ(pay(bill, "cash", Json{{"amount", 100}, {"request", "p-2"}}, owner).code(), "bill_closed");
    const Json ledger = cloud.control("POST", QStringLiteral("/_standin/in-person/ledger"),
                                      Json{{"business", "biz_bakery"}})["ledger"];
    // Joins kind and amount so that one comparison covers both the entries and their order.
    // Closing the bill adds no entry.
    std::vector<std::string> kinds;
    for (const Json& entry : ledger)
        kinds.push_back(entry["kind"].get<std::string>() + ' ' + entry["amount_pence"].dump());
    EXPECT_EQ(kinds, (std::vector<std::string>{"cash 800", "refund 300", "refund 500", "amount 1500"}));
}

TEST_F(CloudStandinInPersonTest, ARequestIdKeepsItsFirstAnswerThroughALostAnswer) {
    const QString owner = access("acct_owner");
    const QString bill = platform::stringOf(open(Json{{"food", 1000}}, owner).json["id"]);
    cloud.control("POST", QStringLiteral("/_standin/in-person"),
                  Json{{"business", "biz_bakery"}, {"resetAfterApply", true}});
    const Json part{{"amount", 400}, {"request", "once-1"}};
    // Drops the requests logged so far, so that the count below covers only the payment.
    cloud.clearRequests();
    // Carried out, then the connection is reset with no answer. A payment is not safe to repeat, so the
    // client sends it once and says the answer was lost; sent again with its id, the money still moves once.
    EXPECT_THROW(pay(bill, "cash", part, owner), platform::http::ClientError);
    std::vector<int> statuses;
    for (const Json& seen : cloud.requests()) {
        if (seen.value("path", std::string()).ends_with("/cash"))
            statuses.push_back(seen.value("status", -1));
    }
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses.front(), 0);
    // Same id and same body as the lost request, so the first result comes back: 400 paid in one
    // part.
    const Answer again = pay(bill, "cash", part, owner);
    ASSERT_EQ(again.status, 200) << again.body.constData();
    EXPECT_EQ(again.json["paid_pence"], 400);
    EXPECT_EQ(again.json["parts"].size(), 1u);
    // The same id for anything else is refused.
    EXPECT_EQ(pay(bill, "cash", Json{{"amount", 500}, {"request", "once-1"}}, owner).code(),
              "request_reused");
    // Amount and id match the first request, but the action differs, and that alone makes it
    // another request.
    EXPECT_EQ(pay(bill, "card-elsewhere", part, owner).code(), "request_reused");
    // After one lost answer, one resend and two refusals, the money has moved once.
    EXPECT_EQ(cloud
                  .control("POST", QStringLiteral("/_standin/in-person/ledger"),
                           Json{{"business", "biz_bakery"}})["ledger"]
                  .size(),
              1u);
    // The lost answer was one request's only.
    EXPECT_EQ(pay(bill, "cash", Json{{"amount", 100}, {"request", "once-2"}}, owner).status, 200);
}

TEST_F(CloudStandinInPersonTest, IdsHoldingSlashesAreFoundByTheirEncodedSegments) {
    const QString owner = access("acct_owner");
    // Chooses the next ids, with a slash and a space in them, so the test can spell out their
    // encoded form.
    cloud.control("POST", QStringLiteral("/_standin/in-person"),
                  Json{{"business", "biz_bakery"}, {"nextBill", "bill/7 a"}, {"nextPart", "part/1"}});
    const Answer opened = open(Json{{"food", 300}}, owner);
    EXPECT_EQ(opened.json["id"], "bill/7 a");
    // The id "bill/7 a" as one path segment: the slash becomes %2F and the space %20.
    const QString bill = QStringLiteral("bill%2F7%20a");
    const Answer paid = postEncoded(kBills + u'/' + bill + QStringLiteral("/cash"),
                                    Json{{"amount", 100}, {"request", "s-1"}}, owner);
    ASSERT_EQ(paid.status, 200) << paid.body.constData();
    EXPECT_EQ(paid.json["parts"][0]["id"], "part/1");
    // The part's id needs the same treatment as the bill's, since both are segments of this path.
    EXPECT_EQ(postEncoded(kBills + u'/' + bill + QStringLiteral("/parts/part%2F1/refund"),
                          Json{{"amount", 100}, {"request", "s-2"}}, owner)
                  .json["parts"][0]["refunded_pence"],
              100);
    // Spliced in unencoded, the ids name no route.
    EXPECT_EQ(calls.call("GET", kBills + QStringLiteral("/bill/7 a"), std::nullopt, owner).status, 404);
}

TEST_F(CloudStandinInPersonTest, BodiesMustKeepTheirContract) {
    const QString owner = access("acct_owner");
    const QString bill = platform::stringOf(open(Json{{"food", 300}}, owner).json["id"]);
    // The members and their types are those of an accepted card payment; only their order differs,
    // with the tip ahead of the amount. The refusal therefore depends on Json keeping members in
    // the order they were written.
    const Answer misplaced =
        pay(bill, "card", Json{{"tip", 0}, {"amount", 100}, {"reader", "tmr_counter"}, {"request", "k-1"}},
            owner);
    EXPECT_EQ(misplaced.status, 400);
    EXPECT_EQ(misplaced.code(), "standin_contract");
    // Closing takes a reason; the extra note breaks the contract even though changing the amount
    // accepts one.
    EXPECT_EQ(pay(bill, "close", Json{{"reason", "x"}, {"note", "y"}}, owner).code(), "standin_contract");
}

TEST_F(CloudStandinInPersonTest, TheDriversAreTheTeamsDriverSection) {
    const Answer answer =
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/drivers"), std::nullopt, access("acct_owner"));
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    // The seeded team has one driver; the count is checked first because the next line reads that
    // entry.
    ASSERT_EQ(answer.json["drivers"].size(), 1u);
    EXPECT_EQ(answer.json["drivers"][0]["id"], "acct_courier");
}

} // namespace
