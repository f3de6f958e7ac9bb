/*
 * Runs the menu import page against a real engine and database, to prove that an approved draft
 * really changes the menu stored for an app. An app is made from a template with example dishes,
 * and pages are then opened on it one after another, each saving in a different way. Each step
 * builds on the menu the step before it left, so their order cannot be changed. The stored dish
 * count is asked from the engine after each save instead of being read from the page.
 */
#include "harlune_ui/ui/menu_import/menu_import_page_model.h"

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_model/apps/setup_answers.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "harlune_ui/ui/menu_import/tests/menu_import_fixture.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;
using testing::dish;
using testing::kEngineUp;

// The page over a real engine and apps manager with real SQLite in a folder of the test's own.
class MenuImportEngine : public ::testing::Test {
protected:
    // The engine has to be open before a test touches its apps, and it is closed again before the
    // fixture destroys it.
    void SetUp() override { ASSERT_NO_THROW(runTask(engine.open(), kEngineUp)); }
    void TearDown() override { runTask(engine.close(), kEngineUp); }

    // A restaurant template with a menu table, made with its example dishes.
    qint64 makeRestaurant() {
        // Takes the first template whose cleaned plan has a menu table and which has example
        // dishes. Both are needed: without existing dishes the page would save at once and never
        // ask whether to add or replace.
        const AppTemplate* chosen = nullptr;
        for (const AppTemplate& from : appTemplates()) {
            const AppSpec plan = AppSpec::fromJson(from.plan).cleaned();
            if (MenuReader::menuTable(plan) && from.example.size() > 0) {
                chosen = &from;
                break;
            }
        }
        EXPECT_TRUE(chosen) << "no template has a menu table";
        if (!chosen)
            return 0;
        SetupAnswers answers;
        answers.name = "Bella Pizza";
        answers.examples = true;
        return runTask(engine.apps().createFromTemplate(*chosen, answers), kEngineUp);
    }
    int menuCount(qint64 id) { return runTask(engine.apps().currentDetails(id), kEngineUp).listCount; }
    // The app is fetched again for each page, so a page does not start from an older copy of it.
    std::unique_ptr<MenuImportPageModel> openPage(qint64 id) {
        const std::optional<BuiltApp> app = runTask(engine.apps().app(id), kEngineUp);
        EXPECT_TRUE(app);
        return std::make_unique<MenuImportPageModel>(&engine, app.value_or(BuiltApp{}));
    }
    // Saves three ticked dishes (and one unticked) with the given answer to the question.
    void saveThree(MenuImportPageModel& page, MenuImportPageModel::Answer answer) {
        page.draft()->setDishes({dish("Pizzas", "Quattro Formaggi", 1150), dish("Pizzas", "Calzone", 1050),
                                 dish("Sides", "Garlic Knots", 450), dish("Sides", "Not this", 100, false)});
        page.draft()->setPhase(MenuDraft::Phase::Review);
        // `save()` runs up to the question and waits there, so the task is kept, answered and only
        // then run to its end. Running it before the answer would wait for something this same
        // thread has yet to give.
        auto saving = page.save();
        ASSERT_TRUE(page.asking());
        page.answer(answer);
        runTask(std::move(saving), kEngineUp);
    }

    testing::EngineTestModel engine;
};

// The count goes from the examples to 3 by replacing, to 3 + 1 = 4 by adding, and stays at 4 after
// a cancel. Both toasts come from the first two saves, so the cancelled one must leave their
// number at 2.
TEST_F(MenuImportEngine, ReplacingAndAddingChangeTheAppsMenu) {
    const qint64 id = makeRestaurant();
    ASSERT_GT(id, 0);
    const int examples = menuCount(id);
    ASSERT_GT(examples, 0) << "the template starts with example dishes";

    auto first = openPage(id);
    saveThree(*first, MenuImportPageModel::Answer::Replace);
    EXPECT_EQ(engine.toasts().value(0), "Your menu now has 3 dishes.");
    EXPECT_EQ(menuCount(id), 3);
    // The count alone would not show which dishes were stored, so the names are checked for the
    // unticked one too.
    const CurrentDetails details = runTask(engine.apps().currentDetails(id), kEngineUp);
    EXPECT_FALSE(details.examples.join(' ').contains("Not this")) << "an unticked dish was saved";

    // A page opened afterwards reads the new menu.
    auto second = openPage(id);
    second->draft()->setDishes({dish("Pizzas", "Marinara", 800)});
    auto saving = second->save();
    ASSERT_TRUE(second->asking());
    EXPECT_EQ(second->questionText(),
              "It has 3 now. Add these 1 to them, or put them in place of the ones there?");
    second->answer(MenuImportPageModel::Answer::Add);
    runTask(std::move(saving), kEngineUp);
    EXPECT_EQ(engine.toasts().value(1), "Added 1 dishes to your menu.");
    EXPECT_EQ(menuCount(id), 4);

    auto third = openPage(id);
    saveThree(*third, MenuImportPageModel::Answer::Cancel);
    EXPECT_EQ(menuCount(id), 4) << "cancel saves nothing";
    EXPECT_EQ(engine.toasts().size(), 2);
}

} // namespace
} // namespace harlune::ui
