/*
 * Drives the test call dialog the way a person would, by pressing, clicking and typing in a shown
 * window, and reads the result back from the visible items by name. The fixture opens the dialog
 * over an empty item and finds its model among the dialog's children, so what is shown can be
 * compared with what the model holds. The form tests start the desk without the AI, one test makes
 * the call service fail, and the last long one plays a full call in each look.
 */
#include "harlune/ui/desktop/test_runs_section/open_test_dialogs.h"
#include "harlune/ui/desktop/test_runs_section/test_call_dialog_model.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_dialogs_fixture.h"

#include <QPointer>
#include <QQuickItem>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using namespace std::chrono_literals;
using harlune::ui::testing::Look;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitShown;
using testing::kDialogGreeting;
using testing::shownItems;
using testing::shownTexts;

// The first flag of a look is dark and the second is right to left; the text goes into the name of
// the saved picture.
constexpr std::pair<const char*, Look> kCallDialogLooks[] = {
    {"light", {false, false}}, {"dark", {true, false}}, {"rtl", {false, true}}};

class TestCallDialogView : public testing::DialogsEngineTest {
protected:
    // The dialog works on the state, so it goes first; the pointer is already null if the dialog
    // closed itself.
    void TearDown() override {
        delete dialog.data();
        DialogsEngineTest::TearDown();
    }

    // Returns nothing because the ASSERT macros need a void function; tests reach the dialog
    // through the member instead.
    void open(Look look = {}) {
        // An old dialog is removed first, so that lookups by name cannot find its items next to
        // the new ones.
        if (dialog) {
            delete dialog.data();
        }
        QQuickItem* root = show(view, QStringLiteral("Item { anchors.fill: parent }"), {900, 860}, look);
        ASSERT_TRUE(root) << view.errors().toStdString();
        dialog = openTestCallDialog(root, state.get());
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitShown(view, QStringLiteral("test-call-title")));
    }
    // Looked up afresh each time, because every opening has its own model; null once the dialog is
    // gone.
    TestCallDialogModel* call() const { return dialog ? dialog->findChild<TestCallDialogModel*>() : nullptr; }
    // Waits for the model and then for the end line on screen, since the view may follow a moment
    // later.
    bool ended() {
        return QTest::qWaitFor([&] { return call() && call()->done(); }, 60'000) &&
               waitShown(view, QStringLiteral("test-call-end"));
    }
    bool isShown(const char* name) { return shown(view, QString::fromLatin1(name)) != nullptr; }
    QString inputText(const char* name) {
        QQuickItem* input = shown(view, QString::fromLatin1(name));
        // The marker text keeps a missing field apart from an empty one, which some tests expect.
        return input ? input->property("text").toString() : QStringLiteral("<not shown>");
    }
    // The manager is a person the assistant passes callers to.
    void addManager() {
        RoleTemplate manager;
        manager.name = QStringLiteral("Max");
        manager.role = QStringLiteral("Manager");
        manager.when = QStringLiteral("The caller asks for the manager");
        manager.person = true;
        // Runs the task to its end, so the manager exists before a call can be passed to him.
        platform::testing::runTask(engine().agents().addRole(manager));
    }
    // A call that greets, answers one question, then passes the caller to the manager.
    void scriptHandOver(std::function<void(int answer)> answering) {
        // The transfer mark names Max, so addManager() has to come first. It arrives as a second
        // piece of the same answer, and the third customer line must not be reached after it.
        script({QStringLiteral("Hi, is that the Trattoria?"),
                QStringLiteral("Can I speak to the manager please?"), QStringLiteral("Never asked.")},
               {{QStringLiteral("Trattoria"), {QStringLiteral("Yes it is. How can I help?")}},
                {QStringLiteral("the manager"),
                 {QStringLiteral("Of course, passing you to Max now. "),
                  QStringLiteral("[transfer:Max|wants the manager]")}}},
               std::move(answering));
    }

    ViewHarness view{{"Harlune.Ui", "Harlune.Desk.TestRuns"}};
    QPointer<QObject> dialog;
};

TEST_F(TestCallDialogView, TheFormOpensOnTheTableBookingAndItsChipFollowsTheGoal) {
    startDesk(false);
    open();
    EXPECT_EQ(shownTexts(view, "test-call-example", "label"), call()->exampleLabels());
    const QStringList opened = shownTexts(view, "test-call-example", "tone");
    EXPECT_EQ(opened, (QStringList{"blue", "neutral", "neutral", "neutral", "neutral", "neutral", "neutral",
                                   "neutral"}));
    EXPECT_EQ(inputText("test-call-goal"), "Book a table for 2 tomorrow at 7pm.");
    EXPECT_EQ(inputText("test-call-facts"), "Day: tomorrow\nTime: 7pm\nPeople: 2");
    EXPECT_EQ(inputText("test-call-name"), "Dana Whitlow");
    EXPECT_EQ(inputText("test-call-from"), "+447700900999");
    EXPECT_EQ(shownTexts(view, "btn-label"), (QStringList{"Close", "Start the call"}));
    EXPECT_FALSE(isShown("test-call-lines"));
    EXPECT_FALSE(isShown("test-call-hang-up"));
    EXPECT_TRUE(dialog->property("modal").toBool());
    // The window is 900 by 860, so the dialog has to stay smaller than the room it is given.
    EXPECT_LE(dialog->property("width").toReal(), 720);
    EXPECT_LE(dialog->property("height").toReal(), 760);
    testing::savePicture(view, QStringLiteral("test-call-dialog-form-light"));

    // One character more in the goal: no chip is picked.
    harlune::ui::testing::typeInto(view.window(), shown(view, QStringLiteral("test-call-goal")),
                                   QStringLiteral("!"));
    // Only the length is compared, so it does not matter where in the text the typed sign lands.
    EXPECT_EQ(call()->goal().size(), QStringLiteral("Book a table for 2 tomorrow at 7pm.!").size());
    EXPECT_EQ(shownTexts(view, "test-call-example", "tone"), QStringList(8, QStringLiteral("neutral")));

    // "Ask a price" takes its goal and empties the facts; the name and number stay.
    harlune::ui::testing::typeInto(view.window(), shown(view, QStringLiteral("test-call-name")),
                                   QStringLiteral("x"));
    // Read back rather than spelled out, for the same reason: the x may land anywhere in the name.
    const QString name = call()->name();
    view.click(shownItems(view, "test-call-example").value(6));
    EXPECT_EQ(inputText("test-call-goal"),
              "Ask how much your most popular item or service costs. You do not want to book or order.");
    EXPECT_EQ(inputText("test-call-facts"), QString());
    EXPECT_EQ(inputText("test-call-name"), name);
    EXPECT_EQ(inputText("test-call-from"), "+447700900999");
    EXPECT_EQ(shownTexts(view, "test-call-example", "tone").value(6), "blue");
}

TEST_F(TestCallDialogView, ATapOutsideLeavesItOpenAndCloseDiscardsIt) {
    startDesk(false);
    open();
    // Drawing a frame before and after the click lets the dialog settle, so the checks see the
    // effect of the tap.
    view.grab();
    // This point is in the corner of the window, outside the dialog.
    QTest::mouseClick(view.window(), Qt::LeftButton, {}, QPoint(6, 6));
    view.grab();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("opened").toBool());
    EXPECT_TRUE(isShown("test-call-title"));
    ASSERT_TRUE(press(view, QStringLiteral("test-call-close")));
    // Closing destroys the dialog instead of hiding it, which may take a few turns of the event
    // loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog; }, 5000));

    // The next opening starts from the first values again.
    open();
    // Leaves a changed form behind, so that the last check would notice values carried over.
    call()->pickExample(3);
    ASSERT_TRUE(press(view, QStringLiteral("test-call-close")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog; }, 5000));
    open();
    EXPECT_EQ(inputText("test-call-goal"), "Book a table for 2 tomorrow at 7pm.");
}

TEST_F(TestCallDialogView, ARefusedCallShowsOnlyItsEndLineAndOffersCloseAndCallAgain) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4));
    // The port is held by the server above, and the option must be set before the desk starts.
    customise = [&](AppStateOptions& options) { options.engine.hostPort = taken.serverPort(); };
    startDesk();
    open();
    ASSERT_TRUE(press(view, QStringLiteral("test-call-start")));
    ASSERT_TRUE(ended());
    EXPECT_EQ(shownTexts(view, "test-call-end"), QStringList{"The app's call service isn't running."});
    EXPECT_TRUE(shownItems(view, "turn-bubble-box").isEmpty());
    EXPECT_TRUE(shownItems(view, "test-call-note").isEmpty());
    EXPECT_FALSE(isShown("test-call-form"));
    EXPECT_FALSE(isShown("test-call-hang-up"));
    EXPECT_EQ(shownTexts(view, "btn-label"), (QStringList{"Close", "Call again"}));
}

TEST_F(TestCallDialogView, TheConversationShowsTurnsAndTheHandOverThenTheEndLine) {
    startDesk();
    addManager();
    for (const auto& [suffix, look] : kCallDialogLooks) {
        // Each look plays a call of its own and so needs a new room, while the manager is added
        // just once before the loop.
        clock.advance(1s);
        engine().agentChooser().setRoomAgent(room(), agentId);
        open(look);
        // While the assistant answers, only "Hang up" is offered and a tap outside does nothing.
        QStringList whileRunning;
        // Starts as true, and the list above as empty, so that the checks fail if the callback
        // never runs.
        bool closable = true;
        // The counter goes on over all looks, so the first answer of this call has the number it
        // holds now, not 0.
        const int first = answers;
        scriptHandOver([&](int answer) {
            if (answer != first)
                return;
            whileRunning = shownTexts(view, "btn-label");
            // A close policy of 0 is Qt's NoAutoClose: neither a tap outside nor Escape closes the
            // dialog.
            closable = dialog && dialog->property("closePolicy").toInt() != 0;
        });
        ASSERT_TRUE(press(view, QStringLiteral("test-call-start")));
        ASSERT_TRUE(ended()) << suffix;
        EXPECT_EQ(whileRunning, QStringList{"Hang up"}) << suffix;
        EXPECT_FALSE(closable) << suffix;

        // The greeting, two questions and two answers. The note about the hand-over is an item of
        // its own and not a turn.
        EXPECT_EQ(shownTexts(view, "turn-label"), (QStringList{"AI", "Caller", "AI", "Caller", "AI"}))
            << suffix;
        const QStringList words = shownTexts(view, "turn-words");
        ASSERT_EQ(words.size(), 5) << suffix;
        EXPECT_EQ(words[0], kDialogGreeting);
        EXPECT_EQ(words[3], "Can I speak to the manager please?");
        // The answer came in two pieces but makes one bubble.
        EXPECT_TRUE(words[4].startsWith("Of course, passing you to Max now")) << words[4].toStdString();
        EXPECT_EQ(shownTexts(view, "test-call-note", "label"), QStringList{"Passing the call to a person"});
        EXPECT_EQ(shownTexts(view, "test-call-end"), QStringList{TestCallDialogModel::finishedText});
        EXPECT_EQ(shownTexts(view, "btn-label"), (QStringList{"Close", "Call again"})) << suffix;
        // The assistant's answers show their times.
        EXPECT_TRUE(shownTexts(view, "turn-facts").join(u'\n').contains("answered in")) << suffix;
        testing::savePicture(view, QStringLiteral("test-call-dialog-") + QString::fromLatin1(suffix));
        ASSERT_TRUE(press(view, QStringLiteral("test-call-close")));
        // The old dialog must be gone before the next look opens its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog; }, 5000));
    }
}

// Without an item to open over, the function returns null instead of a dialog.
TEST_F(TestCallDialogView, NoShownViewNoDialog) {
    startDesk(false);
    EXPECT_FALSE(openTestCallDialog(nullptr, state.get()));
}

} // namespace
} // namespace harlune::desk
