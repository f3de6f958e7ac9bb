/*
 * Pins the exact wording and number formats of the functions that turn wallet units, gifts,
 * activity rows and offers into text for a language code, and the column count of the wallet grid.
 * They are called directly on values built here, with no window or network, and no test depends on
 * another. Suites with a table of structs run their body once for each entry, read through
 * GetParam(). What a unit means depends on the asset: a millionth of a pound for tokens, a second
 * for minutes, a penny or a plain count for others.
 */
#include "brenvik_app/src/cloud/pages/wallet/wallet_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvik {
namespace {

const QString kWalletEn = QStringLiteral("en");

// units is signed and counted in the asset's smallest unit. text is UTF-8, as the pound and minus
// signs lie outside ASCII.
struct AmountCase {
    const char* asset;
    qint64 units;
    const char* text;
};

class WalletAmount : public ::testing::TestWithParam<AmountCase> {};

// fromUtf8 is needed on the expected text: read as Latin-1, the two bytes of the pound sign would
// become two characters.
TEST_P(WalletAmount, InTheAssetsUnit) {
    EXPECT_EQ(walletAmountText(kWalletEn, QString::fromUtf8(GetParam().asset), GetParam().units),
              QString::fromUtf8(GetParam().text));
}

// Tokens round to the nearest penny, which is 10,000 units: 5,000 become £0.01, while 4,999 read
// "under 1p", without a minus sign when negative. £1,234.565 rounds up to £1234.57 and gets no
// thousands separator. Seconds are cut to whole minutes: 3,659 give 60, written "1 hour", but 61
// and 120 stay in minutes. Texts and days are singular at 1 and plural at 0, and fee_override
// shows a bare number.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletAmount,
    ::testing::Values(
        AmountCase{"tokens", 4999, "under 1p"}, AmountCase{"tokens", -4999, "under 1p"},
        AmountCase{"tokens", 1, "under 1p"}, AmountCase{"tokens", 5000, "£0.01"},
        AmountCase{"tokens", 0, "£0.00"}, AmountCase{"tokens", -2'500'000, "\u2212£2.50"},
        AmountCase{"tokens", 1'234'565'000, "£1234.57"}, AmountCase{"minute_seconds", 3599, "59 min"},
        AmountCase{"minute_seconds", 3600, "1 hour"}, AmountCase{"minute_seconds", 3659, "1 hour"},
        AmountCase{"minute_seconds", 3660, "61 min"}, AmountCase{"minute_seconds", 7200, "120 min"},
        AmountCase{"minute_seconds", 59, "0 min"}, AmountCase{"sms_pence", 1250, "£12.50"},
        AmountCase{"number_pence", -5, "\u2212£0.05"}, AmountCase{"sms_texts", 1, "1 text"},
        AmountCase{"sms_texts", 0, "0 texts"}, AmountCase{"sms_texts", 2, "2 texts"},
        AmountCase{"plan_days", 1, "1 day"}, AmountCase{"website_days", 0, "0 days"},
        AmountCase{"trial_days", 14, "14 days"}, AmountCase{"fee_override", 1, "1"},
        AmountCase{"fee_override", 3, "3"}, AmountCase{"picture_tries", 12, "12"}));

TEST(WalletAmountPersian, MoneyIsIsolatedWithPersianDigits) {
    EXPECT_EQ(walletAmountText(QStringLiteral("fa"), QStringLiteral("tokens"), 2'500'000),
              QStringLiteral("\u2066£۲٫۵۰\u2069"));
    // For a count, faDigits brings Persian digits while plain fa keeps 12 in ASCII. Money, as
    // above, has Persian digits under plain fa too.
    EXPECT_EQ(walletAmountText(QStringLiteral("faDigits"), QStringLiteral("sms_texts"), 12),
              QStringLiteral("۱۲ پیامک"));
    EXPECT_EQ(walletAmountText(QStringLiteral("fa"), QStringLiteral("sms_texts"), 12),
              QStringLiteral("12 پیامک"));
}

TEST(WalletLabels, KnownAssetsAndAnyOther) {
    EXPECT_EQ(walletAssetLabel(kWalletEn, QStringLiteral("tokens")), QStringLiteral("AI credit"));
    EXPECT_EQ(walletAssetLabel(kWalletEn, QStringLiteral("fee_override")),
              QStringLiteral("Gift fee overrides"));
    // An asset without a label falls back to its raw name, in Persian as in English, so the line
    // is never left blank.
    EXPECT_EQ(walletAssetLabel(kWalletEn, QStringLiteral("gold_bars")), QStringLiteral("gold_bars"));
    EXPECT_EQ(walletAssetLabel(QStringLiteral("fa"), QStringLiteral("gold_bars")),
              QStringLiteral("gold_bars"));
}

// Fills in asOf alone. It stands for the present when gifts are checked for expiry, so the
// expected lines do not depend on the day the tests run.
BusinessWallet walletAsOf(const char* asOf) {
    BusinessWallet wallet;
    wallet.asOf = QDateTime::fromString(QString::fromUtf8(asOf), Qt::ISODate);
    return wallet;
}

// The expiry lies three weeks after the asOf used below, so a gift counts as live unless a test
// changes it. Empty details give a line without brackets.
WalletGift giftOf(const char* asset, qint64 units, Json details = Json::object()) {
    WalletGift gift;
    gift.asset = QString::fromUtf8(asset);
    gift.units = units;
    gift.details = std::move(details);
    gift.expiresAt = QDateTime::fromString(QStringLiteral("2026-06-01T00:00:00Z"), Qt::ISODate);
    return gift;
}

TEST(WalletGiftLine, NamesThePlanFeatureAndCommission) {
    const BusinessWallet wallet = walletAsOf("2026-05-10T00:00:00Z");
    EXPECT_EQ(walletGiftLine(kWalletEn, wallet, giftOf("tokens", 1'000'000)),
              QStringLiteral("Brenvik gift · AI credit: £1.00 remaining"));
    // Basis points are hundredths of a percent: 300 / 100 gives 3.0%, with one decimal even when
    // it is zero.
    EXPECT_EQ(walletGiftLine(kWalletEn, wallet, giftOf("fee_override", 2, Json{{"basisPoints", 300}})),
              QStringLiteral("Brenvik gift · Gift fee overrides (3.0% commission): 2 remaining"));
    // With all three details present the order is fixed: plan, feature, commission, each in its
    // own brackets.
    EXPECT_EQ(
        walletGiftLine(
            kWalletEn, wallet,
            giftOf("plan_days", 5, Json{{"plan", "Pro"}, {"feature", "calls"}, {"basisPoints", 250}})),
        QStringLiteral("Brenvik gift · Gift plan days (Pro) (calls) (2.5% commission): 5 days remaining"));

    // Expired or revoked gifts keep their line with nothing remaining.
    WalletGift expired = giftOf("minute_seconds", 6000);
    // One second before asOf is already too late, so none of the 6,000 seconds count.
    expired.expiresAt = wallet.asOf.addSecs(-1);
    EXPECT_EQ(walletGiftLine(kWalletEn, wallet, expired),
              QStringLiteral("Brenvik gift · Call minutes: 0 min remaining"));
    WalletGift revoked = giftOf("tokens", 6000);
    // The expiry of this gift is still ahead, so the zero comes from the revoked flag alone.
    revoked.revoked = true;
    EXPECT_EQ(walletGiftLine(kWalletEn, wallet, revoked),
              QStringLiteral("Brenvik gift · AI credit: £0.00 remaining"));
    WalletGift days = giftOf("trial_days", 9);
    days.expiresAt = wallet.asOf.addDays(-3);
    EXPECT_EQ(walletGiftLine(kWalletEn, wallet, days),
              QStringLiteral("Brenvik gift · Gift trial days: 0 days remaining"));
}

// units carries its own sign, negative for what leaves the wallet. source may be empty or a word
// the texts do not know.
struct ActivityCase {
    const char* asset;
    const char* kind;
    const char* source;
    qint64 units;
    const char* text;
    const char* amount;
};

class WalletActivityTexts : public ::testing::TestWithParam<ActivityCase> {};

TEST_P(WalletActivityTexts, DescriptionAndSignedAmount) {
    WalletActivity row;
    row.asset = QString::fromUtf8(GetParam().asset);
    row.kind = QString::fromUtf8(GetParam().kind);
    row.source = QString::fromUtf8(GetParam().source);
    row.units = GetParam().units;
    EXPECT_EQ(walletActivityText(kWalletEn, row), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(walletActivityAmount(kWalletEn, row), QString::fromUtf8(GetParam().amount));
}

// A used row ignores its source: "purchase" and an empty one both read "AI credit used". For an
// added row a known source picks the sentence, and an unknown one such as "mystery" falls back to
// the asset name and "added". Amounts get a plus sign from zero up and U+2212 below zero, but no
// sign under a penny: -3,000 units are 0.3p.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletActivityTexts,
    ::testing::Values(
        ActivityCase{"tokens", "used", "purchase", -500'000, "AI credit used", "\u2212£0.50"},
        ActivityCase{"tokens", "used", "", -3000, "AI credit used", "under 1p"},
        ActivityCase{"tokens", "added", "", 0, "AI credit added", "+£0.00"},
        ActivityCase{"minute_seconds", "expired", "", -120, "Call minutes expired", "\u22122 min"},
        ActivityCase{"sms_texts", "removed", "gift", -5, "Gift taken back: Texts", "\u22125 texts"},
        ActivityCase{"minute_seconds", "added", "purchase", 3000, "Bought Call minutes", "+50 min"},
        ActivityCase{"tokens", "added", "gift", 1'000'000, "Gift from Brenvik: AI credit", "+£1.00"},
        ActivityCase{"sms_texts", "added", "plan", 100, "Plan allowance: Texts", "+100 texts"},
        ActivityCase{"trial_days", "added", "trial", 14, "Free trial: Gift trial days", "+14 days"},
        ActivityCase{"sms_pence", "added", "reward", 250, "Reward: SMS credit", "+£2.50"},
        ActivityCase{"number_pence", "added", "refund", 99, "Refund: Number credit", "+£0.99"},
        ActivityCase{"gold", "added", "mystery", 7, "gold added", "+7"}));

TEST(WalletOffers, MinutesAtThePlansPrice) {
    // The last argument is the plan's price in pence a minute: 50 × 30 = 1,500p gives £15.00, and
    // 500 × 30 = 15,000p gives £150.00.
    const std::vector<WalletOffer> offers = walletOffers(kWalletEn, QStringLiteral("minute_seconds"), 30);
    // operator[] on a vector checks no range, so a wrong size must end the test before the offers
    // are indexed.
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0].key, QStringLiteral("minutes-50"));
    EXPECT_EQ(offers[0].title, QStringLiteral("Buy 50 minutes"));
    EXPECT_EQ(offers[0].subtitle, QStringLiteral("£15.00 · 30p a minute"));
    EXPECT_EQ(offers[1].subtitle, QStringLiteral("£30.00 · 30p a minute"));
    EXPECT_EQ(offers[2].title, QStringLiteral("Buy 500 minutes"));
    EXPECT_EQ(offers[2].subtitle, QStringLiteral("£150.00 · 30p a minute"));
    // A different plan price changes both halves of the subtitle: 50 × 7 = 350p, hence £3.50 and
    // 7p.
    EXPECT_EQ(walletOffers(kWalletEn, QStringLiteral("minute_seconds"), 7)[0].subtitle,
              QStringLiteral("£3.50 · 7p a minute"));
}

TEST(WalletOffers, AiCreditAndTextPacks) {
    const std::vector<WalletOffer> tokens = walletOffers(kWalletEn, QStringLiteral("tokens"), 30);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[2].key, QStringLiteral("tokens-20"));
    EXPECT_EQ(tokens[2].title, QStringLiteral("Buy £20 AI credit"));
    // quantity counts whole pounds for AI credit, not token units, of which £20 would be
    // 20,000,000.
    EXPECT_EQ(tokens[2].quantity, 20);
    // The title already names the sum, and no price line is added under it.
    EXPECT_TRUE(tokens[0].subtitle.isEmpty());

    const std::vector<WalletOffer> texts = walletOffers(kWalletEn, QStringLiteral("sms_texts"), 30);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].title, QStringLiteral("Buy 100 texts"));
    EXPECT_EQ(texts[0].subtitle, QStringLiteral("£9.00 · 9p a text"));
    EXPECT_EQ(texts[1].key, QStringLiteral("texts-1000"));
    EXPECT_EQ(texts[1].title, QStringLiteral("Buy 1,000 texts"));
    EXPECT_EQ(texts[1].subtitle, QStringLiteral("£70.00 · 7p a text"));
    EXPECT_EQ(texts[3].title, QStringLiteral("Buy 100,000 texts"));
    // £5,500.00 is 550,000p, and divided by 100,000 texts that is 5.5p each, against 9p in the
    // pack of 100.
    EXPECT_EQ(texts[3].subtitle, QStringLiteral("£5,500.00 · 5.5p a text"));
    EXPECT_EQ(texts[3].quantity, 100'000);
}

TEST(WalletOffers, PersianNumbersAreIsolated) {
    const std::vector<WalletOffer> texts =
        walletOffers(QStringLiteral("fa"), QStringLiteral("sms_texts"), 30);
    // Plain fa gives Persian digits in offers, unlike the text count from walletAmountText.
    // Thousands are parted by U+066C, and the price below also uses the decimal mark U+066B.
    EXPECT_EQ(texts[3].title, QStringLiteral("خرید \u2066۱۰۰٬۰۰۰\u2069 پیامک"));
    EXPECT_TRUE(texts[3].subtitle.startsWith(QStringLiteral("\u2066£۵٬۵۰۰٫۰۰\u2069")));
}

TEST(WalletTexts, ThousandsAndPackPrices) {
    EXPECT_EQ(thousandsText(0), QStringLiteral("0"));
    EXPECT_EQ(thousandsText(999), QStringLiteral("999"));
    EXPECT_EQ(thousandsText(1000), QStringLiteral("1,000"));
    EXPECT_EQ(thousandsText(1234567), QStringLiteral("1,234,567"));
    // Pack prices are in pence and grouped with a comma, whereas walletAmountText writes a large
    // sum without one.
    EXPECT_EQ(textPackPriceText(kWalletEn, 550'000), QStringLiteral("£5,500.00"));
    // The pence are padded to two digits: 905p is 9 pounds and 5 pence, which must not read £9.5.
    EXPECT_EQ(textPackPriceText(kWalletEn, 905), QStringLiteral("£9.05"));
    // 550,000 / 100,000 keeps its decimal as 5.5p, while 900 / 100 comes out even and drops it.
    EXPECT_EQ(pencePerTextText(kWalletEn, 550'000, 100'000), QStringLiteral("5.5p"));
    EXPECT_EQ(pencePerTextText(kWalletEn, 900, 100), QStringLiteral("9p"));
}

TEST(WalletTexts, TextsLeftAndCheckoutNote) {
    // The tail begins with a space so that it joins the counted sentence. It is the same for 1, 0
    // and 250 texts; only the number and the singular change.
    const QString rest = QStringLiteral(" Your plan\u2019s free texts are used first, then any packs you "
                                        "buy. After that, texts cost 10p each, "
                                        "added to your bill.");
    EXPECT_EQ(walletTextsLeft(kWalletEn, 1), QStringLiteral("1 text left.") + rest);
    EXPECT_EQ(walletTextsLeft(kWalletEn, 0), QStringLiteral("0 texts left.") + rest);
    EXPECT_EQ(walletTextsLeft(kWalletEn, 250), QStringLiteral("250 texts left.") + rest);
    // The flag tells real payments from test ones: false adds the sentence about test payments,
    // true leaves it out.
    EXPECT_EQ(walletCheckoutNote(kWalletEn, false),
              QStringLiteral("Continue on the website, already signed in. Test payments only."));
    EXPECT_EQ(walletCheckoutNote(kWalletEn, true),
              QStringLiteral("Continue on the website, already signed in."));
}

// width is the room for the whole grid, cells the number of items to place in it.
struct GridCase {
    double width;
    int cells;
    int columns;
};

class WalletGrid : public ::testing::TestWithParam<GridCase> {};

// A column count that divides the cells leaves no row partly filled: 3 cells go into 1 or 3
// columns, 4 cells into 1, 2 or 4.
TEST_P(WalletGrid, ColumnsDivideTheCells) {
    EXPECT_EQ(walletGridColumns(GetParam().width, GetParam().cells), GetParam().columns);
}

// The cases fit a least width of 220 a column. 660 holds three; 659 holds two, which do not divide
// 3 cells, so one is left. Four cells at 700 have room for three columns and drop to two, and 439
// is one short of the 440 that two need. Spare width never gives more columns than cells, and a
// width of 0 still gives one, so a caller can divide by the result.
INSTANTIATE_TEST_SUITE_P(Cases, WalletGrid,
                         ::testing::Values(GridCase{500, 3, 1}, GridCase{700, 3, 3}, GridCase{659, 3, 1},
                                           GridCase{660, 3, 3}, GridCase{2000, 3, 3}, GridCase{100, 3, 1},
                                           GridCase{0, 3, 1}, GridCase{900, 4, 4}, GridCase{700, 4, 2},
                                           GridCase{480, 4, 2}, GridCase{439, 4, 1}, GridCase{300, 4, 1},
                                           GridCase{5000, 4, 4}));

} // namespace
} // namespace brenvik
