/*
 * Checks the texts of the call screen: the running time, the state line, end reasons, the return
 * bar and the single words. They come from plain functions that take a wording, "en", "fa" or
 * "faDigits", and return a string, so a test needs no running call. Both Persian wordings use
 * Persian digits for the time, while names and a service's own messages keep theirs.
 */
#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/ui/call_screen_words.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Time is cut to whole seconds, not rounded: 7999 ms reads 0:07. Minutes are padded only behind an
// hour, so 12 min 5 s is 12:05 but 1 h 2 min 9 s is 1:02:09. A negative time, as when a clock is
// set back, reads 0:00.
TEST(CallClockTest, ReadsMinutesUnderAnHourAndHoursFromThenOn) {
    const struct {
        milliseconds elapsed{};
        QString shown{};
    } cases[] = {
        {milliseconds(0), QStringLiteral("0:00")},
        {seconds(7), QStringLiteral("0:07")},
        {milliseconds(7999), QStringLiteral("0:07")},
        {minutes(12) + seconds(5), QStringLiteral("12:05")},
        {minutes(59) + seconds(59), QStringLiteral("59:59")},
        {hours(1), QStringLiteral("1:00:00")},
        {hours(1) + minutes(2) + seconds(9), QStringLiteral("1:02:09")},
        {hours(12) + minutes(30), QStringLiteral("12:30:00")},
        {milliseconds(-5000), QStringLiteral("0:00")},
    };
    for (const auto& tick : cases) {
        EXPECT_EQ(callClock(tick.elapsed), tick.shown) << tick.elapsed.count();
    }
}

// Only the digits change; the colons and the order of the parts stay.
TEST(CallClockTest, UsesPersianDigitsInBothPersianWordings) {
    EXPECT_EQ(callLocalDigits(QStringLiteral("en"), QStringLiteral("1:02:09")), QStringLiteral("1:02:09"));
    EXPECT_EQ(callLocalDigits(QStringLiteral("fa"), QStringLiteral("1:02:09")), QStringLiteral("۱:۰۲:۰۹"));
    EXPECT_EQ(callLocalDigits(QStringLiteral("faDigits"), QStringLiteral("0:07")), QStringLiteral("۰:۰۷"));
}

// The whole text has to match a known reason. "Busy" is translated, but "Busy " with its trailing
// space counts as unknown and comes back unchanged.
TEST(CallEndReasonTest, TranslatesTheControllersOwnReasonsOnlyAndOnlyOutOfEnglish) {
    const struct {
        QString reason{};
        QString wording{};
        QString shown{};
    } cases[] = {
        {QStringLiteral("No answer"), QStringLiteral("en"), QStringLiteral("No answer")},
        {QStringLiteral("No answer"), QStringLiteral("fa"), QStringLiteral("بی‌پاسخ")},
        {QStringLiteral("Declined"), QStringLiteral("faDigits"), QStringLiteral("رد شد")},
        {QStringLiteral("Busy"), QStringLiteral("fa"), QStringLiteral("مشغول")},
        {QStringLiteral("Call ended"), QStringLiteral("fa"), QStringLiteral("تماس پایان یافت")},
        // A service's message stays as written, digits and all.
        {QStringLiteral("Driver 12 is on another call"), QStringLiteral("faDigits"),
         QStringLiteral("Driver 12 is on another call")},
        {QStringLiteral("Busy "), QStringLiteral("fa"), QStringLiteral("Busy ")},
    };
    for (const auto& ended : cases) {
        EXPECT_EQ(localisedEndReason(ended.reason, ended.wording), ended.shown)
            << ended.reason.toStdString() << " in " << ended.wording.toStdString();
    }
}

// A call can still be marked as ringing when it ends, so the reason is looked at first: ringing
// with "Declined" shows Declined.
TEST(CallStateTextTest, PutsTheEndReasonBeforeRingingAndRingingBeforeCalling) {
    const struct {
        bool ringing = false;
        std::optional<QString> endReason{};
        QString wording{};
        QString shown{};
    } cases[] = {
        {false, std::nullopt, QStringLiteral("en"), QStringLiteral("Calling…")},
        {true, std::nullopt, QStringLiteral("en"), QStringLiteral("Ringing…")},
        {true, QStringLiteral("Declined"), QStringLiteral("en"), QStringLiteral("Declined")},
        {false, std::nullopt, QStringLiteral("fa"), QStringLiteral("در حال تماس…")},
        {true, std::nullopt, QStringLiteral("faDigits"), QStringLiteral("در حال زنگ خوردن…")},
        {true, QStringLiteral("No answer"), QStringLiteral("fa"), QStringLiteral("بی‌پاسخ")},
    };
    for (const auto& state : cases) {
        // A fresh call for each case, with just the two fields set that this choice depends on.
        ActiveCall call;
        call.ringing = state.ringing;
        call.endReason = state.endReason;
        EXPECT_EQ(callStateText(call, state.wording), state.shown) << state.wording.toStdString();
    }
}

// The caller's name goes into a translated sentence. Under "faDigits" the 2 in "Sara 2" must
// survive as written, although that wording turns other digits Persian.
TEST(CallReturnBarTextTest, NamesTheCallerAndKeepsTheNamesDigitsInThePersianDigitsWording) {
    EXPECT_EQ(returnBarText(QStringLiteral("Sara 2"), QStringLiteral("en")),
              QStringLiteral("On a call with Sara 2 · tap to return"));
    EXPECT_EQ(returnBarText(QStringLiteral("Sara 2"), QStringLiteral("fa")),
              QStringLiteral("در تماس با Sara 2 · برای بازگشت بزنید"));
    const QString withDigits = returnBarText(QStringLiteral("Sara 2"), QStringLiteral("faDigits"));
    EXPECT_TRUE(withDigits.contains(QStringLiteral("Sara 2"))) << withDigits.toStdString();
    // Neither a private-use character nor the template's slot may be left over in the finished
    // sentence.
    EXPECT_FALSE(withDigits.contains(QChar(0xE000)));
    EXPECT_FALSE(withDigits.contains(QStringLiteral("{name}")));
}

// Goes through the English words and compares each with the Persian map's value for the same key;
// a word left in English there fails.
TEST(CallWordsTest, EveryWordHasAPersianTwin) {
    const QVariantMap english = callWords(QStringLiteral("en"));
    const QVariantMap persian = callWords(QStringLiteral("fa"));
    // With an empty map the loop would check nothing and the test would pass.
    ASSERT_FALSE(english.isEmpty());
    for (auto word = english.cbegin(); word != english.cend(); ++word) {
        EXPECT_NE(persian.value(word.key()), word.value()) << word.key().toStdString();
    }
    // Fixed samples next to the loop, which compares the two maps but does not know what a word
    // should say.
    EXPECT_EQ(callWord(QStringLiteral("hangUp"), QStringLiteral("en")), QStringLiteral("Hang up"));
    EXPECT_EQ(callWord(QStringLiteral("hangUp"), QStringLiteral("faDigits")), QStringLiteral("قطع تماس"));
}

} // namespace
} // namespace brenvik
