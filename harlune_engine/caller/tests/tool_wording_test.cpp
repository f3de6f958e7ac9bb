/*
 * Checks the sentences spoken to a caller after a tool has run, all derived from the tool's result
 * text. That text decides whether an action counts as saved, which question or correction follows,
 * and how a finished record is read out. The last tests cover items the caller never named,
 * fallback prompts and repeated speech.
 */
#include "harlune_engine/caller/tests/conversation.h"
#include "harlune_engine/caller/tool_wording.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using testing::talk;

TEST(ToolWording, SavedActionTrustsOnlyWhatTheResultSays) {
    EXPECT_TRUE(savedAction(QStringLiteral("add_booking"), QStringLiteral("Not done")));
    // For cancelling, the opening of the result decides: a leading space is tolerated, but "Not
    // cancelled yet" does not count. A find tool is not a save even when its result reads "Done."
    EXPECT_TRUE(savedAction(QStringLiteral("cancel_my_bookings"), QStringLiteral(" Cancelled. Booking 12")));
    EXPECT_TRUE(savedAction(QStringLiteral("chase_my_orders"), QStringLiteral("Passed on to the kitchen.")));
    EXPECT_FALSE(savedAction(QStringLiteral("cancel_my_bookings"),
                             QStringLiteral("Not cancelled yet: say yes first")));
    EXPECT_FALSE(savedAction(QStringLiteral("find_my_orders"), QStringLiteral("Done.")));
}

TEST(ToolWording, QuestionsAndCorrections) {
    struct Case {
        const char* result;
        const char* question;
        const char* passed;
    };
    // Asking for a field or calling it required produces a question, with "Your name" becoming
    // "the name". A result opening with "Not done" gives empty strings unless it carries a quoted
    // Say sentence, which is used word for word and gets only a leading space in the passed form.
    // Other refusals become a correction.
    const Case cases[] = {
        {"Ask the caller for their postcode first.",
         "Sorry, before I can save that, could I have your postcode?",
         " Sorry — Sorry, before I can save that, could I have your postcode?"},
        {"Phone number is required for delivery.",
         "Sorry, before I can save that, could I have the phone number?",
         " Sorry — Sorry, before I can save that, could I have the phone number?"},
        {"Not done: that table is taken.", "", ""},
        {"That table is taken.", "Sorry, I have to correct that: That table is taken.",
         " Sorry — Sorry, I have to correct that: That table is taken."},
        {"Not done. Ask the caller for their name first.", "", ""},
        {"Not done yet. Say: \"We only deliver within 3 miles.\"", "We only deliver within 3 miles.",
         " We only deliver within 3 miles."},
        {"Your name is required.", "Sorry, before I can save that, could I have the name?",
         " Sorry — Sorry, before I can save that, could I have the name?"},
    };
    // The expected texts hold dashes and curly quotes, so they are decoded as UTF-8; Latin-1 would
    // split each into several characters.
    for (const Case& c : cases) {
        EXPECT_EQ(saveQuestion(QString::fromUtf8(c.result)), QString::fromUtf8(c.question)) << c.result;
        EXPECT_EQ(passedWording(QString::fromUtf8(c.result)), QString::fromUtf8(c.passed)) << c.result;
    }
}

TEST(ToolWording, DoneWordingReadsTheSavedRecord) {
    struct Case {
        const char* result;
        const char* line;
    };
    // Only some labelled fields are spoken; id, name, payment and occasion are left out. Times
    // turn into twelve-hour form and drop zero minutes, so 19:30 becomes 7:30 pm and 12:00 becomes
    // 12 pm, while a total gains a pound sign.
    const Case cases[] = {
        {"Cancelled. Booking 12 is cancelled.", "That’s cancelled for you."},
        {"Done.\nid: 12 · name: Sam", "That’s all done."},
        {"Done.\nDay: Friday 2026-12-05 · Time: 19:30 · Guests: 4",
         "That’s all done: Friday 5 December at 7:30 pm, for 4."},
        {"Done.\nItems: 2 naan · Total: 23.50 · Payment: cash", "That’s all done: 2 naan, total £23.50."},
        {"Done.\nTime: 12:00 · Your address: 1 High St · Notes: ring · Allergies: nuts · Collection or "
         "delivery: "
         "Delivery · Occasion: birthday · Table: 4 · Ok?: yes",
         "That’s all done: at 12 pm, to 1 High St, noted: nuts, delivery, table 4."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doneWording(QString::fromUtf8(c.result)), QString::fromUtf8(c.line)) << c.result;
}

TEST(ToolWording, NotFoundItemsTheCallerNeverNamed) {
    const QString result =
        QStringLiteral("Not ordered yet: order item: \"lamb bhuna\" was not found in the menu.");
    EXPECT_TRUE(notFoundItem(result, talk({{'u', u"one chicken korma please"}})));
    // One shared word is enough: "bhuna" covers "lamb bhuna", so the item counts as named.
    EXPECT_FALSE(notFoundItem(result, talk({{'u', u"the bhuna please"}})));
    // Words inside an appended system note are not the caller's, so "bhuna" there does not count.
    EXPECT_TRUE(notFoundItem(result, talk({{'u', u"korma\n\n(System note: bhuna)"}})));
    EXPECT_FALSE(notFoundItem(QStringLiteral("Done."), talk({{'u', u"korma"}})));
}

TEST(ToolWording, AskMissingAndOverlap) {
    EXPECT_EQ(askMissing(QStringLiteral("Not done yet: nothing is saved."), QStringLiteral("ok"),
                         QStringLiteral("en")),
              QStringLiteral("Thanks. Would you like to hear your order back before it goes through?"));
    // A reply with words gets the English prompt here even with "de"; the one below, only
    // punctuation with "fa", gets a Persian prompt.
    EXPECT_EQ(askMissing(QString(), QStringLiteral("hmm what"), QStringLiteral("de")),
              QStringLiteral("Sorry, I didn’t quite follow that. Could you put it another way?"));
    EXPECT_EQ(askMissing(QString(), QStringLiteral("? ."), QStringLiteral("fa")),
              QStringLiteral("ببخشید، می‌شه دوباره بفرمایید؟"));
    // The end of the first text matches the start of the second, counting the spaces on both
    // sides: 21 characters plus 2 gives 23.
    EXPECT_EQ(overlapLength(QStringLiteral("Sure. Your table is booked. "),
                            QStringLiteral(" Your table is booked. See you.")),
              23);
    EXPECT_EQ(overlapLength(QStringLiteral("Hello"), QStringLiteral("Bye")), 0);
    // Leading spaces missing from the first text are skipped when matching but still counted, so
    // the length is measured in the second text. The 70001 also exceeds what 16 bits can hold.
    EXPECT_EQ(overlapLength(QStringLiteral("x"), QString(70000, u' ') + u'x'), 70001);
}

} // namespace
} // namespace harlune
