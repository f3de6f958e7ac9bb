/*
 * Drives the builder's text prompt and its yes/no question as a user would, and checks the answer
 * each one gives. A dialog call is a coroutine, so a test starts it, waits for the dialog to show,
 * presses a button or key, and waits for the task to be done before reading its result. The
 * fixture loads an empty item that serves as the dialogs' anchor.
 */
#include "harlune_ui/ui/builder/builder_dialogs.h"

#include "harlune_ui/ui/builder/tests/builder_fixture.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using namespace harlune::ui::testing;

class BuilderDialogs : public ::testing::Test {
protected:
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Builder"}};
    QQuickItem* root = nullptr;

    void SetUp() override {
        // Every dialog needs an item in a shown window to open from. A fatal failure in SetUp also
        // keeps the test body from running with a null root.
        root = view.load(QStringLiteral("Item { anchors.fill: parent }"), {700, 500});
        ASSERT_TRUE(root) << view.errors().toStdString();
    }
    // Gives an empty string when the item is not shown, so a missing dialog fails the comparison
    // instead of dereferencing null.
    QString text(const QString& name) {
        return shown(view, name) ? shown(view, name)->property("text").toString() : QString();
    }
};

TEST_F(BuilderDialogs, PromptGivesTheTrimmedTextOnOk) {
    auto answer = startTask(promptText(root, QStringLiteral("Name of the app"), QStringLiteral("e.g. Bella"),
                                       QStringLiteral("Old")));
    ASSERT_TRUE(waitShown(view, "prompt-field"));
    EXPECT_EQ(text("prompt-title"), QStringLiteral("Name of the app"));
    EXPECT_EQ(text("prompt-field"), QStringLiteral("Old"));
    EXPECT_EQ(shown(view, "prompt-field")->property("placeholderText").toString(),
              QStringLiteral("e.g. Bella"));
    // Spaces in front and a space and newline behind must go, while the space between the words
    // stays.
    shown(view, "prompt-field")->setProperty("text", QStringLiteral("  Bella’s Kitchen \n"));
    ASSERT_TRUE(press(view, "prompt-ok"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.done(); }));
    // Two layers are opened here: the finished task's result, and inside it an optional that is
    // empty when the prompt was dismissed.
    ASSERT_TRUE(answer.result->value().has_value());
    EXPECT_EQ(*answer.result->value(), QStringLiteral("Bella’s Kitchen"));
    // The dialog may still be closing when the answer arrives, so its disappearance is waited for
    // as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(view, "prompt-field"); }));
}

TEST_F(BuilderDialogs, PromptGivesNothingOnCancelOrEscape) {
    // The field starts with text in it, so an empty answer shows that cancelling drops the text
    // and does not hand it back.
    auto cancelled = startTask(promptText(root, QStringLiteral("T"), QString(), QStringLiteral("typed")));
    ASSERT_TRUE(press(view, "prompt-cancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.done(); }));
    EXPECT_FALSE(cancelled.result->value().has_value());

    auto escaped = startTask(promptText(root, QStringLiteral("T"), QString(), QStringLiteral("typed")));
    ASSERT_TRUE(waitShown(view, "prompt-field"));
    pressKey(view.window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return escaped.done(); }));
    EXPECT_FALSE(escaped.result->value().has_value());
}

TEST_F(BuilderDialogs, EnterSubmitsThePrompt) {
    auto answer = startTask(promptText(root, QStringLiteral("T"), QString()));
    ASSERT_TRUE(waitShown(view, "prompt-field"));
    view.grab();
    typeInto(view.window(), shown(view, "prompt-field"), QStringLiteral("add a spicy flag"));
    pressKey(view.window(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.done(); }));
    ASSERT_TRUE(answer.result->value().has_value());
    // No starting text was passed, so the answer is exactly what was typed.
    EXPECT_EQ(*answer.result->value(), QStringLiteral("add a spicy flag"));
}

TEST_F(BuilderDialogs, AskYesIsTrueOnlyForYes) {
    auto yes = startTask(askYes(root, QStringLiteral("Remove “Dishes” and all its records?")));
    ASSERT_TRUE(waitShown(view, "ask-text"));
    EXPECT_EQ(text("ask-text"), QStringLiteral("Remove “Dishes” and all its records?"));
    EXPECT_EQ(shown(view, "ask-yes")->property("label").toString(), QStringLiteral("Yes"));
    EXPECT_EQ(shown(view, "ask-cancel")->property("label").toString(), QStringLiteral("Cancel"));
    ASSERT_TRUE(press(view, "ask-yes"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes.done(); }));
    EXPECT_TRUE(yes.result->value());

    auto no = startTask(askYes(root, QStringLiteral("Sure?")));
    ASSERT_TRUE(press(view, "ask-cancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return no.done(); }));
    EXPECT_FALSE(no.result->value());

    // Escape must count as a refusal, the same as the cancel button, because callers get only true
    // or false.
    auto dismissed = startTask(askYes(root, QStringLiteral("Sure?")));
    ASSERT_TRUE(waitShown(view, "ask-text"));
    pressKey(view.window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.done(); }));
    EXPECT_FALSE(dismissed.result->value());
}

TEST_F(BuilderDialogs, WithoutAShownViewNothingIsAsked) {
    // With a null item there is no dialog to press, so the task has to finish by itself, and it
    // must answer false.
    auto answer = startTask(askYes(nullptr, QStringLiteral("Sure?")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.done(); }));
    EXPECT_FALSE(answer.result->value());
}

} // namespace
} // namespace harlune::ui
