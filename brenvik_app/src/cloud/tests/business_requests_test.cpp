/*
 * Checks how the business API's answers become typed values and what its request functions send.
 * The first half feeds JSON texts to the fromJson readers and fixes, for each one, which oddities
 * take a default, which are left out and which are refused with the code "invalid_answer". The
 * second half runs the requests through a real HTTP client against a scripted peer: a test queues
 * an answer, runs the call, then inspects the request the peer saw. The readers differ in
 * strictness, so a rule that holds for one type must not be carried over to another.
 */
#include "brenvik_app/src/cloud/business_requests.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/statement_fee_scope.h"
#include "brenvik_environment/api_exception.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace {

// The answer text as the client parses it.
Json parsedBusinessAnswer(const char* text) {
    std::optional<Json> parsed = platform::parseJson(QByteArray(text));
    EXPECT_TRUE(parsed) << text;
    // A text that does not parse has been reported above; the empty object lets the test run on
    // instead of reading an empty optional.
    return parsed.value_or(Json::object());
}

// Whether reading threw the error of an answer that cannot be read (and nothing else).
bool refusedAsUnreadableAnswer(const std::function<void()>& read) {
    // An ApiException with another code gives false, and so does no exception at all. Exceptions
    // of other types are not caught here and reach the test itself.
    try {
        read();
    } catch (const ApiException& error) {
        return error.code() == QStringLiteral("invalid_answer");
    }
    return false;
}

QDateTime businessUtc(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

TEST(StatementFeeScope, ReadsRowsAndTexts) {
    // Null, a text and a list are no scope at all and read as none without an error. An object is
    // always taken as a scope, and then its members have to be of the right kind.
    EXPECT_FALSE(StatementFeeScope::fromJson(Json()));
    EXPECT_FALSE(StatementFeeScope::fromJson(Json("rows")));
    EXPECT_FALSE(StatementFeeScope::fromJson(parsedBusinessAnswer(R"([{"component": "card"}])")));

    // An empty object is a scope that holds nothing, which callers can tell from having no scope.
    const std::optional<StatementFeeScope> empty = StatementFeeScope::fromJson(Json::object());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rows.empty());
    EXPECT_TRUE(empty->payment.isEmpty());
    EXPECT_TRUE(empty->staffNotice.isEmpty());

    const std::optional<StatementFeeScope> scope = StatementFeeScope::fromJson(parsedBusinessAnswer(
        R"({"rows": ["note", {"component": "card"}, null, {"commission": "5%", "payment_fee": "1.5%",
            "component": null}], "payment": "Card payments", "staff_notice": null})"));
    ASSERT_TRUE(scope);
    // Of the four entries the text and the null are skipped, so rows[1] is the fourth entry of the
    // list.
    ASSERT_EQ(scope->rows.size(), 2u);
    EXPECT_EQ(scope->rows[0].component, QStringLiteral("card"));
    EXPECT_TRUE(scope->rows[0].commission.isEmpty());
    EXPECT_TRUE(scope->rows[0].paymentFee.isEmpty());
    EXPECT_EQ(scope->rows[1].commission, QStringLiteral("5%"));
    EXPECT_EQ(scope->rows[1].paymentFee, QStringLiteral("1.5%"));
    // An explicit null reads as empty text, just like the missing keys of the first row.
    EXPECT_TRUE(scope->rows[1].component.isEmpty());
    EXPECT_EQ(scope->payment, QStringLiteral("Card payments"));
    EXPECT_TRUE(scope->staffNotice.isEmpty());
}

TEST(StatementFeeScope, RefusesTextsAndRowsOfTheWrongKind) {
    // Entries of rows that are no objects are skipped, but rows itself has to be a list. Inside a
    // row a rate has to be text such as "5%": the number 0.05 is refused, not converted.
    for (const char* text : {R"({"rows": {"component": "card"}})", R"({"rows": "card"})", R"({"payment": 5})",
                             R"({"staff_notice": ["x"]})", R"({"rows": [{"commission": 0.05}]})",
                             R"({"rows": [{"payment_fee": false}]})"}) {
        SCOPED_TRACE(text);
        const Json json = parsedBusinessAnswer(text);
        EXPECT_TRUE(refusedAsUnreadableAnswer([&json] { StatementFeeScope::fromJson(json); }));
    }
}

TEST(Handover, AbsentKeysTakeTheirDefaults) {
    const Handover handover = Handover::fromJson(Json::object());
    // A missing id reads as the text "null" and not as empty text, so isEmpty() does not tell
    // whether the answer had one.
    EXPECT_EQ(handover.id, QStringLiteral("null"));
    EXPECT_TRUE(handover.target.isEmpty());
    EXPECT_TRUE(handover.how.isEmpty());
    EXPECT_EQ(handover.status, QStringLiteral("requested"));
    EXPECT_FALSE(handover.note);
    EXPECT_FALSE(handover.createdAt);
    EXPECT_FALSE(handover.code);
    EXPECT_FALSE(handover.gainingAccount);
    EXPECT_FALSE(handover.port);

    const Handover port =
        Handover::fromJson(parsedBusinessAnswer(R"({"port": {"pinNeeded": "true"}, "status": null})"));
    ASSERT_TRUE(port.port);
    // Filled in by default, since the port object here has no carrier. A handover without a port
    // object has no port at all.
    EXPECT_EQ(port.port->carrier, QStringLiteral("Twilio"));
    EXPECT_TRUE(port.port->accountNumber.isEmpty());
    EXPECT_TRUE(port.port->accountNumberDigits.isEmpty());
    // Only the JSON value true counts; the text "true" reads as false and is not refused.
    EXPECT_FALSE(port.port->pinNeeded);
    // A null status takes the same default as an absent one.
    EXPECT_EQ(port.status, QStringLiteral("requested"));
}

TEST(Handover, ReadsEveryField) {
    const Handover handover = Handover::fromJson(parsedBusinessAnswer(
        R"({"id": 42, "refId": "r1", "kind": "number", "target": "acct_other", "how": "account",
            "status": "waiting", "note": "Moving to the new shop", "createdAt": "2026-03-05T10:15:00Z",
            "code": "ABC-123", "gainingAccount": "AC99",
            "port": {"accountNumber": "12345678", "accountNumberDigits": "5678", "carrier": "Vonage",
                     "pinNeeded": true}})"));
    // A numeric id is turned into its text, here 42 into "42".
    EXPECT_EQ(handover.id, QStringLiteral("42"));
    EXPECT_EQ(handover.target, QStringLiteral("acct_other"));
    EXPECT_EQ(handover.how, QStringLiteral("account"));
    EXPECT_EQ(handover.status, QStringLiteral("waiting"));
    EXPECT_EQ(handover.note, QStringLiteral("Moving to the new shop"));
    ASSERT_TRUE(handover.createdAt);
    // The time is handed out in local time while naming the same instant. The comparison below
    // therefore converts it back to UTC, which keeps the test independent of the machine's time
    // zone.
    EXPECT_EQ(handover.createdAt->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(handover.createdAt->toUTC(), businessUtc(2026, 3, 5, 10, 15));
    EXPECT_EQ(handover.code, QStringLiteral("ABC-123"));
    EXPECT_EQ(handover.gainingAccount, QStringLiteral("AC99"));
    ASSERT_TRUE(handover.port);
    EXPECT_EQ(handover.port->accountNumber, QStringLiteral("12345678"));
    EXPECT_EQ(handover.port->accountNumberDigits, QStringLiteral("5678"));
    EXPECT_EQ(handover.port->carrier, QStringLiteral("Vonage"));
    EXPECT_TRUE(handover.port->pinNeeded);
}

TEST(Handover, OnlyTheTypedKeysFailTheRead) {
    // note, code and gainingAccount have to be text and port an object; a single value of another
    // kind among them fails the whole handover.
    struct Case {
        const char* text;
        bool refused;
    };
    const std::vector<Case> cases = {
        {R"({"note": 5})", true},
        {R"({"code": {"a": 1}})", true},
        {R"({"gainingAccount": ["AC"]})", true},
        {R"({"port": "Twilio"})", true},
        {R"({"port": []})", true},
        // Plain texts take any value's text; a date that does not parse is only missing.
        {R"({"target": 7, "how": true, "status": 3.5, "id": {"x": 1}})", false},
        {R"({"createdAt": "yesterday"})", false},
        {R"({"createdAt": 1767225600})", false},
        {R"({"port": {"carrier": 5, "accountNumber": 12}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Json json = parsedBusinessAnswer(c.text);
        EXPECT_EQ(refusedAsUnreadableAnswer([&json] { Handover::fromJson(json); }), c.refused);
    }
    EXPECT_FALSE(Handover::fromJson(parsedBusinessAnswer(R"({"createdAt": "yesterday"})")).createdAt);
    EXPECT_EQ(Handover::fromJson(parsedBusinessAnswer(R"({"status": 3.5})")).status, QStringLiteral("3.5"));
}

TEST(SiteDesign, PaletteAndThemeAreWholeNumbers) {
    const QUrl base(QStringLiteral("https://api.example.test/v1/"));
    const SiteDesign empty = SiteDesign::fromJson(Json::object(), base);
    // A missing palette becomes 1, but a missing theme stays none, because 0 is a theme value of
    // its own.
    EXPECT_EQ(empty.palette, 1);
    EXPECT_FALSE(empty.theme);
    EXPECT_TRUE(empty.previewUrl.isEmpty());

    const SiteDesign design =
        SiteDesign::fromJson(parsedBusinessAnswer(R"({"palette": 4, "theme": 0})"), base);
    EXPECT_EQ(design.palette, 4);
    // Fails for an empty optional as well, so a theme of 0 cannot be mistaken for none.
    EXPECT_EQ(design.theme, 0);
    EXPECT_FALSE(SiteDesign::fromJson(parsedBusinessAnswer(R"({"theme": null})"), base).theme);

    // The kind of the JSON number decides, not its value: 2.0 is refused although it is whole.
    // 18446744073709551615 is 2^64 - 1, which is an integer but does not fit a signed 64-bit one,
    // so it is refused too.
    for (const char* text :
         {R"({"palette": 2.0})", R"({"palette": "2"})", R"({"theme": 1.5})", R"({"theme": true})",
          R"({"palette": 1e30})", R"({"palette": 18446744073709551615})", R"({"previewPath": 5})",
          R"({"previewPath": {"path": "/p"}})"}) {
        SCOPED_TRACE(text);
        const Json json = parsedBusinessAnswer(text);
        EXPECT_TRUE(refusedAsUnreadableAnswer([&json, &base] { SiteDesign::fromJson(json, base); }));
    }
}

TEST(SiteDesign, PreviewResolvesAgainstTheApiAndStaysOnTheWeb) {
    const QUrl base(QStringLiteral("https://api.example.test/v1/"));
    struct Case {
        const char* path;
        const char* expected;
    };
    // The base ends in a slash, so "preview/7" is joined below /v1/, whereas a leading slash
    // replaces the whole path. A path starting with two slashes brings its own host and takes just
    // the https scheme from the base.
    const std::vector<Case> cases = {
        {"/preview/site-7?theme=2", "https://api.example.test/preview/site-7?theme=2"},
        {"preview/7", "https://api.example.test/v1/preview/7"},
        {"https://sites.example.test/p/7", "https://sites.example.test/p/7"},
        {"//cdn.example.test/p", "https://cdn.example.test/p"},
        {"", ""},
        // What a page would open must never run script or read local files.
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"data:text/html,<script>x</script>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SiteDesign design = SiteDesign::fromJson(Json{{"previewPath", c.path}}, base);
        // A scheme that is not accepted gives an empty URL and no error, so the rest of the design
        // can still be read. A previewPath that is not text is refused, as the test above shows.
        EXPECT_EQ(design.previewUrl, QString::fromUtf8(c.expected));
    }
}

TEST(TalkRoom, AbsentKeysReadAsTheirText) {
    // The second argument is the mode that was asked for. It stands in when the answer names none;
    // in the second read below the answer's own "caller" wins over it.
    const TalkRoom asked = TalkRoom::fromJson(Json::object(), QStringLiteral("staff"));
    EXPECT_EQ(asked.mode, QStringLiteral("staff"));
    // As with a handover's id, missing texts read as "null", so a check for empty text does not
    // find a room without its token or url.
    EXPECT_EQ(asked.room, QStringLiteral("null"));
    EXPECT_EQ(asked.token, QStringLiteral("null"));
    EXPECT_EQ(asked.url, QStringLiteral("null"));

    const TalkRoom room = TalkRoom::fromJson(
        parsedBusinessAnswer(
            R"({"mode": "caller", "room": "talk-1", "token": "lk.tok", "url": "wss://voice.example.test"})"),
        QStringLiteral("staff"));
    EXPECT_EQ(room.mode, QStringLiteral("caller"));
    EXPECT_EQ(room.room, QStringLiteral("talk-1"));
    EXPECT_EQ(room.token, QStringLiteral("lk.tok"));
    EXPECT_EQ(room.url, QStringLiteral("wss://voice.example.test"));
}

TEST(Transactions, EmptyAnswerIsACompleteEmptyStatement) {
    const Transactions statement = Transactions::fromJson(Json::object());
    EXPECT_TRUE(statement.complete);
    EXPECT_FALSE(statement.minimum);
    EXPECT_TRUE(statement.rows.empty());
    EXPECT_FALSE(statement.vat.charged);
    EXPECT_FALSE(statement.vat.number);

    struct Case {
        const char* text;
        bool complete;
    };
    // Nothing but the JSON value false marks a statement as incomplete. The text "false", the
    // number 0 and null all leave it complete.
    for (const Case& c : std::vector<Case>{{R"({"complete": false})", false},
                                           {R"({"complete": true})", true},
                                           {R"({"complete": "false"})", true},
                                           {R"({"complete": 0})", true},
                                           {R"({"complete": null})", true}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Transactions::fromJson(parsedBusinessAnswer(c.text)).complete, c.complete);
    }
}

TEST(Transactions, ReadsRowsVatAndMinimum) {
    const Transactions statement = Transactions::fromJson(parsedBusinessAnswer(
        R"({"transactions": [
              {"at": "2026-03-20T23:30:00Z", "description": "March plan", "amount": 1999.9, "fee": -30,
               "refunded": 0, "platform_refunded": 5, "recovery_pending": 6, "staff_tip_pence": 7,
               "service_charge_pence": 8, "payment_fee": 9, "fee_adjustment": 10, "net": 1969, "order": 17,
               "status": "paid", "url": "https://pay.example.test/r/1", "number": "INV-1", "feeLabel": "Fee",
               "feeBasis": "website", "payment_fee_label": "Card", "payment_fee_rate": "1.5%",
               "kind": "charge", "pdf": "x"},
              {"amount": 1e300, "currency": "eur", "net": null}],
            "vat": {"charged": true, "number": "GB123", "ratePercent": 20},
            "minimum": {"minimum": 2000, "fees": 500, "charge": 1500}})"));
    ASSERT_EQ(statement.rows.size(), 2u);
    const Transaction& first = statement.rows[0];
    ASSERT_TRUE(first.at);
    EXPECT_EQ(first.at->toUTC(), businessUtc(2026, 3, 20, 23, 30));
    EXPECT_EQ(first.description, QStringLiteral("March plan"));
    // The row names no currency and gets "gbp"; the second row's "eur" is kept as it stands.
    EXPECT_EQ(first.currency, QStringLiteral("gbp"));
    // The fraction is cut off and not rounded: 1999.9 becomes 1999.
    EXPECT_EQ(first.amount, 1999);
    EXPECT_EQ(first.fee, -30);
    EXPECT_EQ(first.platformRefunded, 5);
    EXPECT_EQ(first.recoveryPending, 6);
    EXPECT_EQ(first.staffTipPence, 7);
    EXPECT_EQ(first.serviceChargePence, 8);
    EXPECT_EQ(first.paymentFee, 9);
    EXPECT_EQ(first.feeAdjustment, 10);
    EXPECT_EQ(first.net, 1969);
    EXPECT_EQ(first.order, 17);
    EXPECT_EQ(first.status, QStringLiteral("paid"));
    EXPECT_EQ(first.url, QStringLiteral("https://pay.example.test/r/1"));
    EXPECT_EQ(first.number, QStringLiteral("INV-1"));
    EXPECT_EQ(first.feeLabel, QStringLiteral("Fee"));
    EXPECT_EQ(first.feeBasis, QStringLiteral("website"));
    EXPECT_EQ(first.paymentFeeLabel, QStringLiteral("Card"));
    EXPECT_EQ(first.paymentFeeRate, QStringLiteral("1.5%"));
    EXPECT_EQ(first.kind, QStringLiteral("charge"));
    EXPECT_EQ(first.pdf, QStringLiteral("x"));
    const Transaction& second = statement.rows[1];
    // The default for a row that gives no kind.
    EXPECT_EQ(second.kind, QStringLiteral("card"));
    EXPECT_FALSE(second.pdf);
    EXPECT_EQ(second.currency, QStringLiteral("eur"));
    // 1e300 lies far outside the range and is held at the largest 64-bit value. A plain cast of
    // such a double to an integer would be undefined behaviour in C++.
    EXPECT_EQ(second.amount, std::numeric_limits<qint64>::max());
    // A null amount stays none, so an unknown net is not shown as 0.
    EXPECT_FALSE(second.net);
    EXPECT_FALSE(second.at);
    EXPECT_TRUE(statement.vat.charged);
    EXPECT_EQ(statement.vat.number, QStringLiteral("GB123"));
    ASSERT_TRUE(statement.minimum);
    EXPECT_EQ(statement.minimum->charge, 1500);

    // A "vat" or "minimum" that is no object counts as none.
    const Transactions plain =
        Transactions::fromJson(parsedBusinessAnswer(R"({"vat": "GB123", "minimum": [1]})"));
    EXPECT_FALSE(plain.vat.charged);
    EXPECT_FALSE(plain.minimum);
}

TEST(Transactions, RefusesRowsOfTheWrongKind) {
    // Stricter than the rows of a fee scope: an entry that is null or text fails the whole
    // statement and is not skipped. The last case has a vat object with a number of the wrong
    // kind, which is refused, while a vat that is no object counts as none.
    for (const char* text : {R"({"transactions": {"0": {}}})", R"({"transactions": [{}, "row"]})",
                             R"({"transactions": [null]})", R"({"transactions": [{"amount": "12"}]})",
                             R"({"transactions": [{"net": true}]})", R"({"transactions": [{"url": 5}]})",
                             R"({"transactions": [{"pdf": 5}]})", R"({"vat": {"number": 123}})"}) {
        SCOPED_TRACE(text);
        const Json json = parsedBusinessAnswer(text);
        EXPECT_TRUE(refusedAsUnreadableAnswer([&json] { Transactions::fromJson(json); }));
    }
}

TEST(BusinessTransfer, IdIsTheOfferTextOfId) {
    // The second pair of parentheses keeps the commas between the braces from splitting the
    // macro's arguments.
    EXPECT_EQ((BusinessTransfer{Json{{"id", "xfer_1"}, {"tenant", "biz"}}}.id()), QStringLiteral("xfer_1"));
    EXPECT_EQ((BusinessTransfer{Json{{"id", 9}}}.id()), QStringLiteral("9"));
    // A transfer built without an offer has an empty id, unlike a Handover without one, whose id
    // reads "null".
    EXPECT_TRUE(BusinessTransfer{}.id().isEmpty());
}

TEST(QueryDay, WritesTheDatesOwnFields) {
    struct Case {
        QDate date;
        const char* text;
    };
    // Month and day are padded to two digits but the year is written as it is, so the year 987
    // gives "987-01-09".
    for (const Case& c : std::vector<Case>{{QDate(2026, 3, 5), "2026-03-05"},
                                           {QDate(2026, 12, 31), "2026-12-31"},
                                           {QDate(2027, 10, 1), "2027-10-01"},
                                           {QDate(987, 1, 9), "987-01-09"}}) {
        EXPECT_EQ(queryDay(c.date), QString::fromLatin1(c.text));
    }
    // The calendar day the date-time itself holds, whatever zone it is in.
    const QDateTime lateInTokyo(QDate(2026, 3, 5), QTime(1, 0), QTimeZone("Asia/Tokyo"));
    // One in the morning of 5 March in Tokyo is 16:00 on 4 March in UTC, so a conversion on the
    // way would give "2026-03-04".
    EXPECT_EQ(queryDay(lateInTokyo.date()), QStringLiteral("2026-03-05"));
}

namespace {

// The request functions against a scripted peer: what they send, and what they make of answers the
// stand-in never gives.
class BusinessRequestCalls : public ::testing::Test {
protected:
    // Queues the answer, so it has to be called before the request that is meant to receive it.
    void answer(const Json& body, int status = 200) { peer.then(HttpPeer::json(body, status)); }

    // Gives the latest request, so it is looked at right after the call it belongs to and before
    // the next one runs.
    const HttpPeer::Seen& lastSeen() {
        EXPECT_FALSE(peer.seen().empty());
        return peer.seen().back();
    }

    HttpPeer peer;
    platform::http::HttpClient http;
    // Built from the peer's address and a pointer to http, so both are declared above it. Members
    // are destroyed in reverse order, so the client also outlives the api that points to it. The
    // lambda runs on the spot to fill the options within the initialiser.
    ControlApi api{QUrl(peer.url()), [this] {
                       ControlApi::Options options;
                       options.client = &http;
                       return options;
                   }()};
};

} // namespace

TEST_F(BusinessRequestCalls, TalkBodyKeysAndTrimmedCallerNumber) {
    struct Case {
        const char* name;
        std::optional<QString> as;
        std::optional<QString> callerNumber;
        Json body;
    };
    // The blank number is a space, a tab and a no-break space; trimming leaves nothing, so its key
    // is not sent. An empty "as" is sent as "", because only an absent optional leaves that key
    // out.
    const std::vector<Case> cases = {
        {"plain", std::nullopt, std::nullopt, Json{{"mode", "staff"}, {"language", "auto"}}},
        {"blank number", std::nullopt, QStringLiteral(" \t\u00a0 "),
         Json{{"mode", "staff"}, {"language", "auto"}}},
        {"as and number", QStringLiteral("Sam"), QStringLiteral("  +44 7700 900123 \n"),
         Json{{"mode", "staff"}, {"language", "auto"}, {"as", "Sam"}, {"callerNumber", "+44 7700 900123"}}},
        {"empty as is still given", QString(), std::nullopt,
         Json{{"mode", "staff"}, {"language", "auto"}, {"as", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(Json{{"room", "r"}});
        const TalkRoom room =
            runTask(talk(api, QStringLiteral("biz"), c.as, c.callerNumber, QStringLiteral("staff")));
        EXPECT_EQ(room.mode, QStringLiteral("staff"));
        const HttpPeer::Seen& seen = lastSeen();
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.target, "/api/t/biz/talk");
        EXPECT_EQ(seen.json(), c.body);
        // The keys are compared as a list too, which fixes the order they are sent in and not just
        // their names.
        std::vector<std::string> keys;
        for (auto entry = c.body.begin(); entry != c.body.end(); ++entry)
            keys.push_back(entry.key());
        EXPECT_EQ(seen.keys(), keys);
    }
}

TEST_F(BusinessRequestCalls, TenantIsOneEncodedSegmentAndModeOnlyWhenGiven) {
    answer(Json::object());
    // Left as they are, the slash would start a new path segment, the question mark the query and
    // the hash sign the fragment. Encoded, the tenant stays a single segment of the path.
    runTask(platformStatement(api, QStringLiteral("biz/x?y z#1")));
    EXPECT_EQ(lastSeen().target, "/api/t/biz%2Fx%3Fy%20z%231/transactions/brenvik");

    answer(Json::object());
    // The ampersand has to be encoded, or it would end the mode and begin a second query
    // parameter.
    runTask(platformStatement(api, QStringLiteral("biz"), QStringLiteral("live & test")));
    EXPECT_EQ(lastSeen().target, "/api/t/biz/transactions/brenvik?mode=live%20%26%20test");

    answer(Json{{"level", 3}});
    EXPECT_EQ(runTask(siteLevel(api, QStringLiteral("a/b"), 12)), 3);
    EXPECT_EQ(lastSeen().target, "/api/t/a%2Fb/sites/12/level");
}

TEST_F(BusinessRequestCalls, AnswersOfTheWrongShape) {
    answer(
        Json{{"numbers", Json{{"+447700900123", Json{{"status", "waiting"}}}, {"+447700900456", "gone"}}}});
    const QMap<QString, Handover> handovers = runTask(numberHandovers(api, QStringLiteral("biz")));
    // The second number's entry is plain text and is left out, while the first is kept; one odd
    // entry does not fail the whole answer.
    ASSERT_EQ(handovers.size(), 1);
    EXPECT_EQ(handovers.value(QStringLiteral("+447700900123")).status, QStringLiteral("waiting"));

    answer(Json::object());
    // Without a "numbers" key there are simply no handovers, but a "numbers" that is a list is
    // refused, as the table below shows.
    EXPECT_TRUE(runTask(numberHandovers(api, QStringLiteral("biz"))).isEmpty());

    struct Refused {
        const char* name;
        Json answer;
        std::function<QCoro::Task<void>()> call;
    };
    // The requests return tasks with different results. Awaiting one and dropping its result turns
    // each into a Task<void>, the one type the table can hold. The task is a by-value parameter
    // and the lambda captures nothing, so the coroutine owns all it needs until it ends.
    const auto drop = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
    // Whole numbers are strict here too: 50.0 is refused like 2.5. Setting the refund policy reads
    // the kept percent back from the answer, so an empty object is refused there even though the
    // request came back with 200. Offers are strict down to the entry: one text in the list fails
    // all of them.
    const std::vector<Refused> refused = {
        {"handovers not an object", Json{{"numbers", Json::array()}},
         [&] { return drop(numberHandovers(api, QStringLiteral("biz"))); }},
        {"level with a fraction", parsedBusinessAnswer(R"({"level": 2.5})"),
         [&] { return drop(siteLevel(api, QStringLiteral("biz"), 1)); }},
        {"level as text", Json{{"level", "2"}},
         [&] { return drop(siteLevel(api, QStringLiteral("biz"), 1)); }},
        {"percent as a real", parsedBusinessAnswer(R"({"preparing_percent": 50.0})"),
         [&] { return drop(refundPolicy(api, QStringLiteral("biz"))); }},
        {"kept percent as text", Json{{"preparing_percent", "25"}},
         [&] { return drop(setRefundPolicy(api, QStringLiteral("biz"), 25)); }},
        {"no kept percent", Json::object(),
         [&] { return drop(setRefundPolicy(api, QStringLiteral("biz"), 25)); }},
        {"offers not a list", Json{{"offers", Json::object()}}, [&] { return drop(transferOffers(api)); }},
        {"offer not an object", Json{{"offers", Json{Json{{"id", "a"}}, "b"}}},
         [&] { return drop(transferOffers(api)); }},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        // Queued afresh in each round, as each case makes one request.
        answer(c.answer);
        EXPECT_TRUE(refusedAsUnreadableAnswer([&c] { runTask(c.call()); }));
    }
}

TEST_F(BusinessRequestCalls, EmailChangeOnlyForAnObject) {
    struct Case {
        const char* name;
        Json answer;
        bool change;
    };
    // A change of any other kind reads as no change under way and is not refused, unlike the odd
    // answers in the table above.
    const std::vector<Case> cases = {
        {"null", Json{{"change", nullptr}}, false},
        {"text", Json{{"change", "new@example.test"}}, false},
        {"absent", Json::object(), false},
        {"object", Json{{"change", Json{{"email", "new@example.test"}}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.answer);
        const std::optional<EmailChange> change = runTask(emailChange(api));
        ASSERT_EQ(change.has_value(), c.change);
        if (change) {
            // The object is handed on as it was received, without being taken apart into fields.
            EXPECT_EQ(change->change, c.answer["change"]);
        }
        EXPECT_EQ(lastSeen().target, "/api/me/email-change");
    }
}

TEST_F(BusinessRequestCalls, RefusalsPassUnchanged) {
    answer(Json{{"error",
                 Json{{"code", "plan_required"}, {"message", "Choose a plan first."}, {"plan", "pro"}}}},
           402);
    try {
        runTask(siteDesign(api, QStringLiteral("biz"), 3));
        // Reached only when nothing was thrown; without it the test would pass without having
        // checked anything.
        ADD_FAILURE() << "the request did not fail";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.status(), 402);
        EXPECT_EQ(error.code(), QStringLiteral("plan_required"));
        EXPECT_EQ(error.message(), QStringLiteral("Choose a plan first."));
        // Members of the error besides code and message stay available in the details, here the
        // plan that the refusal names.
        EXPECT_EQ(error.details().value("plan", std::string()), "pro");
    }
}

TEST_F(BusinessRequestCalls, SiteDesignIsPutAsTwoWholeNumbersAndItsAnswerIsNotRead) {
    struct Case {
        const char* name;
        Json answer;
    };
    // Whatever a 2xx answer holds, the save is done.
    const std::vector<Case> cases = {
        {"empty", Json::object()},
        {"echo", Json{{"theme", "203"}, {"palette", 2.5}}},
        {"list", Json::array({1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.answer);
        // The "echo" answer carries a theme as text and a palette with a fraction, both of which
        // SiteDesign::fromJson would refuse, so coming through without an error shows that the
        // answer is not read as a design.
        runTask(setSiteDesign(api, QStringLiteral("biz/x y"), 12, 203, 2));
        const HttpPeer::Seen& seen = lastSeen();
        EXPECT_EQ(seen.method, "PUT");
        EXPECT_EQ(seen.target, "/api/t/biz%2Fx%20y/sites/12/design");
        EXPECT_EQ(seen.json(), (Json{{"theme", 203}, {"palette", 2}}));
        // Comparing JSON values does not tell 203 from 203.0, so the integer kind is checked on
        // its own.
        EXPECT_TRUE(seen.json()["theme"].is_number_integer());
        EXPECT_TRUE(seen.json()["palette"].is_number_integer());
        EXPECT_EQ(seen.keys(), (std::vector<std::string>{"theme", "palette"}));
    }
    // The body goes unread on success only: with a 400 the save still throws and brings the
    // server's own message along.
    answer(Json{{"error", Json{{"code", "unknown_theme"}, {"message", "Choose one of the designs."}}}}, 400);
    try {
        runTask(setSiteDesign(api, QStringLiteral("biz"), 12, 999, 1));
        ADD_FAILURE() << "the save did not fail";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.status(), 400);
        EXPECT_EQ(error.message(), QStringLiteral("Choose one of the designs."));
    }
}
