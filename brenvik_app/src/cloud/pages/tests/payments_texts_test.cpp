/*
 * Pins the exact wording that payments_texts and shortLink give for a restaurant's card payments:
 * status rows, payout lines, payment titles, refund questions, commission notes and shortened
 * links. Small builders make accounts, payments, counts and fee terms with few fields set, and the
 * tests pass them with a wording code ("en", "fa" or "faDigits") and compare the returned text.
 * Most tests walk a table of cases, so a new rule usually means a new row. No window, network or
 * state is shared between tests, so they can run in any order.
 */
#include "brenvik_app/src/cloud/pages/payments/payments_texts.h"
#include "brenvik_app/src/cloud/purchase/link_texts.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

// Sets only the state and the live flag and leaves everything else at its default. A test that
// depends on a schedule or a payout destination has to fill it in afterwards.
WebsitePayments account(const char* state, bool live = false) {
    WebsitePayments read;
    read.state = QLatin1String(state);
    read.requiresLiveConnection = live;
    return read;
}

// The same "ready" account gives different rows depending on the mode: a loaded but empty mode
// gives the amber "off on your website" row, while "yes" or no mode at all gives plain "Ready". A
// state the code does not know, here "paused", lands on the "Not set up" row.
TEST(PaymentsTexts, TheStatusFollowsTheFirstMatchingRow) {
    struct Case {
        const char* name;
        WebsitePayments account;
        // Two kinds of nothing must stay apart here: std::nullopt means the mode has not been
        // loaded, an empty QString means it was loaded and is off. Merging them would tell owners
        // their website is off while the page is still loading.
        std::optional<QString> mode;
        const char* badge;
        const char* tone;
        // Just the opening words are compared, because the ready sentence goes on to the payout
        // schedule, which has its own test.
        const char* textStart;
    };
    const std::vector<Case> cases = {
        {"ready, off on the website", account("ready"), QString(), "Ready · off on your website", "amber",
         "Stripe is set up, but"},
        {"ready, mode not loaded", account("ready"), std::nullopt, "Ready", "green",
         "Customers can pay by card."},
        {"ready with a mode", account("ready"), QStringLiteral("yes"), "Ready", "green", "Customers can pay"},
        {"pending", account("pending"), std::nullopt, "Waiting for Stripe", "amber", "Stripe needs"},
        {"restricted", account("restricted"), std::nullopt, "Stopped by Stripe", "red", "Stripe has stopped"},
        {"none", account("none"), std::nullopt, "Not set up", "neutral", "Add your bank account"},
        {"an unknown state", account("paused"), QString(), "Not set up", "neutral", "Add your bank account"},
    };
    for (const Case& c : cases) {
        // Names the row in any failure message, since all rows fail at the same source lines.
        SCOPED_TRACE(c.name);
        const payments_texts::StatusRow row =
            payments_texts::statusRow(QStringLiteral("en"), c.account, c.mode);
        // The badge can hold "·", which takes two bytes in UTF-8, so reading it as Latin-1 would
        // give two wrong characters. Tones are plain ASCII.
        EXPECT_EQ(row.badge, QString::fromUtf8(c.badge));
        EXPECT_EQ(row.tone, QLatin1String(c.tone));
        EXPECT_TRUE(row.text.startsWith(QString::fromUtf8(c.textStart))) << row.text.toStdString();
    }
}

// The null row stands for an account with no schedule and expects the same ending as "weekly", so
// Monday is the fallback.
TEST(PaymentsTexts, TheReadySentenceEndsWithTheScheduleInLowerCase) {
    const std::vector<std::pair<const char*, const char*>> cases = {{"daily", "every day."},
                                                                    {"monthly", "every month."},
                                                                    {"weekly", "every Monday."},
                                                                    {nullptr, "every Monday."}};
    for (const auto& [schedule, end] : cases) {
        WebsitePayments ready = account("ready");
        // The field must stay unset for the null row. Assigning even an empty string would make it
        // a set schedule, which is a different input.
        if (schedule)
            ready.payoutSchedule = QLatin1String(schedule);
        const QString text = payments_texts::statusRow(QStringLiteral("en"), ready, std::nullopt).text;
        EXPECT_TRUE(text.endsWith(QLatin1String(end))) << text.toStdString();
    }
}

// One account is changed step by step, so the order of the lines matters: each expectation relies
// on the fields set above it.
TEST(PaymentsTexts, PayoutLineAndScheduleWords) {
    WebsitePayments ready = account("ready");
    ready.payoutSchedule = QStringLiteral("daily");
    // With no last four digits known, the line is the schedule alone, without a "to ..." part.
    EXPECT_EQ(payments_texts::payoutLine(QStringLiteral("en"), ready), "Every day");
    ready.payoutLast4 = QStringLiteral("4242");
    ready.payoutKind = QStringLiteral("card");
    EXPECT_EQ(payments_texts::payoutLine(QStringLiteral("en"), ready),
              QString::fromUtf8("Every day to card ••••4242"));
    ready.payoutKind = QStringLiteral("bank_account");
    // Clearing the schedule brings back the Monday fallback while the destination stays, so both
    // parts are seen to be independent.
    ready.payoutSchedule.reset();
    EXPECT_EQ(payments_texts::payoutLine(QStringLiteral("en"), ready),
              QString::fromUtf8("Every Monday to account ••••4242"));
    // Under this wording the card digits change script too: 4242 becomes ۴۲۴۲, while the masking
    // dots stay.
    EXPECT_EQ(payments_texts::payoutLine(QStringLiteral("faDigits"), ready),
              QString::fromUtf8("هر دوشنبه به حساب ••••۴۲۴۲"));
    EXPECT_EQ(payments_texts::payoutScheduleText(QStringLiteral("fa"), QStringLiteral("monthly")),
              QString::fromUtf8("هر ماه"));
}

// The label does not group states as the status row does: "paused" reads "Not set up" there but
// "Continue on Stripe" here, so only "none" offers a fresh start.
TEST(PaymentsTexts, TheConnectLabelFollowsTheAccount) {
    EXPECT_EQ(payments_texts::connectLabel(QStringLiteral("en"), account("none"), false), "Set up payments");
    EXPECT_EQ(payments_texts::connectLabel(QStringLiteral("en"), account("pending"), false),
              "Continue on Stripe");
    EXPECT_EQ(payments_texts::connectLabel(QStringLiteral("en"), account("paused"), false),
              "Continue on Stripe");
    EXPECT_EQ(payments_texts::connectLabel(QStringLiteral("en"), account("none", true), false),
              "Connect Stripe to take real card payments");
    // The last argument marks a link being opened and wins over the live connection label, as this
    // account would otherwise get the text expected just above.
    EXPECT_EQ(payments_texts::connectLabel(QStringLiteral("en"), account("none", true), true),
              QString::fromUtf8("Opening…"));
}

// Whole values lose the decimal point and others keep just the digits they need. The 0.1 row
// matters because a double cannot hold it exactly, so printing at full precision would give a long
// tail of digits.
TEST(PaymentsTexts, PercentsAreWholeOrShortestDecimals) {
    const std::vector<std::pair<double, const char*>> cases = {{5, "5%"}, {2.5, "2.5%"}, {1, "1%"},
                                                               {0, "0%"}, {0.1, "0.1%"}, {12.25, "12.25%"}};
    for (const auto& [percent, text] : cases)
        EXPECT_EQ(payments_texts::percentText(percent), QLatin1String(text)) << percent;
}

// Amounts are in the currency's minor unit, so the default 1250 in gbp reads £12.50. The payment
// time and refund are left unset for tests to add.
SitePayment payment(const char* id, qint64 order, qint64 amount = 1250, const char* currency = "gbp") {
    SitePayment made;
    made.id = QLatin1String(id);
    made.order = order;
    made.amount = amount;
    made.currency = QLatin1String(currency);
    made.status = QStringLiteral("paid");
    return made;
}

// The numbering runs backwards through the list: order 7 appears at indexes 0, 2 and 3, which
// become payments 3, 2 and 1 of 3. Order 8 appears once and gets an empty position.
TEST(PaymentsTexts, PaymentsOfOneOrderCountDownInListOrder) {
    const std::vector<SitePayment> list = {payment("a", 7), payment("b", 8), payment("c", 7),
                                           payment("d", 7)};
    const std::vector<QString> positions = payments_texts::orderPositions(QStringLiteral("en"), list);
    // Stops the test on a wrong size, because the lines below index the vector directly.
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[0], QString::fromUtf8(" · payment 3 of 3"));
    EXPECT_EQ(positions[1], "");
    EXPECT_EQ(positions[2], QString::fromUtf8(" · payment 2 of 3"));
    EXPECT_EQ(positions[3], QString::fromUtf8(" · payment 1 of 3"));
    // The position carries its own leading " · ", so an empty one adds no stray separator to the
    // title.
    EXPECT_EQ(payments_texts::paymentTitle(QStringLiteral("en"), list[0], positions[0]),
              QString::fromUtf8("Order #7 · payment 3 of 3 · £12.50"));
    EXPECT_EQ(payments_texts::paymentTitle(QStringLiteral("en"), payment("e", 42, 1250, "eur"), {}),
              QString::fromUtf8("Order #42 · €12.50"));
    // A currency shown by its code gets capitals and a space in front, and small amounts are
    // padded: 5 minor units become 0.05.
    EXPECT_EQ(payments_texts::paymentTitle(QStringLiteral("en"), payment("e", 42, 5, "sek"), {}),
              QString::fromUtf8("Order #42 · SEK 0.05"));
    const QString persian = payments_texts::paymentTitle(
        QStringLiteral("fa"), list[0], payments_texts::orderPositions(QStringLiteral("fa"), list)[0]);
    // The amount £12.50 has no 7 in it, so the order number is the one source of that digit in
    // either script.
    EXPECT_TRUE(persian.contains(QString::fromUtf8("۷"))) << persian.toStdString();
    EXPECT_FALSE(persian.contains(u'7')) << persian.toStdString();
}

// Each part appears once its value is known: nothing for a bare payment, then the time, then the
// refund after a separator.
TEST(PaymentsTexts, TheDetailLineHoldsWhatIsKnown) {
    SitePayment bare = payment("a", 1);
    EXPECT_EQ(payments_texts::paymentDetail(QStringLiteral("en"), bare), "");
    SitePayment paid = bare;
    // Given as local time so that 09:05 is expected whatever time zone the machine runs in. The
    // expected text puts the day before the month and pads the time alone.
    paid.paidAt = QDateTime(QDate(2026, 3, 7), QTime(9, 5), Qt::LocalTime);
    EXPECT_EQ(payments_texts::paymentDetail(QStringLiteral("en"), paid), "7/3 09:05");
    paid.refunded = 400;
    EXPECT_EQ(payments_texts::paymentDetail(QStringLiteral("en"), paid),
              QString::fromUtf8("7/3 09:05 · £4.00 refunded"));
    // 7 March 2026 is 16 Esfand 1404.
    const QString persian = payments_texts::paymentDetail(QStringLiteral("fa"), paid);
    // The Persian wording changes the calendar as well as the digits, and names the month instead
    // of numbering it.
    EXPECT_TRUE(persian.startsWith(QString::fromUtf8("۱۶ اسفند، ۰۹:۰۵"))) << persian.toStdString();
    // Persian joins the parts with its own comma where English uses " · ".
    EXPECT_TRUE(persian.contains(QString::fromUtf8(" ، "))) << persian.toStdString();
}

// An empty status is treated like "pending", so a payment whose state is not known never reads as
// paid.
TEST(PaymentsTexts, PillsAndTheRefundQuestion) {
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"paid", "Paid", "green"},
        {"refunded", "Refunded", "red"},
        {"part_refunded", "Part refunded", "amber"},
        {"pending", "Being checked", "amber"},
        {"", "Being checked", "amber"},
    };
    for (const auto& [status, text, tone] : cases) {
        const payments_texts::StatusRow pill =
            payments_texts::paymentPill(QStringLiteral("en"), QLatin1String(status));
        EXPECT_EQ(pill.badge, QLatin1String(text)) << status;
        EXPECT_EQ(pill.tone, QLatin1String(tone)) << status;
    }
    // The question names what is left to refund, not the full payment: 1000 - 400 = 600 gives £6,
    // and 1000 - 450 = 550 gives £5.50. Pence are dropped when they are zero, unlike in the detail
    // line, which shows £4.00.
    SitePayment part = payment("a", 42, 1000);
    part.refunded = 400;
    EXPECT_EQ(payments_texts::refundTitle(QStringLiteral("en"), part), QString::fromUtf8("Refund £6?"));
    part.refunded = 450;
    EXPECT_EQ(payments_texts::refundTitle(QStringLiteral("en"), part), QString::fromUtf8("Refund £5.50?"));
    EXPECT_EQ(
        payments_texts::refundBody(QStringLiteral("en"), part),
        QString::fromUtf8("It goes back to the customer’s card for order #42, and comes out of your Stripe "
                          "balance. This can’t be undone."));
    EXPECT_TRUE(
        payments_texts::refundTitle(QStringLiteral("faDigits"), part).contains(QString::fromUtf8("۵")));
}

// The scheme, the query and a closing slash go, while host and path stay. Text that is not a link,
// or is empty, comes back unchanged.
TEST(PaymentsTexts, LinksAreShownShort) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"https://food.example/r/olivias?via=qr", "food.example/r/olivias"},
        {"https://food.example/", "food.example"},
        {"https://food.example", "food.example"},
        {"not a link", "not a link"},
        {"", ""},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(shortLink(QLatin1String(url)), QLatin1String(shown)) << url;
}

TEST(PaymentsTexts, PersianWordsUsePersianDigitsOnlyUnderTheirWording) {
    const QVariantMap english = payments_texts::words(QStringLiteral("en"));
    const QVariantMap persian = payments_texts::words(QStringLiteral("fa"));
    const QVariantMap digits = payments_texts::words(QStringLiteral("faDigits"));
    EXPECT_EQ(english.value(QStringLiteral("title")).toString(), "Get paid online");
    EXPECT_NE(persian.value(QStringLiteral("title")).toString(), "Get paid online");
    // QVariantMap returns its keys sorted, so this compares the two sets of words whatever order
    // they were written in, and fails when a word is added to one language alone.
    EXPECT_EQ(english.keys(), persian.keys());
    const payments_texts::StatusRow none =
        payments_texts::statusRow(QStringLiteral("faDigits"), account("none"), std::nullopt);
    // The sentence's figure is in Persian digits, but the name Stripe stays in Latin letters.
    EXPECT_TRUE(none.text.contains(QString::fromUtf8("۵"))) << none.text.toStdString();
    EXPECT_TRUE(none.text.contains(QStringLiteral("Stripe")));
    EXPECT_EQ(digits.value(QStringLiteral("title")), persian.value(QStringLiteral("title")));
}

// Each given day becomes one ended entry, in the order given. That order counts, because the first
// entry's day is the one shown as the latest.
NewCustomers newCustomers(qint64 counting, std::vector<const char*> days = {}) {
    NewCustomers counts;
    counts.counting = counting;
    for (const char* day : days)
        counts.ended.push_back(EndedCustomer{QLatin1String(day), std::nullopt});
    return counts;
}

// English uses the singular for 1 alone, so 0 is plural, whereas Persian uses the singular for
// both 0 and 1. A shared "equals one" test would break the Persian zero row.
TEST(PaymentsTexts, TheNewCustomersCountFollowsThePluralRuleOfTheWording) {
    // These two invisible characters open and close a left-to-right isolate. Around "۱٪" they keep
    // the figure and its sign in order within right-to-left text.
    const QString lri = QStringLiteral("\u2066");
    const QString pdi = QStringLiteral("\u2069");
    // The count stays outside this string because each row puts its own number in front. The
    // singular and plural versions differ in the closing verb alone.
    const QString onePersian = QString::fromUtf8(" مشتری جدید اکنون برای ") + lri + QString::fromUtf8("۱٪") +
                               pdi + QString::fromUtf8(" شما حساب می‌شود");
    const QString manyPersian = QString::fromUtf8(" مشتری جدید اکنون برای ") + lri + QString::fromUtf8("۱٪") +
                                pdi + QString::fromUtf8(" شما حساب می‌شوند");
    // Ended entries add their number and the first one's day: two entries give "2 stopped
    // counting, latest on 2026-03-04". The day is not parsed, but Persian swaps its digits, so "5
    // Mar" becomes "۵ Mar".
    const struct {
        const char* name;
        const char* wording;
        NewCustomers counts;
        QString expected;
    } cases[] = {
        {"english one", "en", newCustomers(1), QStringLiteral("1 new customer counts for your 1% now")},
        {"english none is plural", "en", newCustomers(0),
         QStringLiteral("0 new customers count for your 1% now")},
        {"english many", "en", newCustomers(12), QStringLiteral("12 new customers count for your 1% now")},
        {"english with ended entries, the first one's day as sent", "en",
         newCustomers(1, {"2026-03-04", "2026-01-02"}),
         QString::fromUtf8(
             "1 new customer counts for your 1% now · 2 stopped counting, latest on 2026-03-04")},
        {"persian one", "fa", newCustomers(1), QString::fromUtf8("۱") + onePersian},
        {"persian none is singular", "faDigits", newCustomers(0), QString::fromUtf8("۰") + onePersian},
        {"persian many", "fa", newCustomers(3), QString::fromUtf8("۳") + manyPersian},
        {"persian with an ended entry", "fa", newCustomers(2, {"5 Mar"}),
         QString::fromUtf8("۲") + manyPersian +
             QString::fromUtf8(" ، ۱ نفر دیگر حساب نمی‌شوند، آخرین در ۵ Mar")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(payments_texts::newCustomersCount(QLatin1String(c.wording), c.counts), c.expected);
    }
}

// The own_collection label is there in both variants, so the presence of acquired_collection is
// what separates them.
MarketFees feeTerms(const char* steps, const char* own, bool acquired) {
    MarketFees fees;
    fees.stepsText = QString::fromUtf8(steps);
    fees.ownCollectionText = QString::fromUtf8(own);
    fees.labels = {{QStringLiteral("own_collection"), QStringLiteral("Yours: 1%")}};
    if (acquired)
        fees.labels.emplace_back(QStringLiteral("acquired_collection"), QStringLiteral("New: 1%"));
    return fees;
}

// Without a steps text there is no pitch at all, even when the other terms are filled in.
// Otherwise the acquired_collection label picks the longer clause about starred restaurants, and
// its absence the one about customers brought by codes, links or website.
TEST(PaymentsTexts, TheFeePitchChoosesItsOwnCustomersClauseByTheLabels) {
    const struct {
        const char* name;
        const char* wording;
        MarketFees fees;
        QString expected;
    } cases[] = {
        {"no steps text, no pitch", "en", feeTerms("", "2%", true), QString()},
        {"with the acquired collection label", "en", feeTerms("15% of the order", "2%", true),
         QStringLiteral(
             "Customers we find for you: 15% of the order. Orders in your restaurant: 2% commission "
             "(you choose in Settings). New customers who join through your QR code, link or website "
             "and keep you as their starred restaurant: 1% when they collect. Delivery uses the normal "
             "commission. AI and delivery are charged separately.")},
        {"without it", "en", feeTerms("15% then 10%", "1%", false),
         QStringLiteral(
             "Customers we find for you: 15% then 10%. Customers brought through your QR codes, links "
             "or website: 1% commission when they collect (you choose in Settings). Delivery uses the "
             "normal commission. AI and delivery are charged separately.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(payments_texts::feePitch(QLatin1String(c.wording), c.fees), c.expected);
    }
    // In Persian the service's steps text is translated by the fee phrases and its figures isolated.
    const QString persian =
        payments_texts::feePitch(QStringLiteral("fa"), feeTerms("15% then 10%", "1%", false));
    // Checks the figure and the word after it together: "15% then" must become an isolated ۱۵٪
    // followed by سپس.
    EXPECT_TRUE(persian.contains(QStringLiteral("\u2066") + QString::fromUtf8("۱۵٪") +
                                 QStringLiteral("\u2069") + QString::fromUtf8(" سپس ")))
        << persian.toStdString();
    // Phrases that miss their translation would stay in English, so a leftover word from the steps
    // text or the sentence itself fails here.
    EXPECT_FALSE(persian.contains(QStringLiteral("then")));
    EXPECT_FALSE(persian.contains(QStringLiteral("Customers")));
}

TEST(PaymentsTexts, TheCardCostsAndOwnCustomersNotes) {
    EXPECT_EQ(
        payments_texts::cardCostNote(QStringLiteral("en")),
        QString::fromUtf8("Card payments: UK cards 2.9% + 20p, European cards 3.5% + 20p, other cards "
                          "4.25% + 20p, plus 1% for Brenvik’s payment services (on tips and service "
                          "charges too). Card readers cost the same. If the card company charges less or "
                          "more than this, your next statement is adjusted."));
    const QString persianCosts = payments_texts::cardCostNote(QStringLiteral("fa"));
    // Persian has its own decimal and percent signs, so 4.25% becomes ۴٫۲۵٪ and swapping the
    // digits alone would not match.
    EXPECT_TRUE(persianCosts.contains(QStringLiteral("\u2066") + QString::fromUtf8("۴٫۲۵٪") +
                                      QStringLiteral("\u2069")))
        << persianCosts.toStdString();

    MarketLinks links;
    // The commission arrives as an English phrase, not a number, so the Persian note has to
    // translate "20p per order" as well as its digits.
    links.collectionOwnText = QStringLiteral("20p per order");
    links.marketPercent = 12.5;
    EXPECT_EQ(
        payments_texts::ownCustomersNote(QStringLiteral("en"), links),
        QStringLiteral("When someone opens your link or scans your QR code, they become your customer in "
                       "Brenvik Food.\nTheir collection orders: 20p per order commission, every "
                       "time.\nDeliveries, and customers Brenvik finds for you: 12.5%."));
    const QString persian = payments_texts::ownCustomersNote(QStringLiteral("fa"), links);
    EXPECT_TRUE(persian.contains(QString::fromUtf8("کارمزد ۲۰ پنس برای هر سفارش، هر بار.")))
        << persian.toStdString();
    // The full stop comes after the closing isolate character, so it belongs to the Persian
    // sentence and not to the figure.
    EXPECT_TRUE(
        persian.endsWith(QStringLiteral("\u2066") + QString::fromUtf8("۱۲٫۵٪") + QStringLiteral("\u2069.")))
        << persian.toStdString();
    // Two line breaks make three lines, the same layout as the English note.
    EXPECT_EQ(persian.count(u'\n'), 2);
}

} // namespace
} // namespace brenvik
