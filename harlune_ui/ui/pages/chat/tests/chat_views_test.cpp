/*
 * Drives the chat page's message list and input box as loaded QML items in a harness window and
 * checks what they show. The message tests share one conversation of nine rows: fill() puts it in
 * the model, load() builds the list over it, and row() leads from a model index to its delegate,
 * so fill() and load() come before any lookup. The input tests bind a ChatInput to a fake app
 * model and to a file picker whose next answer the test sets beforehand. Items are found by object
 * name, and results that arrive later, such as an opened note or an attached picture, are awaited
 * with a time limit.
 */
#include "harlune_ui/ui/pages/chat/chat_input.h"
#include "harlune_ui/ui/pages/chat/chat_messages.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/chat/tests/chat_input_fixture.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::Look;
using testing::ViewHarness;

// The four values go in with one arg() call, which replaces all the places in a single pass, so a
// percent sign in the result is not taken for another place. Nothing is escaped: a result with a
// double quote or a backslash would change or break the JSON.
QString toolNote(const char* tool, bool ok, bool denied, const QString& result) {
    return QStringLiteral(
               R"({"server":"Bella Pizza","tool":"%1","args":{"day":"Friday","guests":4},"ok":%2,"denied":%3,"result":"%4"})")
        .arg(QString::fromLatin1(tool), ok ? QStringLiteral("true") : QStringLiteral("false"),
             denied ? QStringLiteral("true") : QStringLiteral("false"), result);
}

// Walks the visual tree depth first, a parent before its children, so the hits come in
// childItems() order. Delegates are reached through their visual parent, whoever owns them as
// objects.
QList<QQuickItem*> named(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> out;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        // isVisible() is the effective state, so an item under a hidden parent is left out too.
        // The walk still goes on below an item that does not match.
        if (item->objectName() == name && item->isVisible())
            out << item;
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    return out;
}

// A chat of one question, its tool notes of every kind, a broken note and an answer, over the list view.
class ChatMessagesView : public ::testing::Test {
protected:
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Chat")}};
    ChatMessages messages;

    // Rows by index: 0 question, 1 to 4 readable tool notes, 5 the broken note, 6 the answer, 7
    // the second question, 8 an answer without text yet. The tests use these numbers directly, so
    // a message added in between shifts their expectations.
    void fill() {
        const QDateTime now = QDateTime::currentDateTime();
        messages.append(
            ChatMessage(QStringLiteral("user"), QStringLiteral("Book a table for four on Friday")),
            now.addSecs(-60));
        messages.append(
            ChatMessage(QStringLiteral("tool"), toolNote("find_tables", true, false, "2 tables free")));
        // The result's opening phrase, not the false "ok" alone, makes this a "Fixing inputs"
        // note; row 4 has the same flags with another result and shows as an error.
        messages.append(ChatMessage(
            QStringLiteral("tool"),
            toolNote("add_booking", false, false, "The tool was not called because of its inputs: guests")));
        messages.append(ChatMessage(QStringLiteral("tool"), toolNote("add_booking", false, true, "")));
        messages.append(
            ChatMessage(QStringLiteral("tool"), toolNote("send_sms", false, false, "<b>timeout</b>")));
        messages.append(ChatMessage(QStringLiteral("tool"), QStringLiteral("not json at all")));
        messages.append(
            ChatMessage(QStringLiteral("assistant"),
                        QStringLiteral("**Done.** I booked a table for *four*:\n\n- Friday 19:30\n- "
                                       "Table 6")),
            now);
        messages.append(ChatMessage(QStringLiteral("user"), QStringLiteral("Thanks! And the flowers?")), now);
        // Empty content stands for an answer still being written: row 8 shows the typing dots
        // until setContent() gives it text.
        messages.append(ChatMessage(QStringLiteral("assistant"), QString()), now);
    }
    // Builds a new list over the same messages on each call, so a test can load several looks in
    // turn. The list is 40 shorter than the window, 1060 for the default height of 1100.
    QQuickItem* load(Look look = {}, QSize size = {900, 1100}) {
        // Opening a note shows its end size at once.
        view.theme()->setReducedMotion(true);
        QQuickItem* root =
            view.load(QStringLiteral(
                          "ChatMessageList { width: parent.width; height: %1; messages: list; labels: words; "
                          "following: false }")
                          .arg(size.height() - 40),
                      size, look,
                      {{QStringLiteral("list"), QVariant::fromValue<QObject*>(&messages)},
                       {QStringLiteral("words"), QVariant::fromValue(ChatPageLabels{})}});
        // A fatal gtest check cannot be used in a function that returns a value, so this only
        // records the errors and callers assert on the returned item.
        EXPECT_TRUE(root) << view.errors().toStdString();
        // Draws a frame before the tests read heights and look for delegates.
        view.grab();
        return root;
    }
    // Looks the delegate up by the message's key rather than its position, so the same item is
    // found after an insertion has moved the message to another index.
    QQuickItem* row(int index) { return view.find(QStringLiteral("chat-row-") + messages.keyAt(index)); }
};

TEST_F(ChatMessagesView, ToolNotesShowTheirKindAndABrokenNoteTakesNoRoom) {
    fill();
    ASSERT_TRUE(load());
    // Five tool messages give four titles, because named() skips what is not visible and the
    // broken note shows nothing.
    const QList<QQuickItem*> titles = named(view.root(), QStringLiteral("chat-tool-note-title"));
    QStringList texts;
    for (QQuickItem* title : titles)
        texts << title->property("text").toString();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Used Bella Pizza › find_tables"),
                                  QStringLiteral("Fixing inputs for Bella Pizza › add_booking"),
                                  QStringLiteral("Not allowed Bella Pizza › add_booking"),
                                  QStringLiteral("Error from Bella Pizza › send_sms")}));
    // The broken note still has a delegate, with no height, so delegates and model rows stay one
    // to one.
    ASSERT_TRUE(row(5));
    EXPECT_EQ(row(5)->height(), 0);
    EXPECT_GT(row(4)->height(), 20);
    // Result text arrives as plain text: the markup shows as typed.
    QQuickItem* head = named(row(4), QStringLiteral("chat-tool-note-head")).value(0);
    ASSERT_TRUE(head);
    view.click(head);
    // The result item becomes visible only after the click has opened the note, so it is awaited
    // for up to two seconds instead of read at once.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !named(row(4), QStringLiteral("chat-tool-note-result")).isEmpty(); }, 2000));
    const QList<QQuickItem*> open = named(row(4), QStringLiteral("chat-tool-note-result"));
    QStringList shown;
    // QQuickTextEdit is a private Qt class, so it is recognised by its class name and read through
    // properties. Each one adds two entries, its text and then its format, which is why indexes 0
    // and 1 below belong to the same item.
    for (QQuickItem* item : open.value(0)->findChildren<QQuickItem*>())
        if (item->inherits("QQuickTextEdit"))
            shown << item->property("text").toString()
                  << QString::number(item->property("textFormat").toInt());
    EXPECT_EQ(shown.value(0), QStringLiteral("<b>timeout</b>"));
    EXPECT_EQ(shown.value(1), QString::number(Qt::PlainText));
    EXPECT_FALSE(named(row(4), QStringLiteral("chat-tool-note-input")).isEmpty());
}

TEST_F(ChatMessagesView, NameAndTimeOpenAnAnswerAndAnEmptyAnswerShowsTheTypingDots) {
    fill();
    ASSERT_TRUE(load());
    // The first answer opens after tool notes only: no name there; it opened with the question's first note.
    EXPECT_TRUE(named(row(6), QStringLiteral("chat-bubble-name")).isEmpty());
    // Row 8 follows a question directly, so it opens the reply and carries the name, unlike row 6.
    const QList<QQuickItem*> names = named(row(8), QStringLiteral("chat-bubble-name"));
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names.at(0)->property("text").toString(), QStringLiteral("Duz"));
    const QList<QQuickItem*> dots = named(row(8), QStringLiteral("chat-typing"));
    ASSERT_EQ(dots.size(), 1);
    EXPECT_EQ(testing::spokenNameOf(dots.at(0)), QStringLiteral("Duz is writing"));
    // The owner's question carries its time under it.
    const QList<QQuickItem*> times = named(row(7), QStringLiteral("chat-bubble-time"));
    ASSERT_EQ(times.size(), 1);
    // Compared with the model's own wording, so the check does not depend on the clock or the time
    // format; the next line rules out that both are empty.
    EXPECT_EQ(times.at(0)->property("text").toString(), messages.timeTextAt(7));
    EXPECT_FALSE(messages.timeTextAt(7).isEmpty());
}

TEST_F(ChatMessagesView, StreamedTextChangesOnlyTheAnswersDelegate) {
    fill();
    ASSERT_TRUE(load());
    // Keeps the address of every delegate, so that a row rebuilt during streaming shows up as a
    // different pointer.
    QList<QQuickItem*> before;
    for (int i = 0; i < messages.count(); ++i)
        before << row(i);
    // Each call passes the whole text so far, not the new part: the third sets "word word word ".
    // Twenty calls pass before the next frame is grabbed.
    for (int piece = 1; piece <= 20; ++piece)
        messages.setContent(messages.count() - 1, QStringLiteral("word ").repeated(piece));
    view.grab();
    for (int i = 0; i < messages.count(); ++i)
        EXPECT_EQ(row(i), before.at(i)) << i;
    EXPECT_TRUE(named(row(8), QStringLiteral("chat-typing")).isEmpty());
    const QList<QQuickItem*> answer = named(row(8), QStringLiteral("chat-bubble-markdown"));
    ASSERT_EQ(answer.size(), 1);
    // Each piece is drawn as it comes.
    EXPECT_EQ(answer.at(0)->property("text").toString(), QStringLiteral("word ").repeated(20));
    // A note put above the answer makes one new delegate and keeps the rest.
    messages.insertBefore(8,
                          ChatMessage(QStringLiteral("tool"), toolNote("order_flowers", true, false, "ok")));
    view.grab();
    // The insertion at 8 moves the answer to index 9, where its key must still lead to the
    // delegate it had before.
    EXPECT_EQ(row(9), before.at(8));
    EXPECT_EQ(row(0), before.at(0));
}

// A long answer streamed word by word ends drawn as the same answer shown at once.
TEST_F(ChatMessagesView, AStreamedAnswerEndsDrawnAsTheWholeAnswer) {
    fill();
    QQuickItem* list = load();
    ASSERT_TRUE(list);
    const QString answer =
        QStringLiteral(
            "Two tables are free on **Friday evening**, one by the window and one in the garden room; "
            "both seat four, and the kitchen closes at 22:00. ")
            .repeated(6);
    // The text ends in a space, so split() yields an empty last word; joining with single spaces
    // then gives back exactly the same text, trailing space included.
    const QStringList words = answer.split(u' ');
    QString streamed;
    for (qsizetype i = 0; i < words.size(); ++i) {
        streamed += (i ? QStringLiteral(" ") : QString()) + words.at(i);
        messages.setContent(8, streamed);
        // Lets the view handle each piece before the next one arrives; without it the pieces could
        // merge into one update and the test would no longer cover streaming.
        QCoreApplication::processEvents();
    }
    // Scrolls to the end so that the last row lies in the frame, then cuts that row out of the
    // grabbed image. toAlignedRect() rounds outwards, so partly covered pixels at the edges are
    // kept.
    const auto bubbleShot = [&] {
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        const QImage frame = view.grab();
        const QRectF box = row(8)->mapRectToScene(QRectF(0, 0, row(8)->width(), row(8)->height()));
        return frame.copy(box.toAlignedRect());
    };
    const QImage piecewise = bubbleShot();
    const qreal piecewiseHeight = row(8)->height();
    // The new message gets the old one's time, so the text's way of arriving is the only thing
    // that differs between the two pictures.
    const std::optional<QDateTime> time = messages.timeAt(8);
    messages.removeAt(8);
    messages.append(ChatMessage(QStringLiteral("assistant"), streamed), time);
    view.grab();
    // The height is compared apart from the pixels, so a failure tells a layout difference from a
    // drawing one.
    EXPECT_EQ(row(8)->height(), piecewiseHeight);
    EXPECT_TRUE(bubbleShot() == piecewise);
}

TEST_F(ChatMessagesView, ShotsInLightDarkAndRightToLeft) {
    fill();
    messages.setContent(messages.count() - 1, QString());
    // The first flag of Look turns on the dark look and the second right-to-left; an empty Look is
    // light and left-to-right.
    for (const auto& [name, look] :
         {std::pair{"chat-messages-light", Look{}}, std::pair{"chat-messages-dark", Look{true, false}},
          std::pair{"chat-messages-rtl", Look{false, true}}}) {
        ASSERT_TRUE(load(look));
        // Each look loads a new list with its notes closed, so the note is opened again every
        // time.
        view.click(named(row(1), QStringLiteral("chat-tool-note-head")).value(0));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !named(row(1), QStringLiteral("chat-tool-note-result")).isEmpty(); }, 2000));
        view.grab();
        EXPECT_TRUE(testing::unnamedIconButtons(view.root()).isEmpty())
            << testing::unnamedIconButtons(view.root()).join(", ").toStdString();
        EXPECT_FALSE(view.savePng(QString::fromLatin1(name)).isEmpty());
    }
}

TEST(ChatSmallViews, AnIdeaIsAButtonNamedByItsTextAndTheStatusLineCounts) {
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Chat")}};
    // The tap counter is declared in the snippet itself, so the C++ side can read how often
    // clicked was emitted.
    QQuickItem* root = view.load(
        QStringLiteral("Idea { objectName: \"chat-idea-0\"; iconName: \"record_voice_over\"; "
                       "text: \"Summarise my latest calls\"; property int taps: 0; onClicked: taps++ }\n"
                       "Elapsed { status: \"Thinking…\"; since: Date.now() - 12400 }"),
        {520, 240});
    ASSERT_TRUE(root) << view.errors().toStdString();
    QQuickItem* idea = view.find(QStringLiteral("chat-idea-0"));
    ASSERT_TRUE(idea);
    EXPECT_EQ(testing::spokenNameOf(idea), QStringLiteral("Summarise my latest calls"));
    view.click(idea);
    EXPECT_EQ(idea->property("taps").toInt(), 1);
    // The start lies 12.4 seconds back and whole seconds are shown, so the text reads 12 and has
    // about 600 ms left before it would turn to 13.
    EXPECT_EQ(view.property(QStringLiteral("chat-elapsed"), "text").toString(),
              QStringLiteral("Thinking… · 12 s"));
}

// The input box over its model, with a file chooser and a fake engine.
class ChatInputView : public ::testing::Test {
protected:
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Chat")}};
    testing::FakeAppModel model;
    // Shared with the input, while the test keeps its own pointer to set the files of the next
    // pick.
    std::shared_ptr<testing::ListedFilePicker> picker = std::make_shared<testing::ListedFilePicker>();
    testing::PictureFiles files;
    ChatInput input;

    // May run several times in one test: the box is built anew, but the text and pictures stay in
    // the input member and show up in the new box.
    QQuickItem* load(Look look = {}) {
        input.setModel(&model);
        input.setPicker(picker);
        QQuickItem* root =
            view.load(QStringLiteral("ChatInputBox { width: parent.width; input: box }"), {900, 260}, look,
                      {{QStringLiteral("box"), QVariant::fromValue<QObject*>(&input)}});
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
};

TEST_F(ChatInputView, EnterSendsAndShiftEnterAddsALine) {
    ASSERT_TRUE(load());
    QSignalSpy sends(&input, &ChatInput::sendRequested);
    QQuickItem* field = view.find(QStringLiteral("chat-input"));
    ASSERT_TRUE(field);
    // Enter in an empty field neither sends nor leaves a line break behind.
    testing::typeInto(view.window(), field, QStringLiteral("\n"));
    EXPECT_EQ(sends.count(), 0);
    EXPECT_EQ(input.text(), QString());
    testing::typeInto(view.window(), field, QStringLiteral("Hi"));
    QTest::keyClick(view.window(), Qt::Key_Return, Qt::ShiftModifier);
    testing::typeInto(view.window(), field, QStringLiteral("there"));
    EXPECT_EQ(input.text(), QStringLiteral("Hi\nthere"));
    EXPECT_EQ(sends.count(), 0);
    QTest::keyClick(view.window(), Qt::Key_Return);
    EXPECT_EQ(sends.count(), 1);
    // Sending only emits the signal; the text stays until the owner of the input clears it.
    EXPECT_EQ(input.text(), QStringLiteral("Hi\nthere"));
    // The page clears the field after sending; the box follows.
    input.setText(QString());
    view.grab();
    EXPECT_EQ(field->property("text").toString(), QString());
}

TEST_F(ChatInputView, ThumbnailsWithRemoveButtonsAndTheSendArrow) {
    ASSERT_TRUE(load());
    EXPECT_EQ(view.find(QStringLiteral("chat-mic"))->property("enabled").toBool(), true);
    // Must be set before the click, which starts the pick that hands these files out.
    picker->next = {files.makePicture("a.png", Qt::red), files.makePicture("b.png", Qt::blue)};
    view.click(QStringLiteral("chat-attach"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.pictures().size() == 2; }, 3000));
    view.grab();
    ASSERT_TRUE(view.find(QStringLiteral("remove-picture-1")));
    // No text was typed, so pictures alone are enough to enable sending.
    EXPECT_TRUE(view.find(QStringLiteral("chat-send"))->property("enabled").toBool());
    EXPECT_TRUE(testing::unnamedIconButtons(view.root()).isEmpty())
        << testing::unnamedIconButtons(view.root()).join(", ").toStdString();
    view.click(QStringLiteral("remove-picture-0"));
    ASSERT_EQ(input.pictures().size(), 1);
    // Removing index 0 moves the second picture up, so b.png is now the first.
    EXPECT_EQ(input.pictures().at(0).name, QStringLiteral("b.png"));
    input.setBusy(true);
    view.grab();
    EXPECT_FALSE(view.find(QStringLiteral("chat-attach"))->isEnabled());
}

TEST_F(ChatInputView, ShotsInLightDarkAndRightToLeft) {
    for (const auto& [name, look] :
         {std::pair{"chat-input-light", Look{}}, std::pair{"chat-input-dark", Look{true, false}},
          std::pair{"chat-input-rtl", Look{false, true}}}) {
        ASSERT_TRUE(load(look));
        // Only the first pass attaches the picture and sets the text; the later looks find both
        // still in the input, and a second attach would add another thumbnail.
        if (input.pictures().isEmpty()) {
            picker->next = {files.makePicture("menu.png", QColor(0xE0, 0x7A, 0x3C))};
            runTask(input.attachTask());
            input.setText(QStringLiteral("What is on this menu?"));
        }
        // The thumbnail is decoded off the event loop, and the send arrow fades in: drawn once both are done.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return view.property(QStringLiteral("chat-picture"), "status").toInt() == 1; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return view.property(QStringLiteral("chat-send"), "opacity").toDouble() == 1.0; }, 5000));
        view.grab();
        EXPECT_EQ(view.property(QStringLiteral("chat-input"), "text").toString(),
                  QStringLiteral("What is on this menu?"));
        EXPECT_FALSE(view.savePng(QString::fromLatin1(name)).isEmpty());
    }
}

} // namespace
} // namespace harlune::ui
