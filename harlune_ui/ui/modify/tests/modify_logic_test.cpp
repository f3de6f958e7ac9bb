/*
 * Pins down the page's pure decisions without a page, a service or an event loop: which chat lines
 * the publish question lists, how the allowance reads, when a pending request needs its own
 * bubble, and how wide a photo may be for its use. Small helpers build chat messages of the three
 * kinds that matter, and tables of named cases run through one function each. The expected
 * sentences are written out rather than built from the shared constants, so a wrong join shows up.
 */
#include "harlune_ui/ui/modify/modify_logic.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace harlune::ui {
namespace {

// Neither the owner's nor an error: the one kind of message the summary draws its lines from.
DraftMessage reply(const QString& text) {
    return DraftMessage{text, false, false, 0};
}
DraftMessage mine(const QString& text) {
    return DraftMessage{text, true, false, 0};
}
// An error is marked by its own flag and is not the owner's, so a check on the owner flag alone
// would let it into the summary.
DraftMessage failed(const QString& text) {
    return DraftMessage{text, false, true, 0};
}

// Each reply gives at most its first line, trimmed before it is judged, so "Which page?  " still
// counts as a question. The acknowledgement openings match by case: "Got your photo, thanks" goes
// while "got your photo" stays.
TEST(ModifySummary, KeepsTheFirstLinesOfRealReplies) {
    // Lengths are in UTF-16 units. 160 units stay whole, while 161 become 157 plus the ellipsis.
    // With 156 letters before an emoji of two units, a cut at 157 would halve the emoji, so the
    // text ends after the 156 letters.
    const QString line157 = QString(157, QLatin1Char('a'));
    const struct {
        const char* name;
        std::vector<DraftMessage> chat;
        QStringList lines;
    } cases[] = {
        {"empty chat", {}, {}},
        {"first line trimmed",
         {reply(QStringLiteral("  Made it blue.  \nDetails follow"))},
         {QStringLiteral("Made it blue.")}},
        {"own and error messages left out",
         {mine(QStringLiteral("make it blue")), failed(QStringLiteral("Could not do that.")),
          reply(QStringLiteral("Done."))},
         {QStringLiteral("Done.")}},
        {"questions left out",
         {reply(QStringLiteral("Which page?")), reply(QStringLiteral("Which page?  "))},
         {}},
        {"acknowledgements left out",
         {reply(QStringLiteral("Got it. I see a red sign.")), reply(QStringLiteral("Got your photo, thanks")),
          reply(QStringLiteral("got your photo"))},
         {QStringLiteral("got your photo")}},
        {"empty first line left out", {reply(QStringLiteral("\nSecond line"))}, {}},
        {"duplicates once, order kept",
         {reply(QStringLiteral("B")), reply(QStringLiteral("A")), reply(QStringLiteral("B"))},
         {QStringLiteral("B"), QStringLiteral("A")}},
        {"160 kept whole", {reply(QString(160, QLatin1Char('x')))}, {QString(160, QLatin1Char('x'))}},
        {"161 cut to 157 and an ellipsis",
         {reply(QString(161, QLatin1Char('a')))},
         {line157 + QStringLiteral("…")}},
        {"a cut never splits a pair",
         {reply(QString(156, QLatin1Char('a')) + QStringLiteral("😀") + QString(10, QLatin1Char('b')))},
         {QString(156, QLatin1Char('a')) + QStringLiteral("…")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(confirmSummary(c.chat), c.lines) << c.name;
}

// Without a limit the line is empty, even after 40 changes. The cloud flag alters only the used-up
// sentence, where it adds the hint about a bigger plan.
TEST(ModifyAllowance, ShowsOnlyWithALimit) {
    const struct {
        const char* name;
        std::optional<qint64> limit;
        qint64 used;
        bool cloud;
        QString line;
    } cases[] = {
        {"no limit", std::nullopt, 40, true, QString()},
        {"some left", 20, 3, false, QStringLiteral("17 of 20 AI changes left this month")},
        {"one left", 1, 0, false, QStringLiteral("1 of 1 AI changes left this month")},
        {"used up on a cloud plan", 20, 20, true,
         QStringLiteral(
             "You’ve used this month’s 20 AI changes. A bigger plan has more; texts and photos can still "
             "be changed by hand.")},
        {"over the limit elsewhere", 3, 5, false,
         QStringLiteral(
             "You’ve used this month’s 3 AI changes. Texts and photos can still be changed by hand.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allowanceLine(AiChangeCount{c.limit, c.used}, c.cloud), c.line) << c.name;
}

// The owner's message hides the bubble only while no reply follows it. Asking the same thing again
// after "Done." must show a bubble, or the second request would seem lost.
TEST(ModifyPending, ShowsOnceWhenTheChatAlreadyHoldsIt) {
    const QString asked = QStringLiteral("make it blue");
    EXPECT_FALSE(pendingNeedsBubble({}, QString()));
    EXPECT_TRUE(pendingNeedsBubble({}, asked));
    EXPECT_FALSE(pendingNeedsBubble({mine(asked)}, asked));
    EXPECT_TRUE(pendingNeedsBubble({mine(asked), reply(QStringLiteral("Done."))}, asked));
    EXPECT_TRUE(pendingNeedsBubble({reply(asked)}, asked)) << "the assistant's text is not the owner's";
    EXPECT_TRUE(pendingNeedsBubble({mine(QStringLiteral("make it red"))}, asked));
}

// The use picks the width limit in pixels. Names match exactly, so "Logo" with a capital is no use
// at all, and neither is an empty string.
TEST(ModifyPhotoUse, LogosAreSmaller) {
    EXPECT_EQ(photoWidthFor(QStringLiteral("logo")), 600);
    for (const char* use : {"ai", "hero", "gallery"}) {
        EXPECT_EQ(photoWidthFor(QString::fromLatin1(use)), 2000) << use;
        EXPECT_TRUE(isPhotoUse(QString::fromLatin1(use))) << use;
    }
    EXPECT_FALSE(isPhotoUse(QString()));
    EXPECT_FALSE(isPhotoUse(QStringLiteral("Logo")));
}

} // namespace
} // namespace harlune::ui
