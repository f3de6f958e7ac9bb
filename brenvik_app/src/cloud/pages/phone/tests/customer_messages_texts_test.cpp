/*
 * Pins down the pure text helpers of the customer messages page: status and date labels, minutes,
 * the length counter and the filled-in wordings. Each takes plain values and returns a string, so
 * no page or session is needed. The wording name decides the outcome: "en" leaves service texts as
 * they came, while "fa" and "faDigits" translate them where a translation exists.
 */
#include "brenvik_app/src/cloud/pages/phone/customer_messages_texts.h"

#include <gtest/gtest.h>

namespace brenvik::customer_messages_texts {
namespace {

TEST(MessageStatusLabel, KnownWordsInPersianOthersAsReceived) {
    struct Case {
        const char* status;
        QString persian;
    };
    // "unknown" is itself a known word with a translation, whereas "bounced" has none and comes
    // back unchanged. An empty status stays empty.
    const std::vector<Case> cases{
        {"delivered", QStringLiteral("تحویل‌شده")},
        {"queued", QStringLiteral("در صف ارسال")},
        {"undelivered", QStringLiteral("تحویل نشد")},
        {"unknown", QStringLiteral("نامشخص")},
        {"bounced", QStringLiteral("bounced")},
        {"", QString()},
    };
    for (const Case& c : cases) {
        const QString status = QString::fromLatin1(c.status);
        EXPECT_EQ(messageStatusLabel(QStringLiteral("en"), status), status) << c.status;
        EXPECT_EQ(messageStatusLabel(QStringLiteral("fa"), status), c.persian) << c.status;
        EXPECT_EQ(messageStatusLabel(QStringLiteral("faDigits"), status), c.persian) << c.status;
    }
}

TEST(MessageDateLabel, PersianDatesOnlyForDateTexts) {
    // 21 March 2026 is the first day of the Persian year 1405, so a conversion that slipped back
    // by a day would show 1404 and fail.
    const QString at = QStringLiteral("2026-03-21T10:30:00Z");
    EXPECT_EQ(messageDateLabel(QStringLiteral("en"), at), at);
    // Text that is not a date is passed through rather than turned into an invalid date.
    EXPECT_EQ(messageDateLabel(QStringLiteral("fa"), QStringLiteral("yesterday")),
              QStringLiteral("yesterday"));
    const QString persian = messageDateLabel(QStringLiteral("fa"), at);
    EXPECT_NE(persian, at);
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۴۰۵"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("،"))) << persian.toStdString();
}

TEST(MinutesOf, OneDecimal) {
    EXPECT_EQ(minutesOf(90), QStringLiteral("1.5"));
    // Zero keeps its decimal, so the shown form does not change with the value.
    EXPECT_EQ(minutesOf(0), QStringLiteral("0.0"));
    EXPECT_EQ(minutesOf(3600), QStringLiteral("60.0"));
    // 100 / 60 is 1.666…, which is rounded to 1.7 and not cut to 1.6.
    EXPECT_EQ(minutesOf(100), QStringLiteral("1.7"));
}

TEST(Counter, PersianDigitsInPersian) {
    EXPECT_EQ(counter(QStringLiteral("en"), 12, 1600), QStringLiteral("12/1600"));
    EXPECT_EQ(counter(QStringLiteral("fa"), 12, 1600), QStringLiteral("۱۲/۱۶۰۰"));
}

TEST(PageWords, FillsInTheWordingsDigits) {
    EXPECT_EQ(
        fill(QStringLiteral("en"), QStringLiteral("thisMonth"), {QStringLiteral("3"), QStringLiteral("1.5")}),
        QStringLiteral("This month: 3 calls · 1.5 minutes"));
    const QString persian = fill(QStringLiteral("faDigits"), QStringLiteral("thisMonth"),
                                 {QStringLiteral("3"), QStringLiteral("1.5")});
    // Arguments are passed in Latin digits and converted while filling, so the Persian 3 must
    // appear and the Latin one must be gone.
    EXPECT_TRUE(persian.contains(QStringLiteral("۳"))) << persian.toStdString();
    EXPECT_FALSE(persian.contains(u'3'));
    // A key without a text comes back as itself, which leaves a missing wording visible on the
    // page.
    EXPECT_EQ(word(QStringLiteral("en"), QStringLiteral("no such text")), QStringLiteral("no such text"));
}

} // namespace
} // namespace brenvik::customer_messages_texts
