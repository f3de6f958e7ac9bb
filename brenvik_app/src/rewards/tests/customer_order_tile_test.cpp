// The order tile's lines (the payment text's precedence, money in the order's currency, items, address,
// drop-offs) and the referral credit balance's sums.

#include "brenvik_app/src/rewards/customer_order_tile.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

struct OrderTilePaymentCase {
    const char* name = "";
    Json order{};
    const char* wording = "en";
    QString expected{};
};

class CustomerOrderPaymentTest : public ::testing::TestWithParam<OrderTilePaymentCase> {};

// The payment text is decided in steps, and the first that applies wins: a payment record, then
// the reversed flag, then the paid flag, and otherwise unpaid.
TEST_P(CustomerOrderPaymentTest, TheRecordThenReversedThenPaidThenUnpaid) {
    EXPECT_EQ(customerOrderPaymentText(QString::fromLatin1(GetParam().wording), GetParam().order),
              GetParam().expected);
}

// A complete record whose sums agree: 1200 due less 0 paid leaves 1200. The test needs one that is
// accepted, since a record that is not accepted gives a different text.
const Json orderTileUnpaidRecord =
    Json{{"state", "not_paid"}, {"label", "NOT PAID"}, {"currency", "gbp"},
         {"method", "cash"},    {"due_pence", 1200},   {"paid_pence", 0},
         {"left_pence", 1200},  {"refunded_pence", 0}, {"handover_allowed", false}};

// A record with an unknown state does not fall through to the paid flag but asks staff to check. A
// payment_state that is plain text is no record, so there the flag decides. The flags count only
// as a real true: the text "true" and the number 1 both leave the order unpaid. An empty order is
// unpaid too, and "fa" and "faDigits" both give Persian words.
INSTANTIATE_TEST_SUITE_P(
    Payments, CustomerOrderPaymentTest,
    ::testing::Values(OrderTilePaymentCase{"RecordOverFlags",
                                           Json{{"payment_state", orderTileUnpaidRecord},
                                                {"paid", true},
                                                {"reversed", true}},
                                           "en", QStringLiteral("NOT PAID")},
                      OrderTilePaymentCase{"UnacceptedRecordOverPaid",
                                           Json{{"payment_state", Json{{"state", "bogus"}}}, {"paid", true}},
                                           "en", QStringLiteral("NOT PAID / check payment")},
                      OrderTilePaymentCase{"ReversedOverPaid", Json{{"reversed", true}, {"paid", true}}, "en",
                                           QStringLiteral("Refunded/cancelled")},
                      OrderTilePaymentCase{"Paid", Json{{"paid", true}, {"payment_state", "paid"}}, "en",
                                           QStringLiteral("PAID")},
                      OrderTilePaymentCase{"PaidMustBeExactlyTrue", Json{{"paid", "true"}, {"reversed", 1}},
                                           "en", QStringLiteral("UNPAID")},
                      OrderTilePaymentCase{"PersianRefunded", Json{{"reversed", true}}, "fa",
                                           QStringLiteral("بازپرداخت‌شده/لغوشده")},
                      OrderTilePaymentCase{"PersianPaid", Json{{"paid", true}}, "fa",
                                           QStringLiteral("پرداخت‌شده")},
                      OrderTilePaymentCase{"PersianUnpaid", Json::object(), "faDigits",
                                           QStringLiteral("پرداخت‌نشده")}),
    [](const auto& named) { return std::string(named.param.name); });

// The order mixes good and poor data. The bare 5 among the items is skipped, and the item without
// a name is shown by its id, so three entries give "2 × Flat white, 1 × d9". The 1250 pence become
// £12.50, and an empty phone stays empty.
TEST(CustomerOrderTileTest, TheLinesOfAnOrder) {
    const Json order{
        {"created_at", "2025-02-03T12:00:00Z"},
        {"paid", true},
        {"total_pence", 1250},
        {"status", "delivered"},
        {"channel", "website"},
        {"items", Json::array({Json{{"qty", 2}, {"name", "Flat white"}}, 5, Json{{"qty", 1}, {"id", "d9"}}})},
        {"name", "Ava"},
        {"phone", ""},
        {"email", "ava@example.com"},
        {"address", "1 High St"},
        {"postcode", ""}};
    const CustomerOrderTileTexts texts = CustomerOrderTileTexts::of(QStringLiteral("en"), order);
    EXPECT_EQ(texts.money, QStringLiteral("£12.50 · PAID"));
    EXPECT_EQ(texts.dateLine, QStringLiteral("3 February 2025 · delivered · website"));
    EXPECT_EQ(texts.items, QStringLiteral("2 × Flat white, 1 × d9"));
    EXPECT_EQ(texts.address, QStringLiteral("1 High St"));
    EXPECT_EQ(texts.phone, QString());
    EXPECT_TRUE(texts.dropoffs.empty());
}

// 305 pence also checks the padding: the 5 has to be written as 05. Only the start is compared,
// because the payment text that follows is tested above.
TEST(CustomerOrderTileTest, TheCurrencyIsTheOrdersAndPoundsWhenAbsent) {
    EXPECT_TRUE(CustomerOrderTileTexts::of(QStringLiteral("en"), Json{{"total_pence", 305}})
                    .money.startsWith(QStringLiteral("£3.05 · ")));
    EXPECT_TRUE(
        CustomerOrderTileTexts::of(QStringLiteral("en"), Json{{"total_pence", 305}, {"currency", "eur"}})
            .money.startsWith(QStringLiteral("€3.05 · ")));
}

TEST(CustomerOrderTileTest, AnUnreadableDateLeavesItsPlaceEmpty) {
    const CustomerOrderTileTexts texts =
        CustomerOrderTileTexts::of(QStringLiteral("en"), Json{{"created_at", "soon"}, {"total_pence", 0}});
    // Date, status and channel are all empty here, yet both separators remain, so each part keeps
    // its place in the line.
    EXPECT_EQ(texts.dateLine, QStringLiteral(" ·  · "));
}

TEST(CustomerOrderTileTest, EachDropoffIsOneSectionWithItsTimeAndAccuracy) {
    // The first drop-off has both times, and handed_at wins. The second has only created_at and
    // falls back to it. The text at the end is not a record and must not become a section.
    const Json order{
        {"total_pence", 0},
        {"dropoffs", Json::array({Json{{"id", "d1"},
                                       {"handed_at", "2025-02-03 12:30"},
                                       {"created_at", "ignored"},
                                       {"accuracy", 12},
                                       {"note", "Left at the door"},
                                       {"lat", 51.5},
                                       {"lng", -0.12}},
                                  Json{{"id", "d2"}, {"created_at", "2025-01-01 09:00"}, {"accuracy", 4.5}},
                                  "not a record"})}};
    const CustomerOrderTileTexts texts = CustomerOrderTileTexts::of(QStringLiteral("en"), order);
    ASSERT_EQ(texts.dropoffs.size(), 2u);
    EXPECT_EQ(texts.dropoffs[0].title, QStringLiteral("Last delivered here"));
    EXPECT_EQ(texts.dropoffs[1].title, QStringLiteral("Last delivered here"));
    EXPECT_EQ(texts.dropoffs[0].subtitle, QStringLiteral("2025-02-03 12:30 · GPS accuracy 12 m"));
    // A fraction is kept as it is, while the whole 12 above is written without decimals.
    EXPECT_EQ(texts.dropoffs[1].subtitle, QStringLiteral("2025-01-01 09:00 · GPS accuracy 4.5 m"));
    EXPECT_TRUE(texts.dropoffs[0].hasPosition);
    EXPECT_FALSE(texts.dropoffs[1].hasPosition) << "no position, no pin";
    // The map for the view has to carry the same two sections as the struct.
    EXPECT_EQ(texts.toMap().value(QStringLiteral("dropoffs")).toList().size(), 2);

    const CustomerOrderTileTexts persian = CustomerOrderTileTexts::of(QStringLiteral("fa"), order);
    EXPECT_EQ(persian.dropoffs[0].title, QStringLiteral("تحویل قبلی در این نشانی"));
    // In the right-to-left line, GPS is wrapped in direction isolates so that it does not disturb
    // the text around it. The number has Persian digits, and a no-break space keeps it together
    // with its unit.
    EXPECT_TRUE(persian.dropoffs[0].subtitle.contains(QStringLiteral(" ، دقت \u2066GPS\u2069: ۱۲\u00A0متر")));
}

// The two amounts are what this voucher alone should add to each sum. Both stay 0 for a voucher
// that must not count.
struct OrderTileCreditCase {
    const char* name = "";
    Voucher voucher{};
    qint64 available = 0;
    qint64 pending = 0;
};

// A fixed time, passed in wherever an end is judged, so the results do not change with the day the
// tests run.
const QDateTime orderTileCreditNow = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);

// Without a fourth argument the voucher has no end and so cannot have ended.
Voucher orderTileVoucher(const char* kind, const char* state, qint64 pence,
                         std::optional<QDateTime> ends = {}) {
    Voucher voucher;
    voucher.id = QStringLiteral("v");
    voucher.kind = QString::fromLatin1(kind);
    voucher.state = QString::fromLatin1(state);
    voucher.remainingPence = pence;
    voucher.expiresAt = ends;
    return voucher;
}

class RewardCreditTest : public ::testing::TestWithParam<OrderTileCreditCase> {};

// A second voucher of 100 goes along with each case. It shows that amounts are added up, 250 + 100
// = 350 for the first case, and that a voucher left out does not take its neighbour with it. Being
// available, it must never appear in the pending sum.
TEST_P(RewardCreditTest, OnlyReferralCreditThatHasNotEndedCounts) {
    const std::vector<Voucher> vouchers{GetParam().voucher,
                                        orderTileVoucher("referral_referrer", "available", 100)};
    EXPECT_EQ(rewardCredit(vouchers, QStringLiteral("available"), orderTileCreditNow),
              GetParam().available + 100);
    EXPECT_EQ(rewardCredit(vouchers, QStringLiteral("pending"), orderTileCreditNow), GetParam().pending);
}

// An end has to be later than now: 60 seconds ahead counts, while exactly now and one second ago
// do not. In the other zone, the end at 12:01 UTC is written as 07:01, five hours behind, so
// comparing clock times would wrongly call it ended. Another kind adds nothing, and neither does a
// state other than the one asked for.
INSTANTIATE_TEST_SUITE_P(
    Vouchers, RewardCreditTest,
    ::testing::Values(
        OrderTileCreditCase{"AvailableWithoutEnd", orderTileVoucher("referral_referrer", "available", 250),
                            250, 0},
        OrderTileCreditCase{
            "PendingWithLaterEnd",
            orderTileVoucher("referral_referrer", "pending", 40, orderTileCreditNow.addSecs(60)), 0, 40},
        OrderTileCreditCase{
            "EndedAvailable",
            orderTileVoucher("referral_referrer", "available", 250, orderTileCreditNow.addSecs(-1)), 0, 0},
        OrderTileCreditCase{
            "EndingNow", orderTileVoucher("referral_referrer", "available", 250, orderTileCreditNow), 0, 0},
        OrderTileCreditCase{"LaterEndInAnotherZone",
                            orderTileVoucher("referral_referrer", "available", 30,
                                             orderTileCreditNow.addSecs(60).toOffsetFromUtc(-5 * 3600)),
                            30, 0},
        OrderTileCreditCase{"OtherKind", orderTileVoucher("welcome", "available", 500), 0, 0},
        OrderTileCreditCase{"OtherState", orderTileVoucher("referral_referrer", "spent", 500), 0, 0}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(RewardCreditBalanceTest, TheLinesInEachWording) {
    RewardCreditBalanceState balance;
    // Set before the vouchers, since the pending one below counts as ended only when judged
    // against June.
    balance.setNow(orderTileCreditNow);
    EXPECT_EQ(balance.availableLine(), QStringLiteral("Available: £0.00"));
    EXPECT_EQ(balance.pendingLine(), QStringLiteral("Pending: £0.00"));
    // Of these three only the first counts. The pending one ended on 1 May, a month before the
    // time set, and the third is of another kind, so the sums are 150 and 0 pence and not 1149 and
    // 75.
    balance.setVoucherMaps(
        QVariantList{QVariantMap{{QStringLiteral("kind"), QStringLiteral("referral_referrer")},
                                 {QStringLiteral("state"), QStringLiteral("available")},
                                 {QStringLiteral("remaining_pence"), 150}},
                     QVariantMap{{QStringLiteral("kind"), QStringLiteral("referral_referrer")},
                                 {QStringLiteral("state"), QStringLiteral("pending")},
                                 {QStringLiteral("remaining_pence"), 75},
                                 {QStringLiteral("expires_at"), QStringLiteral("2026-05-01T00:00:00Z")}},
                     QVariantMap{{QStringLiteral("kind"), QStringLiteral("discount")},
                                 {QStringLiteral("state"), QStringLiteral("available")},
                                 {QStringLiteral("remaining_pence"), 999}}});
    EXPECT_EQ(balance.availableLine(), QStringLiteral("Available: £1.50"));
    EXPECT_EQ(balance.pendingLine(), QStringLiteral("Pending: £0.00"));
    // Changing the wording alone has to rewrite both lines, with the vouchers kept. The amounts
    // are isolated as left to right, so that the pound sign stays before the digits in a Persian
    // line.
    balance.setWording(QStringLiteral("fa"));
    EXPECT_EQ(balance.availableLine(), QStringLiteral("موجود: \u2066£۱٫۵۰\u2069"));
    EXPECT_EQ(balance.pendingLine(), QStringLiteral("در انتظار: \u2066£۰٫۰۰\u2069"));
}

} // namespace
} // namespace brenvik
