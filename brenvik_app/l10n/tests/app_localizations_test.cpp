/*
 * Checks the three wordings, English, plain Persian and Persian with Persian digits, from choosing
 * one by locale or by the nearest scope down to the finished texts. The message table sends each
 * row through all three classes, so the wording and the treatment of digits are compared side by
 * side. Further tests cover unknown names, absent values, messages bound to a function and the
 * texts of the frame. No test relies on another having run first.
 */
#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/frame_texts.h"
#include "brenvik_app/l10n/localization_scope.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The left-to-right isolate and its closing mark are invisible on screen. Named strings make it
// visible in the expected texts where a value is isolated.
const QString lri = QStringLiteral("\u2066");
const QString pdi = QStringLiteral("\u2069");

// Both Persian classes report "fa" as their locale name, so only the dynamic_cast checks tell them
// apart. lookupAppLocalizations gives the plain class, whereas appWordsFor gives the one that
// converts digits.
TEST(AppLocalizations, LookupGivesTheWordingOfTheLanguage) {
    EXPECT_NE(dynamic_cast<const AppLocalizationsEn*>(lookupAppLocalizations(u"en_GB"_qs).get()), nullptr);
    const auto fa = lookupAppLocalizations(u"fa_IR"_qs);
    EXPECT_NE(dynamic_cast<const AppLocalizationsFa*>(fa.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const AppLocalizationsFaDigits*>(fa.get()), nullptr);
    EXPECT_EQ(fa->localeName(), u"fa"_qs);
    // Neither the region nor the separator changes the result: "fa", "fa_IR" and "fa-AF" lead to
    // the same class and to the bare name "fa".
    for (const QString& locale : {u"fa"_qs, u"fa_IR"_qs, u"fa-AF"_qs}) {
        const auto words = appWordsFor(locale);
        EXPECT_NE(dynamic_cast<const AppLocalizationsFaDigits*>(words.get()), nullptr)
            << locale.toStdString();
        EXPECT_EQ(words->localeName(), u"fa"_qs);
    }
    EXPECT_EQ(appWordsFor(u"en_US"_qs)->localeName(), u"en"_qs);
}

TEST(AppLocalizations, UnsupportedLocaleFailsWithItsMessage) {
    // The try block is used instead of EXPECT_THROW because the message has to be read from the
    // error. FAIL() reports the case where the lookup returns normally. Only the beginning of the
    // message is compared, so its remainder may change without breaking the test.
    try {
        lookupAppLocalizations(u"de"_qs);
        FAIL() << "no error";
    } catch (const UnsupportedLocaleError& error) {
        EXPECT_TRUE(error.message().startsWith(u"AppLocalizations.delegate failed to load unsupported locale "
                                               u"\"de\". This is likely an issue with "
                                               "the localizations generation tool. "_qs))
            << error.message().toStdString();
    }
    // appWordsFor has to pass the same error on, while the delegate's isSupported answers for a
    // locale without throwing.
    EXPECT_THROW(appWordsFor(u"de_DE"_qs), UnsupportedLocaleError);
    EXPECT_TRUE(AppWordsDelegate().isSupported(u"fa_AF"_qs));
    EXPECT_FALSE(AppWordsDelegate().isSupported(u"de"_qs));
    EXPECT_EQ(supportedLocales(), (QStringList{u"en"_qs, u"fa"_qs}));
}

TEST(AppLocalizations, OfFindsTheNearestScopeElseEnglish) {
    const auto fallback = AppLocalizations::of(nullptr);
    EXPECT_EQ(fallback->localeName(), u"en"_qs);
    // The pointers are compared, not the texts: without a context, of() has to hand out the one
    // shared fallback object.
    EXPECT_EQ(fallback.get(), AppLocalizationsEnFallback::value().get());

    // page is a child of root and outside has no parent, so a search up the parents finds root
    // only from page. root has to be declared before page: locals are destroyed in reverse order,
    // and a QObject deletes the children it still has, which must not happen to an object on the
    // stack.
    LocalizationScope root;
    QObject page(&root);
    QObject outside;
    EXPECT_EQ(AppLocalizations::of(&page).get(), fallback.get()); // nothing loaded yet
    ASSERT_TRUE(root.setLocale(u"fa_IR"_qs));
    const auto persian = AppLocalizations::of(&page);
    EXPECT_NE(dynamic_cast<const AppLocalizationsFaDigits*>(persian.get()), nullptr);
    EXPECT_EQ(AppLocalizations::of(&outside).get(), fallback.get());

    // the same language again keeps the object; an unsupported one keeps the wording there is
    EXPECT_TRUE(root.setLocale(u"fa"_qs));
    // Equal addresses prove that the wording was not built anew, which a comparison of locale
    // names could not show.
    EXPECT_EQ(AppLocalizations::of(&page).get(), persian.get());
    // An unsupported locale is reported by the return value here, not by an exception as in
    // appWordsFor.
    EXPECT_FALSE(root.setLocale(u"de"_qs));
    EXPECT_EQ(AppLocalizations::of(&page).get(), persian.get());

    // inner lies between deep and root, so deep gets English although root still holds Persian.
    LocalizationScope inner(&page);
    QObject deep(&inner);
    inner.setLocale(u"en"_qs);
    EXPECT_EQ(AppLocalizations::of(&deep)->localeName(), u"en"_qs);
}

TEST(AppLocalizations, FixedTextsInTheThreeWordings) {
    EXPECT_EQ(AppLocalizationsEn().add(), u"Add"_qs);
    EXPECT_EQ(AppLocalizationsFa().add(), u"افزودن"_qs);
    EXPECT_EQ(AppLocalizationsFaDigits().add(), u"افزودن"_qs);
    // the digit is already Persian in the template
    EXPECT_EQ(AppLocalizationsFa().word(u"chatHistoryGroupLastWeek"_qs), u"۷ روز گذشته"_qs);
    EXPECT_EQ(AppLocalizationsFaDigits().word(u"chatHistoryGroupLastWeek"_qs), u"۷ روز گذشته"_qs);
    EXPECT_EQ(AppLocalizationsEn().word(u"chatHistoryGroupLastWeek"_qs), u"Previous 7 days"_qs);
    // An unknown name comes back as the text itself.
    EXPECT_EQ(AppLocalizationsFaDigits().word(u"nothingLikeThis"_qs), u"nothingLikeThis"_qs);
}

// One message with its values and the text expected from each class. The same name may stand in
// several rows with other values, as the plural messages do; a failure prints only the name, so
// the compared texts show which row it was.
struct MessageCase {
    const char* name;
    QVariantMap values;
    QString english;
    QString persian;
    QString persianDigits;
};

// The last two columns differ only in digits, and the difference shows which values are protected.
// "Shop 24" keeps its digits in removeQuestion and becomes "Shop ۲۴" in removeSocialQuestion.
// Isolation alone does not protect: "£0.12" sits between isolate marks and still turns into
// "£۰٫۱۲". When a message gains or loses protection, its last column is the one to change.
TEST(AppLocalizations, MessagesInTheThreeWordings) {
    // Count 0 shows how the languages part. thingsToFix has its own text for 0 in both.
    // chatuiPicturesSent has none, so the category decides: English counts 0 as other and gives "0
    // pictures", Persian counts it as one and gives the text for a single picture. With 3 both
    // take the form for other. In dishesNeedFixing a second count of 0 drops the whole second
    // part, not just its number.
    const MessageCase cases[] = {
        {"callCreditMinutesMin",
         {{"minutes", 45}},
         u"Call credit: 45 min left"_qs,
         u"اعتبار تماس: 45 دقیقه باقی‌مانده"_qs,
         u"اعتبار تماس: ۴۵ دقیقه باقی‌مانده"_qs},
        // protected on the team page, not on the social panel
        {"removeQuestion",
         {{"x", "Shop 24"}},
         u"Remove Shop 24?"_qs,
         u"Shop 24 حذف شود؟"_qs,
         u"Shop 24 حذف شود؟"_qs},
        {"removeSocialQuestion",
         {{"x", "Shop 24"}},
         u"Remove Shop 24?"_qs,
         u"Shop 24 حذف شود؟"_qs,
         u"Shop ۲۴ حذف شود؟"_qs},
        {"enterCodeSentTo",
         {{"x", "box 12"}},
         u"Enter the 6-digit code we sent to box 12."_qs,
         u"کد ۶ رقمی ارسال‌شده به box 12 را وارد کنید."_qs,
         u"کد ۶ رقمی ارسال‌شده به box 12 را وارد کنید."_qs},
        {"orderBrenvikUseCode",
         {{"x", "Cafe 9"}, {"y", "b.io 9"}, {"z", "7788"}},
         u"Order from Cafe 9 on Brenvik: b.io 9 (or use code 7788 in the app)."_qs,
         u"از Cafe 9 در برنویک سفارش دهید: b.io 9 (یا کد 7788 را در اپ وارد کنید)."_qs,
         u"از Cafe 9 در برنویک سفارش دهید: b.io 9 (یا کد 7788 را در اپ وارد کنید)."_qs},
        {"thenPerMinute",
         {{"amount", "£0.12"}},
         u"then £0.12 a minute"_qs,
         u"سپس دقیقه‌ای "_qs + lri + u"£0.12"_qs + pdi,
         u"سپس دقیقه‌ای "_qs + lri + u"£۰٫۱۲"_qs + pdi},
        {"useFirstPartPostcode",
         {{"x", "AB1 2"}},
         u"Use the first part of a postcode, like NN1 (not “AB1 2”)."_qs,
         u"بخش اول کد پستی را بنویسید، مثلاً "_qs + lri + u"NN1"_qs + pdi + u" (نه «"_qs + lri + u"AB1 2"_qs +
             pdi + u"»)."_qs,
         u"بخش اول کد پستی را بنویسید، مثلاً "_qs + lri + u"NN1"_qs + pdi + u" (نه «"_qs + lri + u"AB1 2"_qs +
             pdi + u"»)."_qs},
        {"readingPagesTotal",
         {{"n", 1}, {"m", 4}, {"total", 9}},
         u"Reading pages 1–4 of 9…"_qs,
         u"در حال خواندن صفحه‌های 1 تا 4 از 9…"_qs,
         u"در حال خواندن صفحه‌های ۱ تا ۴ از ۹…"_qs},
        {"chatuiNoMatch",
         {{"x", "table 5"}},
         u"No chats match “table 5”."_qs,
         u"هیچ گفتوگویی با «table 5» پیدا نشد."_qs,
         u"هیچ گفتوگویی با «table 5» پیدا نشد."_qs},
        // values of the pages: counts convert, protected and isolated values keep their digits
        {"hoursHAgo", {{"hours", 3}}, u"3 h ago"_qs, u"3 ساعت پیش"_qs, u"۳ ساعت پیش"_qs},
        {"giftBrenvik",
         {{"x", "£1.50"}},
         u"Gift from Brenvik: £1.50"_qs,
         u"هدیهٔ برنویک: £1.50"_qs,
         u"هدیهٔ برنویک: £1.50"_qs},
        {"ordersByStage",
         {{"n", 1}, {"m", 2}, {"k", 3}, {"j", 4}},
         u"1 to accept · 2 in the kitchen · 3 ready · 4 out"_qs,
         u"1 منتظر تأیید ، 2 در آشپزخانه ، 3 آماده ، 4 با پیک"_qs,
         u"۱ منتظر تأیید ، ۲ در آشپزخانه ، ۳ آماده ، ۴ با پیک"_qs},
        {"penceAmount", {{"x", "50"}}, u"50p"_qs, u"50 پنس"_qs, u"۵۰ پنس"_qs},
        {"deleteCount", {{"n", 3}}, u"Delete 3"_qs, u"حذف 3 مورد"_qs, u"حذف ۳ مورد"_qs},
        {"wiFiNetwork",
         {{"x", "host 12"}},
         u"Wi-Fi / network · host 12"_qs,
         u"وای‌فای / شبکه ، \u2066host 12\u2069"_qs,
         u"وای‌فای / شبکه ، \u2066host 12\u2069"_qs},
        {"messageOrderContact",
         {{"x", "2"}, {"y", "Tea 3"}},
         u"2 × Tea 3"_qs,
         u"2 × Tea 3"_qs,
         u"۲ × Tea 3"_qs},
        {"supportEmail",
         {{"email", "help2@b.io"}},
         u"Email help2@b.io"_qs,
         u"ایمیل به \u2066help2@b.io\u2069"_qs,
         u"ایمیل به \u2066help2@b.io\u2069"_qs},
        {"aboutMinutes", {{"minutes", 5}}, u"about 5 min"_qs, u"حدود 5 دقیقه"_qs, u"حدود ۵ دقیقه"_qs},
        {"minutesMinDriversPage", {{"minutes", 5}}, u"~5 min"_qs, u"حدود 5 دقیقه"_qs, u"حدود ۵ دقیقه"_qs},
        {"visits", {{"n", 1}}, u"1 visit"_qs, u"1\u00A0بازدید"_qs, u"۱\u00A0بازدید"_qs},
        // plural forms
        {"thingsToFix",
         {{"n", 0}},
         u"No fixes needed right now"_qs,
         u"فعلاً نیازی به اصلاح نیست"_qs,
         u"فعلاً نیازی به اصلاح نیست"_qs},
        {"thingsToFix", {{"n", 1}}, u"1 thing to fix"_qs, u"1 مورد برای اصلاح"_qs, u"۱ مورد برای اصلاح"_qs},
        {"thingsToFix",
         {{"n", 12}},
         u"12 things to fix"_qs,
         u"12 مورد برای اصلاح"_qs,
         u"۱۲ مورد برای اصلاح"_qs},
        {"assistants", {{"n", 1}}, u"1 assistant"_qs, u"1 دستیار"_qs, u"۱ دستیار"_qs},
        {"callsAtOnce", {{"n", 1}}, u"1 call at once"_qs, u"1 تماس همزمان"_qs, u"۱ تماس همزمان"_qs},
        {"chatuiPicturesSent", {{"n", 0}}, u"(📷 0 pictures)"_qs, u"(📷 یک عکس)"_qs, u"(📷 یک عکس)"_qs},
        {"chatuiPicturesSent", {{"n", 1}}, u"(📷 a picture)"_qs, u"(📷 یک عکس)"_qs, u"(📷 یک عکس)"_qs},
        {"chatuiPicturesSent", {{"n", 3}}, u"(📷 3 pictures)"_qs, u"(📷 3 عکس)"_qs, u"(📷 ۳ عکس)"_qs},
        {"chatuiAskAboutPictures",
         {{"n", 0}},
         u"What do you see in these pictures?"_qs,
         u"در این عکس چه می‌بینی؟"_qs,
         u"در این عکس چه می‌بینی؟"_qs},
        {"chatuiAskAboutPictures",
         {{"n", 2}},
         u"What do you see in these pictures?"_qs,
         u"در این عکس‌ها چه می‌بینی؟"_qs,
         u"در این عکس‌ها چه می‌بینی؟"_qs},
        {"dishesNeedFixing", {{"n", 1}, {"m", 0}}, u"1 dish"_qs, u"1 غذا"_qs, u"۱ غذا"_qs},
        {"dishesNeedFixing",
         {{"n", 3}, {"m", 2}},
         u"3 dishes · 2 need fixing"_qs,
         u"3 غذا ، 2 نیاز به بررسی"_qs,
         u"۳ غذا ، ۲ نیاز به بررسی"_qs},
        {"dishesCategories",
         {{"n", 1}, {"m", 1}},
         u"1 dish · 1 category"_qs,
         u"1 غذا ، 1 دسته"_qs,
         u"۱ غذا ، ۱ دسته"_qs},
        {"chatuiHelpersWorking",
         {{"n", 1}},
         u"1 helper agent(s) working…"_qs,
         u"1 دستیار کمکی در حال کار…"_qs,
         u"۱ دستیار کمکی در حال کار…"_qs},
    };
    // The classes are built directly, so the table tests their texts without locale lookup or
    // scopes.
    const AppLocalizationsEn en;
    const AppLocalizationsFa fa;
    const AppLocalizationsFaDigits faDigits;
    for (const auto& c : cases) {
        // The names are plain ASCII, for which Latin-1 decoding is exact.
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(en.text(name, c.values), c.english) << c.name;
        EXPECT_EQ(fa.text(name, c.values), c.persian) << c.name;
        EXPECT_EQ(faDigits.text(name, c.values), c.persianDigits) << c.name;
    }
}

// Wrong input has to stay visible instead of causing a failure. An unknown message gives its own
// name, and an absent value leaves a gap while the rest of the template remains.
TEST(AppLocalizations, BadInputNeverGivesAnEmptyText) {
    const AppLocalizationsFaDigits faDigits;
    const AppLocalizationsEn en;
    EXPECT_EQ(en.text(u"noSuchMessage"_qs), u"noSuchMessage"_qs);
    EXPECT_EQ(faDigits.text(u"noSuchMessage"_qs), u"noSuchMessage"_qs);
    // The leading space is what is left of "{n} s" without a number; it is part of the expected
    // text and must not be trimmed.
    EXPECT_EQ(en.text(u"chatuiSeconds"_qs), u" s"_qs);
    // A value under a name the template does not use fills nothing, so the result is the same as
    // with no value.
    EXPECT_EQ(en.text(u"chatuiHelper"_qs, {{"wrong", "x"}}), u" (helper)"_qs);
    // a message made only of values, all missing, still shows something
    EXPECT_FALSE(en.text(u"accountSwitcherLabel"_qs).trimmed().isEmpty());
    // Text given where a number is usual is inserted as it is.
    EXPECT_EQ(en.text(u"chatuiSeconds"_qs, {{"n", "lots"}}), u"lots s"_qs);
}

TEST(AppLocalizations, BoundMessagesKeepTheirWording) {
    // Declared outside the block so that it outlives onStack. The call comes after that object is
    // destroyed, so the bound function must not depend on the object it was made from.
    std::function<QString(const QVariant&)> seconds;
    {
        const AppLocalizationsFaDigits onStack;
        seconds = onStack.bind(u"chatuiSeconds"_qs);
    }
    EXPECT_EQ(seconds(12), u"۱۲ ثانیه"_qs);
    const auto shared = appWordsFor(u"en"_qs);
    // bind takes the value without its name and has to find the placeholder itself:
    // offerRemoveDish calls it "x", chatuiSeconds calls it "n". The result must equal that of
    // text() with the name given.
    EXPECT_EQ(shared->bind(u"offerRemoveDish"_qs)(u"Soup 2"_qs),
              shared->text(u"offerRemoveDish"_qs, {{"x", "Soup 2"}}));
    // Protection also holds for bound messages: the 1 in "a 1" stays Latin in the wording that
    // converts digits.
    EXPECT_EQ(appWordsFor(u"fa"_qs)->bind(u"chatuiNoMatch"_qs)(u"a 1"_qs),
              u"هیچ گفتوگویی با «a 1» پیدا نشد."_qs);
}

// In Persian the text handed over is replaced by one fixed sentence, whatever it said, so the 500
// of "Error 500" does not appear. English passes the text through unchanged.
TEST(FrameTexts, CarriedOverFailureIsWordedInPersianOnly) {
    const QString handedOver = u"Your session has ended. Please sign in again."_qs;
    EXPECT_EQ(carriedOverFailureText(AppLocalizationsEn(), handedOver), handedOver);
    const QString persian =
        u"درخواست شما انجام نشد. دوباره تلاش کنید. اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید."_qs;
    EXPECT_EQ(carriedOverFailureText(AppLocalizationsFa(), handedOver), persian);
    EXPECT_EQ(carriedOverFailureText(AppLocalizationsFaDigits(), u"Error 500"_qs), persian);
}

// An empty note gives the default sentence of the language. A note with content is returned as
// written, so the 4 in "Table 4" stays Latin even in the wording that converts digits.
TEST(FrameTexts, CallNoteFallsBackToItsDefaultText) {
    EXPECT_EQ(callNoteContent(AppLocalizationsEn(), QString()), u"A caller asked to speak to you."_qs);
    EXPECT_EQ(callNoteContent(AppLocalizationsFaDigits(), QString()),
              u"یک تماس‌گیرنده می‌خواهد با شما صحبت کند."_qs);
    EXPECT_EQ(callNoteContent(AppLocalizationsFaDigits(), u"Table 4 asks for you"_qs),
              u"Table 4 asks for you"_qs);
    EXPECT_EQ(AppLocalizationsFaDigits().word(u"callNoteOk"_qs), u"باشه"_qs);
}

} // namespace
} // namespace brenvik
