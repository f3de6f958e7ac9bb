/*
 * Pins down the choice lists that the live talk panel offers and the fallbacks used when a saved
 * value is not among them. The lists arrive as QVariantList entries with a "value" to store and a
 * "label" to show, which two small helpers pull apart so that order and content can be compared.
 * Everything goes through static LiveChoices calls with plain arguments, so the tests need no
 * engine or saved settings.
 */
#include "harlune/ui/desktop/live_talk/live_choices.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

// An entry without a "value" key would give an empty string here, which looks the same as the real
// empty value that otherModels uses for its automatic choice.
QStringList choiceValues(const QVariantList& choices) {
    QStringList made;
    for (const QVariant& entry : choices)
        made.append(entry.toMap().value(QStringLiteral("value")).toString());
    return made;
}

QStringList choiceLabels(const QVariantList& choices) {
    QStringList made;
    for (const QVariant& entry : choices)
        made.append(entry.toMap().value(QStringLiteral("label")).toString());
    return made;
}

// Order matters beyond looks: the first entry is what shown() falls back to.
TEST(LiveChoices, FixedListsInTheirOrder) {
    EXPECT_EQ(choiceValues(LiveChoices::languages()),
              (QStringList{"auto", "en", "fa", "ar", "de", "es", "fr", "it", "nl", "pt", "ru", "tr", "zh"}));
    EXPECT_EQ(choiceLabels(LiveChoices::languages()).at(2), QString::fromUtf8("Persian (فارسی)"));
    EXPECT_EQ(choiceLabels(LiveChoices::thinking()), (QStringList{"Silence", "Office sounds", "Hold music"}));
    EXPECT_EQ(choiceValues(LiveChoices::ambient()),
              (QStringList{"none", "office", "room", "city", "forest"}));
    EXPECT_EQ(choiceLabels(LiveChoices::ambient()),
              (QStringList{"None", "Office", "Busy room", "City", "Forest"}));
}

// Covers both ways of reaching the English voices. With "auto" their labels end in "(English)",
// while a language that has no voices of its own, such as "nl", gets the same 11 without that
// ending.
TEST(LiveChoices, VoicesOfTheSpokenLanguage) {
    struct Case {
        const char* name;
        QString language;
        qsizetype count;
        QString firstId;
        QString firstLabel;
    };
    const Case cases[] = {
        {"detected: English voices marked as English", "auto", 11, "kokoro:af_heart",
         QString::fromUtf8("Heart · natural, American, female (English)")},
        {"a language without voices: English unmarked", "nl", 11, "kokoro:af_heart",
         QString::fromUtf8("Heart · natural, American, female")},
        {"Persian", "fa", 5, "fa_IR-gyro-medium", QString::fromUtf8("Gyro · clearest")},
        {"German", "de", 2, "de_DE-thorsten-medium", QString::fromUtf8("Thorsten · male")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantList voices = LiveChoices::voices(c.language);
        // Stops the test before first() is called on a list that might be empty.
        ASSERT_EQ(voices.size(), c.count);
        EXPECT_EQ(choiceValues(voices).first(), c.firstId);
        EXPECT_EQ(choiceLabels(voices).first(), c.firstLabel);
    }
    // Checks the far end of the list too, so the language mark is not just on the first entry.
    EXPECT_EQ(choiceLabels(LiveChoices::voices("auto")).last(),
              QString::fromUtf8("Ryan · standard, American, male (English)"));
}

TEST(LiveChoices, TheShownVoiceIsTheSavedOneOnlyWhenOffered) {
    struct Case {
        const char* name;
        QString language;
        // Empty stands for no saved voice, which is a different case from a saved id that no list
        // contains.
        std::optional<QString> saved;
        QString shown;
    };
    // A saved voice is shown if the language offers it; otherwise the language's first voice is.
    // The George voice is therefore kept for "en" but gives way to "kokoro:ff_siwis" for "fr".
    const Case cases[] = {
        {"saved and offered", "en", QStringLiteral("kokoro:bm_george"), "kokoro:bm_george"},
        {"nothing saved", "fr", std::nullopt, "kokoro:ff_siwis"},
        {"saved voice of another language", "fr", QStringLiteral("kokoro:bm_george"), "kokoro:ff_siwis"},
        {"saved id unknown", "de", QStringLiteral("robot"), "de_DE-thorsten-medium"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LiveChoices::shownVoice(c.language, c.saved), c.shown);
    }
}

// The lookup goes by the whole id: the two ids ending in "_dora" lead to different languages. An
// id found in no list gives no language instead of a default.
TEST(LiveChoices, AVoiceBelongsToTheFirstLanguageThatHasIt) {
    EXPECT_EQ(LiveChoices::languageOfVoice("kokoro:pf_dora"), QStringLiteral("pt"));
    EXPECT_EQ(LiveChoices::languageOfVoice("kokoro:ef_dora"), QStringLiteral("es"));
    EXPECT_EQ(LiveChoices::languageOfVoice("fa_IR-amir-medium"), QStringLiteral("fa"));
    EXPECT_EQ(LiveChoices::languageOfVoice("nobody"), std::nullopt);
}

TEST(LiveChoices, OtherLanguagesModels) {
    struct Case {
        const char* name;
        QString current;
        std::optional<QString> automatic;
        QStringList installed;
        bool cloud;
        QStringList values;
        QString automaticLabel;
    };
    // The list is built as the empty value for automatic, then the installed models in their given
    // order, then "cloud" if it is available. The automatic model's name joins the first label
    // just while the current choice is empty: "qwen2.5:7b" is named in the second case but not in
    // the third, where "llama3.2:3b" is chosen.
    const Case cases[] = {
        {"nothing to pick", "", std::nullopt, {}, false, {""}, "Automatic"},
        {"the automatic model is named while nothing is chosen",
         "",
         QStringLiteral("qwen2.5:7b"),
         {"qwen2.5:7b", "llama3.2:3b"},
         true,
         {"", "qwen2.5:7b", "llama3.2:3b", "cloud"},
         "Automatic (qwen2.5:7b)"},
        {"not named once a model is chosen",
         "llama3.2:3b",
         QStringLiteral("qwen2.5:7b"),
         {"llama3.2:3b"},
         false,
         {"", "llama3.2:3b"},
         "Automatic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantList choices = LiveChoices::otherModels(c.current, c.automatic, c.installed, c.cloud);
        EXPECT_EQ(choiceValues(choices), c.values);
        EXPECT_EQ(choiceLabels(choices).first(), c.automaticLabel);
        if (c.cloud) {
            EXPECT_EQ(choiceLabels(choices).last(), QStringLiteral("Cloud AI (best quality)"));
        }
    }
}

// The fallback is the first entry of whichever list is passed, so "jazz" becomes "none" among the
// thinking sounds and "xx" becomes "auto" among the languages.
TEST(LiveChoices, AValueNotOfferedShowsTheFirst) {
    EXPECT_EQ(LiveChoices::shown(LiveChoices::thinking(), "hold"), QStringLiteral("hold"));
    EXPECT_EQ(LiveChoices::shown(LiveChoices::thinking(), "jazz"), QStringLiteral("none"));
    EXPECT_EQ(LiveChoices::shown(LiveChoices::languages(), "xx"), QStringLiteral("auto"));
    EXPECT_EQ(LiveChoices::shown(LiveChoices::ambient(), ""), QStringLiteral("none"));
}

} // namespace
} // namespace harlune::desk
