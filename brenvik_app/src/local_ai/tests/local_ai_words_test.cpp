/*
 * Checks how the English messages of the local AI code are turned into what the user reads, in
 * English, Persian and Persian with Persian digits. Each message goes through LocalAiWords::say(),
 * which recognises it by its text, so rewording a message at its source without its translation
 * would leave it in English. Most source messages come from the real functions here, which lets
 * such a drift show up as a failure.
 */
#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/src/local_ai/download_failure.h"
#include "brenvik_app/src/local_ai/local_ai.h"
#include "brenvik_app/src/local_ai/local_ai_words.h"

#include <gtest/gtest.h>

using namespace brenvik;

namespace {

const AppLocalizationsEn en;
// Persian words with the digits left as 0 to 9; the next one writes the digits in Persian too.
const AppLocalizationsFa fa;
const AppLocalizationsFaDigits faDigits;

} // namespace

TEST(LocalAiWords, SentencesWithNumbers) {
    // The need is 2,588,147,712 + 524,288,000 = 3,112,435,712 bytes, shown as 3.2 GB, so 1.1 GB
    // free gives a message.
    const QString space = *LocalAi::freeSpaceProblem(2'588'147'712, 1'100'000'000);
    // Stops here if the source wording has changed, since the translations below depend on it.
    ASSERT_EQ(space, "Not enough space: this model needs 3.2 GB, your phone has 1.1 GB free. Free up space "
                     "to download it.");
    EXPECT_EQ(LocalAiWords::say(en, space), space);
    EXPECT_EQ(LocalAiWords::say(fa, space), "فضای کافی ندارید: این مدل به 3.2 گیگابایت فضا نیاز دارد و گوشی "
                                            "شما 1.1 گیگابایت فضای خالی دارد. برای دانلود، فضا خالی کنید.");
    // The decimal point changes along with the digits: 3.2 becomes ۳٫۲.
    EXPECT_EQ(LocalAiWords::say(faDigits, space),
              "فضای کافی ندارید: این مدل به ۳٫۲ گیگابایت فضا نیاز دارد و گوشی شما ۱٫۱ گیگابایت فضای خالی "
              "دارد. برای دانلود، فضا خالی کنید.");
    // Whole numbers are carried over in the same way, without a decimal part.
    const QString memory = "Needs 6 GB of memory; this device has about 4 GB.";
    EXPECT_EQ(LocalAiWords::say(en, memory), memory);
    EXPECT_EQ(LocalAiWords::say(fa, memory),
              "به 6 گیگابایت حافظه نیاز دارد؛ این دستگاه حدود 4 گیگابایت دارد.");
    EXPECT_EQ(LocalAiWords::say(faDigits, memory),
              "به ۶ گیگابایت حافظه نیاز دارد؛ این دستگاه حدود ۴ گیگابایت دارد.");
}

TEST(LocalAiWords, FixedSentencesAndKeys) {
    struct Case {
        // The text as the code raises it, which is also what it is looked up by.
        QString message;
        // Usually the same text, but English can be reworded too: "This device can't run" is shown
        // as "This phone can't run".
        QString english;
        // Expected without digit conversion; the sentence on Android has Persian digits even here.
        QString persian;
    };
    const std::vector<Case> cases = {
        {*LocalAi::freeSpaceProblem(1, std::nullopt), *LocalAi::freeSpaceProblem(1, std::nullopt),
         "فضای خالی قابل بررسی نیست. پیش از دانلود، این صفحه را دوباره باز کنید تا بررسی تکرار شود."},
        {messageOf(ModelDownloadFailure::interrupted), "Download interrupted. Try again.",
         "دانلود قطع شد. دوباره تلاش کنید."},
        {messageOf(ModelDownloadFailure::invalidFile), messageOf(ModelDownloadFailure::invalidFile),
         "فایل دانلودشده مدل معتبری نیست. دوباره آن را دانلود کنید."},
        {"This model couldn't be loaded. Try a smaller model or restart the app.",
         "This model couldn't be loaded. Try a smaller model or restart the app.",
         "این مدل بارگذاری نشد. مدل کوچک\u200Cتری انتخاب کنید یا برنامه را دوباره باز کنید."},
        {"This device can't run the AI models.", "This phone can't run the AI models.",
         "این گوشی نمی\u200Cتواند مدل\u200Cهای هوش مصنوعی را اجرا کند."},
        {"The AI model isn’t loaded.", "The AI model isn’t loaded.", "مدل هوش مصنوعی آماده نیست."},
        {"Choose an AI model first (menu: AI model).", "Choose an AI model first (menu: AI model).",
         "اول یک مدل هوش مصنوعی انتخاب کنید (منو: مدل هوش مصنوعی)."},
        {"The AI on this device needs Android 11 or newer.",
         "The AI on this device needs Android 11 or newer.",
         "هوش مصنوعی روی این دستگاه به اندروید ۱۱ یا جدیدتر نیاز دارد."},
        // Unknown, or differing only in letter case: unchanged in every language.
        {"download interrupted. try again.", "download interrupted. try again.",
         "download interrupted. try again."},
        {"Bad state: no element", "Bad state: no element", "Bad state: no element"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalAiWords::say(en, c.message), c.english) << c.message;
        EXPECT_EQ(LocalAiWords::say(fa, c.message), c.persian) << c.message;
        // The third language is derived from the Persian column. The rows that stay untranslated
        // hold no digits, so the conversion leaves them alone.
        EXPECT_EQ(LocalAiWords::say(faDigits, c.message), persianDigits(c.persian)) << c.message;
    }
    // Short labels are looked up by key, not by their English text.
    EXPECT_EQ(en.word("download"), "Download");
    EXPECT_EQ(fa.word("download"), "دانلود");
}
