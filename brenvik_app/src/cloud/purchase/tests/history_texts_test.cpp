/*
 * Pins down how one JSON purchase record is read and how its values become the words and amounts a
 * person sees. The first three tests hand literal JSON to the reader and check its defaults, its
 * conversions and the input it refuses by throwing. The others call the text functions directly
 * with a wording key such as "en", "fa" or "faDigits". Amounts are whole hundredths throughout,
 * currencies are letter codes, and a missing date is an empty optional. No test depends on
 * another.
 */
#include "brenvik_app/src/cloud/purchase/history/history_texts.h"
#include "brenvik_app/src/cloud/purchase/history/purchase_record.h"

#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace brenvik {
namespace {

using namespace purchase_history;

TEST(PurchaseRecordReader, ReadsEveryFieldAndKeepsTheReferencesInTheOrderSent) {
    const Json json =
        Json::parse(R"({"what": "Number +44 20 7946 0000", "currency": "usd", "status": "refunded",
        "at": "2026-12-01T10:15:00Z", "refunded_at": "2026-12-02T08:00:00Z", "amount_cents": 1250,
        "refunded_cents": 1250, "reason": "The number was taken.",
        "references": {"payment": "pi_1", "checkout": "cs_test_1", "zeta": 7, "alpha": "a"}})");
    const PurchaseRecord record = PurchaseRecord::fromJson(json);
    EXPECT_EQ(record.what, QStringLiteral("Number +44 20 7946 0000"));
    EXPECT_EQ(record.currency, QStringLiteral("usd"));
    EXPECT_EQ(record.status, QStringLiteral("refunded"));
    ASSERT_TRUE(record.at && record.refundedAt);
    // The moment and its form are checked apart: 10:15 with a trailing Z must be the same instant
    // whatever zone the machine is in, while the stored value itself must be in local time.
    EXPECT_EQ(record.at->toUTC(), QDateTime(QDate(2026, 12, 1), QTime(10, 15), Qt::UTC));
    EXPECT_EQ(record.at->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(record.amountCents, 1250);
    EXPECT_EQ(record.refundedCents, 1250);
    EXPECT_EQ(record.reason, QStringLiteral("The number was taken."));
    // A list of pairs, because order is part of the result: a sorted map would put "alpha" first.
    // The number 7 has to arrive as the text "7".
    const std::vector<std::pair<QString, QString>> references = {
        {"payment", "pi_1"}, {"checkout", "cs_test_1"}, {"zeta", "7"}, {"alpha", "a"}};
    EXPECT_EQ(record.references, references);
}

TEST(PurchaseRecordReader, AbsentKeysTakeTheirDefaultsAndOtherValuesBecomeText) {
    const PurchaseRecord empty = PurchaseRecord::fromJson(Json::object());
    EXPECT_EQ(empty.what, QString());
    EXPECT_EQ(empty.currency, QStringLiteral("gbp"));
    EXPECT_EQ(empty.status, QString());
    // An absent amount stays empty instead of becoming 0. The record below sends a real 0 and
    // keeps it, so the two can be told apart.
    EXPECT_FALSE(empty.at || empty.refundedAt || empty.amountCents || empty.refundedCents || empty.reason);
    EXPECT_TRUE(empty.references.empty());

    // Three lenient readings: a number for "what" becomes its digits, a date that cannot be parsed
    // becomes no date, and a null currency counts as an absent one and gives "gbp".
    const PurchaseRecord odd = PurchaseRecord::fromJson(
        Json::parse(R"({"what": 42, "at": "yesterday", "currency": null, "amount_cents": 0})"));
    EXPECT_EQ(odd.what, QStringLiteral("42"));
    EXPECT_FALSE(odd.at);
    EXPECT_EQ(odd.currency, QStringLiteral("gbp"));
    EXPECT_EQ(odd.amountCents, 0);
}

TEST(PurchaseRecordReader, AnAmountThatIsNoWholeNumberOrAFieldOfTheWrongKindFailsTheRead) {
    // Amounts must be JSON integers. Even 1.0 is refused, since the parser holds it as a
    // floating-point number, and neither digits in a string nor a boolean is converted. A number
    // is fine for "what" but not for "currency" or "reason".
    const char* const broken[] = {
        R"({"amount_cents": 12.5})",     R"({"amount_cents": "1250"})",
        R"({"amount_cents": true})",     R"({"refunded_cents": 1.0})",
        R"({"references": ["pi_1"]})",   R"({"currency": 826})",
        R"({"status": {"done": true}})", R"({"reason": 5})",
        R"(["not", "an", "object"])",
    };
    for (const char* text : broken)
        EXPECT_THROW(PurchaseRecord::fromJson(Json::parse(text)), ApiException) << text;
}

TEST(PurchaseHistoryTexts, ExactAmountsUseTheSymbolOfThreeCurrenciesAndTheCodeOfAnyOther) {
    struct Case {
        qint64 pence;
        const char* currency;
        QString shown;
    };
    // The letter case of the code does not matter: "GBP" gives £ and "Eur" gives €, while "sek"
    // becomes the upper-case code and a blank. 5 is padded to 0.05, and thousands get no
    // separator. The largest qint64 must keep each of its digits, which a detour through double
    // would round away.
    const Case cases[] = {
        {1250, "gbp", QStringLiteral("£12.50")},
        {1250, "GBP", QStringLiteral("£12.50")},
        {5, "usd", QStringLiteral("$0.05")},
        {100000, "Eur", QStringLiteral("€1000.00")},
        {1234, "sek", QStringLiteral("SEK 12.34")},
        {0, "jpy", QStringLiteral("JPY 0.00")},
        {std::numeric_limits<qint64>::max(), "gbp", QStringLiteral("£92233720368547758.07")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exactAmount(c.pence, QString::fromLatin1(c.currency)), c.shown) << c.currency;
    // Persian: Persian digits inside a left-to-right isolate.
    EXPECT_EQ(shownAmount(QStringLiteral("fa"), 1250, QStringLiteral("gbp")),
              QStringLiteral("\u2066£۱۲٫۵۰\u2069"));
}

TEST(PurchaseHistoryTexts, EachStatusHasItsLookAndAnyOtherIsProcessing) {
    struct Case {
        const char* status;
        const char* label;
        const char* tone;
        const char* icon;
    };
    // Statuses match by exact letters, so "COMPLETED" falls through to Processing just as an empty
    // or unknown one does. A status the app does not know is thus shown as still under way, not as
    // failed.
    const Case cases[] = {
        {"completed", "Completed", "green", "check_circle"},
        {"refunded", "Refunded", "amber", "undo"},
        {"failed", "Couldn’t be set up", "red", "error"},
        {"cancelled", "Cancelled", "amber", "cancel"},
        {"ended", "Ended", "amber", "history"},
        {"COMPLETED", "Processing", "amber", "timer"},
        {"", "Processing", "amber", "timer"},
        {"paid_out", "Processing", "amber", "timer"},
    };
    for (const Case& c : cases) {
        const StatusLook look = statusLook(QString::fromUtf8(c.status), QStringLiteral("en"));
        EXPECT_EQ(look.label, QString::fromUtf8(c.label)) << c.status;
        EXPECT_EQ(look.tone, QString::fromLatin1(c.tone)) << c.status;
        EXPECT_EQ(look.icon, QString::fromLatin1(c.icon)) << c.status;
    }
    EXPECT_EQ(statusLook(QStringLiteral("whatever"), QStringLiteral("fa")).label,
              QStringLiteral("در حال پردازش"));
}

TEST(PurchaseHistoryTexts, ReferencesShortenPastEighteenCharactersAndKnownKeysHaveLabels) {
    // "pi_" and 15 digits make 18 characters, the longest value shown whole. One more digit and
    // the value becomes its first 10 characters, an ellipsis and its last 6, 17 in all.
    EXPECT_EQ(Reference::shortValue(QStringLiteral("pi_123456789012345")),
              QStringLiteral("pi_123456789012345"));
    EXPECT_EQ(Reference::shortValue(QStringLiteral("pi_1234567890123456")),
              QStringLiteral("pi_1234567…123456"));
    EXPECT_EQ(Reference::shortValue(QString()), QString());
    EXPECT_EQ(Reference::label(QStringLiteral("payment"), QStringLiteral("en")),
              QStringLiteral("Payment reference"));
    EXPECT_EQ(Reference::label(QStringLiteral("checkout"), QStringLiteral("en")),
              QStringLiteral("Checkout reference"));
    EXPECT_EQ(Reference::label(QStringLiteral("subscription"), QStringLiteral("en")),
              QStringLiteral("Subscription"));
    // A key without a label of its own is shown as sent, untranslated even in Persian.
    EXPECT_EQ(Reference::label(QStringLiteral("invoice_no"), QStringLiteral("fa")),
              QStringLiteral("invoice_no"));
}

TEST(PurchaseHistoryTexts, TheRefundNamesItsDateOnlyWhenThereIsOne) {
    // Built in local time, so the expected 14:05 holds in any time zone the test runs in.
    const QDateTime on(QDate(2026, 2, 3), QTime(14, 5), Qt::LocalTime);
    EXPECT_EQ(refundText(QStringLiteral("en"), 990, QStringLiteral("usd"), std::nullopt),
              QStringLiteral("$9.90 refunded to your card automatically."));
    EXPECT_EQ(refundText(QStringLiteral("en"), 990, QStringLiteral("gbp"), on),
              QStringLiteral("£9.90 refunded to your card automatically on 3 Feb 2026 14:05."));
    EXPECT_EQ(dateTimeText(QStringLiteral("en"), std::nullopt), QString());
    // Persian: the amount isolated in Persian digits and the Solar Hijri date.
    const QString persian = refundText(QStringLiteral("faDigits"), 990, QStringLiteral("gbp"), on);
    EXPECT_TRUE(persian.startsWith(QStringLiteral("\u2066£۹٫۹۰\u2069 در "))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۴ بهمن ۱۴۰۴، ۱۴:۰۵"))) << persian.toStdString();
    // U+E000 is a private-use character with no standard glyph, so none may be left in the
    // finished sentence.
    EXPECT_FALSE(persian.contains(QChar(0xE000)));
}

} // namespace
} // namespace brenvik
