#include "brenvik_app/src/cloud/phone_numbers.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using platform::testing::runTask;

Json parsed(const char* text) {
    return platform::parseJson(QByteArray(text)).value();
}

// An empty object is a readable record: each key that is absent takes its default, and nothing
// throws. The second half sets the keys to values other than their defaults, so a key that is read
// under a wrong name shows up as a default left in place.
TEST(PhoneNumberRecord, ReadsEachKeyWithItsDefault) {
    const PhoneNumber bare = PhoneNumber::fromJson(Json::object());
    EXPECT_FALSE(bare.hasId());
    EXPECT_EQ(bare.id, QString());
    EXPECT_EQ(bare.number, QString());
    EXPECT_EQ(bare.mode, QStringLiteral("platform"));
    EXPECT_FALSE(bare.isOwn());
    EXPECT_EQ(bare.status, QStringLiteral("active"));
    EXPECT_EQ(bare.answer_mode, QStringLiteral("ai"));
    // These fields are optionals, so "not told" stays apart from a value such as a price of 0.
    EXPECT_FALSE(bare.error || bare.priceCents || bare.currency || bare.paidUntil || bare.periodEnd ||
                 bare.runtime_line_id || bare.ring_to);
    EXPECT_TRUE(bare.renewalTermPrices.isEmpty());
    EXPECT_FALSE(bare.renewsMonthly);

    // The literal mixes in values that need converting: a numeric id, fractional cents, a date
    // that does not parse and a number among the user ids.
    const PhoneNumber full = PhoneNumber::fromJson(parsed(R"({
        "id": 42, "number": "+442071234567", "mode": "own", "status": "payment", "error": "Card declined",
        "renewal_payment_cents": 1299.9, "price_cents": 500, "renewal_term_prices": {"1": 500, "12": 5000.7},
        "currency": "gbp", "paid_until": "2026-03-01T12:00:00Z", "period_end": "not a date",
        "renews_monthly": true, "runtime_line_id": "line_main", "answer_mode": "ring",
        "ring_to": {"roles": ["admin"], "users": ["acct_a", 7]}})"));
    EXPECT_EQ(full.id, QStringLiteral("42"));
    EXPECT_TRUE(full.isOwn());
    EXPECT_EQ(full.status, QStringLiteral("payment"));
    EXPECT_EQ(full.error, QStringLiteral("Card declined"));
    // The renewal payment wins over price_cents (500 here), and the fraction is cut off, not
    // rounded: 1299.9 becomes 1299. The term prices go the same way, 5000.7 to 5000.
    EXPECT_EQ(full.priceCents, 1299);
    EXPECT_EQ(full.renewalTermPrices, (QMap<int, qint64>{{1, 500}, {12, 5000}}));
    EXPECT_EQ(full.currency, QStringLiteral("gbp"));
    // Asserted, not expected, because the next line dereferences the optional.
    ASSERT_TRUE(full.paidUntil);
    EXPECT_EQ(full.paidUntil->toUTC(), QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    // A period end that does not parse reads as none and leaves the rest of the record usable,
    // unlike keep_until in KeptNumber, which throws.
    EXPECT_FALSE(full.periodEnd);
    EXPECT_TRUE(full.renewsMonthly);
    EXPECT_EQ(full.runtime_line_id, QStringLiteral("line_main"));
    EXPECT_EQ(full.answer_mode, QStringLiteral("ring"));
    ASSERT_TRUE(full.ring_to);
    EXPECT_EQ(full.ring_to->roles, QStringList{QStringLiteral("admin")});
    // The number 7 in the list is kept as the text "7", as the id 42 is above.
    EXPECT_EQ(full.ring_to->users, (QStringList{QStringLiteral("acct_a"), QStringLiteral("7")}));
}

// Each row gives the JSON, the price expected from it and whether ring_to should be present. A
// null renewal payment falls through to price_cents and gives 700, but a 0 is a real price and
// stays 0. A ring_to that is not an object is ignored, while an empty object still counts as
// present.
TEST(PhoneNumberRecord, PriceAndRingToFallBacks) {
    struct Case {
        const char* json;
        std::optional<qint64> price;
        bool ringTo;
    };
    const std::vector<Case> cases{
        {R"({"renewal_payment_cents": null, "price_cents": 700})", 700, false},
        {R"({"price_cents": 700})", 700, false},
        {R"({"renewal_payment_cents": 0, "price_cents": 700})", 0, false},
        {R"({"ring_to": "everyone"})", std::nullopt, false},
        {R"({"ring_to": ["admin"]})", std::nullopt, false},
        {R"({"ring_to": {}})", std::nullopt, true},
        {R"({"id": null, "status": null, "renews_monthly": "true"})", std::nullopt, false},
    };
    // The JSON is streamed into each message, since a bare failure would not tell which row it
    // came from. Every row also expects no monthly renewal and the active status; the last row
    // tests this with the string "true", which is not taken as a boolean, and with a null status.
    for (const Case& c : cases) {
        const PhoneNumber number = PhoneNumber::fromJson(parsed(c.json));
        EXPECT_EQ(number.priceCents, c.price) << c.json;
        EXPECT_EQ(number.ring_to.has_value(), c.ringTo) << c.json;
        EXPECT_FALSE(number.renewsMonthly) << c.json;
        EXPECT_EQ(number.status, QStringLiteral("active")) << c.json;
    }
}

// Here a wrong type is an error and not a reason for a default: a price of "500" in quotes throws,
// and so does a term key such as "one" that is no number. The last two inputs are valid JSON but
// not objects, so the record itself is refused.
TEST(PhoneNumberRecord, TypedKeysOfTheWrongKindMakeItUnreadable) {
    for (const char* json : {R"({"error": 5})", R"({"currency": ["gbp"]})", R"({"runtime_line_id": 3})",
                             R"({"price_cents": "500"})", R"({"renewal_payment_cents": true})",
                             R"({"renewal_term_prices": []})", R"({"renewal_term_prices": {"one": 5}})",
                             R"({"renewal_term_prices": {"12": "5000"}})", "[]", "\"number\""})
        EXPECT_THROW(PhoneNumber::fromJson(parsed(json)), ApiException) << json;
}

// The empty user list must still be written as [], not left out.
TEST(RingToRecord, WritesBothLists) {
    const RingTo ringTo{{QStringLiteral("admin")}, {}};
    EXPECT_EQ(ringTo.toJson(), parsed(R"({"roles": ["admin"], "users": []})"));
}

// keep_until is the one key this record cannot do without. The number may be missing and then
// reads as empty, but a date that is absent, in words, given as a bare number or with a month 13
// throws.
TEST(KeptNumberRecord, NeedsAStrictKeepUntil) {
    const KeptNumber kept = KeptNumber::fromJson(
        parsed(R"({"id": 9, "number": "+447700900999", "keep_until": "2026-05-01T00:00:00Z"})"));
    EXPECT_EQ(kept.id, QStringLiteral("9"));
    EXPECT_EQ(kept.number, QStringLiteral("+447700900999"));
    EXPECT_EQ(kept.keepUntil.toUTC(), QDateTime(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(KeptNumber::fromJson(parsed(R"({"keep_until": "2026-05-01T00:00:00Z"})")).number, QString());
    for (const char* json : {R"({"keep_until": "soon"})", R"({"keep_until": 1767225600})", R"({})",
                             R"({"keep_until": "2026-13-01T00:00:00Z"})", "[]"})
        EXPECT_THROW(KeptNumber::fromJson(parsed(json)), ApiException) << json;
}

class PhoneNumbersLoad : public AccountViewTest {
protected:
    void lay(Json body) {
        body["business"] = "biz_bakery";
        cloud->control("POST", QStringLiteral("/_standin/phone"), body);
    }
};

TEST_F(PhoneNumbersLoad, AnswersTheNumbersAndWhetherMoreAreAvailable) {
    signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    const PhoneNumbers::Loaded stored =
        runTask(PhoneNumbers::load(session->api(), QStringLiteral("biz_bakery")));
    ASSERT_EQ(stored.numbers.size(), 3u);
    EXPECT_EQ(stored.numbers[0].number, QStringLiteral("+442079460123"));
    EXPECT_TRUE(stored.numbers[0].hasId());
    EXPECT_FALSE(stored.numbersAvailable);

    lay(Json{{"numbers", parsed(R"([{"number": "+442071234567"}, {"id": "n2", "status": "pending"}])")}});
    const std::vector<PhoneNumber> listed =
        runTask(PhoneNumbers::list(session->api(), QStringLiteral("biz_bakery")));
    ASSERT_EQ(listed.size(), 2u);
    // An entry without an id is still listed; hasId tells it apart from the others.
    EXPECT_FALSE(listed[0].hasId());
    EXPECT_EQ(listed[1].status, QStringLiteral("pending"));

    // The 5 is no record, and the good entry before it does not save the load: the whole call
    // throws.
    lay(Json{{"numbers", parsed(R"([{"id": "n1"}, 5])")}});
    EXPECT_THROW(runTask(PhoneNumbers::load(session->api(), QStringLiteral("biz_bakery"))), ApiException);
}

// Two of the four entries are unreadable in different ways, one by its date and one by not being
// an object, and they sit between good ones. Getting k1 and k3 back shows that reading goes on
// after a bad entry and keeps the order.
TEST_F(PhoneNumbersLoad, OneBadKeptNumberIsSkippedAloneAndItsNumberStaysOutOfTheLog) {
    signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    lay(Json{{"kept", parsed(R"([
        {"id": "k1", "number": "+447700900991", "keep_until": "2026-05-01T00:00:00Z"},
        {"id": "k2", "number": "+447700900992", "keep_until": "next spring"},
        "not a record",
        {"id": "k3", "number": "+447700900993", "keep_until": "2026-06-01T00:00:00Z"}])")}});
    const std::vector<KeptNumber> kept =
        runTask(fetchKeptNumbers(session->api(), QStringLiteral("biz_bakery")));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, QStringLiteral("k1"));
    EXPECT_EQ(kept[1].id, QStringLiteral("k3"));
    QStringList logged;
    {
        // The lines are copied under the lock, which is released at the end of the block, before
        // the checks run.
        const std::lock_guard<std::mutex> held(account_testing::logLock());
        logged = account_testing::loggedLines();
    }
    // One line for each dropped entry: k2 and the bare string.
    EXPECT_EQ(logged.filter(QStringLiteral("skipped")).size(), 2);
    // The text searched for is the start shared by all three laid numbers, so a logged number is
    // caught whether it came from the skipped entry or from a good one.
    for (const QString& line : logged)
        EXPECT_FALSE(line.contains(QStringLiteral("+44770090099"))) << line.toStdString();

    lay(Json{{"kept", Json::array()}});
    EXPECT_TRUE(runTask(fetchKeptNumbers(session->api(), QStringLiteral("biz_bakery"))).empty());
}

} // namespace
} // namespace brenvik
