/*
 * Tests the form that asks for a few named fields and hands the trimmed answers to a save
 * function. The first tests drive the form object directly; the later ones open it as a dialog
 * over a page and work it with clicks and typing. Both use the same recording save function, which
 * notes the answers of each call and then accepts, refuses with a text or throws. What the form
 * does next, closing, showing the text or staying open, is checked against that outcome.
 */
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/admin/ask_form.h"
#include "platform/async/start_guarded.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace harlune::ui::testing {
namespace {

using platform::testing::runTask;

// Each pair is the value that is answered and the label beside it. The order matters: tests expect
// "red", the first value, when nothing was chosen.
const QList<QPair<QString, QString>> kColours{{QStringLiteral("red"), QStringLiteral("Red")},
                                              {QStringLiteral("blue"), QStringLiteral("Blue")}};

// A save function that records every answer map and refuses while `refusal` is set.
struct RecordingSave {
    QList<FormAnswers> calls;
    // A text here becomes the form's error and keeps it open; nullopt lets the save through.
    std::optional<QString> refusal;
    bool throws = false;

    FormSave fn() {
        // The function holds a pointer to this struct, so the struct must outlive the form and a
        // save that is still running.
        return [this](FormAnswers answers) -> QCoro::Task<std::optional<QString>> {
            // Recorded before the throw or the refusal, so a failed save still counts in `calls`.
            // Since this is a coroutine, the exception reaches whoever awaits the task, not the
            // code that merely calls the function.
            calls.append(answers);
            if (throws)
                throw std::runtime_error("disk full");
            co_return refusal;
        };
    }
};

struct AnswerCase {
    const char* name;
    FormSpec spec;
    // A null string means the field is left untouched, so its initial value or default is what
    // gets answered.
    QString typed;
    QString expected;
};

class AskFormAnswers : public ::testing::TestWithParam<AnswerCase> {};

// Looks at the answer twice, once through answers() and once as the save function received it, so
// that what the form reports and what it saves can't differ unnoticed.
TEST_P(AskFormAnswers, AnswerOfOneField) {
    const AnswerCase& c = GetParam();
    RecordingSave save;
    AskForm form(QStringLiteral("T"), {c.spec}, QStringLiteral("Save"), save.fn());
    if (!c.typed.isNull())
        form.text(c.spec.key)->setText(c.typed);
    EXPECT_EQ(form.answers().value(c.spec.key), c.expected);
    EXPECT_TRUE(runTask(form._saveNow()));
    ASSERT_EQ(save.calls.size(), 1);
    EXPECT_EQ(save.calls.first().value(c.spec.key), c.expected);
}

// Trimming works on the ends of the whole text, not on each line: "\n  one\n\n two  \n" loses its
// first line break, the two blanks before "one" and the tail, but keeps the empty line and the
// blank before "two". The last argument names each test after its case, and such names must be
// unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, AskFormAnswers,
    ::testing::Values(
        AnswerCase{"ChoiceWithoutInitialTakesFirstOption",
                   FormSpec{.key = "colour", .label = "Colour", .options = kColours},
                   {},
                   "red"},
        AnswerCase{"ChoiceKeepsItsInitial",
                   FormSpec{.key = "colour", .label = "Colour", .initial = "blue", .options = kColours},
                   {},
                   "blue"},
        // The controller of a choice holds text too, but the choice is what is answered.
        AnswerCase{"ChoiceWinsOverItsText", FormSpec{.key = "colour", .label = "Colour", .options = kColours},
                   "typed", "red"},
        AnswerCase{"InitialTextIsAnsweredUntouched",
                   FormSpec{.key = "name", .label = "Name", .initial = "Ada"},
                   {},
                   "Ada"},
        AnswerCase{"TextTrimmedAtBothEnds", FormSpec{.key = "name", .label = "Name"},
                   "  \n Ada Lovelace \t\n", "Ada Lovelace"},
        AnswerCase{"InnerNewLinesOfManyLinesStay", FormSpec{.key = "steps", .label = "Steps", .lines = 4},
                   "\n  one\n\n two  \n", "one\n\n two"},
        AnswerCase{"PasswordsAreTrimmedToo", FormSpec{.key = "pw", .label = "Password", .obscure = true},
                   "  secret pass  ", "secret pass"},
        AnswerCase{"BlanksOnlyAnswerEmpty", FormSpec{.key = "name", .label = "Name"}, " \n\t ", ""}),
    [](const ::testing::TestParamInfo<AnswerCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(AskForm, ChoosingReplacesTheChoiceAndUnknownKeysAreIgnored) {
    RecordingSave save;
    AskForm form(QStringLiteral("T"),
                 {FormSpec{.key = "colour", .label = "Colour", .options = kColours},
                  FormSpec{.key = "name", .label = "Name"}},
                 QStringLiteral("Save"), save.fn());
    form.choose(QStringLiteral("colour"), QStringLiteral("blue"));
    // "name" has no options, so choosing for it must neither fill the text field nor add an
    // answer. It stays empty although the call looks valid.
    form.choose(QStringLiteral("name"), QStringLiteral("not a choice"));
    const FormAnswers answers = form.answers();
    EXPECT_EQ(answers.value(QStringLiteral("colour")), QStringLiteral("blue"));
    EXPECT_EQ(answers.value(QStringLiteral("name")), QString());
    EXPECT_EQ(form.choices().value(QStringLiteral("colour")).toString(), QStringLiteral("blue"));
}

TEST(AskForm, RefusalStaysOpenAndTheCorrectedAnswersAreSavedAgain) {
    RecordingSave save;
    save.refusal = QStringLiteral("Add a name.");
    AskForm form(QStringLiteral("T"), {FormSpec{.key = "name", .label = "Name"}}, QStringLiteral("Save"),
                 save.fn());
    int accepted = 0;
    // Counts the signal instead of setting a flag, so a second emission for one save would show
    // up.
    QObject::connect(&form, &AskForm::accepted, [&] { ++accepted; });

    // _saveNow gives false when the save function returned a text; that text is then the form's
    // error and accepted is not emitted.
    EXPECT_FALSE(runTask(form._saveNow()));
    EXPECT_EQ(form.error(), QStringLiteral("Add a name."));
    EXPECT_EQ(accepted, 0);

    // The same form object is used again. The blanks around the name show that the second save
    // takes fresh, trimmed answers and not those of the refused try.
    form.text(QStringLiteral("name"))->setText(QStringLiteral(" Ada "));
    save.refusal.reset();
    EXPECT_TRUE(runTask(form._saveNow()));
    ASSERT_EQ(save.calls.size(), 2);
    EXPECT_EQ(save.calls[0].value(QStringLiteral("name")), QString());
    EXPECT_EQ(save.calls[1].value(QStringLiteral("name")), QStringLiteral("Ada"));
    // A successful save must also clear the message left by the refusal.
    EXPECT_EQ(form.error(), QString());
    EXPECT_EQ(accepted, 1);
}

TEST(AskForm, AThrowingSaveLeavesTheFormOpenWithoutAMessage) {
    RecordingSave save;
    save.throws = true;
    AskForm form(QStringLiteral("T"), {FormSpec{.key = "name", .label = "Name"}}, QStringLiteral("Save"),
                 save.fn());
    int accepted = 0;
    QObject::connect(&form, &AskForm::accepted, [&] { ++accepted; });
    // save() is what a button press starts and gives nothing to await, so the test polls for the
    // result.
    form.save();
    // Both conditions are needed: saving() may also be false before the save has started, and a
    // recorded call alone doesn't show that the failure has been dealt with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !save.calls.isEmpty() && !form.saving(); }, 3000));
    EXPECT_EQ(form.error(), QString());
    EXPECT_EQ(accepted, 0);
    // Not stuck: the next press saves again.
    save.throws = false;
    form.save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted == 1; }, 3000));
    EXPECT_EQ(save.calls.size(), 2);
}

// The dialog over a page: typing, a refusal in red, the corrected save closing it, and Cancel.
class AskFormDialogView : public ::testing::Test {
protected:
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Admin"}};
    QQuickItem* root = nullptr;
    RecordingSave save;
    // Set once the dialog's task has ended, by saving or by cancelling. Tests wait on it to know
    // that the dialog is done.
    bool finished = false;

    void open(Look look = {}) {
        root = view.load(QStringLiteral("Item { width: parent.width; height: 600 }"), {720, 720}, look);
        ASSERT_TRUE(root) << view.errors().toStdString();
        auto task = askForm(root, QStringLiteral("New automation"),
                            {FormSpec{.key = "name", .label = "Name"},
                             FormSpec{.key = "colour", .label = "Colour", .options = kColours},
                             FormSpec{.key = "notes", .label = "Notes", .lines = 4, .help = "One per line."},
                             FormSpec{.key = "pw", .label = "Password", .obscure = true}},
                            QStringLiteral("Create"), save.fn());
        // The dialog's task lasts as long as the dialog is open, so awaiting it here would keep
        // the test from clicking. The lambda takes the task and the flag as parameters because
        // parameters are kept in the coroutine's own frame; captures would belong to the temporary
        // lambda, which is gone after this statement while the coroutine still waits.
        platform::startGuarded(nullptr, [](QCoro::Task<void> t, bool* done) -> QCoro::Task<void> {
            co_await std::move(t);
            *done = true;
        }(std::move(task), &finished));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("form-title"); }, 3000));
        view.grab();
    }
    QQuickItem* inWindow(const QString& name) { return findItem(view.window()->contentItem(), name); }
    bool shown(const QString& name) {
        QQuickItem* item = inWindow(name);
        return item && item->isVisible();
    }
};

TEST_F(AskFormDialogView, RefusesInRedThenSavesAndCloses) {
    save.refusal = QStringLiteral("Add a name and at least one step.");
    open();
    EXPECT_EQ(inWindow("form-title")->property("text").toString(), QStringLiteral("New automation"));
    EXPECT_EQ(inWindow("form-save")->property("label").toString(), QStringLiteral("Create"));
    EXPECT_EQ(inWindow("form-pw")->property("echoMode").toInt(), 2); // TextInput.Password
    EXPECT_FALSE(shown("form-error"));

    // Nothing has been typed yet, so this press sends an empty name. The refusal comes from the
    // recording save function, and the dialog has to show its text unchanged.
    clickItem(view.window(), inWindow("form-save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("form-error"); }, 3000));
    EXPECT_EQ(inWindow("form-error")->property("text").toString(),
              QStringLiteral("Add a name and at least one step."));
    view.savePng(QStringLiteral("admin-ask-form-refused"));

    typeInto(view.window(), inWindow("form-name"), QStringLiteral("Daily summary"));
    // Cleared before the second press, because the save function reads it at the moment it is
    // called.
    save.refusal.reset();
    clickItem(view.window(), inWindow("form-save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 3000));
    // Two calls are expected, the refused one and the corrected one; index 1 is the one that
    // closed the dialog.
    ASSERT_EQ(save.calls.size(), 2);
    EXPECT_EQ(save.calls[1].value(QStringLiteral("name")), QStringLiteral("Daily summary"));
    // The colour was never touched, so the first option is answered through the dialog as well.
    EXPECT_EQ(save.calls[1].value(QStringLiteral("colour")), QStringLiteral("red"));
}

TEST_F(AskFormDialogView, CancelClosesWithoutSaving) {
    open();
    clickItem(view.window(), inWindow("form-cancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 3000));
    // Cancel and a successful save both end the task, so `finished` can't tell them apart. The
    // empty call list can.
    EXPECT_TRUE(save.calls.isEmpty());
}

TEST_F(AskFormDialogView, ShotsInEveryLook) {
    for (const auto& [name, look] : {std::pair{"light", Look{}}, std::pair{"dark", Look{true, false}},
                                     std::pair{"rtl", Look{false, true}}}) {
        // The flag is shared by the three rounds. Left true from the round before, it would let
        // the wait at the end pass before this dialog has closed.
        finished = false;
        open(look);
        EXPECT_TRUE(unnamedIconButtons(view.window()->contentItem()).isEmpty());
        view.savePng(QStringLiteral("admin-ask-form-") + QLatin1String(name));
        // Closes the dialog so that its task is over before the next look replaces the page.
        clickItem(view.window(), inWindow("form-cancel"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 3000));
    }
}

} // namespace
} // namespace harlune::ui::testing
