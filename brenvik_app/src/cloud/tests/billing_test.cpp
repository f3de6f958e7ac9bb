/*
 * Feeds JSON answers to the fromJson readers of the billing records and checks the fields,
 * fallbacks and errors that come out, then asks isArchived and isBlocked about the results.
 * Literal texts go through parsed first, while small or unparseable values are built directly as
 * Json. Readers report a wrong kind by throwing ApiException, which failureOf turns into a plain
 * code, so one table can hold failing and passing answers. The larger tests are tables of named
 * rows run in a loop, and a new rule usually means a new row. The tests share no mutable state and
 * can run in any order.
 */
#include "brenvik_app/src/cloud/billing.h"

#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace brenvik;

namespace {

// The ends at which the readers hold a number that does not fit a qint64: 1e300 reads as largest,
// -1e300 as smallest.
constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 smallest = std::numeric_limits<qint64>::min();

// A text that does not parse records a failure and prints itself, but the test goes on with a null
// Json. An ASSERT is not possible here, because it needs a function that returns void.
Json parsed(const char* text) {
    const std::optional<Json> json = platform::parseJson(QByteArray(text));
    EXPECT_TRUE(json) << text;
    return json.value_or(Json());
}

// The code of the error a read failed with; empty when it did not fail.
template <typename Read>
QString failureOf(Read read) {
    // Only ApiException is turned into a code. Anything else thrown leaves the helper and fails
    // the calling test, so a stray library exception cannot pass for an expected error. The value
    // the read returns is dropped.
    try {
        read();
    } catch (const ApiException& error) {
        return error.code();
    }
    // A null QString equals "" when compared, which is what rows that expect no failure rely on.
    return {};
}

} // namespace

// The baseline for the other tests: no key is required, so an object without keys reads without an
// error. Most fields are optionals, and EXPECT_FALSE on them checks that no value is held, not
// that the value is false or zero.
TEST(BillingJson, AnEmptyAnswerIsAnActiveBusinessWithNothingSet) {
    const Billing billing = Billing::fromJson(Json::object());
    EXPECT_EQ(billing.status, "active");
    EXPECT_FALSE(billing.plan);
    EXPECT_FALSE(billing.unpaidPlan);
    EXPECT_FALSE(billing.websitePlan);
    EXPECT_TRUE(billing.numbers.empty());
    EXPECT_FALSE(billing.paymentProblem);
    EXPECT_FALSE(billing.aiNotice);
    EXPECT_FALSE(billing.terms);
    EXPECT_FALSE(billing.hasGift);
    EXPECT_FALSE(billing.giftUntil);
    EXPECT_FALSE(billing.subscriptionStatus);
    EXPECT_FALSE(billing.subscriptionPeriodEnd);
    EXPECT_FALSE(billing.websitePeriodEnd);
    EXPECT_FALSE(billing.paymentMode);
    // These are plain flags without an unset state, so an absent key and a stated false read
    // alike.
    for (const bool flag :
         {billing.subscriptionCancellable, billing.websiteCancellable, billing.websiteCancelAtPeriodEnd,
          billing.subscriptionCancelAtPeriodEnd, billing.onlinePayment, billing.topupsLive})
        EXPECT_FALSE(flag);
    // Nothing here can block: the status falls back to active, and there is neither an unpaid plan
    // nor a paid plan that would need a running subscription.
    EXPECT_FALSE(billing.isBlocked());
}

TEST(BillingJson, ReadsAFullAnswer) {
    const Billing billing = Billing::fromJson(parsed(R"({
        "status": "past_due", "onlinePayment": true, "paymentMode": "card", "topupsLive": true,
        "extraMinutes": 12.5,
        "plan": {"code": "growth", "name": "Growth", "priceCents": 4900, "currency": "gbp"},
        "unpaidPlan": {"code": "pro"},
        "subscription": {"status": "active", "currentPeriodEnd": "2026-04-01T00:00:00Z",
                         "cancelAtPeriodEnd": true, "cancellable": true},
        "website": {"plan": {"code": "website"}, "status": "active",
                    "currentPeriodEnd": "2026-04-02T10:00:00", "cancellable": true,
                    "cancelAtPeriodEnd": true, "minimum": {"minimum": 2000},
                    "orders": [{"month": "2026-03", "orders": 41}]},
        "terms": {"cardCost": {"percent": 1.5, "fixedPence": 20}, "vat": {"charged": true}},
        "numbers": [{"id": "n1", "number": "+442079460000", "priceCents": 500}],
        "paymentProblem": {"amountCents": 4900, "payUrl": "https://pay.example.test/x"},
        "aiNotice": {"level": "reached", "chargedPence": 1000, "limitPence": 1000, "cardOnFile": true},
        "gift": {"until": "2026-05-01T12:00:00"}})"));
    EXPECT_EQ(billing.status, "past_due");
    EXPECT_TRUE(billing.onlinePayment);
    EXPECT_EQ(billing.paymentMode, QString("card"));
    EXPECT_TRUE(billing.topupsLive);
    // ASSERT rather than EXPECT wherever an optional is dereferenced next: going on with an empty
    // one would be undefined behaviour instead of a readable failure.
    ASSERT_TRUE(billing.plan);
    EXPECT_EQ(billing.plan->name, "Growth");
    EXPECT_EQ(billing.plan->priceCents, 4900);
    ASSERT_TRUE(billing.unpaidPlan);
    EXPECT_EQ(billing.unpaidPlan->code, "pro");
    EXPECT_EQ(billing.subscriptionStatus, QString("active"));
    EXPECT_TRUE(billing.subscriptionCancelAtPeriodEnd);
    EXPECT_TRUE(billing.subscriptionCancellable);
    ASSERT_TRUE(billing.websitePlan);
    EXPECT_EQ(billing.websitePlan->code, "website");
    // The text names no zone and is taken as local time, which is also what QDateTime built from a
    // date and time means, so the check holds on a machine in any zone.
    EXPECT_EQ(billing.websitePeriodEnd, QDateTime(QDate(2026, 4, 2), QTime(10, 0)));
    EXPECT_TRUE(billing.websiteCancellable);
    EXPECT_TRUE(billing.websiteCancelAtPeriodEnd);
    EXPECT_TRUE(billing.terms);
    // Stops the test before the index below could reach past the end of an empty list.
    ASSERT_EQ(billing.numbers.size(), 1u);
    EXPECT_EQ(billing.numbers[0].number, "+442079460000");
    ASSERT_TRUE(billing.paymentProblem);
    EXPECT_EQ(billing.paymentProblem->payUrl, QString("https://pay.example.test/x"));
    ASSERT_TRUE(billing.aiNotice);
    EXPECT_EQ(billing.aiNotice->level, "reached");
    EXPECT_TRUE(billing.aiNotice->cardOnFile);
    EXPECT_TRUE(billing.hasGift);
    EXPECT_EQ(billing.giftUntil, QDateTime(QDate(2026, 5, 1), QTime(12, 0)));
}

// Only a value of the wrong kind where the record needs a number, text, list or object fails the read;
// nulls anywhere count as absent.
TEST(BillingJson, WrongKindsFailWhereAKindIsNeededAndNowhereElse) {
    // One answer and whether reading it must throw. The name appears in the failure output, as all
    // rows share the same check.
    struct Case {
        const char* name;
        const char* json;
        bool fails;
    };
    // The rows down to the monthly price must fail, those from the nested nulls on must read.
    // Similar fields differ on purpose: a plan given as 3 fails, but an aiNotice given as "near"
    // counts as absent; a subscription status of 1 fails, but a top-level status of 5 is accepted.
    // Flags accept other kinds too, as with "yes" for cancellable. When a reader becomes stricter
    // or looser, the row has to move with it.
    const std::vector<Case> cases = {
        {"subscription not an object", R"({"subscription": "active"})", true},
        {"website a list", R"({"website": []})", true},
        {"plan a number", R"({"plan": 3})", true},
        {"unpaid plan true", R"({"unpaidPlan": true})", true},
        {"website plan a text", R"({"website": {"plan": "basic"}})", true},
        {"numbers an object", R"({"numbers": {"id": "n1"}})", true},
        {"a number that is a text", R"({"numbers": ["+442079460000"]})", true},
        {"subscription status a number", R"({"subscription": {"status": 1}})", true},
        {"payment mode false", R"({"paymentMode": false})", true},
        {"extra minutes a text", R"({"extraMinutes": "12"})", true},
        {"website status a number", R"({"website": {"status": 2}})", true},
        {"website orders an object", R"({"website": {"orders": {}}})", true},
        {"website minimum with a text fee", R"({"website": {"minimum": {"fees": "10"}}})", true},
        {"card cost a number", R"({"terms": {"cardCost": 1.5}})", true},
        {"card percent a text", R"({"terms": {"cardCost": {"percent": "1.5"}}})", true},
        {"VAT number a number", R"({"terms": {"vat": {"number": 123}}})", true},
        {"VAT rate a text", R"({"terms": {"vat": {"ratePercent": "20"}}})", true},
        {"AI limit a text", R"({"aiNotice": {"limitPence": "1000"}})", true},
        {"AI charge a boolean", R"({"aiNotice": {"chargedPence": true}})", true},
        {"pay link a number", R"({"paymentProblem": {"payUrl": 5}})", true},
        {"problem currency a list", R"({"paymentProblem": {"currency": ["gbp"]}})", true},
        {"problem amount a text", R"({"paymentProblem": {"amountCents": "4900"}})", true},
        {"plan price a text", R"({"plan": {"priceCents": "1500"}})", true},
        {"plan limits a list", R"({"plan": {"limits": [5]}})", true},
        {"a plan limit a text", R"({"plan": {"limits": {"apps": "5"}}})", true},
        {"plan description a number", R"({"plan": {"description": 5}})", true},
        {"plan website a list", R"({"plan": {"website": []}})", true},
        {"monthly price a boolean", R"({"numbers": [{"priceCents": true}]})", true},

        {"nested nulls", R"({"subscription": null, "website": {"plan": null, "minimum": null,
          "orders": null, "status": null}, "plan": null, "unpaidPlan": null, "numbers": null,
          "paymentProblem": null, "aiNotice": null, "terms": null, "gift": null, "status": null,
          "paymentMode": null, "extraMinutes": null})",
         false},
        {"nulls inside the records", R"({"plan": {"code": null, "priceCents": null, "limits": null,
          "description": null, "website": null}, "numbers": [{"priceCents": null, "currency": null}],
          "terms": {"cardCost": null, "vat": null}})",
         false},
        {"texts where flags are", R"({"onlinePayment": "true", "topupsLive": 1,
          "subscription": {"cancellable": "yes"}})",
         false},
        {"status a number", R"({"status": 5})", false},
        {"records of another kind count as absent", R"({"aiNotice": "near", "paymentProblem": [],
          "gift": "2026-05-01", "terms": "standard"})",
         false},
        {"a minimum that is no statement", R"({"website": {"minimum": "none"}})", false},
        {"dates that are numbers or rubbish", R"({"subscription": {"currentPeriodEnd": 5},
          "website": {"currentPeriodEnd": "soon"}, "gift": {"until": true}})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed outside failureOf, so that only the read itself runs under the catch.
        const Json json = parsed(c.json);
        // Compares the code and not merely the fact of a failure, so an ApiException with another
        // code fails the row as well.
        EXPECT_EQ(failureOf([&json] { Billing::fromJson(json); }), c.fails ? "invalid_answer" : "");
    }
}

// The table above shows only that such answers do not throw; here the resulting values are
// checked. A flag given as the text "true" stays false, since only a JSON true sets it, and an
// unreadable date leaves its field empty.
TEST(BillingJson, RecordsOfAnotherKindAndNullsTakeTheirDefaults) {
    const Billing billing = Billing::fromJson(parsed(R"({
        "status": 5, "onlinePayment": "true", "aiNotice": "near", "paymentProblem": [], "gift": "soon",
        "terms": "standard", "subscription": {"currentPeriodEnd": 5}, "website": {"currentPeriodEnd": "x"}})"));
    // A number is turned into its text instead of being replaced by "active", so it ends up as a
    // status that matches none of the known ones.
    EXPECT_EQ(billing.status, "5");
    EXPECT_FALSE(billing.onlinePayment);
    EXPECT_FALSE(billing.aiNotice);
    EXPECT_FALSE(billing.paymentProblem);
    EXPECT_FALSE(billing.hasGift);
    EXPECT_FALSE(billing.terms);
    EXPECT_FALSE(billing.subscriptionPeriodEnd);
    EXPECT_FALSE(billing.websitePeriodEnd);
    // nlohmann takes a braced list of pairs that begin with a string as an object, so this is
    // {"status": null}. Null counts as absent and gives the default, unlike the 5 above.
    EXPECT_EQ(Billing::fromJson(Json{{"status", nullptr}}).status, "active");
}

// The comparison is exact: neither case nor a trailing space is forgiven.
TEST(BillingArchived, OnlyTheExactStatusArchived) {
    const struct {
        Json answer;
        bool archived;
    } cases[] = {{Json::object(), false},
                 {Json{{"status", "archived"}}, true},
                 {Json{{"status", "Archived"}}, false},
                 {Json{{"status", "archived "}}, false},
                 {Json{{"status", "past_due"}}, false}};
    // These rows have no name, so the answer itself is dumped to identify the one that failed.
    for (const auto& c : cases)
        EXPECT_EQ(Billing::fromJson(c.answer).isArchived(), c.archived) << c.answer.dump();
}

// The rows fix which rule wins. Archived blocks whatever else is set, and so does an unpaid plan,
// even beside a running paid one. Past due is decided by the payment problem alone: with one on
// record the business is in grace and stays open, even if its paid plan has lapsed. Otherwise a
// plan whose price is not zero needs a subscription that is exactly "active" or "trialing".
TEST(BillingBlocked, EveryStatusSuspensionAndGraceCase) {
    struct Case {
        const char* name;
        const char* json;
        bool blocked;
    };
    // Presence counts, not content: an empty unpaidPlan object blocks, and an empty paymentProblem
    // object gives grace, while paymentProblem "x" reads as absent and so gives none. Prices are
    // judged after truncation: 0.5 becomes 0 and is free, whereas -100 is not zero and therefore
    // needs a subscription.
    const std::vector<Case> cases = {
        {"nothing set", "{}", false},
        {"active without a plan", R"({"status": "active"})", false},
        {"archived", R"({"status": "archived"})", true},
        {"archived, whatever else is set", R"({"status": "archived", "paymentProblem": {},
          "plan": {"priceCents": 0}, "subscription": {"status": "active"}})",
         true},
        {"an unpaid plan", R"({"unpaidPlan": {}})", true},
        {"an unpaid plan beside a running paid one", R"({"unpaidPlan": {"code": "pro"},
          "plan": {"priceCents": 1500}, "subscription": {"status": "active"}})",
         true},
        {"past due without a payment problem", R"({"status": "past_due"})", true},
        {"past due with a payment problem on record", R"({"status": "past_due", "paymentProblem": {}})",
         false},
        {"past due in grace, even with a lapsed paid plan", R"({"status": "past_due",
          "paymentProblem": {"pauseOn": "2026-04-01"}, "plan": {"priceCents": 1500},
          "subscription": {"status": "incomplete"}})",
         false},
        {"past due with a problem that is no object", R"({"status": "past_due", "paymentProblem": "x"})",
         true},
        {"paid plan, trialing", R"({"plan": {"priceCents": 1500}, "subscription": {"status": "trialing"}})",
         false},
        {"paid plan, active", R"({"plan": {"priceCents": 1500}, "subscription": {"status": "active"}})",
         false},
        {"paid plan, incomplete",
         R"({"plan": {"priceCents": 1500}, "subscription": {"status": "incomplete"}})", true},
        {"paid plan, cancelled", R"({"plan": {"priceCents": 1500}, "subscription": {"status": "canceled"}})",
         true},
        {"paid plan, status in capitals",
         R"({"plan": {"priceCents": 1500}, "subscription": {"status": "ACTIVE"}})", true},
        {"paid plan, no subscription", R"({"plan": {"priceCents": 1500}})", true},
        {"paid plan, subscription without a status", R"({"plan": {"priceCents": 1500}, "subscription": {}})",
         true},
        {"a plan priced below zero is not free", R"({"plan": {"priceCents": -100}})", true},
        {"free plan, incomplete", R"({"plan": {"priceCents": 0}, "subscription": {"status": "incomplete"}})",
         false},
        {"a plan without a price is free", R"({"plan": {"code": "free"}})", false},
        {"a fraction of a cent truncates to a free plan", R"({"plan": {"priceCents": 0.5}})", false},
        {"no plan, incomplete subscription", R"({"subscription": {"status": "incomplete"}})", false},
        {"suspended is no billing status the client knows", R"({"status": "suspended"})", false},
        {"a paid website plan alone never blocks", R"({"website": {"plan": {"priceCents": 900}}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Billing::fromJson(parsed(c.json)).isBlocked(), c.blocked);
    }
}

// First the fallbacks of an empty plan, then one row for each reading rule that departs from a
// plain copy.
TEST(PlanJson, DefaultsAndReadings) {
    const Plan empty = Plan::fromJson(Json::object());
    EXPECT_EQ(empty.currency, "usd");
    EXPECT_EQ(empty.interval, "month");
    EXPECT_EQ(empty.code, "");
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.priceCents, 0);
    // Empty rather than zero: these optionals keep "not stated" apart from a stated 0. The 0.4
    // minutes in a later row give a present 0.
    EXPECT_FALSE(empty.includedMinutes);
    EXPECT_FALSE(empty.overageCentsPerMinute);
    EXPECT_FALSE(empty.description);
    EXPECT_FALSE(empty.website);
    EXPECT_TRUE(empty.limits.isEmpty());
    // Unlike the flags in Billing, these two start as true, so an answer that leaves them out
    // still describes a plan that can be bought.
    EXPECT_TRUE(empty.purchasable);
    EXPECT_TRUE(empty.managementIncluded);
    EXPECT_EQ(empty.catalogVersion + empty.billingTokens + empty.trialTokens + empty.trialMinutes, 0);

    struct Case {
        const char* name;
        const char* json;
        // Each row looks at different fields, so it carries its own check. An ASSERT inside leaves
        // only that lambda, and the loop goes on with the next row.
        std::function<void(const Plan&)> check;
    };
    // An interval other than exactly "year" becomes "month", whatever its kind. The name takes the
    // code when it is missing or null, and does so after the code has become text, so code 7 gives
    // the name "7".
    const std::vector<Case> cases = {
        {"only the exact year is yearly", R"({"interval": "yearly"})",
         [](const Plan& p) { EXPECT_EQ(p.interval, "month"); }},
        {"year", R"({"interval": "year"})", [](const Plan& p) { EXPECT_EQ(p.interval, "year"); }},
        {"year in capitals", R"({"interval": "YEAR"})",
         [](const Plan& p) { EXPECT_EQ(p.interval, "month"); }},
        {"an interval of another kind", R"({"interval": 12})",
         [](const Plan& p) { EXPECT_EQ(p.interval, "month"); }},
        {"the name falls back to the code", R"({"code": "growth"})",
         [](const Plan& p) { EXPECT_EQ(p.name, "growth"); }},
        {"a null name too", R"({"code": 7, "name": null})", [](const Plan& p) { EXPECT_EQ(p.name, "7"); }},
        {"purchasable unless false", R"({"purchasable": "false", "management_included": 0})",
         [](const Plan& p) {
             // The text "false" and the number 0 are not the JSON value false, so neither turns
             // its flag off.
             EXPECT_TRUE(p.purchasable);
             EXPECT_TRUE(p.managementIncluded);
         }},
        {"false", R"({"purchasable": false, "management_included": false})",
         [](const Plan& p) {
             EXPECT_FALSE(p.purchasable);
             EXPECT_FALSE(p.managementIncluded);
         }},
        {"limits: a null is no limit, a real one is truncated", R"({"limits": {"apps": null, "staff": 12.9,
          "sites": -3.9}})",
         [](const Plan& p) {
             // Checked first because value() on a missing key also returns an empty optional.
             // Without this line, a reader that dropped the null entry would pass unnoticed.
             ASSERT_TRUE(p.limits.contains("apps"));
             EXPECT_EQ(p.limits.value("apps"), std::nullopt);
             EXPECT_EQ(p.limits.value("staff"), 12);
             // Truncation goes towards zero, so -3.9 gives -3; rounding down would give -4.
             EXPECT_EQ(p.limits.value("sites"), -3);
         }},
        {"fractional minor units are truncated towards zero",
         R"({"priceCents": 1499.99, "includedMinutes": 0.4, "overageCentsPerMinute": -2.5})",
         [](const Plan& p) {
             // 1499.99 loses its fraction and is not rounded to 1500.
             EXPECT_EQ(p.priceCents, 1499);
             EXPECT_EQ(p.includedMinutes, 0);
             EXPECT_EQ(p.overageCentsPerMinute, -2);
         }},
        {"huge integers are held at the ends of the range",
         R"({"priceCents": 18446744073709551615, "catalogVersion": 1e300,
           "billingTokens": -1e300, "trialTokens": 99999999999999999999999})",
         [](const Plan& p) {
             // This number is the largest unsigned 64-bit value. It parses as an unsigned integer,
             // and a bare cast to qint64 would turn it into -1.
             EXPECT_EQ(p.priceCents, largest);
             // 1e300 arrives as a double far outside the range. Converting such a double to an
             // integer is undefined in C++, so the reader has to compare it with the limits before
             // it converts.
             EXPECT_EQ(p.catalogVersion, largest);
             EXPECT_EQ(p.billingTokens, smallest);
             EXPECT_EQ(p.trialTokens, largest);
         }},
        {"the website object is kept", R"({"website": {"pages": 10}})",
         [](const Plan& p) {
             // The website stays raw JSON instead of becoming typed fields. Because the plan is
             // const here, nlohmann's operator[] needs the key to exist already.
             ASSERT_TRUE(p.website);
             EXPECT_EQ((*p.website)["pages"], 10);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary Plan lives until the check returns, so the reference passed to the lambda
        // stays valid.
        c.check(Plan::fromJson(parsed(c.json)));
    }
}

// Defaults differ between records: a MonthlyNumber falls back to "gbp" where a Plan falls back to
// "usd", and a PaymentProblem leaves its currency empty.
TEST(BillingRecordsJson, NoticeNumberProblemDefaults) {
    const AiNotice notice = AiNotice::fromJson(Json::object());
    EXPECT_EQ(notice.level, "near");
    EXPECT_EQ(notice.chargedPence, 0);
    EXPECT_EQ(notice.limitPence, 0);
    EXPECT_FALSE(notice.cardOnFile);
    // Charges may be fractions of a penny; the limit is whole.
    const AiNotice fractions = AiNotice::fromJson(parsed(R"({"chargedPence": 12.5, "limitPence": 12.5})"));
    EXPECT_EQ(fractions.chargedPence, 12.5);
    EXPECT_EQ(fractions.limitPence, 12);

    const MonthlyNumber number = MonthlyNumber::fromJson(parsed(R"({"id": 42})"));
    // An id given as a number is accepted and kept as its text.
    EXPECT_EQ(number.id, "42");
    EXPECT_EQ(number.currency, "gbp");
    // A missing price stays empty, which keeps an unknown price apart from a price of 0.
    EXPECT_FALSE(number.priceCents);
    EXPECT_FALSE(number.currentPeriodEnd);
    EXPECT_FALSE(number.cancelAtPeriodEnd);

    const PaymentProblem problem = PaymentProblem::fromJson(Json::object());
    // Each optional converts to whether it holds a value, so a false result for the whole chain
    // proves that none of them is set.
    EXPECT_FALSE(problem.since || problem.pauseOn || problem.archivedAt);
    EXPECT_FALSE(problem.amountCents || problem.currency || problem.payUrl);
    EXPECT_FALSE(problem.paused || problem.restoring);
    const PaymentProblem set = PaymentProblem::fromJson(parsed(R"({"paused": true, "restoring": "true"})"));
    EXPECT_TRUE(set.paused);
    EXPECT_FALSE(set.restoring);
}

// The end of a gift is separate from its existence: an empty gift object already sets hasGift, and
// no end date is needed.
TEST(BillingRecordsJson, GiftWithoutAnEndAndStatementPastEntries) {
    const Billing gift = Billing::fromJson(parsed(R"({"gift": {}})"));
    EXPECT_TRUE(gift.hasGift);
    EXPECT_FALSE(gift.giftUntil);

    // Null or a value that is no object yields no statement instead of an error, which is why the
    // minimum "none" in the earlier table reads without failing. An empty object does yield a
    // statement, filled with defaults.
    EXPECT_FALSE(MinimumStatement::fromJson(Json()));
    EXPECT_FALSE(MinimumStatement::fromJson(Json::array()));
    const std::optional<MinimumStatement> empty = MinimumStatement::fromJson(Json::object());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->currency, "gbp");
    EXPECT_EQ(empty->minimum + empty->fees + empty->charge, 0);
    EXPECT_FALSE(empty->renews);
    EXPECT_TRUE(empty->past.empty());

    // The past list holds three entries: a text, an object and a null. Those that are not objects
    // are skipped, so one remains.
    const std::optional<MinimumStatement> statement = MinimumStatement::fromJson(parsed(R"({
        "minimum": 2000, "fees": 350.7, "charge": 1650, "currency": "eur", "renews": "2026-04-01T00:00:00",
        "past": ["2026-02", {"charged": 100, "credit": 5, "fees": 20, "minimum": 2000,
                 "from": "2026-02-01T00:00:00", "to": "2026-03-01T00:00:00"}, null]})"));
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->fees, 350);
    EXPECT_EQ(statement->currency, "eur");
    EXPECT_EQ(statement->renews, QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    // Guards the index below and shows that the skipped entries leave no blank records behind.
    ASSERT_EQ(statement->past.size(), 1u);
    EXPECT_EQ(statement->past[0].charged, 100);
    EXPECT_EQ(statement->past[0].credit, 5);
    EXPECT_EQ(statement->past[0].minimum, 2000);
    EXPECT_EQ(statement->past[0].from, QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    EXPECT_EQ(statement->past[0].to, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    // The leniency covers the entries, not the list: a past value that is a text fails the whole
    // read.
    EXPECT_EQ(failureOf([] { MinimumStatement::fromJson(Json{{"past", "none"}}); }), "invalid_answer");
}

// Null gives a default Vat rather than an empty optional, so callers get a record that says no VAT
// is charged.
TEST(BillingRecordsJson, VatAcceptsNone) {
    const Vat none = Vat::fromJson(Json());
    EXPECT_FALSE(none.charged);
    EXPECT_FALSE(none.number);
    const Vat vat = Vat::fromJson(parsed(R"({"charged": true, "number": "GB123", "ratePercent": 20})"));
    EXPECT_TRUE(vat.charged);
    EXPECT_EQ(vat.number, QString("GB123"));
    // The VAT number must be text. 123 is refused here, whereas the id of a MonthlyNumber would be
    // converted.
    EXPECT_EQ(failureOf([] { Vat::fromJson(Json{{"number", 123}}); }), "invalid_answer");
}

TEST(BillingRecordsJson, MinutePackAndCheckoutResult) {
    const MinutePack pack = MinutePack::fromJson(parsed(R"({"code": "minutes_100", "minutes": 100.9})"));
    // As with plans, a missing name takes the code.
    EXPECT_EQ(pack.name, "minutes_100");
    EXPECT_EQ(pack.currency, "gbp");
    EXPECT_EQ(pack.minutes, 100);
    // A pack without a price reads as 0, unlike a MonthlyNumber, whose missing price stays empty.
    EXPECT_EQ(pack.priceCents, 0);
    EXPECT_TRUE(pack.purchasable);
    EXPECT_FALSE(MinutePack::fromJson(Json{{"purchasable", false}}).purchasable);
    // Digits inside a text are not read as a number, so "1500" fails instead of becoming 1500.
    EXPECT_EQ(failureOf([] { MinutePack::fromJson(Json{{"priceCents", "1500"}}); }), "invalid_answer");

    // An answer that says nothing counts as still pending, not as failed or finished.
    const CheckoutResult pending = CheckoutResult::fromJson(Json::object());
    EXPECT_EQ(pending.kind, "");
    EXPECT_EQ(pending.state, "pending");
    EXPECT_EQ(pending.next, "billing");
    EXPECT_FALSE(pending.item || pending.reason || pending.currency || pending.refundedCents);
    EXPECT_FALSE(pending.refunded);
    // The refund key is spelled refunded_cents, with an underscore like management_included in a
    // plan. An absent refund is no error, so a key spelled differently would leave refundedCents
    // empty without failing the read.
    const CheckoutResult failed = CheckoutResult::fromJson(parsed(R"({"kind": 5, "state": "failed",
        "refunded": true, "refunded_cents": 500, "currency": "gbp", "item": "+44 20 7946 0000"})"));
    EXPECT_EQ(failed.kind, "5");
    EXPECT_TRUE(failed.refunded);
    EXPECT_EQ(failed.refundedCents, 500);
    EXPECT_EQ(failed.item, QString("+44 20 7946 0000"));
    // The refund is a whole amount: a fraction is a broken answer, as a number where words belong is.
    EXPECT_EQ(failureOf([] { CheckoutResult::fromJson(parsed(R"({"refunded_cents": 12.5})")); }),
              "invalid_answer");
    // An item of 5 fails, although a kind of 5 above was turned into "5".
    EXPECT_EQ(failureOf([] { CheckoutResult::fromJson(Json{{"item", 5}}); }), "invalid_answer");
}

// nlohmann's parser refuses the NaN and Infinity literals and numbers past the double range, so such an
// answer never reaches a reader; a value made in code may still hold them and must not upset the reads.
TEST(BillingJson, NotANumberAndInfinity) {
    // The key does not matter, as the parser refuses the text before a reader sees it. 1e400 is
    // valid JSON syntax but lies past the largest double, about 1.8e308.
    for (const char* text :
         {R"({"priceCents": NaN})", R"({"priceCents": Infinity})", R"({"a": -Infinity})", R"({"a": 1e400})"})
        EXPECT_FALSE(platform::parseJson(QByteArray(text))) << text;
    Json plan = Json::object();
    plan["priceCents"] = std::nan("");
    plan["catalogVersion"] = std::numeric_limits<double>::infinity();
    plan["trialTokens"] = -std::numeric_limits<double>::infinity();
    const Plan read = Plan::fromJson(plan);
    // NaN compares false with both ends of the range, so range checks alone would let it through;
    // it needs a case of its own and reads as 0. The infinities are held at the ends like other
    // oversized numbers.
    EXPECT_EQ(read.priceCents, 0);
    EXPECT_EQ(read.catalogVersion, largest);
    EXPECT_EQ(read.trialTokens, smallest);
}

// Whatever the machine's zone: the fields of the local time, and the zone the text named where it is kept.
TEST(BillingJson, DatesAreShownInLocalTimeExceptTheSubscriptionEnd) {
    // The same moment is given to several fields, so that the one kept in its own zone stands out
    // from those converted to local time.
    const Billing billing = Billing::fromJson(parsed(R"({
        "subscription": {"currentPeriodEnd": "2026-03-20T21:00:00Z"},
        "website": {"currentPeriodEnd": "2026-03-20T21:00:00Z"},
        "numbers": [{"currentPeriodEnd": "2026-03-20T23:30:00+02:00"}],
        "paymentProblem": {"since": "2026-03-20T21:00:00.250Z", "pauseOn": "2026-03-21", "archivedAt": "nope"},
        "gift": {"until": "2026-03-20T21:00:00Z"}})"));
    const QDateTime instant(QDate(2026, 3, 20), QTime(21, 0), Qt::UTC);
    // Comparing two QDateTime values compares moments, so a result left in UTC would pass as
    // equal. Checking the time spec and then the date and time fields proves that the conversion
    // took place.
    const auto expectLocal = [](const std::optional<QDateTime>& date, const QDateTime& at) {
        ASSERT_TRUE(date);
        EXPECT_EQ(date->timeSpec(), Qt::LocalTime);
        EXPECT_EQ(date->date(), at.toLocalTime().date());
        EXPECT_EQ(date->time(), at.toLocalTime().time());
    };
    expectLocal(billing.websitePeriodEnd, instant);
    expectLocal(billing.giftUntil, instant);
    // 23:30 at +02:00 is 21:30 UTC, half an hour after the instant.
    expectLocal(billing.numbers[0].currentPeriodEnd, instant.addSecs(30 * 60));
    // Fractions of a second survive the reading: .250 is 250 milliseconds.
    expectLocal(billing.paymentProblem->since, instant.addMSecs(250));
    // A date without a zone is local already.
    EXPECT_EQ(billing.paymentProblem->pauseOn, QDateTime(QDate(2026, 3, 21), QTime(0, 0)));
    // A text that is no date gives an empty field and does not fail the read.
    EXPECT_FALSE(billing.paymentProblem->archivedAt);
    // The subscription's end stays in the zone its text names: the day the provider bills on.
    ASSERT_TRUE(billing.subscriptionPeriodEnd);
    // Converting this one could move the day: 21:00 UTC on 20 March is 02:00 on 21 March in a zone
    // five hours ahead. The spec and fields are therefore checked directly, besides the moment
    // itself.
    EXPECT_EQ(billing.subscriptionPeriodEnd->timeSpec(), Qt::UTC);
    EXPECT_EQ(billing.subscriptionPeriodEnd->date(), QDate(2026, 3, 20));
    EXPECT_EQ(billing.subscriptionPeriodEnd->time(), QTime(21, 0));
    EXPECT_EQ(*billing.subscriptionPeriodEnd, instant);
}
