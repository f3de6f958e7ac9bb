/*
 * Pins two filters on the agent's reply: firstQuestion keeps a reply to one question, and mask
 * replaces the caller's own number with a phrase unless the caller has said it.
 */
#include "harlune_engine/caller/call_questions.h"
#include "harlune_engine/caller/caller_privacy.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(CallQuestions, KeepsTheFirstQuestion) {
    struct Case {
        const char16_t* text;
        bool last;
        const char16_t* kept;
    };
    const Case cases[] = {
        {u"Would you like it for delivery? And what time suits you?", true,
         u"Would you like it for delivery?"},
        {u"Would you like it for delivery? It's £2.50 extra. What time suits you?", true,
         u"Would you like it for delivery? It's £2.50 extra."},
        {u"Shall I book it? I can also add", false, u"Shall I book it?"},
        {u"Shall I book it? I can also add", true, u"Shall I book it? I can also add"},
        {u"No question here. None at all", false, u"No question here. None at all"},
        {u"What?maybe. Fine", false, u"What?maybe. Fine"},
        {u"رزرو کنم؟ ساعت چند؟", true, u"رزرو کنم؟"},
        {u"", false, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallQuestions::firstQuestion(QString::fromUtf16(c.text), c.last),
                  QString::fromUtf16(c.kept))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(CallerPrivacy, MasksOnlyTheCallersOwnUnsaidNumber) {
    // The two forms differ in front, 447700900123 against 07700900123, but share the ending
    // 7700900123, so the number is recognised despite its prefix.
    const QString from = QStringLiteral("+44 7700 900123");
    const QString reply = QStringLiteral("I have 07700 900123 for you.");
    EXPECT_EQ(CallerPrivacy::mask(reply, from, {QStringLiteral("hello")}, QStringLiteral("en")),
              QStringLiteral("I have the number you're calling from for you."));
    EXPECT_EQ(CallerPrivacy::mask(reply, from, {QStringLiteral("it's 07700 900123")}, QStringLiteral("en")),
              reply);
    EXPECT_EQ(
        CallerPrivacy::mask(reply, from, {}, QStringLiteral("fa")),
        QStringLiteral("I have شماره‌ای که با آن تماس گرفته‌اید for you."));
    EXPECT_EQ(CallerPrivacy::mask(reply, from, {}, QStringLiteral("de")),
              QStringLiteral("I have the number you're calling from for you."));
    const QString other = QStringLiteral("Call 07700 900999 instead.");
    EXPECT_EQ(CallerPrivacy::mask(other, from, {}, QStringLiteral("en")), other);
    // With 12345 as the caller's number, the number in the reply is somebody else's and stays.
    EXPECT_EQ(CallerPrivacy::mask(reply, QStringLiteral("12345"), {}, QStringLiteral("en")), reply);
    // A shorter run that the caller's number ends with is theirs too.
    EXPECT_EQ(CallerPrivacy::mask(QStringLiteral("ending 0900123?"), from, {}, QStringLiteral("en")),
              QStringLiteral("ending the number you're calling from?"));
    // Only the digits are kept, including the bracketed 0, so no country code is rewritten here:
    // 44, 0, 77 and 00 give 4407700.
    EXPECT_EQ(CallerPrivacy::digits(QStringLiteral("+44 (0) 77-00")), QStringLiteral("4407700"));
}

} // namespace
} // namespace harlune
