/*
 * Checks how a Voucher is read from JSON, when it counts as referral credit, and which language
 * table rewardsWord takes a word from. Reading never throws for the malformed values tried here;
 * they leave the member at its default. The credit tests pass the current time in, so their
 * results don't depend on the clock.
 */
#include "brenvik_app/src/rewards/reward_voucher.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Fixed moment handed to isReferralCredit as now; the ends in the credit tests are set relative to
// it.
const QDateTime kVoucherNow = QDateTime::fromString(QStringLiteral("2027-01-02T12:00:00Z"), Qt::ISODate);

TEST(RewardVoucher, ReadsEveryMember) {
    const Voucher voucher = Voucher::fromJson(Json{{"id", "v1"},
                                                   {"kind", "referral_referrer"},
                                                   {"state", "available"},
                                                   {"value_pence", 500},
                                                   {"remaining_pence", 250},
                                                   {"place_name", nullptr},
                                                   {"expires_at", "2027-02-01T09:30:00.000Z"}});
    EXPECT_EQ(voucher.id, QStringLiteral("v1"));
    EXPECT_EQ(voucher.kind, QStringLiteral("referral_referrer"));
    EXPECT_EQ(voucher.state, QStringLiteral("available"));
    // The JSON holds 500 in value_pence and 250 in remaining_pence, so a mix-up of the two would
    // show here.
    EXPECT_EQ(voucher.remainingPence, 250);
    // Stops the test when there is no end, since the next line dereferences the optional.
    ASSERT_TRUE(voucher.expiresAt.has_value());
    EXPECT_EQ(voucher.expiresAt->toUTC(), QDateTime(QDate(2027, 2, 1), QTime(9, 30), Qt::UTC));
}

TEST(RewardVoucher, ReadsLeniently) {
    // Something other than an object reads the same as an empty object: a default Voucher.
    EXPECT_EQ(Voucher::fromJson(Json::array({1, 2})), Voucher{});
    EXPECT_EQ(Voucher::fromJson(Json::object()), Voucher{});

    // Each member is judged by itself. The number 7 doesn't become the text "7", null gives an
    // empty kind, and 249.9 is cut to 249, not rounded to 250.
    const Voucher odd = Voucher::fromJson(
        Json{{"id", 7}, {"kind", nullptr}, {"remaining_pence", 249.9}, {"expires_at", "next tuesday"}});
    EXPECT_TRUE(odd.id.isEmpty());
    EXPECT_TRUE(odd.kind.isEmpty());
    EXPECT_EQ(odd.remainingPence, 249);
    EXPECT_FALSE(odd.expiresAt.has_value());

    // Types aren't converted: the text "250" leaves the amount at 0, and a number isn't taken as a
    // time.
    EXPECT_EQ(Voucher::fromJson(Json{{"remaining_pence", "250"}}).remainingPence, 0);
    EXPECT_FALSE(Voucher::fromJson(Json{{"expires_at", 1700000000}}).expiresAt.has_value());
}

// One voucher and the expected answer. The defaults describe a spendable voucher, but credit
// starts as false, so a row has to state it when credit is expected.
struct VoucherCreditCase {
    const char* name = "";
    const char* kind = "referral_referrer";
    const char* state = "available";
    qint64 remaining = 250;
    qint64 endInSeconds = 0; // 0: no end
    bool credit = false;
};

class RewardVoucherCredit : public testing::TestWithParam<VoucherCreditCase> {};

// Credit needs everything at once: the kind referral_referrer, the state available or pending, at
// least one penny remaining, and no end that has passed.
TEST_P(RewardVoucherCredit, CountsOnlySpendableReferralCredit) {
    const VoucherCreditCase& given = GetParam();
    Voucher voucher;
    voucher.kind = QString::fromUtf8(given.kind);
    voucher.state = QString::fromUtf8(given.state);
    voucher.remainingPence = given.remaining;
    // Zero leaves expiresAt empty, which means the voucher doesn't run out.
    if (given.endInSeconds != 0)
        voucher.expiresAt = kVoucherNow.addSecs(given.endInSeconds);
    EXPECT_EQ(voucher.isReferralCredit(kVoucherNow), given.credit);
}

// With now at 12:00:00, an offset of 60 ends at 12:01:00 and still counts, while -60 ended at
// 11:59:00 and doesn't. The state is compared with its case, so "Available" is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, RewardVoucherCredit,
    testing::Values(VoucherCreditCase{"available_no_end", "referral_referrer", "available", 250, 0, true},
                    VoucherCreditCase{"pending_no_end", "referral_referrer", "pending", 250, 0, true},
                    VoucherCreditCase{"one_penny_left", "referral_referrer", "available", 1, 0, true},
                    VoucherCreditCase{"ends_later", "referral_referrer", "available", 250, 60, true},
                    VoucherCreditCase{"ended", "referral_referrer", "available", 250, -60, false},
                    VoucherCreditCase{"ends_now", "referral_referrer", "pending", 250, 0, true},
                    VoucherCreditCase{"spent", "referral_referrer", "spent", 250, 0, false},
                    VoucherCreditCase{"state_case_differs", "referral_referrer", "Available", 250, 0, false},
                    VoucherCreditCase{"nothing_left", "referral_referrer", "available", 0, 0, false},
                    VoucherCreditCase{"negative_left", "referral_referrer", "available", -5, 0, false},
                    VoucherCreditCase{"other_kind", "referral_referee", "available", 250, 0, false},
                    VoucherCreditCase{"no_kind", "", "available", 250, 0, false}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(RewardVoucher, EndingExactlyNowIsOver) {
    Voucher voucher;
    voucher.kind = QStringLiteral("referral_referrer");
    voucher.state = QStringLiteral("available");
    voucher.remainingPence = 100;
    // The end is set directly, because an offset of zero in the table means no end. At the very
    // moment of the end the voucher no longer counts: the end must be later than now.
    voucher.expiresAt = kVoucherNow;
    EXPECT_FALSE(voucher.isReferralCredit(kVoucherNow));
}

struct RewardsWordCase {
    const char* wording = "";
    const char* key = "";
    const char* word = "";
};

class RewardsWordLookup : public testing::TestWithParam<RewardsWordCase> {};

// fa and faDigits both lead to the Persian words. A wording without a table of its own, such as
// "de" or the empty text, falls back to English.
TEST_P(RewardsWordLookup, PicksTheTableOfTheWording) {
    const RewardsWordCase& given = GetParam();
    // The rows hold UTF-8 bytes, so they are decoded explicitly before the lookup and the
    // comparison.
    EXPECT_EQ(rewardsWord(QString::fromUtf8(given.wording), QString::fromUtf8(given.key)),
              QString::fromUtf8(given.word));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RewardsWordLookup,
    testing::Values(
        RewardsWordCase{
            "en", "no_results",
            "No paid results in the last 30 days yet. No odds are claimed until results are available."},
        RewardsWordCase{"en", "available", "Available"}, RewardsWordCase{"en", "pending", "Pending"},
        RewardsWordCase{"fa", "no_results",
                        "هنوز در ۳۰ روز گذشته نتیجهٔ پرداخت\u200Cشده\u200Cای نبوده است. تا وقتی نتیجه\u200Cای "
                        "نباشد، ادعایی دربارهٔ شانس نمی\u200Cشود."},
        RewardsWordCase{"fa", "available", "موجود"}, RewardsWordCase{"faDigits", "pending", "در انتظار"},
        RewardsWordCase{"de", "pending", "Pending"}, RewardsWordCase{"", "available", "Available"}));

} // namespace
} // namespace brenvik
