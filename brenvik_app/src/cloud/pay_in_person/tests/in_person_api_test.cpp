#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace brenvik::pay_in_person_testing {
namespace {

// The text must be valid JSON, as the result is dereferenced at once. It also allows numbers that
// no qint64 could hold, which the range cases need.
Json apiParsed(const char* text) {
    return *platform::parseJson(QByteArray(text));
}

// The bill the service answers with every key, as a base the cases below change one key of.
Json apiFullBill() {
    // The amounts agree with each other: 2500 due less 1000 paid leaves 1500. The tip of 200 is
    // counted apart from them.
    return apiParsed(R"({"id": "bill_7", "description": "Table 4", "currency": "eur", "status": "open",
        "due_pence": 2500, "paid_pence": 1000, "left_pence": 1500, "tips_pence": 200,
        "parts": [{"id": "part_1", "kind": "cash", "state": "paid", "amount_pence": 1000, "tip_pence": 200,
                   "refunded_pence": 300}],
        "part": "part_2", "reader": {"state": "waiting", "tender": "tmr_counter", "message": "Tap", "test": true},
        "short_reason": "Left early", "client_secret": "pi_secret_1"})");
}

// The bill is taken by value, so every case changes its own copy and calls can be nested to change
// several keys.
Json apiWith(Json bill, const char* key, Json value) {
    bill[key] = std::move(value);
    return bill;
}
Json apiWithout(Json bill, const char* key) {
    bill.erase(key);
    return bill;
}

TEST(InPersonBillReading, EveryFieldOfAFullBill) {
    const Bill bill = Bill::fromJson(apiFullBill());
    EXPECT_EQ(bill.id, QStringLiteral("bill_7"));
    EXPECT_EQ(bill.description, QStringLiteral("Table 4"));
    EXPECT_EQ(bill.currency, QStringLiteral("eur"));
    EXPECT_EQ(bill.status, QStringLiteral("open"));
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ((std::array<qint64, 4>{bill.duePence, bill.paidPence, bill.leftPence, bill.tipsPence}),
              (std::array<qint64, 4>{2500, 1000, 1500, 200}));
    ASSERT_EQ(bill.parts.size(), 1u);
    EXPECT_EQ(bill.parts[0], (BillPart{QStringLiteral("part_1"), QStringLiteral("cash"),
                                       QStringLiteral("paid"), 1000, 200, 300}));
    // The tip can be refunded too: 1000 paid plus 200 tip less 300 already refunded leaves 900.
    EXPECT_EQ(bill.parts[0].refundablePence(), 900);
    EXPECT_EQ(bill.part, QStringLiteral("part_2"));
    EXPECT_EQ(bill.reader, (ReaderStatus{QStringLiteral("waiting"), QStringLiteral("tmr_counter"),
                                         QStringLiteral("Tap"), true}));
    EXPECT_EQ(bill.shortReason, QStringLiteral("Left early"));
    EXPECT_EQ(bill.clientSecret, QStringLiteral("pi_secret_1"));
}

TEST(InPersonBillReading, EdgeCasesOfTheAnswer) {
    struct Case {
        const char* name;
        Json answer;
        std::function<bool(const Bill&)> holds;
    };
    // These answers are odd but still readable. Missing or null amounts become 0 and a missing
    // currency becomes pounds, while a missing status becomes the text "null" rather than an empty
    // one.
    const std::vector<Case> cases{
        {"no currency reads as pounds", apiWithout(apiFullBill(), "currency"),
         [](const Bill& b) { return b.currency == u"gbp"; }},
        {"a null currency reads as pounds", apiWith(apiFullBill(), "currency", nullptr),
         [](const Bill& b) { return b.currency == u"gbp"; }},
        {"no status reads the text null", apiWithout(apiFullBill(), "status"),
         [](const Bill& b) { return b.status == u"null"; }},
        {"a number id reads as its text", apiWith(apiFullBill(), "id", 42),
         [](const Bill& b) { return b.id == u"42"; }},
        {"no description reads empty", apiWithout(apiFullBill(), "description"),
         [](const Bill& b) { return b.description.isEmpty(); }},
        {"a reader that is a text is none", apiWith(apiFullBill(), "reader", "waiting"),
         [](const Bill& b) { return !b.reader; }},
        {"a reader that is a number is none", apiWith(apiFullBill(), "reader", 1),
         [](const Bill& b) { return !b.reader; }},
        {"a test flag that is the text true is false",
         apiWith(apiFullBill(), "reader", Json{{"state", "waiting"}, {"test", "true"}}),
         [](const Bill& b) {
             // The reader itself is kept. Only a JSON true sets the test flag, and the absent
             // tender and message stay unset instead of becoming empty texts.
             return b.reader && !b.reader->test && !b.reader->tender && !b.reader->message;
         }},
        {"a reader without a state reads the text null", apiWith(apiFullBill(), "reader", Json::object()),
         [](const Bill& b) { return b.reader && b.reader->state == u"null"; }},
        {"no parts is an empty list", apiWithout(apiFullBill(), "parts"),
         [](const Bill& b) { return b.parts.empty(); }},
        {"null parts is an empty list", apiWith(apiFullBill(), "parts", nullptr),
         [](const Bill& b) { return b.parts.empty(); }},
        {"parts that are no objects are skipped",
         apiWith(apiFullBill(), "parts", apiParsed(R"([1, "x", {"id": 3}])")),
         [](const Bill& b) {
             // The 1 and the "x" are dropped without failing the bill. The object stays even
             // though it is incomplete: its id 3 reads as "3" and its missing kind as "null".
             return b.parts.size() == 1 && b.parts[0].id == u"3" && b.parts[0].kind == u"null";
         }},
        {"absent and null amounts read 0",
         apiWith(apiWithout(apiFullBill(), "due_pence"), "left_pence", nullptr),
         [](const Bill& b) { return b.duePence == 0 && b.leftPence == 0 && b.paidPence == 1000; }},
        {"the largest 64-bit amount", apiWith(apiFullBill(), "due_pence", std::numeric_limits<qint64>::max()),
         [](const Bill& b) { return b.duePence == std::numeric_limits<qint64>::max(); }},
        {"the smallest 64-bit amount",
         apiWith(apiFullBill(), "paid_pence", std::numeric_limits<qint64>::min()),
         [](const Bill& b) { return b.paidPence == std::numeric_limits<qint64>::min(); }},
        {"a fraction rounds half away from zero", apiWith(apiFullBill(), "left_pence", 1250.5),
         [](const Bill& b) { return b.leftPence == 1251; }},
        {"a negative fraction rounds half away from zero", apiWith(apiFullBill(), "tips_pence", -2.5),
         [](const Bill& b) { return b.tipsPence == -3; }},
        {"a fraction below a half rounds down", apiWith(apiFullBill(), "due_pence", 99.49),
         [](const Bill& b) { return b.duePence == 99; }},
        {"a whole number written as a real", apiWith(apiFullBill(), "due_pence", 2500.0),
         [](const Bill& b) { return b.duePence == 2500; }},
        {"no part in progress, no reason, no secret",
         apiWithout(apiWithout(apiWithout(apiFullBill(), "part"), "short_reason"), "client_secret"),
         [](const Bill& b) { return !b.part && !b.shortReason && !b.clientSecret; }},
        {"null part in progress", apiWith(apiFullBill(), "part", nullptr),
         [](const Bill& b) { return !b.part; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An exception is turned into a failure of this one case, under its name, so the remaining
        // cases still run.
        try {
            EXPECT_TRUE(c.holds(Bill::fromJson(c.answer)));
        } catch (const std::exception& error) {
            ADD_FAILURE() << "refused: " << error.what();
        }
    }
}

TEST(InPersonBillReading, AnswersThatCannotBeReadFail) {
    Json badPart = apiFullBill();
    // A part that is no object is skipped, but an object with an unreadable amount fails the whole
    // bill, so that no payment is silently left out of the list.
    badPart["parts"][0]["amount_pence"] = "1000";
    Json hugePart = apiFullBill();
    // This is 2^63, one more than the largest qint64. It must be refused, not wrapped round to a
    // negative amount.
    hugePart["parts"][0]["refunded_pence"] = apiParsed("9223372036854775808");
    // The counterpart of the lenient cases: absent or null parts give an empty list, but parts of
    // the wrong type fail, and so does an amount given as text, boolean or object.
    const std::vector<std::pair<const char*, Json>> cases{
        {"no object", Json::array({1})},
        {"a text", Json("bill")},
        {"parts that are an object", apiWith(apiFullBill(), "parts", Json::object())},
        {"parts that are a text", apiWith(apiFullBill(), "parts", "none")},
        {"an amount that is a text", apiWith(apiFullBill(), "due_pence", "2500")},
        {"an amount that is a boolean", apiWith(apiFullBill(), "left_pence", true)},
        {"an amount that is an object", apiWith(apiFullBill(), "paid_pence", Json::object())},
        {"a part's amount that is a text", badPart},
        {"an amount one past the 64-bit range",
         apiWith(apiFullBill(), "due_pence", apiParsed("9223372036854775808"))},
        {"a part's amount past the 64-bit range", hugePart},
        {"a real amount past the 64-bit range", apiWith(apiFullBill(), "left_pence", 1e19)},
        {"a real amount below the 64-bit range", apiWith(apiFullBill(), "left_pence", -1e19)},
    };
    for (const auto& [name, answer] : cases) {
        SCOPED_TRACE(name);
        try {
            // The result is dropped because only the throw matters; getting past this line is the
            // failure.
            Bill::fromJson(answer);
            ADD_FAILURE() << "read";
        } catch (const ApiException& error) {
            // The code is compared with the one the client itself gives for an unreadable answer,
            // so callers can treat these like any other bad answer.
            EXPECT_EQ(error.code(), SignedIn::invalidAnswer().code());
        }
    }
}

// A fraction is logged by its key alone: neither the amount nor anything else of the bill is in the log.
TEST(InPersonBillReading, ARoundedFractionIsLoggedWithoutTheAmount) {
    QStringList logged;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the list. It
    // reaches it through this static pointer, set anew on every run.
    static QStringList* into = nullptr;
    into = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { into->append(message); });
    const Bill bill = Bill::fromJson(apiWith(apiFullBill(), "left_pence", 987654.5));
    // The former handler goes back before any check, since the list is local and later messages
    // must not be written to it after the test ends.
    qInstallMessageHandler(previous);
    EXPECT_EQ(bill.leftPence, 987655);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("left_pence"))) << logged[0].toStdString();
    // "98765" is the shared beginning of 987654.5 and 987655, so it finds the amount both before
    // and after rounding.
    for (const char* hidden : {"98765", "pi_secret_1", "bill_7"})
        EXPECT_FALSE(logged[0].contains(QLatin1String(hidden))) << logged[0].toStdString();
}

// Flags count only when they are a JSON true: the text "true" leaves tosAcceptancePermitted false,
// and a 1 leaves the reader's test flag false.
TEST(InPersonBillReading, ConnectionTokenAndReaderStatusReadOnlyExactTrue) {
    const ConnectionToken token = ConnectionToken::fromJson(
        apiParsed(R"({"secret": "pst_1", "location": "tml_1", "test": true, "on_behalf_of": {"a": 1},
                   "tos_acceptance_permitted": "true"})"));
    EXPECT_EQ(token.secret, QStringLiteral("pst_1"));
    EXPECT_EQ(token.location, Json("tml_1"));
    EXPECT_TRUE(token.test);
    EXPECT_EQ(token.onBehalfOf, apiParsed(R"({"a": 1})"));
    EXPECT_FALSE(token.tosAcceptancePermitted);
    EXPECT_THROW(ConnectionToken::fromJson(Json::array()), ApiException);
    // A reader status that is no object gives an empty result, whereas a connection token that is
    // no object throws. A bill can do without a reader, but a token call has nothing to return
    // without its token.
    EXPECT_FALSE(ReaderStatus::fromJson(Json("waiting")));
    EXPECT_FALSE(ReaderStatus::fromJson(Json()));
    EXPECT_EQ(ReaderStatus::fromJson(apiParsed(R"({"state": 3, "tender": "online", "test": 1})")),
              (ReaderStatus{QStringLiteral("3"), QStringLiteral("online"), std::nullopt, false}));
}

TEST(InPersonBillRequest, OnlyTheGivenKeysAreSentInTheirOrder) {
    BillRequest everything;
    everything.app = 12;
    everything.runtimeOrder = 41;
    everything.food = 1250;
    everything.description = QStringLiteral("Sale at the till");
    everything.amount = 900;
    everything.confirmAmount = true;
    everything.platformPayment = QStringLiteral("unpaid");
    BillRequest order;
    order.app = 3;
    order.runtimeOrder = 7;
    BillRequest sale;
    sale.app = 12;
    sale.food = 1250;
    sale.description = QStringLiteral("Sale at the till");
    BillRequest unconfirmed = order;
    unconfirmed.amount = 250;
    // The description is set after the amount here, yet it comes out before it: body() fixes the
    // order of the keys, not the caller.
    BillRequest zeros;
    zeros.app = 0;
    zeros.amount = 0;
    // A null QString still counts as given and is sent as "". Only a field that was never set is
    // left out.
    zeros.description = QString();
    const std::vector<std::tuple<const char*, BillRequest, const char*>> cases{
        {"every key", everything,
         R"({"app":12,"runtime_order":41,"food":1250,"description":"Sale at the till","amount":900,)"
         R"("confirm_amount":true,"platform_payment":"unpaid"})"},
        {"an order's bill", order, R"({"app":3,"runtime_order":7})"},
        {"a till sale", sale, R"({"app":12,"food":1250,"description":"Sale at the till"})"},
        {"an amount not to confirm", unconfirmed, R"({"app":3,"runtime_order":7,"amount":250})"},
        // Given but empty or zero is still given.
        {"zeros and an empty description", zeros, R"({"app":0,"description":"","amount":0})"},
        {"nothing", BillRequest{}, "{}"},
    };
    for (const auto& [name, request, body] : cases)
        EXPECT_EQ(request.body().dump(), body) << name;
}

TEST(InPersonPaths, IdsAreOnePercentEncodedSegment) {
    EXPECT_EQ(tenantApiPath(QStringLiteral("biz_bakery")), QStringLiteral("/api/t/biz_bakery"));
    // The slash becomes %2F and the space %20, so an id with a slash in it cannot add a level to
    // the path.
    EXPECT_EQ(tenantApiPath(QStringLiteral("a/b c")), QStringLiteral("/api/t/a%2Fb%20c"));
    EXPECT_EQ(billPathSegment(QStringLiteral("bill/7?x#y")), QStringLiteral("bill%2F7%3Fx%23y"));
    EXPECT_EQ(billPathSegment(QStringLiteral("part_1")), QStringLiteral("part_1"));
    // A segment that would walk the path is never sent.
    EXPECT_THROW(billPathSegment(QStringLiteral("..")), ApiException);
    // An empty id is refused as well, since the path would then name no bill.
    EXPECT_THROW(billPathSegment(QString()), ApiException);
}

TEST(InPersonRequestIds, PayThenMicrosecondsThenASecureRandomNumber) {
    static const QRegularExpression form(QStringLiteral("^pay-(\\d+)-(\\d+)$"));
    // Milliseconds are scaled to microseconds. The clock cuts off the part below a millisecond, so
    // this lower bound is never later than the first id.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
    QSet<QString> seen;
    QSet<quint64> randoms;
    for (int i = 0; i < 200; ++i) {
        const QString id = newPaymentRequest();
        const QRegularExpressionMatch match = form.match(id);
        ASSERT_TRUE(match.hasMatch()) << id.toStdString();
        const qint64 micros = match.captured(1).toLongLong();
        EXPECT_GE(micros, before);
        // The added millisecond makes up for that cut: at 5.7 ms the id holds 5700 while the clock
        // reads 5, and 5700 is within (5 + 1) * 1000 but not within 5 * 1000.
        EXPECT_LE(micros, (QDateTime::currentMSecsSinceEpoch() + 1) * 1000);
        const quint64 random = match.captured(2).toULongLong();
        EXPECT_LE(random, (quint64(1) << 30) - 1);
        seen.insert(id);
        randoms.insert(random);
    }
    // Whole ids must all differ even when a fast loop draws several within the same microsecond,
    // where only the random part tells them apart.
    EXPECT_EQ(seen.size(), 200);
    // Drawn from 2^30 values: 200 draws all but never repeat.
    EXPECT_GE(randoms.size(), 199);
}

// What the client sent under the bills' paths, as "METHOD path body", the path as the stand-in decoded it.
std::vector<std::string> apiBillCalls(platform::testing::CloudStandin& cloud) {
    std::vector<std::string> lines;
    // Requests to other paths are left out, so the lists compared below hold bill calls alone. A
    // GET has no body and ends in "null".
    for (const Json& request : cloud.requests()) {
        const std::string path = request.value("path", std::string());
        if (path.find("/in-person/bills") != std::string::npos)
            lines.push_back(request.value("method", std::string()) + ' ' + path + ' ' +
                            request["body"].dump());
    }
    return lines;
}

using InPersonApiTest = PayInPersonTest;

// Ids holding "/" and a space reach the bill and its part only when each is sent as one encoded segment.
TEST_F(InPersonApiTest, EveryCallSendsItsMethodPathAndBodyInOrder) {
    nextIds(QStringLiteral("b/1 x"), QStringLiteral("p/1"));
    const Bill made = tillSale(2000);
    ASSERT_EQ(made.id, QStringLiteral("b/1 x"));
    EXPECT_EQ(made.description, QStringLiteral("Sale at the till"));
    EXPECT_EQ((std::array<qint64, 3>{made.duePence, made.paidPence, made.leftPence}),
              (std::array<qint64, 3>{2000, 0, 2000}));
    EXPECT_EQ(run(InPersonApi::getBill(api(), kTenant, made.id)), made);

    // The last two arguments are the request id and the tip: 300 towards the bill and 50 on top.
    // The part now waits at the reader and nothing is paid yet.
    const Bill waiting =
        run(InPersonApi::payCard(api(), kTenant, made.id, 300, kOnlineReader, QStringLiteral("r-1"), 50));
    ASSERT_EQ(waiting.part, QStringLiteral("p/1"));
    EXPECT_EQ(waiting.reader,
              (ReaderStatus{QStringLiteral("waiting"), QStringLiteral("card_reader"), {}, true}));
    EXPECT_FALSE(waiting.clientSecret);
    // Without an action the call sends {} and only asks how the part stands, so the bill comes
    // back unchanged.
    EXPECT_EQ(run(InPersonApi::partAction(api(), kTenant, made.id, *waiting.part, std::nullopt)), waiting);
    // Simulate plays the customer's card on the test reader. The part turns paid with its tip, and
    // the bill no longer shows a reader.
    const Bill card =
        run(InPersonApi::partAction(api(), kTenant, made.id, *waiting.part, QStringLiteral("simulate")));
    EXPECT_EQ(card.parts.at(0),
              (BillPart{QStringLiteral("p/1"), QStringLiteral("card"), QStringLiteral("paid"), 300, 50, 0}));
    EXPECT_EQ(card.tipsPence, 50);
    EXPECT_FALSE(card.reader);

    run(PayInPersonBills::cash(api(), kTenant, made.id, 200, QStringLiteral("r-2")));
    const Bill elsewhere =
        run(PayInPersonBills::cardElsewhere(api(), kTenant, made.id, 100, QStringLiteral("r-3")));
    // 2000 less 300 by card, 200 in cash and 100 on another machine leaves 1400. The tip of 50
    // does not reduce what is owed.
    EXPECT_EQ(elsewhere.leftPence, 1400);
    // The new total replaces the old one and the 600 already paid still counts: 1500 - 600 = 900.
    // With no note given, the key is missing from the body.
    EXPECT_EQ(
        run(InPersonApi::changeAmount(api(), kTenant, made.id, 1500, std::nullopt, QStringLiteral("r-4")))
            .leftPence,
        900);
    const Bill changed = run(InPersonApi::changeAmount(
        api(), kTenant, made.id, 1800, QStringLiteral("Dessert added"), QStringLiteral("r-5")));
    EXPECT_EQ(changed.duePence, 1800);
    const LinkSent link = run(InPersonApi::sendLink(api(), kTenant, made.id, QStringLiteral("r-6"),
                                                    QStringLiteral("+447700900123")));
    // The answer gives back only the last four digits of the number the link went to.
    EXPECT_EQ(link.linkTo, QStringLiteral("0123"));
    // Both are optional and dereferenced below, so the test has to stop here if either is missing.
    ASSERT_TRUE(link.bill.part && link.bill.reader);
    EXPECT_EQ(link.bill.reader->tender, QStringLiteral("online"));
    const QString linkPart = *link.bill.part;
    // Cancelling the link moves no money, so the amount left is the new total less what was paid:
    // 1800 - 600 = 1200.
    EXPECT_EQ(
        run(InPersonApi::partAction(api(), kTenant, made.id, linkPart, QStringLiteral("cancel"))).leftPence,
        1200);
    const Bill refunded = run(
        InPersonApi::refundPart(api(), kTenant, made.id, QStringLiteral("p/1"), 100, QStringLiteral("r-7")));
    EXPECT_EQ(refunded.parts.at(0).refundedPence, 100);
    const ConnectionToken token =
        run(InPersonApi::connectionToken(api(), kTenant, made.id, QStringLiteral("android")));
    EXPECT_FALSE(token.secret.isEmpty());
    EXPECT_TRUE(token.test);
    EXPECT_TRUE(token.tosAcceptancePermitted);
    const Bill closed = run(InPersonApi::closeBill(api(), kTenant, made.id, QStringLiteral("Left early")));
    // Closing a bill that still has money owed ends it as "short" and keeps the reason given.
    EXPECT_EQ(closed.status, QStringLiteral("short"));
    EXPECT_EQ(closed.shortReason, QStringLiteral("Left early"));

    const std::string bills = "/api/t/biz_bakery/in-person/bills";
    const std::string bill = bills + "/b/1 x";
    const std::string linkPath = bill + "/parts/" + linkPart.toStdString();
    EXPECT_EQ(apiBillCalls(*cloud),
              (std::vector<std::string>{
                  "POST " + bills + R"( {"app":3,"food":2000,"description":"Sale at the till"})",
                  "GET " + bill + " null",
                  "POST " + bill + R"(/card {"amount":300,"tip":50,"reader":"tmr_counter","request":"r-1"})",
                  "POST " + bill + "/parts/p/1 {}",
                  "POST " + bill + R"(/parts/p/1 {"action":"simulate"})",
                  "POST " + bill + R"(/cash {"amount":200,"request":"r-2"})",
                  "POST " + bill + R"(/card-elsewhere {"amount":100,"request":"r-3"})",
                  "POST " + bill + R"(/amount {"amount":1500,"request":"r-4"})",
                  "POST " + bill + R"(/amount {"amount":1800,"note":"Dessert added","request":"r-5"})",
                  "POST " + bill + R"(/link {"to":"+447700900123","request":"r-6"})",
                  "POST " + linkPath + R"( {"action":"cancel"})",
                  "POST " + bill + R"(/parts/p/1/refund {"amount":100,"request":"r-7"})",
                  "POST " + bill + R"(/connection-token {"platform":"android"})",
                  "POST " + bill + R"(/close {"reason":"Left early"})",
              }));
}

TEST_F(InPersonApiTest, RefusalsReachTheCallerWithTheirCodes) {
    const Bill bill = tillSale(500);
    struct Case {
        const char* name;
        // Held as a function so that the request is made only when its case runs, not while the
        // list is being built.
        std::function<QCoro::Task<Bill>()> call;
        int status;
        const char* code;
    };
    // The codes tell the kinds of refusal apart: 501 against the 500 left clashes with the bill
    // and gives 409, an amount of 0 gives 400, and an unknown bill or part gives 404.
    const std::vector<Case> cases{
        {"a tip over the limit",
         [&] {
             return InPersonApi::payCard(api(), kTenant, bill.id, 100, kOnlineReader, newPaymentRequest(),
                                         10001);
         },
         400, "invalid_tip"},
        {"more than is left",
         [&] { return PayInPersonBills::cash(api(), kTenant, bill.id, 501, newPaymentRequest()); }, 409,
         "invalid_amount"},
        {"nothing",
         [&] { return PayInPersonBills::cardElsewhere(api(), kTenant, bill.id, 0, newPaymentRequest()); },
         400, "invalid_amount"},
        {"an unknown bill", [&] { return InPersonApi::getBill(api(), kTenant, QStringLiteral("bill/404")); },
         404, "not_found"},
        {"a part to refund that was never paid",
         [&] {
             // The sale has no payments at this point, so no part id can match.
             return InPersonApi::refundPart(api(), kTenant, bill.id, QStringLiteral("part_1"), 1,
                                            newPaymentRequest());
         },
         404, "not_found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ApiException error = refusal(c.call());
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.code(), QLatin1String(c.code));
    }
    // None of the refused calls may have left an entry behind.
    EXPECT_EQ(ledger(), Json::array());
}

// The stand-in carries the request out and then drops the connection with no answer; the client sees a
// transport failure, sends the same id and body again and gets the first answer: the money moves once.
TEST_F(InPersonApiTest, ARetryAfterALostAnswerMovesTheMoneyOnce) {
    const Bill bill = tillSale(3000);
    // This first payment gives the refund case a paid part to work on; its id is kept because the
    // refund names the part.
    const Bill paid = run(PayInPersonBills::cash(api(), kTenant, bill.id, 1000, QStringLiteral("seed-cash")));
    const QString cashPart = paid.parts.at(0).id;
    struct Case {
        const char* name;
        // Called twice in each case, so the request id is written out in the call. A newly made id
        // would turn the retry into a second payment.
        std::function<QCoro::Task<Bill>()> call;
        const char* kind;
        // Looks for totals that would be off if the money had moved twice: the first case expects
        // 1000 + 500 = 1500, and a doubled payment would show 2000.
        std::function<bool(const Bill&)> once;
    };
    // The cases share one bill and must run in this order: paid goes from 1000 to 1500 to 1750,
    // and the amount change then leaves 2500 - 1750 = 750. The refund in between does not raise
    // what is left.
    const std::vector<Case> cases{
        {"a cash payment",
         [&] { return PayInPersonBills::cash(api(), kTenant, bill.id, 500, QStringLiteral("cash-1")); },
         "cash", [](const Bill& b) { return b.paidPence == 1500 && b.parts.size() == 2; }},
        {"a card on another machine",
         [&] {
             return PayInPersonBills::cardElsewhere(api(), kTenant, bill.id, 250, QStringLiteral("else-1"));
         },
         "card_elsewhere", [](const Bill& b) { return b.paidPence == 1750 && b.parts.size() == 3; }},
        {"a refund",
         [&] {
             return InPersonApi::refundPart(api(), kTenant, bill.id, cashPart, 300,
                                            QStringLiteral("refund-1"));
         },
         "refund", [](const Bill& b) { return b.parts.at(0).refundedPence == 300; }},
        {"an amount change",
         [&] {
             return InPersonApi::changeAmount(api(), kTenant, bill.id, 2500, QStringLiteral("Less"),
                                              QStringLiteral("amount-1"));
         },
         "amount", [](const Bill& b) { return b.duePence == 2500 && b.leftPence == 750; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Armed afresh for each case, as the retry further down has to get its answer.
        resetAfterApply();
        const ApiException lost = refusal(c.call());
        // Status 0 stands for no HTTP answer at all, so the caller cannot tell from it whether the
        // money moved.
        EXPECT_EQ(lost.status(), 0);
        EXPECT_EQ(lost.code(), QStringLiteral("connection"));
        const Bill retried = run(c.call());
        EXPECT_TRUE(c.once(retried));
    }
    // A card at the reader: the retry finds the one part the first request made.
    resetAfterApply();
    const auto card = [&] {
        // 750 is all that is left after the cases above, so a second part for the same amount
        // would not fit the bill.
        return InPersonApi::payCard(api(), kTenant, bill.id, 750, kOnlineReader, QStringLiteral("card-1"), 0);
    };
    EXPECT_EQ(refusal(card()).status(), 0);
    const Bill waiting = run(card());
    // Two cash payments, one on another machine and this card make four parts. The refund and the
    // amount change add none.
    EXPECT_EQ(waiting.parts.size(), 4u);
    EXPECT_EQ(run(card()), waiting);
    // The customer's card is accepted only now, after the three sends, so the ledger can show a
    // single card entry.
    decide(bill.id, true);

    std::vector<std::string> moved;
    for (const Json& entry : ledger())
        moved.push_back(entry["kind"].get<std::string>() + ' ' + entry["amount_pence"].dump() + ' ' +
                        entry["request"].get<std::string>());
    // Every request id appears once, in the order the money moved. An amount change is entered
    // with the new total of 2500, not with the difference.
    EXPECT_EQ(moved,
              (std::vector<std::string>{"cash 1000 seed-cash", "cash 500 cash-1", "card_elsewhere 250 else-1",
                                        "refund 300 refund-1", "amount 2500 amount-1", "card 750 card-1"}));
    // The lost one and its retry: twice under the one id.
    int sent = 0;
    for (const std::string& line : apiBillCalls(*cloud))
        sent += line.find("\"cash-1\"") != std::string::npos ? 1 : 0;
    // Two sends against one ledger entry show that the retry really reached the service and was
    // recognised there, not held back by the client.
    EXPECT_EQ(sent, 2);
}

TEST_F(InPersonApiTest, TapToPaySecretsStayOutOfTheLogAndTheRecord) {
    const Bill bill = tillSale(800);
    const Bill waiting = run(InPersonApi::payCard(
        api(), kTenant, bill.id, 800, QStringLiteral("android_tap_to_pay"), newPaymentRequest(), 0));
    // Unlike the card reader earlier, tap to pay comes with a client secret. The test stops here
    // without one, as it is dereferenced below.
    ASSERT_TRUE(waiting.clientSecret);
    EXPECT_EQ(waiting.reader->tender, QStringLiteral("android_tap_to_pay"));
    const ConnectionToken token =
        run(InPersonApi::connectionToken(api(), kTenant, bill.id, QStringLiteral("android")));
    // Both secrets are looked for once they have passed through the client, so a log line written
    // while reading either answer would be caught.
    expectNowhere({*waiting.clientSecret, token.secret});
    // Once the card is taken the secret is gone from the bill.
    decide(bill.id, true);
    EXPECT_FALSE(run(InPersonApi::getBill(api(), kTenant, bill.id)).clientSecret);
}

} // namespace
} // namespace brenvik::pay_in_person_testing
