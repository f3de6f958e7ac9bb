/*
 * Tests the functions behind the voice settings directly, with no view and no cloud: the wording
 * of warnings, estimates, labels and messages, and applyVoiceLoad, which picks a voice from the
 * settings and the catalogue. The wording is passed with each call that makes text, and "faDigits"
 * adds Persian digits to the Persian text. Display values of the wrong type are left out or shown
 * as plain text, whereas a catalogue of the wrong shape throws.
 */
#include "brenvik_app/src/cloud/settings/voice/voice_requests.h"
#include "brenvik_app/src/cloud/settings/voice/voice_words.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

// Only the tail of the sentence: the tests put a language code in front of it.
const QString kOffline = QStringLiteral(": Basic offline voice; better quality may be available online.");
const QString kUsedUp = QStringLiteral("Your free online voice allowance is used up: calls use the built-in "
                                       "voice until next month or a paid plan.");

TEST(VoiceWords, WarningsAreTranslatedOnlyWhenTheyAreTheKnownOnes) {
    struct Case {
        const char* name;
        QString wording;
        QString warning;
        QString shown;
    };
    // The match is exact, so "DE", "deu" and an ending of "X" in place of the full stop come back
    // unchanged. "pt" has the right form but no label, so the code itself is shown, isolated like
    // a name.
    const std::vector<Case> cases = {
        {"a listed code", "en", "de" + kOffline, QStringLiteral("\u2068Deutsch\u2069") + kOffline},
        {"the English label of Persian", "en", "fa" + kOffline,
         QStringLiteral("\u2068فارسی\u2069") + kOffline},
        {"a code outside the list", "en", "pt" + kOffline, QStringLiteral("\u2068pt\u2069") + kOffline},
        {"a code in capitals", "en", "DE" + kOffline, "DE" + kOffline},
        {"no literal dot at the end", "en",
         "de: Basic offline voice; better quality may be available onlineX",
         "de: Basic offline voice; better quality may be available onlineX"},
        {"three letters", "en", "deu" + kOffline, "deu" + kOffline},
        {"in Persian", "fa", "de" + kOffline,
         QStringLiteral("آلمانی: صدای آفلاین ساده استفاده می\u200Cشود؛ ممکن است صدای آنلاین باکیفیت\u200Cتری "
                        "در دسترس باشد.")},
        {"the allowance in English", "en", kUsedUp, kUsedUp},
        {"another warning", "fa", "Something new.", "Something new."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(voiceWarningText(c.wording, c.warning), c.shown);
    }
    // Checks only that the sentence was translated and mentions the allowance, so the Persian
    // wording can change around that word.
    EXPECT_NE(voiceWarningText(QStringLiteral("fa"), kUsedUp), kUsedUp);
    EXPECT_TRUE(voiceWarningText(QStringLiteral("fa"), kUsedUp).contains(QStringLiteral("سهمیه")));
}

TEST(VoiceWords, TheEstimateLineShowsOnlyWhatIsGiven) {
    struct Case {
        const char* name;
        QString wording;
        Json settings;
        QString line;
    };
    // A price of 0 counts as given and shows as 0.00p, while the string "12" is no number and
    // counts as absent. Minutes are cut, 12.9 to 12, and prices get two decimals, 1.5 to 1.50.
    const std::vector<Case> cases = {
        {"both", "en", Json{{"estimatedMinutes", 12.9}, {"estimatedVoicePencePerMinute", 1.5}},
         QStringLiteral("About 12 minutes of calls left \u00B7 voice about 1.50p a minute")},
        {"minutes only", "en", Json{{"estimatedMinutes", 300}},
         QStringLiteral("About 300 minutes of calls left")},
        {"price only", "en", Json{{"estimatedVoicePencePerMinute", 0}},
         QStringLiteral("voice about 0.00p a minute")},
        {"neither", "en", Json{{"estimatedMinutes", "12"}}, QString()},
        {"Persian digits", "faDigits",
         Json{{"estimatedMinutes", 12.9}, {"estimatedVoicePencePerMinute", 1.5}},
         QStringLiteral("حدود ۱۲ دقیقه اعتبار تماس باقی مانده \u060C هزینهٔ صدا حدود ۱٫۵۰ پنس در دقیقه")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(voiceEstimateLine(c.wording, c.settings), c.line);
    }
}

TEST(VoiceWords, VoiceNamesAndLabels) {
    EXPECT_EQ(voiceDisplayName(QStringLiteral("fa"), QStringLiteral("Duz")), QStringLiteral("آوا"));
    EXPECT_EQ(voiceDisplayName(QStringLiteral("faDigits"), QStringLiteral("Max")), QStringLiteral("مکس"));
    // Names are looked up exactly: a small first letter or a trailing space makes the name
    // unknown, and it comes back as it was.
    EXPECT_EQ(voiceDisplayName(QStringLiteral("fa"), QStringLiteral("duz")), QStringLiteral("duz"));
    EXPECT_EQ(voiceDisplayName(QStringLiteral("fa"), QStringLiteral("Duz ")), QStringLiteral("Duz "));
    EXPECT_EQ(voiceDisplayName(QStringLiteral("en"), QStringLiteral("Duz")), QStringLiteral("Duz"));

    const Json leo = {{"id", "leo"}, {"name", "Leo"}, {"description", "Calm and helpful"}};
    EXPECT_EQ(voiceLabel(QStringLiteral("en"), leo), QStringLiteral("Leo: Calm and helpful"));
    EXPECT_EQ(voiceLabel(QStringLiteral("fa"), leo), QStringLiteral("لئو: آرام و یاری\u200Cگر"));
    // A voice outside the known ones keeps the catalogue's own text, even in Persian wording.
    EXPECT_EQ(voiceLabel(QStringLiteral("fa"), Json{{"name", "Ada"}, {"description", "Crisp"}}),
              QStringLiteral("Ada: Crisp"));
    // A description that is no string is dropped together with its colon; without a name the whole
    // label is empty.
    EXPECT_EQ(voiceLabel(QStringLiteral("en"), Json{{"name", "Ada"}, {"description", 7}}),
              QStringLiteral("Ada"));
    EXPECT_EQ(voiceLabel(QStringLiteral("en"), Json{{"id", "x"}}), QString());

    const auto languages = callLanguageLabels(QStringLiteral("en"));
    // Stops here on a wrong count, since the lines below read fixed positions. Position 5 is
    // German, which the view test relies on when it chooses language 5 and expects "de".
    ASSERT_EQ(languages.size(), 13);
    EXPECT_EQ(languages.first(), qMakePair(QStringLiteral("auto"), QStringLiteral("Auto")));
    EXPECT_EQ(languages.last(), qMakePair(QStringLiteral("hi"), QStringLiteral("हिन्दी")));
    EXPECT_EQ(callLanguageLabels(QStringLiteral("fa"))[5].second, QStringLiteral("آلمانی"));
}

TEST(VoiceWords, NamesKeepTheirDigitsUnderPersianDigits) {
    // Persian digits apply to numbers the app writes, not to an inserted name, so "R2D2" stays as
    // typed.
    EXPECT_EQ(
        voiceMessage(QStringLiteral("nameSaved"), QStringLiteral("faDigits"), QStringLiteral("R2D2"), true),
        QStringLiteral("ذخیره شد؛ نام دستیار شما در تماس\u200Cها و برنامه «R2D2» است."));
    EXPECT_EQ(voiceMessage(QStringLiteral("nameSaved"), QStringLiteral("en"), QStringLiteral("Sam"), true),
              QStringLiteral("Saved: your assistant is Sam on calls and in the app."));
    EXPECT_EQ(voiceWord(QStringLiteral("nameInvalid"), QStringLiteral("en")),
              QStringLiteral("Use a name of up to 40 letters."));
    EXPECT_EQ(voiceWords(QStringLiteral("fa"))[QStringLiteral("title")], QStringLiteral("صدای تماس"));
}

TEST(VoiceLoad, ChoosesTheSavedVoiceWhenListedElseTheDefault) {
    const Json catalogue = {
        {"voices", Json::array({Json{{"id", "duz"}, {"name", "Duz"}}, Json{{"id", "leo"}, {"name", "Leo"}}})},
        {"default", "leo"}};
    struct Case {
        const char* name;
        Json settings;
        Json catalogue;
        QString chosen;
    };
    // Ids are compared and returned as text, so the number 7 gives "7". A default is taken without
    // being looked up in the list: "zed" is chosen even from an empty catalogue.
    const std::vector<Case> cases = {
        {"listed, another default", Json{{"voice", "duz"}}, catalogue, "duz"},
        {"no longer listed", Json{{"voice", "gone"}}, catalogue, "leo"},
        {"no saved voice", Json::object(), catalogue, "leo"},
        {"neither", Json{{"voice", "gone"}}, Json{{"voices", catalogue["voices"]}}, ""},
        {"a default not listed", Json{{"voice", "gone"}}, Json{{"voices", Json::array()}, {"default", "zed"}},
         "zed"},
        {"ids of another type", Json{{"voice", 7}}, Json{{"voices", Json::array({Json{{"id", 7}}})}}, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VoiceLoad load = applyVoiceLoad(c.settings, c.catalogue);
        EXPECT_EQ(load.chosen, c.chosen);
        // The settings are handed on as received; a fallback voice is not written into them.
        EXPECT_EQ(load.settings, c.settings);
    }
    // Three wrong shapes: no "voices" at all, an entry that is not an object, and an object in
    // place of the array. They have to throw rather than pass as an empty list.
    EXPECT_THROW(applyVoiceLoad(Json::object(), Json{{"default", "duz"}}), std::runtime_error);
    EXPECT_THROW(applyVoiceLoad(Json::object(), Json{{"voices", Json::array({"duz"})}}), std::runtime_error);
    EXPECT_THROW(applyVoiceLoad(Json::object(), Json{{"voices", Json::object()}}), std::runtime_error);
}

} // namespace
} // namespace brenvik
