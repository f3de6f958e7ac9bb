/*
 * Tests the plain text made from a conversation's entries, and the copying of that text to the
 * clipboard with a notice on screen. The first test fixes the text itself, wording by wording. The
 * second relies on it, and checks only that the same text reaches the clipboard and that the
 * notice is in the view's wording.
 */
#include "brenvik_app/src/actions/conversation_copy.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

using harlune::LiveLine;

// Leaving out the name gives an entry without one, while passing QString() gives a name that is
// present but empty. The cases need both, since the two must read the same.
LiveLine line(const char* who, const QString& text, std::optional<QString> name = std::nullopt) {
    LiveLine made;
    made.who = QString::fromLatin1(who);
    made.text = text;
    made.name = std::move(name);
    made.done = true;
    return made;
}

TEST(ConversationText, SpeakersAndTextsFollowTheEntries) {
    // Texts are trimmed, and an entry left empty by that gives no line: the first case has two
    // entries and one line. In Persian a note that says "Call ended" is reworded, but the same
    // words from a caller, or a longer note, stay as they are.
    const struct {
        const char* name;
        QList<LiveLine> lines;
        const char* wording;
        QString text;
    } cases[] = {
        {"a caller without a name and an empty assistant entry",
         {line("caller", QStringLiteral("  Hello, are you open?  ")), line("ai", QStringLiteral("   "))},
         "en",
         QStringLiteral("Caller: Hello, are you open?")},
        {"an empty speaker name counts as none",
         {line("caller", QStringLiteral("Hi"), QString()), line("ai", QStringLiteral("Hello"), QString())},
         "en",
         QStringLiteral("Caller: Hi\nAI: Hello")},
        {"names win over the kind, but not for notes",
         {line("caller", QStringLiteral("Table for two"), QStringLiteral("Maryam")),
          line("ai", QStringLiteral("Booked"), QStringLiteral("Host")),
          line("note", QStringLiteral("Transferred"), QStringLiteral("Someone"))},
         "en",
         QStringLiteral("Maryam: Table for two\nHost: Booked\nNote: Transferred")},
        {"any kind but caller and note is the AI",
         {line("agent", QStringLiteral("One moment"))},
         "en",
         QStringLiteral("AI: One moment")},
        {"the end of the call in English",
         {line("note", QStringLiteral(" Call ended "))},
         "en",
         QStringLiteral("Note: Call ended")},
        {"Persian speakers and the end of the call",
         {line("caller", QStringLiteral("سلام")), line("ai", QStringLiteral("بفرمایید")),
          line("note", QStringLiteral("Call ended"))},
         "fa",
         QStringLiteral("تماس\u200Cگیرنده: سلام\nدستیار: بفرمایید\nیادداشت: تماس تمام شد")},
        {"only a note that says exactly that is reworded",
         {line("note", QStringLiteral("Call ended early")), line("caller", QStringLiteral("Call ended"))},
         "faDigits",
         QStringLiteral("یادداشت: Call ended early\nتماس\u200Cگیرنده: Call ended")},
        {"nothing to copy", {line("ai", QString())}, "en", QString()},
    };
    // The case's name is printed on failure, since the loop goes on through the other cases.
    for (const auto& item : cases)
        EXPECT_EQ(conversationText(item.lines, QString::fromLatin1(item.wording)), item.text) << item.name;
}

TEST(ConversationCopy, PutsTheTextOnTheClipboardAndSaysSoInTheViewsWording) {
    for (const auto& [wording, notice] : {std::pair{"en", QStringLiteral("Conversation copied")},
                                          std::pair{"fa", QStringLiteral("گفتگو کپی شد")}}) {
        // A new view for each wording, so a notice left from the first pass cannot satisfy the
        // second.
        harlune::ui::testing::ViewHarness view;
        // The wording sits on the messenger around the "call" item. The copy is given only that
        // item and the entries, so it has to reach both the wording and the place for the notice
        // from there.
        QQuickItem* page =
            view.load(QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: 400; height: 200; "
                                     "property string wording: \"%1\"; Item { objectName: \"call\" } }")
                          .arg(QString::fromLatin1(wording)));
        ASSERT_NE(page, nullptr) << view.errors().toStdString();
        // Emptied first, so text left on the clipboard from before cannot pass for the copy.
        QGuiApplication::clipboard()->clear();
        copyConversation(view.find(QStringLiteral("call")),
                         {line("caller", QStringLiteral("Hi")), line("note", QStringLiteral("Call ended"))});
        // Built with the function tested above, so a change to the text's format needs new
        // expectations only there.
        const QString expected = conversationText(
            {line("caller", QStringLiteral("Hi")), line("note", QStringLiteral("Call ended"))},
            QString::fromLatin1(wording));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected) << wording;
        // The notice is read from the messenger's own text property.
        EXPECT_EQ(view.find(QStringLiteral("snacks"))->property("text").toString(), notice) << wording;
    }
}

} // namespace
} // namespace brenvik
