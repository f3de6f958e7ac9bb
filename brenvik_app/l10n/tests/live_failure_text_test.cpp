/*
 * Checks how English failure sentences of live calls are put into Persian. A sentence is either
 * known as a whole or made of a frame around a reason, and the reason may be a frame of its own,
 * so the cases range from whole sentences to nested ones. What is not recognised has to come
 * through in English, so that no detail is lost. Later tests cover digits, the wording chosen by
 * locale and the reason on its own.
 */
#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/l10n/live_failure_text.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The label is printed on failure to identify the row.
struct LiveCase {
    const char* label;
    QString english;
    QString persian;
};

// "Bad state: " is dropped only when the reason after it is known; before "no room" it stays. A
// frame matches only with its ending as well, so "Couldn’t listen in: no dot", which lacks the
// final full stop, is returned untouched. In the nested case the address moves from the end of the
// English reason into brackets in the Persian one.
TEST(LiveFailureText, WordsSentencesFramesAndReasons) {
    const LiveCase cases[] = {
        {"fixed sentence", u"You’re on another call: hand it back or end it first."_qs,
         u"شما در تماس دیگری هستید. ابتدا آن را به دستیار واگذار کنید یا پایان دهید."_qs},
        {"frame with a known reason", u"Couldn’t take over the call: the AI didn’t join."_qs,
         u"اتصال شما به تماس ممکن نشد: دستیار به تماس برنگشت."_qs},
        {"Bad state dropped", u"Couldn’t listen in: Bad state: something went wrong. Please try again."_qs,
         u"پخش صدای تماس ممکن نشد: مشکلی پیش آمد. دوباره تلاش کنید."_qs},
        {"unknown reason stays English", u"Couldn’t open the microphone: device busy"_qs,
         u"میکروفون باز نشد: device busy"_qs},
        {"unknown reason keeps Bad state", u"Couldn’t speak as the caller: Bad state: no room"_qs,
         u"صحبت در نقش مشتری ممکن نشد: Bad state: no room"_qs},
        {"hand back frame", u"Couldn’t hand the call back to the AI (timeout). You’re still on the call."_qs,
         u"واگذاری به دستیار ممکن نشد (timeout). شما هنوز در تماس هستید."_qs},
        {"reason frame inside a frame",
         u"Couldn’t hand back to the test caller: the voice test caller didn’t answer on 127.0.0.1:8925"_qs,
         u"واگذاری به تماس‌گیرندهٔ آزمایشی ممکن نشد: تماس‌گیرندهٔ آزمایشی پاسخ نداد (127.0.0.1:8925)"_qs},
        {"audio reason frame",
         u"Couldn’t listen in: the call’s audio couldn’t be reached from here (ice failed). Check the "
         u"internet "
         "connection, or try another network, and try again."_qs,
         u"پخش صدای تماس ممکن نشد: دسترسی به صدای تماس ممکن نشد (ice failed). اینترنت را بررسی کنید یا با "
         u"شبکهٔ "
         "دیگری دوباره امتحان کنید."_qs},
        {"prefix without its suffix", u"Couldn’t listen in: no dot"_qs, u"Couldn’t listen in: no dot"_qs},
        {"unknown text", u"Something else"_qs, u"Something else"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(liveFailureText(AppLocalizationsFa(), c.english), c.persian) << c.label;
        // English returns every row unchanged, including those that contain "Bad state: ".
        EXPECT_EQ(liveFailureText(AppLocalizationsEn(), c.english), c.english) << c.label;
    }
}

// The same number is treated by its role: 8925 as part of the test caller's address keeps its
// Latin digits, while 8925 in what the caller said becomes ۸۹۲۵. The plain Persian class leaves
// both digits and wording as its templates give them, so 42 stays 42 there.
TEST(LiveFailureText, DigitsFollowTheWordingClass) {
    const QString text = u"Couldn’t take over the call: the voice test caller said: error 42."_qs;
    EXPECT_EQ(
        liveFailureText(AppLocalizationsFa(), text),
        u"اتصال شما به تماس ممکن نشد: پیام تماس‌گیرندهٔ آزمایشی: error 42."_qs);
    EXPECT_EQ(
        liveFailureText(AppLocalizationsFaDigits(), text),
        u"اتصال شما به تماس ممکن نشد: پیام تماس‌گیرندهٔ آزمایشی: error ۴۲."_qs);
    // the test caller's address is protected inside its reason frame
    EXPECT_EQ(liveFailureReason(AppLocalizationsFaDigits(),
                                u"the voice test caller isn’t running (nothing answers on host 8925)"_qs),
              u"تماس‌گیرندهٔ آزمایشی در دسترس نیست (host 8925)"_qs);
    EXPECT_EQ(liveFailureReason(AppLocalizationsFaDigits(), u"the voice test caller said: code 8925"_qs),
              u"پیام تماس‌گیرندهٔ آزمایشی: code ۸۹۲۵"_qs);
}

// The function returned for a Persian locale words like the plain class and does not convert
// digits. For the unsupported "de" it returns the text unchanged instead of throwing.
TEST(LiveFailureText, InstalledWordingKeepsAsciiDigits) {
    const QString text = u"Couldn’t listen in: the voice test caller said: error 42."_qs;
    EXPECT_EQ(
        liveFailureWordingFor(u"fa_IR"_qs)(text),
        u"پخش صدای تماس ممکن نشد: پیام تماس‌گیرندهٔ آزمایشی: error 42."_qs);
    EXPECT_EQ(liveFailureWordingFor(u"en"_qs)(text), text);
    EXPECT_EQ(liveFailureWordingFor(u"de"_qs)(text), text);
}

// Asked for the reason alone, English does remove "Bad state: ", unlike in a full sentence. The
// prefix is matched with its capital letter, so "bad state: x" is left whole.
TEST(LiveFailureReason, EnglishGetsTheReasonItself) {
    EXPECT_EQ(liveFailureReason(AppLocalizationsEn(), u"Bad state: the AI didn’t join"_qs),
              u"the AI didn’t join"_qs);
    EXPECT_EQ(liveFailureReason(AppLocalizationsFa(), u"Bad state: the AI didn’t join"_qs),
              u"دستیار به تماس برنگشت"_qs);
    EXPECT_EQ(liveFailureReason(AppLocalizationsFa(), u"bad state: x"_qs), u"bad state: x"_qs);
}

} // namespace
} // namespace brenvik
