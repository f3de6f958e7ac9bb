/*
 * Checks how the language of a reply is chosen from the reported code, the caller's words and the
 * language remembered for the room. A room's first turn takes the reported code, a later change of
 * script has to show in two turns running, and an explicit request switches at once. languageStep
 * works out the next state from the last one, and replyLanguage keeps that state in a CallMemory
 * under the room. The calls within a test share one memory and build on each other, so their order
 * matters.
 */
#include "harlune_engine/caller/language_words.h"
#include "harlune_engine/caller/reply_language.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

// The lines run from the oldest to the latest, which is the order lastLineAsks relies on.
QStringList saidLines(std::initializer_list<const char16_t*> texts) {
    QStringList out;
    for (const char16_t* text : texts)
        out.append(QString::fromUtf16(text));
    return out;
}

TEST(AskedLanguage, NeedsAVerbAndSkipsCuisines) {
    struct Case {
        const char16_t* line;
        std::optional<QString> code;
    };
    // A language counts as asked for when a verb goes with its name: "english please" gives
    // nothing. A cuisine does not end the search, so "Persian rice, and can you speak English"
    // gives "en".
    const Case cases[] = {
        {u"can you speak Persian please", QStringLiteral("fa")},
        {u"do you have Persian food", std::nullopt},
        {u"I'd like Persian rice, and can you speak English", QStringLiteral("en")},
        {u"english please", std::nullopt},
        {u"میشه فارسی صحبت کنید", QStringLiteral("fa")},
        {u"¿hablas español?", QStringLiteral("es")},
        {u"parlez-vous français", QStringLiteral("fr")},
        {u"können Sie auf Deutsch", QStringLiteral("de")},
        {u"Türkçe konuşabilir misiniz", QStringLiteral("tr")},
        {u"mówisz po polsku? polski", std::nullopt},
        {u"answer in polish", QStringLiteral("pl")},
        {u"can you speak russian", QStringLiteral("ru")},
        {u"persians are nice", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(askedLanguage({QString::fromUtf16(c.line)}), c.code)
            << QString::fromUtf16(c.line).toStdString();
    // The request is found in an earlier line, yet lastLineAsks is false because the latest one
    // asks nothing; the pair tells a standing request from a new one.
    EXPECT_EQ(askedLanguage(saidLines({u"speak spanish", u"ok thanks"})), QStringLiteral("es"));
    EXPECT_FALSE(lastLineAsks(saidLines({u"speak spanish", u"ok thanks"}), QStringLiteral("es")));
}

TEST(InScriptOf, CountsLettersOfTheScript) {
    EXPECT_TRUE(inScriptOf(QStringLiteral("fa"), QStringLiteral("سلام میخواستم یک میز رزرو کنم")));
    EXPECT_TRUE(inScriptOf(QStringLiteral("fa"), QStringLiteral("سلام می\u200cخواستم یک میز")));
    EXPECT_FALSE(inScriptOf(QStringLiteral("fa"), QStringLiteral("okay thank you very much")));
    // Seven letters are too few to go by, though all are Persian.
    EXPECT_FALSE(inScriptOf(QStringLiteral("fa"), QStringLiteral("بله لطفا")));
    // Persian has 12 of the 37 letters here, the Latin words the other 25.
    EXPECT_FALSE(
        inScriptOf(QStringLiteral("fa"), QStringLiteral("من یک pepperoni pizza با garlic bread میخوام")));
    // Korean words do not count for "ko", and languageStep further down likewise leaves English in
    // place for the same sentence.
    EXPECT_FALSE(inScriptOf(QStringLiteral("ko"), QStringLiteral("안녕하세요 예약 하고 싶어요")));
    EXPECT_TRUE(inScriptOf(QStringLiteral("tr"), QStringLiteral("bir masa ayırtmak istiyorum")));
    EXPECT_FALSE(inScriptOf(QStringLiteral("en"), QString()));
}

TEST(ReplyLanguage, FollowsAScriptChangeOnlyOnTheSecondTurn) {
    CallMemory memory;
    const QString room = QStringLiteral("room-1");
    const QString persian = QStringLiteral("سلام میخواستم یک میز رزرو کنم");
    EXPECT_EQ(
        replyLanguage(memory, room, QStringLiteral("en"), QStringLiteral("hello"), {QStringLiteral("hello")}),
        QStringLiteral("en"));
    // The first Persian turn notes "fa" as next and still answers in English.
    EXPECT_EQ(replyLanguage(memory, room, QStringLiteral("fa"), persian, {persian}), QStringLiteral("en"));
    EXPECT_EQ(memory.language(room)->next, QStringLiteral("fa"));
    EXPECT_EQ(replyLanguage(memory, room, QStringLiteral("fa"), persian, {persian, persian}),
              QStringLiteral("fa"));
    // Back to English only on the second English turn.
    const QString english = QStringLiteral("okay thank you very much");
    // Both calls pass a single line, so the count of turns has to come from the memory and not
    // from the list.
    EXPECT_EQ(replyLanguage(memory, room, QStringLiteral("en"), english, {english}), QStringLiteral("fa"));
    EXPECT_EQ(replyLanguage(memory, room, QStringLiteral("en"), english, {english}), QStringLiteral("en"));
}

TEST(ReplyLanguage, WordsOutsideTheScriptNeverSwitch) {
    const LanguageState english{QStringLiteral("en"), std::nullopt};
    const QString words = QStringLiteral("okay thank you very much");
    EXPECT_EQ(languageStep(english, QStringLiteral("fa"), words, {words}), english);
    EXPECT_EQ(languageStep(english, QStringLiteral("fa"), QStringLiteral("بله لطفا"), {}), english);
    // A pending language is dropped by a turn that does not confirm it.
    const LanguageState pending{QStringLiteral("en"), QStringLiteral("fa")};
    EXPECT_EQ(languageStep(pending, QStringLiteral("en"), words, {words}), english);
    const QString korean = QStringLiteral("안녕하세요 예약 하고 싶어요");
    EXPECT_EQ(languageStep(english, QStringLiteral("ko"), korean, {korean}), english);
}

TEST(ReplyLanguage, AnExplicitAskSwitchesAtOnce) {
    CallMemory memory;
    const QString room = QStringLiteral("room-2");
    EXPECT_EQ(replyLanguage(memory, room, QStringLiteral("en"),
                            QStringLiteral("can you speak Persian please"),
                            {QStringLiteral("can you speak Persian please")}),
              QStringLiteral("fa"));
    // Remembered Persian, "english please" has no verb: the reported language rules as usual.
    EXPECT_EQ(replyLanguage(memory, room, QStringLiteral("fa"), QStringLiteral("english please"),
                            {QStringLiteral("english please")}),
              QStringLiteral("fa"));
    // A room's first turn takes the reported code as it is; an empty room is not remembered.
    EXPECT_EQ(replyLanguage(memory, QStringLiteral("room-3"), QStringLiteral("ko"), QStringLiteral("x"), {}),
              QStringLiteral("ko"));
    // Without a room there is no earlier turn to go by, but the request in the lines still beats
    // the reported "de".
    EXPECT_EQ(
        replyLanguage(memory, QString(), QStringLiteral("de"), QString(), {QStringLiteral("speak french")}),
        QStringLiteral("fr"));
    // Only room-2 and room-3 are held.
    EXPECT_EQ(memory.languageRooms(), 2);
}

TEST(ReplyLanguage, LiveCallsKeepTheirLanguagePastFiveHundredRooms) {
    CallMemory memory;
    const QString live = QStringLiteral("live");
    replyLanguage(memory, live, QStringLiteral("fa"), QStringLiteral("x"), {});
    for (int i = 0; i < 600; ++i) {
        replyLanguage(memory, QStringLiteral("r%1").arg(i), QStringLiteral("en"), QStringLiteral("x"), {});
        // The live room is used again at i = 0, 100 and so on to 500, so no more than 100 new
        // rooms come between two uses. Rooms have to be dropped by last use and not by age for it
        // to stay.
        if (i % 100 == 0) {
            EXPECT_EQ(replyLanguage(memory, live, QStringLiteral("fa"), QStringLiteral("x"), {}),
                      QStringLiteral("fa"));
        }
    }
    EXPECT_LE(memory.languageRooms(), CallMemory::kLanguageRooms);
    EXPECT_EQ(memory.language(live)->lang, QStringLiteral("fa"));
}

TEST(LanguageNames, NamesKnownCodesOnly) {
    EXPECT_EQ(languageName(QStringLiteral("fa")), QStringLiteral("Persian"));
    EXPECT_EQ(languageName(QStringLiteral("uk")), QStringLiteral("Ukrainian"));
    EXPECT_TRUE(languageName(QStringLiteral("sv")).isEmpty());
}

} // namespace
} // namespace harlune
