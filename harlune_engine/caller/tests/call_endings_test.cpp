/*
 * Pins how a call winds down and what the caller hears while waiting: the goodbye short cut, the
 * reminder that an order is not placed, the check that the caller is done, and the holding and
 * canned lines. Calls are built with talk from pairs of a role letter and a text, 'u' for the
 * caller and 'a' for the agent. Expected lines are mostly compared as whole strings, so a trailing
 * space, a curly apostrophe or an invisible joiner counts. CallMemory carries state from one
 * quickAnswer to the next, so in tests that share one the order of the calls is part of the
 * expectation.
 */
#include "harlune_engine/caller/call_endings.h"
#include "harlune_engine/caller/caller_lines.h"
#include "harlune_engine/caller/tests/conversation.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using testing::talk;

const char16_t kAnythingElse[] = u"Is there anything else I can help you with?";
// The English reminder word for word. It serves both as the expected result and as an earlier
// agent reply that marks the reminder as given, so it has to change together with the canned line.
const char16_t kNotPlaced[] = u"Just so you know, your order isn’t placed yet. Shall I place it?";

TEST(CallEndings, GoodbyeShortCutAndReminder) {
    struct Case {
        const char* name;
        const char16_t* previous;
        const char16_t* words;
        bool shortCut;
        bool reminder;
    };
    const Case cases[] = {
        {"bye after anything else", kAnythingElse, u"bye", true, false},
        {"bye with a new request", kAnythingElse, u"bye, and can I also book a table for Friday", false,
         false},
        {"no thanks without anything else", u"Your table is at 7pm.", u"no thanks", false, false},
        {"ok bye after a total", u"That comes to £12.50 in total for collection.", u"ok bye", true, true},
        {"no after the reminder", kNotPlaced, u"no, that's all", true, false},
        {"yes after the reminder", kNotPlaced, u"yes please", false, false},
        {"Persian goodbye", kAnythingElse, u"نه ممنون، خداحافظ", true, false},
        {"German goodbye", u"Danke.", u"auf wiedersehen", true, false},
    };
    for (const Case& c : cases) {
        // Every call opens by wanting a pizza, which alone brings no reminder: only the row whose
        // previous reply gave a total expects one.
        const Conversation call = talk({{'u', u"I want a pizza"}, {'a', c.previous}, {'u', c.words}});
        const auto reminder = notPlacedReminder(call, QStringLiteral("en"), false);
        EXPECT_EQ(reminder.has_value(), c.reminder) << c.name;
        // A due reminder takes the place of the short cut, so goodbyeShortCut is compared only for
        // calls without one.
        if (!reminder) {
            EXPECT_EQ(goodbyeShortCut(call), c.shortCut) << c.name;
        }
    }
}

TEST(CallEndings, ReminderOncePerCallAndNotAfterASave) {
    const Conversation call = talk({{'u', u"I want a pizza"},
                                    {'a', u"That comes to £12.50 in total for collection."},
                                    {'u', u"ok bye"}});
    // One call is asked three ways: Persian has its own wording, German gets the English one, and
    // true as the last argument, for a call with something saved, silences the reminder.
    EXPECT_EQ(notPlacedReminder(call, QStringLiteral("fa"), false),
              QStringLiteral("فقط اینکه سفارشتون هنوز ثبت نشده. ثبتش کنم؟"));
    EXPECT_EQ(notPlacedReminder(call, QStringLiteral("de"), false), QString::fromUtf16(kNotPlaced));
    EXPECT_EQ(notPlacedReminder(call, QStringLiteral("en"), true), std::nullopt);
    // The reminder stands two agent replies back, with a fresh total and another goodbye after it.
    // Still none is due, so the whole call has to be searched and not just the previous reply.
    const Conversation again = talk({{'u', u"pizza"},
                                     {'a', kNotPlaced},
                                     {'u', u"hmm"},
                                     {'a', u"That comes to £12.50 in total for collection."},
                                     {'u', u"bye"}});
    EXPECT_EQ(notPlacedReminder(again, QStringLiteral("en"), false), std::nullopt);
    // A reply saying the order is placed rules the reminder out even though the last argument is
    // false.
    EXPECT_EQ(notPlacedReminder(talk({{'u', u"pizza"}, {'a', u"Order 12 is placed."}, {'u', u"bye"}}),
                                QStringLiteral("en"), false),
              std::nullopt);
}

// The second argument is the agent's previous reply. "that's all, thanks" is enough with no reply
// at all, while "no thanks" needs the offer of more help before it. A question mark, a further
// request, or a Persian "only this number" that shares a word with the closing phrase keeps the
// call open.
TEST(CallEndings, SaidAllDoneNeedsNothingMore) {
    EXPECT_TRUE(saidAllDone(QStringLiteral("that's all, thanks"), QString()));
    EXPECT_TRUE(saidAllDone(QStringLiteral("no thanks"), QString::fromUtf16(kAnythingElse)));
    EXPECT_FALSE(saidAllDone(QStringLiteral("no thanks"), QStringLiteral("Your table is booked.")));
    EXPECT_FALSE(saidAllDone(QStringLiteral("no, but I have a question about the menu today"),
                             QString::fromUtf16(kAnythingElse)));
    EXPECT_FALSE(saidAllDone(QStringLiteral("that's all?"), QString()));
    EXPECT_TRUE(saidAllDone(QStringLiteral("همین بود ممنون"), QString()));
    EXPECT_FALSE(saidAllDone(QStringLiteral("فقط همین شماره"), QString()));
    EXPECT_TRUE(askedAnythingElse(QStringLiteral("¿Algo más?")));
}

TEST(QuickAnswer, HoldingLinesAlternate) {
    // One memory serves the whole test: the same English question asked twice has to give two
    // different lines, which fails if the calls are reordered or given a memory each.
    CallMemory memory;
    const QString count = QStringLiteral("how many bookings do we have today");
    EXPECT_EQ(quickAnswer(count, QStringLiteral("en"), memory),
              QStringLiteral("Hmm, let me count the bookings. "));
    EXPECT_EQ(quickAnswer(count, QStringLiteral("en"), memory),
              QStringLiteral("Okay, let me see how many bookings there are. "));
    EXPECT_EQ(quickAnswer(QStringLiteral("hi there"), QStringLiteral("en"), memory), std::nullopt);
    EXPECT_EQ(quickAnswer(QStringLiteral("¿Cuántas reservas hay?"), QStringLiteral("es"), memory),
              QStringLiteral("Un momento, lo compruebo. "));
    // Naming bookings is not enough in Spanish: "¿Cuántas reservas hay?" gets a holding line,
    // "reservas para hoy" none.
    EXPECT_EQ(quickAnswer(QStringLiteral("reservas para hoy"), QStringLiteral("es"), memory), std::nullopt);
    // The language argument decides, not the words: an English question about tables gets no line
    // when the call is in Swedish.
    EXPECT_EQ(quickAnswer(QStringLiteral("how many tables are free"), QStringLiteral("sv"), memory),
              std::nullopt);
    EXPECT_EQ(quickAnswer(QStringLiteral("سلام خوبی چه خبر"), QStringLiteral("fa"), memory), std::nullopt);
    EXPECT_EQ(quickAnswer(QStringLiteral("امروز چند تا رزرو داریم"), QStringLiteral("fa"), memory),
              QStringLiteral("اممم، بذار بشمارم ببینم. "));
    EXPECT_EQ(quickAnswer(QStringLiteral("show me my orders please"), QStringLiteral("en"), memory),
              QStringLiteral("Okay, let me find your orders. "));
    EXPECT_EQ(quickAnswer(QStringLiteral("thanks that's all"), QStringLiteral("en"), memory), std::nullopt);
}

// The topic ends before the first word that does not belong to it: "tables are free tonight" stops
// at "are" and "the large pizzas on the menu" at "on". A table code is put in capitals, a12
// becoming A12, and words without a topic give an empty string.
TEST(Topic, KeepsUpToFourTopicWords) {
    EXPECT_EQ(topic(QStringLiteral("tables are free tonight")), QStringLiteral("tables"));
    EXPECT_EQ(topic(QStringLiteral("the large pizzas on the menu")), QStringLiteral("the large pizzas"));
    EXPECT_EQ(topic(QStringLiteral("table a12 please")), QStringLiteral("table A12"));
    EXPECT_EQ(topic(QStringLiteral("do we")), QString());
}

TEST(RecentFiller, SeesHoldingLinesOfTheLastTwoReplies) {
    EXPECT_TRUE(recentFiller(talk({{'a', u"One moment, let me check that. It is free."}, {'u', u"ok"}})));
    EXPECT_TRUE(recentFiller(talk({{'a', u"یک لحظه، بررسی می\u200cکنم. "}, {'u', u"باشه"}, {'a', u"بله"}})));
    // The holding line is three agent replies back here, one too far. In the case above it is two
    // back and still counts.
    EXPECT_FALSE(recentFiller(talk({{'a', u"Nearly there."}, {'a', u"Hi"}, {'a', u"Hello"}})));
    EXPECT_TRUE(lastWasFiller(QStringLiteral("Hmm, let me see.")));
    // lastWasFiller wants a reply that is nothing but a holding line, so an answer after it makes
    // this false. recentFiller differs: "One moment, let me check that. It is free." still counts
    // there.
    EXPECT_FALSE(lastWasFiller(QStringLiteral("Hmm, let me see. It is free at 7.")));
}

TEST(CannedLines, FallBackToEnglish) {
    EXPECT_EQ(hearMoreLine().line(QStringLiteral("sv")), QStringLiteral("Would you like to hear more?"));
    EXPECT_EQ(oneMomentLine().line(QStringLiteral("zh")), QStringLiteral("请稍等，我查一下。"));
    EXPECT_EQ(goodbyeLine().line(QStringLiteral("tr")),
              QStringLiteral("Aradığınız için teşekkürler, hoşça kalın!"));
    EXPECT_EQ(goodbyeLine().line(QStringLiteral("nl")), QStringLiteral("Thanks for calling — goodbye!"));
    EXPECT_EQ(priceLine().line(QStringLiteral("fa")), QStringLiteral("قیمتش رو الان دقیق ندارم، ببخشید."));
    EXPECT_EQ(hoursLine().line(QStringLiteral("de")),
              QStringLiteral("I don’t have our opening hours to hand, sorry."));
    // Pins the number of texts held for this line, so adding or dropping one fails here until the
    // number is changed too.
    EXPECT_EQ(oneMomentLine().all().size(), 12u);
}

// A zero-width non-joiner (U+200C) sits only where the line was written with one; the same words elsewhere
// are written without.
TEST(CannedLines, PersianLinesAreExact) {
    // The joiner is written as an escape because it is invisible in an editor, where one lost or
    // added would go unnoticed. The table keeps pointers, so the functions must return references
    // to objects that outlive the loop.
    const std::pair<const CannedLines*, const char16_t*> lines[] = {
        {&hearMoreLine(), u"می\u200cخواهید بیشتر بگویم؟"},
        {&oneMomentLine(), u"یک لحظه، بررسی می\u200cکنم. "},
        {&notPlacedLine(), u"فقط اینکه سفارشتون هنوز ثبت نشده. ثبتش کنم؟"},
        {&goodbyeLine(), u"ممنون از تماستون، خداحافظ!"},
        {&readBackLine(), u"ممنون. می\u200cخواید قبل از نهایی شدن، سفارشتون رو براتون بخونم؟"},
        {&notFollowedLine(), u"ببخشید، کامل متوجه نشدم. می\u200cشه یه جور دیگه بگید؟"},
        {&sayAgainLine(), u"ببخشید، می\u200cشه دوباره بفرمایید؟"},
        {&callingFromPhrase(), u"شماره\u200cای که با آن تماس گرفته\u200cاید"},
    };
    for (const auto& [table, text] : lines)
        EXPECT_EQ(table->line(QStringLiteral("fa")), QString::fromUtf16(text));
}

TEST(QuickAnswer, PersianHoldingLinesAreExact) {
    // Bookings and prices share this memory, and each question still gives two different lines
    // when asked twice running.
    CallMemory memory;
    const QString booking = QStringLiteral("برای فردا رزرو دارید");
    const QString price = QStringLiteral("پیتزا قیمت چنده");
    EXPECT_EQ(quickAnswer(booking, QStringLiteral("fa"), memory), QStringLiteral("حتماً، بذار ببینم. "));
    EXPECT_EQ(quickAnswer(booking, QStringLiteral("fa"), memory),
              QStringLiteral("باشه، الان بررسی می\u200cکنم. "));
    EXPECT_EQ(quickAnswer(price, QStringLiteral("fa"), memory), QStringLiteral("بذار قیمتش رو ببینم. "));
    EXPECT_EQ(quickAnswer(price, QStringLiteral("fa"), memory),
              QStringLiteral("یه لحظه، قیمتش رو نگاه می\u200cکنم. "));
}

// Asking for a slot counts as a booking whether the caller's words carry the joiner or not.
TEST(QuickAnswer, PersianAskingForASlotIsABookingWithOrWithoutTheJoiner) {
    for (const QString& asked :
         {QStringLiteral("یه وقت می\u200cخوام برای فردا"), QStringLiteral("یه وقت میخوام برای فردا")}) {
        // A new memory for each spelling, since a shared one would answer the second with the
        // alternate line and hide whether both are understood alike.
        CallMemory memory;
        EXPECT_EQ(quickAnswer(asked, QStringLiteral("fa"), memory), QStringLiteral("حتماً، بذار ببینم. "))
            << asked.toStdString();
    }
}

} // namespace

} // namespace harlune
