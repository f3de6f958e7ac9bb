/*
 * Pins down the page wording helpers for error texts, list separators, isolated Persian text and
 * money, in English and in the Persian wordings "fa" and "faDigits". Expected texts are written
 * out, except where one helper is measured against another: transportMessage for a failure without
 * a fallback, persianIsolate for Persian money. The tests share two constant marks and no changing
 * state, so their order does not matter.
 */
#include "brenvik_app/src/cloud/ui/page_texts.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

// U+2066 opens a left-to-right isolate and U+2069 closes it; both are invisible, hence the code
// points.
const QString kOpen = QString(QChar(0x2066));
const QString kClose = QString(QChar(0x2069));

TEST(ApiErrorText, TheServiceMessageWinsAndOtherFailuresTakeTheFallback) {
    struct Case {
        const char* name;
        std::exception_ptr failure;
        std::optional<QString> fallback;
        QString expected;
    };
    const auto api = std::make_exception_ptr(
        ApiException(409, QStringLiteral("busy"), QStringLiteral("That number is busy.")));
    const auto other = std::make_exception_ptr(std::runtime_error("socket closed"));
    const QString fallback = QStringLiteral("Could not load messages.");
    // Both kinds of failure meet both states of the fallback. The first two rows expect the same
    // text, so a fallback must not replace a message the service sent.
    const std::vector<Case> cases{
        {"api without fallback", api, std::nullopt, QStringLiteral("That number is busy.")},
        {"api ignores the fallback", api, fallback, QStringLiteral("That number is busy.")},
        {"other with fallback", other, fallback, fallback},
        {"other without fallback", other, std::nullopt, transportMessage(QStringLiteral("client_error"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apiErrorText(c.failure, c.fallback), c.expected) << c.name;
}

// The what() text of an exception can hold credentials, as here, so it must stay off the page even
// when no fallback is given.
TEST(ApiErrorText, NeverShowsTheInnerTextOfAnUnknownFailure) {
    const auto other = std::make_exception_ptr(std::runtime_error("token=secret-value"));
    EXPECT_FALSE(apiErrorText(other).contains(QStringLiteral("secret-value")));
}

TEST(ListSeparator, ArabicCommaForBothPersianWordings) {
    EXPECT_EQ(listSeparator(QStringLiteral("en")), QStringLiteral("\u00B7"));
    EXPECT_EQ(listSeparator(QString()), QStringLiteral("\u00B7"));
    EXPECT_EQ(listSeparator(QStringLiteral("fa")), QStringLiteral("\u060C"));
    EXPECT_EQ(listSeparator(QStringLiteral("faDigits")), QStringLiteral("\u060C"));
}

TEST(PersianIsolate, PersianDigitsBetweenIsolatesOnlyInPersian) {
    struct Case {
        const char* wording;
        QString text;
        QString expected;
    };
    const std::vector<Case> cases{
        {"en", QStringLiteral("12 texts"), QStringLiteral("12 texts")},
        {"fa", QStringLiteral("12"), kOpen + QStringLiteral("۱۲") + kClose},
        {"faDigits", QStringLiteral("12"), kOpen + QStringLiteral("۱۲") + kClose},
        {"fa", QString(), kOpen + kClose},
    };
    // Both helpers must agree on each row. Empty Persian text still yields the pair of marks.
    for (const Case& c : cases) {
        EXPECT_EQ(persianIsolate(QString::fromLatin1(c.wording), c.text), c.expected) << c.wording;
        EXPECT_EQ(isolateLtr(QString::fromLatin1(c.wording), c.text), c.expected) << c.wording;
    }
}

TEST(SmsMoney, AlwaysTwoDecimalsInPounds) {
    struct Case {
        qint64 pence;
        QString english;
    };
    // 5 checks the padding to "05", -250 that the sign stands before the pound mark, 123456789
    // that thousands get no separator.
    const std::vector<Case> cases{
        {1234, QStringLiteral("£12.34")},
        {500, QStringLiteral("£5.00")},
        {5, QStringLiteral("£0.05")},
        {0, QStringLiteral("£0.00")},
        {99, QStringLiteral("£0.99")},
        {-250, QStringLiteral("-£2.50")},
        {123456789, QStringLiteral("£1234567.89")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(smsMoney(QStringLiteral("en"), c.pence), c.english) << c.pence;
}

TEST(SmsMoney, PersianDigitsBetweenIsolates) {
    const QString shown = smsMoney(QStringLiteral("fa"), 1234);
    EXPECT_TRUE(shown.startsWith(kOpen));
    EXPECT_TRUE(shown.endsWith(kClose));
    // The two halves are looked for apart, which leaves the decimal mark open; the last comparison
    // fixes the whole text.
    EXPECT_TRUE(shown.contains(QStringLiteral("۱۲")));
    EXPECT_TRUE(shown.contains(QStringLiteral("۳۴")));
    EXPECT_FALSE(shown.contains(u'1'));
    EXPECT_EQ(shown, persianIsolate(QStringLiteral("fa"), QStringLiteral("£12.34")));
}

} // namespace
} // namespace brenvik
