/*
 * Drives the builder's QML views with simulated typing and clicks, then checks what they show and
 * what reaches the fake model and service. Where a test needs a certain stage, it fills the job in
 * apps.current before loading a QML snippet in which "app" names the model. Items are then looked
 * up by object name. Job fields are assigned directly, so a change made after loading has to be
 * announced through the model's listeners. Results that arrive later are awaited with
 * QTest::qWaitFor, which keeps the event loop running meanwhile. Several tests also save pictures
 * in light, dark and right-to-left looks.
 */
#include "harlune_ui/ui/builder/change_box_model.h"
#include "harlune_ui/ui/builder/staff_assistant_model.h"
#include "harlune_ui/ui/builder/wizard_model.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/builder/photo_records_flow.h"
#include "harlune_ui/ui/builder/tests/wizard_fixture.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

// The views of the wizard, the change box and the staff assistant, driven by their keys.
class WizardView : public ::testing::Test {
protected:
    WizardView() {
        model.appsService = &apps;
        // Passes a change in the service on to the model's listeners, so that a stage set by a
        // step reaches the view.
        apps.notify = [this] { model.notifyListeners(); };
    }

    // A body that fails to load is reported with its QML errors but does not stop the test by
    // itself. The root is returned even when null, so a caller can assert on it.
    QQuickItem* load(const QString& body, QSize size = {900, 900}, Look look = {}) {
        QQuickItem* root = view.load(body, size, look, {{"app", QVariant::fromValue<QObject*>(&model)}});
        EXPECT_TRUE(root) << view.errors().toStdString();
        // Renders one frame before the caller looks at or clicks an item.
        view.grab();
        return root;
    }
    // The wizard is made 40 lower than its window: a height of 900 gives 860, and 3200 gives 3160.
    QQuickItem* loadWizard(Look look = {}, int height = 900) {
        return load(
            QStringLiteral("Wizard { objectName: \"wizard\"; width: parent.width; height: %1; model: app }")
                .arg(height - 40),
            {900, height}, look);
    }
    WizardModel* wizard() const { return view.root()->findChild<WizardModel*>(); }
    // An absent item counts as not shown, so a false result covers both a hidden item and one that
    // was never created. isVisible also takes the parents into account.
    bool shows(const QString& name) const {
        QQuickItem* item = view.find(name);
        return item && item->isVisible();
    }
    // An absent item counts as disabled too. Pair a false result with a check that the item exists
    // when the difference matters.
    bool enabled(const QString& name) const {
        QQuickItem* item = view.find(name);
        return item && item->isEnabled();
    }
    QString textOf(const QString& name) const { return view.property(name, "text").toString(); }

    // A job at the plan stage with a list table, a counted table and a page.
    void planJob(const QString& business = QStringLiteral("Bella")) {
        // Fills the current job without notifying anyone, so it is called before the view is
        // loaded.
        AppSpec plan;
        plan.name = business.toStdString();
        plan.summary = "Pizza to order.";
        TableSpec menu;
        menu.id = "menu";
        menu.title = "Menu";
        menu.purpose = "dishes";
        // See without add. Neither the id nor the title is one of the words in tablesNeedingCount,
        // so this table gets no count field, while "staff" below matches by its name.
        menu.access = Access{true, false};
        TableSpec staff;
        staff.id = "staff";
        staff.title = "Staff";
        PageSpec home;
        home.id = "home";
        home.title = "Home";
        home.purpose = "welcome";
        plan.tables = {menu, staff};
        plan.pages = {home};
        apps.current->stage = "plan";
        apps.current->plan = plan;
    }

    // Members are destroyed in reverse order, so the view and its items go first, while the model
    // and the service they use still exist. Keep the view last.
    WizardAppModel model;
    WizardApps apps;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.SitePreview", "Harlune.Ui.Builder"}};
};

TEST_F(WizardView, DescribeEnablesNextAtTenCharactersAndIdeasFillTheRequest) {
    loadWizard();
    EXPECT_TRUE(shows("wizard-describe"));
    EXPECT_FALSE(shows("wizard-no-ai"));
    EXPECT_FALSE(enabled("wizard-next"));
    // Nine characters are one short of the limit in requestReady. The next call types a tenth
    // after them, which makes 1234567890.
    view.type("wizard-request", "123456789");
    EXPECT_FALSE(enabled("wizard-next"));
    view.type("wizard-request", "0");
    EXPECT_TRUE(enabled("wizard-next"));
    // The idea replaces the ten typed digits instead of following them, which is why the check
    // below looks at the start of the text.
    view.click("wizard-idea-0");
    EXPECT_TRUE(
        textOf("wizard-request").startsWith(QStringLiteral("I have a restaurant. Customers should search")));
    // The hook does the work of the step by moving the job to the next stage, and it must be in
    // place before the click that starts the step.
    apps.onStep["askQuestions"] = [](BuildJob& job) { job.stage = "questions"; };
    view.click("wizard-next");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("wizard-questions"); }));
    // Comparing the whole list also proves that one click started one step and nothing else.
    EXPECT_EQ(apps.calls, QStringList{QStringLiteral("askQuestions")});
}

TEST_F(WizardView, BusyShowsItsTextHidesTheErrorAndDisablesTheAiButtons) {
    // This request is long enough for requestReady, so Next being disabled further down comes from
    // the busy text and not from a short request.
    apps.current->request = "A pizza place with delivery";
    apps.current->error = "The model gave no plan.";
    loadWizard();
    EXPECT_TRUE(shows("wizard-error"));
    EXPECT_EQ(
        textOf("wizard-error"),
        QStringLiteral("The AI had trouble: The model gave no plan.  Try again, or say it more simply."));
    apps.current->busy = "Reading what you want…";
    // The busy text was written straight into the job, so the view learns of it only through this
    // call.
    model.notifyListeners();
    view.grab();
    EXPECT_FALSE(shows("wizard-error"));
    EXPECT_TRUE(shows("wizard-busy"));
    EXPECT_EQ(textOf("wizard-busy-text"), QStringLiteral("Reading what you want…"));
    EXPECT_FALSE(enabled("wizard-next"));
    EXPECT_FALSE(enabled("picture-add"));
    view.savePng(QStringLiteral("wizard-busy"));
}

TEST_F(WizardView, WithoutAiThePanelAsksToChooseOne) {
    model.ready = false;
    loadWizard();
    EXPECT_TRUE(shows("wizard-no-ai"));
    EXPECT_FALSE(shows("wizard-describe"));
    view.click("wizard-open-settings");
    // The fake model records each call as text, so the navigation can be checked without a
    // settings page.
    EXPECT_TRUE(model.calls.contains(QStringLiteral("showPage=settings")));
    view.savePng(QStringLiteral("wizard-no-ai"));
}

TEST_F(WizardView, QuestionsPickByChipsAndSelectAll) {
    apps.current->stage = "questions";
    apps.current->request = "A pizza takeaway";
    apps.current->questions = {"What do you sell?"};
    // The true flag goes with a question that takes several answers. The yes-or-no question in the
    // rendering test below passes false.
    apps.current->choices = {{"What do you sell?", BuildChoice{true, {"a", "b", "c", "d", "e", "f", "g"}}}};
    // The tall window leaves room for the seven options and the style section below them.
    loadWizard({}, 3200);
    EXPECT_EQ(textOf("wizard-questions-title"), QStringLiteral("Tell us what you need"));
    // Options count from zero, so option 2 of a to g is "c".
    view.click("wizard-question-1-option-2");
    EXPECT_EQ(apps.current->answers.front().second, "c");
    EXPECT_EQ(view.property("wizard-question-1-all", "label").toString(), QStringLiteral("Select all"));
    view.click("wizard-question-1-all");
    EXPECT_EQ(view.property("wizard-question-1-all", "label").toString(), QStringLiteral("Clear"));
    // The earlier pick stays in front and the other options follow in their own order, so "c" is
    // neither moved nor repeated.
    EXPECT_EQ(apps.current->answers.front().second, "c; a; b; d; e; f; g");
    EXPECT_TRUE(shows("wizard-style"));
    view.click("wizard-back");
    EXPECT_EQ(apps.current->stage, "describe");
}

TEST_F(WizardView, PlanShowsTheCountFieldsAndBuildNeedsATable) {
    planJob();
    loadWizard();
    EXPECT_EQ(textOf("wizard-plan-name"), QStringLiteral("Bella"));
    EXPECT_TRUE(shows("setup-staff"));
    // This is stricter than shows: the menu table must have no count field at all, not even a
    // hidden one.
    EXPECT_EQ(view.find("setup-menu"), nullptr);
    EXPECT_TRUE(shows("wizard-pages"));
    view.type("setup-staff", "12");
    // The count is kept as typed text next to the id of its table.
    EXPECT_EQ(apps.current->setup, (std::vector<std::pair<std::string, std::string>>{{"staff", "12"}}));
    EXPECT_TRUE(enabled("wizard-build"));
    // Removing both tables leaves a plan with pages only. That disables the build button and takes
    // away the count section, as no table is left to count.
    view.click("wizard-remove-table-menu");
    view.click("wizard-remove-table-staff");
    view.grab();
    EXPECT_FALSE(enabled("wizard-build"));
    EXPECT_FALSE(shows("wizard-setup"));
}

TEST_F(WizardView, DoneShowsStepFourCloseAndTheAppPanel) {
    BuiltApp built;
    built.row = Json{{"id", 3}, {"name", "Bella"}, {"port", 4400}};
    apps.built = built;
    apps.current->stage = "done";
    apps.current->appId = 3;
    // The three steps are done, simplified and skipped. None has failed, so the button for trying
    // again must stay away.
    apps.current->steps = {BuildStep{"Design “Menu”", {}, BuildState::done, "5 fields"},
                           BuildStep{"Example menu", {}, BuildState::simple, "Made simpler"},
                           BuildStep{"Pages", {}, BuildState::skipped, std::nullopt}};
    loadWizard();
    // The button for the website may come a while after the first frame, so each pass renders
    // again before looking.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view.grab();
        return shows("wizard-open-website");
    }));
    EXPECT_EQ(view.property("wizard-cancel", "label").toString(), QStringLiteral("Close"));
    EXPECT_TRUE(shows("wizard-done"));
    EXPECT_FALSE(shows("wizard-try-again"));
    EXPECT_TRUE(shows("wizard-step-state-simple"));
    view.savePng(QStringLiteral("wizard-done"));
    view.click("wizard-manage");
    // Going on to manage the finished app also ends the wizard's job, which the service sees as
    // cancelJob.
    EXPECT_TRUE(apps.calls.contains(QStringLiteral("cancelJob")));
}

// Four stages in three looks give twelve pictures, named such as wizard-plan-dark.
TEST_F(WizardView, EveryStageRendersInEveryLook) {
    struct Stage {
        const char* name;
        std::function<void()> set;
    };
    // The lambdas read apps.current when they are called, not when this list is made, so they
    // write into the new job that the loop creates for each round.
    const std::vector<Stage> stages{
        {"describe", [&] { apps.current->stage = "describe"; }},
        {"questions",
         [&] {
             apps.current->stage = "questions";
             apps.current->questions = {"Do you deliver?", "Anything else?"};
             apps.current->choices = {{"Do you deliver?", BuildChoice{false, {"Yes", "No"}}}};
         }},
        {"plan", [&] { planJob(QStringLiteral("کافه شیراز")); }},
        {"build",
         [&] {
             apps.current->stage = "build";
             apps.current->steps = {BuildStep{"Design “Menu”", {}, BuildState::done, "5 fields"},
                                    BuildStep{"Pages", {}, BuildState::failed, "The model gave up."},
                                    BuildStep{"Examples", {}, BuildState::waiting, std::nullopt}};
         }},
    };
    for (const Stage& stage : stages) {
        for (const Look look : {Look{false, false}, Look{true, false}, Look{false, true}}) {
            SCOPED_TRACE(stage.name);
            // A new job for each picture keeps the questions, plan or steps of one stage from
            // leaking into the next.
            apps.current = std::make_shared<BuildJob>();
            apps.current->businessName = look.rtl ? "کافه شیراز" : "Trattoria Bella";
            apps.current->request =
                look.rtl ? "یک رستوران با منو و سفارش آنلاین" : "A pizza takeaway with delivery";
            stage.set();
            ASSERT_TRUE(loadWizard(look));
            // Right-to-left is tested first, so a look with both flags set would be named rtl.
            const QString suffix = look.rtl    ? QStringLiteral("rtl")
                                   : look.dark ? QStringLiteral("dark")
                                               : QStringLiteral("light");
            EXPECT_FALSE(
                view.savePng(QStringLiteral("wizard-%1-%2").arg(QString::fromLatin1(stage.name), suffix))
                    .isEmpty());
        }
    }
    // The last view loaded is the build stage, whose "Pages" step has failed, so this button must
    // be there.
    EXPECT_TRUE(shows("wizard-try-again"));
}

TEST_F(WizardView, TheChangeBoxLocksWhileBusyAndSendsTheText) {
    load(QStringLiteral("ChangeBox { width: parent.width; model: app; appId: 4; busy: false }"), {760, 300});
    view.click("change-suggestion-0");
    EXPECT_EQ(textOf("change-text"), QStringLiteral("Make it dark and luxurious"));
    // Choosing a suggestion only fills the text field; nothing is sent until the button is
    // clicked.
    EXPECT_TRUE(apps.changes.isEmpty());
    view.click("change-make");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !apps.changes.isEmpty(); }));
    // The recorded line holds the app id 4 from the QML snippet, followed by the text.
    EXPECT_EQ(apps.changes, QStringList{QStringLiteral("anything 4 Make it dark and luxurious")});
    // The field is emptied after the text was sent, so this needs its own wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf("change-text").isEmpty(); }));
    // Sets the busy state straight on the box's own model, so the lock is tested without a change
    // running.
    view.root()->findChild<ChangeBoxModel*>()->setBusy(true);
    view.grab();
    for (const char* key : {"change-text", "change-make", "change-suggestion-3", "change-look"})
        EXPECT_FALSE(enabled(QString::fromLatin1(key))) << key;
    for (const Look look : {Look{false, false}, Look{true, false}, Look{false, true}}) {
        load(QStringLiteral("ChangeBox { width: parent.width; model: app; appId: 4 }"), {760, 300}, look);
        view.savePng(QStringLiteral("change-box-%1").arg(look.rtl ? "rtl" : look.dark ? "dark" : "light"));
    }
}

TEST_F(WizardView, TheStaffAssistantUnfoldsAPersonAndChoosesAccess) {
    // Olga may do everything, while Sam has an access map of his own with "see" on the menu.
    apps.staff = [] {
        return Json{
            {"tables", Json::array({Json{{"id", "menu"}, {"title", "Menu"}}})},
            {"people",
             Json::array({Json{{"key", "o"}, {"name", "Olga"}, {"role", "owner"}, {"everything", true}},
                          Json{{"key", "s1"},
                               {"name", "Sam"},
                               {"role", "staff"},
                               {"everything", false},
                               {"custom", true},
                               {"access", Json{{"menu", "see"}}}}})}};
    };
    load(QStringLiteral("StaffAssistant { width: parent.width; model: app; appId: 2 }"), {640, 420});
    // The people are loaded after the view appears, so the label first has to leave its loading
    // text.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view.grab();
        return view.property("staff-count", "label").toString() != QStringLiteral("Loading…");
    }));
    // Olga is left out of the count, which leaves Sam as the one person.
    EXPECT_EQ(view.property("staff-count", "label").toString(), QStringLiteral("1 person"));
    EXPECT_EQ(textOf("staff-line-s1"), QStringLiteral("Menu"));
    EXPECT_FALSE(shows("staff-nobody"));
    // Sam's access buttons are looked for only after a click on his head line has unfolded them.
    view.click("staff-head-s1");
    view.grab();
    ASSERT_TRUE(shows("staff-s1-menu-change"));
    EXPECT_TRUE(shows("staff-usual-s1"));
    view.click("staff-s1-menu-change");
    // Choosing an access saves at once, with no separate save button. The saved map holds "change"
    // where it held "see".
    ASSERT_TRUE(QTest::qWaitFor([&] { return !apps.staffSaves.empty(); }));
    EXPECT_EQ(*apps.staffSaves.front().second, (Json{{"menu", "change"}}));
    for (const Look look : {Look{false, false}, Look{true, false}, Look{false, true}}) {
        load(QStringLiteral("StaffAssistant { width: parent.width; model: app; appId: 2 }"), {640, 420},
             look);
        // Each load starts again from the loading text, and the head line of a person can be
        // clicked only once the people are there.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            view.grab();
            return view.property("staff-count", "label").toString() != QStringLiteral("Loading…");
        }));
        view.click("staff-head-s1");
        view.savePng(QStringLiteral("staff-assistant-%1")
                         .arg(look.rtl    ? "rtl"
                              : look.dark ? "dark"
                                          : "light"));
    }
}

TEST_F(WizardView, TheVisionOfferDownloadsOnlyWhenAsked) {
    struct Case {
        const char* button;
        bool accepted;
    };
    // Declining must give false and start no download; accepting must give true and start exactly
    // one.
    for (const Case& c : {Case{"vision-not-now", false}, Case{"vision-download", true}}) {
        SCOPED_TRACE(c.button);
        load(QStringLiteral("Item { objectName: \"spot\"; width: 600; height: 400 }"), {700, 500});
        model.visionAfterPull = QStringLiteral("gemma3:4b");
        model.pullsAsked = 0;
        // Stays empty until the dialog is answered, so "not answered yet" differs from "answered
        // no".
        std::optional<bool> answer;
        // The coroutine takes what it needs as parameters, which are copied into its frame, and
        // captures nothing that would have to outlive the lambda.
        auto offering = [](QQuickItem* spot, AppModel* app, std::optional<bool>* into) -> QCoro::Task<void> {
            *into = co_await offerVisionModel(spot, app);
        };
        QCoro::connect(offering(view.find("spot"), &model, &answer), view.root(), [] {});
        QQuickItem* button = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            view.grab();
            // The search starts at the window's content item and not at the loaded root, so it
            // also finds a dialog placed outside that root.
            button = findItem(view.window()->contentItem(), QString::fromLatin1(c.button));
            return button && button->isVisible();
        }));
        EXPECT_EQ(view.property("spot", "objectName").toString(), QStringLiteral("spot"));
        QQuickItem* text = findItem(view.window()->contentItem(), QStringLiteral("vision-text"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->property("text").toString(),
                  QStringLiteral(
                      "None of your downloaded models can look at pictures. Download Gemma 3 (4B, about 3.3 "
                      "GB)? It reads pictures here on this computer; your main AI stays the same."));
        // The dialog is the same in both rounds, so one picture is enough.
        if (c.accepted)
            view.savePng(QStringLiteral("vision-offer"));
        clickItem(view.window(), button);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.accepted);
        EXPECT_EQ(model.pullsAsked, c.accepted ? 1 : 0);
    }
}

TEST_F(WizardView, TheFoundRecordsDialogAddsOnlyTheTickedOnes) {
    AppSpec spec;
    TableSpec services;
    services.id = "services";
    services.title = "Services";
    FieldSpec name;
    name.id = "name";
    name.label = "Name";
    services.fields = {name};
    spec.tables = {services};
    BuiltApp built;
    // The row carries the spec as JSON text inside a string, hence the dump.
    built.row = Json{{"id", 9}, {"name", "Cuts"}, {"spec", spec.toJson().dump()}};
    apps.rows = [] { return std::vector<Json>{Json{{"name", "Cut"}}, Json{{"name", "Shave"}}}; };
    load(QStringLiteral("Item { objectName: \"spot\"; width: 600; height: 500 }"), {760, 620});
    PhotoRecordsAsks asks;
    // Stands in for the file picker and gives fixed bytes; the records found in them come from
    // apps.rows above.
    asks.pickPicture = []() -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("pic"); };
    bool finished = false;
    auto flow = [](QQuickItem* spot, AppModel* app, BuiltApp given, PhotoRecordsAsks with,
                   bool* done) -> QCoro::Task<void> {
        co_await addFromPhoto(spot, app, given, QStringLiteral("services"), with);
        *done = true;
    };
    QCoro::connect(flow(view.find("spot"), &model, built, asks, &finished), view.root(), [] {});
    QQuickItem* second = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view.grab();
        // Rows count from zero, so found-1 is the second record, "Shave".
        second = findItem(view.window()->contentItem(), QStringLiteral("found-1"));
        return second && second->isVisible();
    }));
    QQuickItem* title = findItem(view.window()->contentItem(), QStringLiteral("found-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Found 2 services"));
    // Records start out ticked, so this click unticks "Shave" and the button goes down to "Add 1".
    clickItem(view.window(), second);
    view.grab();
    QQuickItem* add = findItem(view.window()->contentItem(), QStringLiteral("found-add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->property("label").toString(), QStringLiteral("Add 1"));
    view.savePng(QStringLiteral("found-records"));
    clickItem(view.window(), add);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }));
    ASSERT_EQ(apps.added.size(), 1u);
    // One batch with "Cut" alone proves that the unticked record was dropped before saving.
    EXPECT_EQ(apps.added[0], (std::vector<Json>{Json{{"name", "Cut"}}}));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("Added 1 to services.")});
}

} // namespace
} // namespace harlune::ui::testing
