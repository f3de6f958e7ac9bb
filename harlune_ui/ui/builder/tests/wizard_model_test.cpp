/*
 * Drives the wizard model on top of the fake engine model and apps service, checking both what it
 * shows and what it writes into the job. Data runs in a circle: the job in `apps.current` changes,
 * a notification goes through `model` to its listeners, and the wizard's getters show the new
 * state. Tests that write into the job by hand mostly call `model.notifyListeners()` themselves,
 * while job-changing calls on `apps` do it through `notify`. Longer actions are run through
 * `runTask` on their task methods; work the wizard starts by itself is waited for with `qWaitFor`.
 */
#include "harlune_ui/ui/builder/wizard_model.h"

#include "harlune_ui/ui/builder/tests/wizard_fixture.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

using platform::testing::runTask;

class WizardModelTest : public ::testing::Test {
protected:
    // The service and its way of notifying are in place before the wizard gets the model, so the
    // wizard meets a complete model with a job from the start. Without `notify`, changes made
    // inside the fake service would not reach the model's listeners.
    void SetUp() override {
        model.appsService = &apps;
        apps.notify = [this] { model.notifyListeners(); };
        wizard.setModel(&model);
    }

    // Needs an index within the current list, so set the questions and notify first. The cast
    // gives null if the object is of another type.
    WizardQuestion* question(int index) const {
        return qobject_cast<WizardQuestion*>(wizard.questions().at(index));
    }

    // "(none)" tells a question without a stored entry from one stored with an empty answer; the
    // test that clears all picks depends on this difference.
    std::string answerTo(const std::string& question) const {
        for (const auto& [asked, answer] : apps.current->answers)
            if (asked == question)
                return answer;
        return "(none)";
    }

    static AppSpec planWith(std::vector<TableSpec> tables) {
        AppSpec plan;
        plan.name = "Bella";
        plan.tables = std::move(tables);
        return plan;
    }

    // Access of see without add is index 1 among the access choices, the number the plan rows are
    // expected to show.
    static TableSpec table(std::string id, std::string title) {
        TableSpec t;
        t.id = std::move(id);
        t.title = std::move(title);
        t.purpose = "what it keeps";
        t.access = Access{true, false};
        return t;
    }

    // The wizard is declared last and so destroyed first, while the model and the service it uses
    // still exist. Keep this order.
    WizardAppModel model;
    WizardApps apps;
    WizardModel wizard;
};

TEST_F(WizardModelTest, NextWantsTenCharactersAndSendsTheTrimmedRequest) {
    wizard.request()->setText(QStringLiteral("  123456789 "));
    EXPECT_FALSE(wizard.canNext());
    // Running the task directly bypasses any disabled button, so the empty call list shows that
    // the task checks the length itself.
    runTask(wizard.nextTask());
    EXPECT_TRUE(apps.calls.isEmpty());

    wizard.request()->setText(QStringLiteral("  A pizza place  "));
    // Typing goes into the job as typed.
    EXPECT_EQ(apps.current->request, "  A pizza place  ");
    EXPECT_TRUE(wizard.canNext());
    // Moves the stage in place of the AI step; the fake service does not do so by itself, and the
    // stage and step checks below rely on it.
    apps.onStep["askQuestions"] = [](BuildJob& job) { job.stage = "questions"; };
    runTask(wizard.nextTask());
    EXPECT_EQ(apps.calls, QStringList{QStringLiteral("askQuestions")});
    EXPECT_EQ(apps.current->request, "A pizza place");
    EXPECT_EQ(wizard.stage(), QStringLiteral("questions"));
    EXPECT_EQ(wizard.step(), 1);
}

TEST_F(WizardModelTest, IdeasFillTheRequestAndTheBusinessNameIsStoredTrimmed) {
    // Index 1 is "Hair salon" in the list checked at the end. The text reaches the job at once,
    // without Next.
    wizard.useIdea(1);
    EXPECT_EQ(
        wizard.request()->text(),
        QStringLiteral("A hair salon. Customers see our services and prices and book an appointment with a "
                       "stylist. I manage stylists, services and see all bookings."));
    EXPECT_EQ(apps.current->request, wizard.request()->text().toStdString());
    // Unlike the request, which keeps its outer blanks until Next, the name arrives in the job
    // already trimmed.
    wizard.business()->setText(QStringLiteral("  Trattoria Bella "));
    EXPECT_EQ(apps.current->businessName, "Trattoria Bella");
    EXPECT_EQ(wizard.ideas(), (QStringList{QStringLiteral("Restaurant"), QStringLiteral("Hair salon"),
                                           QStringLiteral("Gym classes"), QStringLiteral("Shop orders")}));
}

TEST_F(WizardModelTest, WhileBusyTheAiButtonsAreOffAndTheErrorIsHidden) {
    wizard.request()->setText(QStringLiteral("A pizza place with delivery"));
    // A plan with a table is needed for `canBuild`. The stage is left at its default, and all
    // three flags still read true.
    apps.current->plan = planWith({table("menu", "Menu")});
    apps.current->error = "The model gave no plan.";
    model.notifyListeners();
    EXPECT_EQ(
        wizard.errorLine(),
        QStringLiteral("The AI had trouble: The model gave no plan.  Try again, or say it more simply."));
    EXPECT_TRUE(wizard.canNext());
    EXPECT_TRUE(wizard.canMakePlan());
    EXPECT_TRUE(wizard.canBuild());

    // The error stays in the job, so the empty error line below shows that being busy hides it and
    // does not remove it.
    apps.current->busy = "Reading what you want…";
    model.notifyListeners();
    EXPECT_EQ(wizard.errorLine(), QString());
    EXPECT_EQ(wizard.busyText(), QStringLiteral("Reading what you want…"));
    EXPECT_EQ(wizard.modelNote(), QStringLiteral("(stub-model)"));
    EXPECT_FALSE(wizard.canNext());
    EXPECT_FALSE(wizard.canMakePlan());
    EXPECT_FALSE(wizard.canBuild());
    // The fields stay editable and write into the job at once.
    wizard.request()->setText(QStringLiteral("Still typing"));
    EXPECT_EQ(apps.current->request, "Still typing");
}

TEST_F(WizardModelTest, AStoredAnswerOpensWithItsPicksAndOtherText) {
    apps.current->stage = "questions";
    apps.current->questions = {"What do you sell?", "Anything else?"};
    // Choices belong to a question by its text and not by position. "Anything else?" has no entry
    // here and so becomes a plain text question.
    apps.current->choices = {{"What do you sell?", BuildChoice{true, {"Pizza", "Pasta", "Salads"}}}};
    apps.current->answers = {{"What do you sell?", "Pizza; Pasta; Other: gluten free"}};
    model.notifyListeners();
    ASSERT_EQ(wizard.questions().size(), 2);
    WizardQuestion* sell = question(0);
    EXPECT_EQ(sell->label(), QStringLiteral("1. What do you sell?"));
    EXPECT_EQ(sell->picks(), (QStringList{QStringLiteral("Pizza"), QStringLiteral("Pasta")}));
    EXPECT_EQ(sell->text()->text(), QStringLiteral("gluten free"));
    EXPECT_EQ(sell->otherHint(), QStringLiteral("Anything else it should do?"));
    EXPECT_EQ(sell->pickNote(), QStringLiteral("Pick as many as you like."));
    // Each toggle rewrites the whole stored answer from the picks and the free text, with "Other:
    // " kept at the end.
    sell->toggle(QStringLiteral("Salads"));
    EXPECT_EQ(answerTo("What do you sell?"), "Pizza; Pasta; Salads; Other: gluten free");
    sell->toggle(QStringLiteral("Pizza"));
    EXPECT_EQ(answerTo("What do you sell?"), "Pasta; Salads; Other: gluten free");
    // Blank text drops the "Other: " part altogether instead of storing an empty one.
    sell->text()->setText(QStringLiteral("  "));
    EXPECT_EQ(answerTo("What do you sell?"), "Pasta; Salads");

    WizardQuestion* free = question(1);
    EXPECT_FALSE(free->choice());
    // Without choices there are no parts to put together, so the text is stored as typed, blanks
    // included.
    free->text()->setText(QStringLiteral(" Opening at 9 "));
    EXPECT_EQ(answerTo("Anything else?"), " Opening at 9 ");
    EXPECT_EQ(wizard.questionsTitle(), QStringLiteral("Tell us what you need"));
}

TEST_F(WizardModelTest, SelectAllComesWithSevenOptionsAndTurnsIntoClear) {
    const std::vector<std::string> seven{"a", "b", "c", "d", "e", "f", "g"};
    apps.current->stage = "questions";
    apps.current->questions = {"Six?", "Seven?", "One of seven?"};
    // Six options are one short of the limit and seven just reach it. The third question has seven
    // too but allows a single pick, so the number alone does not bring the button.
    apps.current->choices = {{"Six?", BuildChoice{true, {"a", "b", "c", "d", "e", "f"}}},
                             {"Seven?", BuildChoice{true, seven}},
                             {"One of seven?", BuildChoice{false, seven}}};
    model.notifyListeners();
    EXPECT_FALSE(question(0)->offersAll());
    EXPECT_FALSE(question(2)->offersAll());
    WizardQuestion* many = question(1);
    EXPECT_EQ(many->otherHint(), QStringLiteral("Other (optional)"));
    ASSERT_TRUE(many->offersAll());
    many->toggle(QStringLiteral("c"));
    EXPECT_EQ(many->allLabel(), QStringLiteral("Select all"));
    // The earlier pick keeps its place and the missing options follow in their own order, hence
    // "c; a; b; d; e; f; g". The label turns to "Clear" once everything is picked.
    many->pickAllOrClear();
    EXPECT_EQ(many->allLabel(), QStringLiteral("Clear"));
    EXPECT_EQ(answerTo("Seven?"), "c; a; b; d; e; f; g");
    // Clearing stores an empty answer and keeps the entry; were it removed, `answerTo` would
    // return "(none)".
    many->pickAllOrClear();
    EXPECT_TRUE(many->picks().isEmpty());
    EXPECT_EQ(answerTo("Seven?"), "");

    WizardQuestion* single = question(2);
    EXPECT_EQ(single->pickNote(), QStringLiteral("Pick one."));
    // With a single pick allowed, "b" takes the place of "a" instead of joining it, and toggling
    // "b" again leaves the question without a pick.
    single->toggle(QStringLiteral("a"));
    single->toggle(QStringLiteral("b"));
    EXPECT_EQ(single->picks(), QStringList{QStringLiteral("b")});
    single->toggle(QStringLiteral("b"));
    EXPECT_TRUE(single->picks().isEmpty());
}

TEST_F(WizardModelTest, WithoutQuestionsTheStepSaysAlmostThere) {
    // The stage can be "questions" with an empty list; the step is still shown then, with a title
    // and note of its own.
    apps.current->stage = "questions";
    model.notifyListeners();
    EXPECT_EQ(wizard.questionsTitle(), QStringLiteral("Almost there"));
    EXPECT_EQ(wizard.questionsNote(), QStringLiteral("Your description is clear. Choose what to make."));
}

TEST_F(WizardModelTest, TheStylePickerFollowsTheWebsiteSwitchAndStoresThePick) {
    apps.current->request = "A pizza takeaway";
    model.notifyListeners();
    EXPECT_TRUE(wizard.website());
    EXPECT_FALSE(wizard.styleIds().isEmpty());
    // Nothing has been picked yet, so this covers the default: it must be one of the offered
    // styles, and be listed once.
    EXPECT_EQ(wizard.styleIds().count(wizard.selectedStyle()), 1);
    wizard.pickStyle(wizard.styleIds().last());
    EXPECT_EQ(apps.current->style, wizard.styleIds().last().toStdString());
    // The switches write straight into the job's features and example data flag, so the checks
    // need no notification in between.
    wizard.setWebsite(false);
    wizard.setDuz(false);
    wizard.setExampleData(true);
    EXPECT_FALSE(apps.current->features.website);
    EXPECT_FALSE(apps.current->features.duz);
    EXPECT_TRUE(apps.current->exampleData);
}

TEST_F(WizardModelTest, BackChangesOnlyTheStage) {
    apps.current->stage = "plan";
    apps.current->answers = {{"Q", "A"}};
    apps.current->plan = planWith({table("menu", "Menu")});
    // Answers and plan survive a step back, so going forward again need not start from nothing.
    // The empty call list shows that no AI step and no plan edit ran.
    wizard.backTo(QStringLiteral("questions"));
    EXPECT_EQ(apps.current->stage, "questions");
    EXPECT_EQ(apps.current->answers.size(), 1u);
    EXPECT_TRUE(apps.current->plan.has_value());
    EXPECT_TRUE(apps.calls.isEmpty());
}

TEST_F(WizardModelTest, PlanEditsGoThroughEditPlanWithACopy) {
    TableSpec hours = table("hours", "Opening hours");
    hours.single = true;
    // With no purpose left, the row's line falls back to "one record" for a single-record table;
    // the menu's line shows its purpose.
    hours.purpose.clear();
    AppSpec plan = planWith({table("menu", "Menu"), hours});
    PageSpec home;
    home.id = "home";
    home.title = "Home";
    plan.pages = {home};
    apps.current->stage = "plan";
    apps.current->plan = plan;
    model.notifyListeners();
    // A copy of the rows as they were before the edits; it does not follow them.
    const QVariantList rows = wizard.tables();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("line")].toString(), QStringLiteral("what it keeps"));
    EXPECT_EQ(rows[1].toMap()[QStringLiteral("line")].toString(), QStringLiteral("one record"));
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("access")].toInt(), 1);

    wizard.setAccess(QStringLiteral("menu"), 3);
    ASSERT_TRUE(apps.current->plan);
    // Looked up after the edit on purpose: `editPlan` replaces the whole plan, so a table pointer
    // taken earlier would point into the old one.
    const TableSpec* menu = apps.current->plan->table("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->access, (Access{true, true}));
    EXPECT_EQ(menu->title, "Menu");
    EXPECT_EQ(menu->purpose, "what it keeps");

    EXPECT_TRUE(wizard.showPages());
    wizard.removePage(QStringLiteral("home"));
    EXPECT_TRUE(apps.current->plan->pages.empty());
    wizard.removeTable(QStringLiteral("menu"));
    wizard.removeTable(QStringLiteral("hours"));
    // One access change, one page and two tables removed make four edits, each passing through the
    // service once.
    EXPECT_EQ(apps.calls.count(QStringLiteral("editPlan")), 4);
    // A plan with no tables cannot be built.
    EXPECT_FALSE(wizard.canBuild());
    apps.current->plan->features.website = false;
    EXPECT_FALSE(wizard.showPages());
}

TEST_F(WizardModelTest, RenameTakesANonEmptyAnswer) {
    apps.current->plan = planWith({table("menu", "Menu")});
    QStringList asked;
    std::optional<QString> answer = QStringLiteral("  ");
    // The lambda captures by reference, so each run reads the `answer` set just before it: first
    // blanks, then no answer, then a real name. Only the last may reach the service.
    wizard.setPrompt(
        [&](QString title, QString hint, QString initial) -> QCoro::Task<std::optional<QString>> {
            asked << title << hint << initial;
            co_return answer;
        });
    runTask(wizard.renameTask());
    // Checked after the first run because `asked` grows by three entries with each prompt.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Name of the app"), QString(), QStringLiteral("Bella")}));
    EXPECT_TRUE(apps.calls.isEmpty());
    answer.reset();
    runTask(wizard.renameTask());
    EXPECT_TRUE(apps.calls.isEmpty());
    answer = QStringLiteral("Bella Napoli");
    runTask(wizard.renameTask());
    EXPECT_EQ(apps.calls, QStringList{QStringLiteral("editPlan")});
    EXPECT_EQ(apps.current->plan->name, "Bella Napoli");
    // The rename has to send a full copy of the plan with the new name; sending a spec with only
    // the name would lose the menu.
    EXPECT_NE(apps.current->plan->table("menu"), nullptr);
}

TEST_F(WizardModelTest, AChangeIsClearedOnlyWhenTheJobHasNoError) {
    apps.current->stage = "plan";
    apps.current->plan = planWith({table("menu", "Menu")});
    wizard.changeText()->setText(QStringLiteral("   "));
    runTask(wizard.changePlanTask());
    EXPECT_TRUE(apps.calls.isEmpty());

    wizard.changeText()->setText(QStringLiteral(" add staff shifts "));
    // The step fails without throwing, by leaving an error in the job. The service gets the text
    // trimmed, while the field keeps it as typed, ready for another try.
    apps.onStep["changePlan"] = [](BuildJob& job) { job.error = "That was not valid JSON."; };
    runTask(wizard.changePlanTask());
    EXPECT_EQ(apps.calls, QStringList{QStringLiteral("changePlan=add staff shifts")});
    EXPECT_EQ(wizard.changeText()->text(), QStringLiteral(" add staff shifts "));

    // The error of the run before is still in the job, and the fake does not clear it by itself,
    // so this function has to.
    apps.onStep["changePlan"] = [](BuildJob& job) { job.error.reset(); };
    runTask(wizard.changePlanTask());
    EXPECT_EQ(wizard.changeText()->text(), QString());
}

TEST_F(WizardModelTest, SetupFieldsAreKeptPerTableAndStoreTheirText) {
    apps.current->stage = "plan";
    apps.current->setup = {{"staff", "Ana\nBen"}};
    // Of the two tables only "staff" asks for the owner's real count, which is why a single row is
    // expected.
    apps.current->plan = planWith({table("staff", "Stylists"), table("menu", "Menu")});
    model.notifyListeners();
    const QVariantList rows = wizard.setupRows();
    ASSERT_EQ(rows.size(), 1);
    // The row carries its controller as a QObject pointer inside a QVariant, so it is taken out as
    // such and then cast.
    auto* text = qobject_cast<TextController*>(rows[0].toMap()[QStringLiteral("text")].value<QObject*>());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Ana\nBen"));
    // Created after the rows exist, so it counts only signals caused by the typing and the
    // notification that follow.
    QSignalSpy rowsChanged(&wizard, &WizardModel::setupRowsChanged);
    text->setText(QStringLiteral("12"));
    model.notifyListeners();
    EXPECT_EQ(apps.current->setup, (std::vector<std::pair<std::string, std::string>>{{"staff", "12"}}));
    // The same tables keep the same fields, so typing is never interrupted.
    EXPECT_EQ(rowsChanged.count(), 0);
}

TEST_F(WizardModelTest, TheFrameActionAndTheBuildView) {
    apps.current->stage = "build";
    apps.current->steps = {BuildStep{"Tables", {}, BuildState::done, "3 tables"},
                           BuildStep{"Pages", {}, BuildState::working, std::nullopt}};
    model.notifyListeners();
    EXPECT_EQ(wizard.headAction(), QStringLiteral("Cancel"));
    // The action already has its label while a step is working, but it stays hidden until a step
    // fails.
    EXPECT_FALSE(wizard.headActionShown());
    EXPECT_EQ(wizard.buildTitle(), QStringLiteral("Building, one piece at a time"));
    const QVariantList steps = wizard.steps();
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].toMap()[QStringLiteral("state")].toString(), QStringLiteral("done"));
    EXPECT_EQ(steps[0].toMap()[QStringLiteral("note")].toString(), QStringLiteral("3 tables"));
    EXPECT_TRUE(steps[1].toMap()[QStringLiteral("working")].toBool());
    EXPECT_FALSE(wizard.anyFailed());

    // The stage remains "build" after the failure, so the failed step alone brings out the action
    // and the way to try again.
    apps.current->steps[1].state = BuildState::failed;
    model.notifyListeners();
    EXPECT_TRUE(wizard.headActionShown());
    EXPECT_TRUE(wizard.anyFailed());
    runTask(wizard.tryAgainTask());
    EXPECT_EQ(apps.calls, QStringList{QStringLiteral("retryFrom")});

    apps.current->stage = "done";
    model.notifyListeners();
    // "Step 4 of 4" is 11 characters long; the rest of the subtitle is covered by the logic test.
    EXPECT_EQ(wizard.subtitle().left(11), QStringLiteral("Step 4 of 4"));
    EXPECT_EQ(wizard.headAction(), QStringLiteral("Close"));
    EXPECT_EQ(wizard.buildTitle(), QStringLiteral("Built"));
}

TEST_F(WizardModelTest, ADoneJobOffersItsWebsiteOnceTheAppIsReadAndManageItHandsOver) {
    BuiltApp built;
    built.row = Json{{"id", 7}, {"name", "Bella"}, {"port", 4321}};
    apps.built = built;
    apps.current->stage = "done";
    apps.current->appId = 7;
    QSignalSpy done(&wizard, &WizardModel::done);
    model.notifyListeners();
    // Notifying only starts the reading of the app, so the event loop has to run until the result
    // is in. `qWaitFor` returns false on timeout, which ends the test here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.websiteKnown(); }));
    EXPECT_EQ(apps.calls.count(QStringLiteral("app=7")), 1);
    wizard.openWebsite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.calls.filter(QStringLiteral("openUrl")).isEmpty(); }));
    // The port in the app's row, 4321, ends up in the address through `appSiteUrl`, which the fake
    // service calls as well.
    EXPECT_TRUE(model.calls.contains(QStringLiteral("openUrl=http://localhost:4321")));

    // This drops the job and still hands over id 7, so the id has to be read before `cancelJob`
    // empties `current`.
    wizard.manageIt();
    EXPECT_TRUE(apps.calls.contains(QStringLiteral("cancelJob")));
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toLongLong(), 7);
    EXPECT_FALSE(wizard.hasJob());
}

TEST_F(WizardModelTest, AFailingStepShowsItsSentenceAndTheButtonsWorkAgain) {
    wizard.request()->setText(QStringLiteral("A pizza place with delivery"));
    // Sets `busy` and then throws, so the fake skips its notification and the job is left marked
    // as busy.
    apps.onStep["askQuestions"] = [](BuildJob& job) {
        job.busy = "Reading what you want…";
        throw platform::UserError(QStringLiteral("The engine is not running."));
    };
    // The exception must not escape from the task: its sentence ends up as the one toast.
    runTask(wizard.nextTask());
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("The engine is not running.")});
    // Cleared by the test, as nothing in the fake does it; while it is set, `canNext` stays false.
    apps.current->busy.reset();
    model.notifyListeners();
    EXPECT_TRUE(wizard.canNext());
}

TEST_F(WizardModelTest, WithoutAiTheWizardSaysSoAndOpensSettings) {
    model.ready = false;
    model.notifyListeners();
    EXPECT_FALSE(wizard.aiReady());
    // The wizard asks the model to show the page, so the request is found among the model's
    // recorded calls.
    wizard.openSettings();
    EXPECT_TRUE(model.calls.contains(QStringLiteral("showPage=settings")));
}

} // namespace
} // namespace harlune::ui::testing
