#include "harlune/ui/desktop/engine_pages/models_page_model.h"

#include "harlune/ui/desktop/engine_pages/tests/models_fixture.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_tasks.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitShown;
using testing::installedModels;
using testing::ModelsPageTest;

class ModelsViewTest : public ModelsPageTest {
protected:
    // Gives null when the page does not load, after adding the QML errors to the test's output;
    // callers assert on the result.
    QQuickItem* showPage(Look look = {}) {
        QQuickItem* root =
            show(*view, QStringLiteral("ModelsPage { width: 1150; height: 1750; model: appState }"),
                 {1200, 1800}, look);
        if (!root)
            ADD_FAILURE() << view->errors().toStdString();
        return root;
    }
    // Null until the page's item exists, so code that waits for a new page checks it first.
    ModelsPageModel* pageOf() {
        QQuickItem* item = view->find(QStringLiteral("models-page"));
        return item ? item->property("page").value<ModelsPageModel*>() : nullptr;
    }
    // An item that is missing or hidden gives a text of its own, so a failed comparison tells it
    // apart from an empty label.
    QString text(const QString& name, const char* property = "text") {
        QQuickItem* item = shown(*view, name);
        return item ? item->property(property).toString() : QStringLiteral("<not shown>");
    }
    // Each look of the current state, saved for a person to look at.
    void saveLooks(const QString& name) {
        for (const auto& [suffix, look] : {std::pair{"light", Look{}}, std::pair{"dark", Look{true, false}},
                                           std::pair{"rtl", Look{false, true}}}) {
            // Each look gets a new window and page over the unchanged state. Items found earlier
            // are gone afterwards, and the test goes on with the last, right-to-left page.
            view = std::make_unique<ViewHarness>(modules);
            ASSERT_TRUE(showPage(look));
            ASSERT_TRUE(QTest::qWaitFor([&] { return pageOf() && pageOf()->statusesKnown(); }, 10'000));
            view->savePng(QStringLiteral("models-page-%1-%2").arg(name, QLatin1String(suffix)));
            EXPECT_EQ(harlune::ui::testing::unnamedIconButtons(view->window()->contentItem()), QStringList{})
                << name.toStdString();
        }
    }
    void TearDown() override {
        // The page in the window is bound to the state, so the window has to go before the base
        // class takes the state down.
        view.reset();
        ModelsPageTest::TearDown();
    }

    // Must stay above `view`: members are initialised in the order of declaration, and the view is
    // built from this list.
    QStringList modules{"Harlune.Ui", "Harlune.Desk.EngineKit", "Harlune.Desk.EnginePages"};
    std::unique_ptr<ViewHarness> view = std::make_unique<ViewHarness>(modules);
};

TEST_F(ModelsViewTest, OllamaNotRunningShowsThePlaceholderAndItsButton) {
    startState();
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(waitShown(*view, "models-ollama-off"));
    EXPECT_EQ(text("models-ollama-off", "title"), "Ollama isn’t running");
    EXPECT_EQ(text("models-ollama-off"), "Start it above to download and load models.");
    EXPECT_EQ(text("models-loaded-empty", "title"), "No model in memory");
    // No Ollama program is found here, so the panel offers the download rather than a start.
    EXPECT_EQ(text("engine-ollama-action", "label"), "Download");
    ASSERT_TRUE(press(*view, "engine-ollama-action"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened() == QStringList{ModelsPageModel::kOllamaDownload}; }));
    saveLooks(QStringLiteral("ollama-off"));
}

TEST_F(ModelsViewTest, ReadyDownloadingAndAFailedAction) {
    withOllama(installedModels());
    startState();
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(waitShown(*view, "model-row-gemma3:4b"));
    EXPECT_FALSE(shown(*view, "models-ollama-off"));
    EXPECT_EQ(text("engine-ollama-pill", "label"), "In use");

    // Ready: one model loaded and chosen.
    ASSERT_TRUE(press(*view, "model-load-gemma3:4b"));
    ASSERT_TRUE(toasted("Loaded gemma3:4b"));
    ASSERT_TRUE(waitShown(*view, "loaded-gemma3:4b"));
    ASSERT_TRUE(waitShown(*view, "model-unload-gemma3:4b"));
    EXPECT_FALSE(shown(*view, "model-load-gemma3:4b"));
    platform::testing::runTask(engine().ai().setLlmModel(QStringLiteral("gemma3:4b"), true));
    ASSERT_TRUE(waitShown(*view, "loaded-used-for-calls"));
    // The chosen model's row drops its button for choosing it, while the other installed model
    // keeps its own.
    EXPECT_FALSE(shown(*view, "model-use-gemma3:4b"));
    EXPECT_TRUE(shown(*view, "model-use-llama3.2:3b"));
    saveLooks(QStringLiteral("ready"));

    // Downloading: the stand-in reports its size after a pause, so the bar starts empty at 0%.
    ollama->control->script(Json{{"delayMs", 0}});
    ASSERT_TRUE(press(*view, "model-download-qwen3:1.7b"));
    ASSERT_TRUE(waitShown(*view, "model-row-qwen3:1.7b"));
    // Catches the pull under way: the button stays in place but is disabled and shows a percentage
    // as its label.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem* button = shown(*view, "model-download-qwen3:1.7b");
        return button && !button->isEnabled() && button->property("label").toString().endsWith(u'%');
    }));
    saveLooks(QStringLiteral("downloading"));
    ASSERT_TRUE(waitShown(*view, "model-load-qwen3:1.7b"));
    // The download reads Ollama's list once more after it ends. Once it has ended, a refresh of the test's
    // own, which asks after that one at each step, lets it finish: a list it read later would show the page
    // what the next step takes away behind its back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().downloads().pulls().isEmpty(); }));
    platform::testing::runTask(engine().refreshEngine());

    // A failed action: the model went from Ollama behind the page's back.
    ollama->control->script(Json{{"models", Json::parse(R"([{"name": "gemma3:4b", "size": 3338801804}])")}});
    // The row is still there because the page has not read the list again; no step here advances
    // the clock that drives its refresh.
    ASSERT_TRUE(press(*view, "model-load-llama3.2:3b"));
    ASSERT_TRUE(toasted("model \"llama3.2:3b\" not found, try pulling it first"));
    saveLooks(QStringLiteral("failed"));
}

TEST_F(ModelsViewTest, CancellingTheDeleteQuestionDeletesNothing) {
    withOllama(installedModels());
    startState();
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(press(*view, "model-delete-gemma3:4b"));
    ASSERT_TRUE(waitShown(*view, "confirm-delete-title"));
    EXPECT_EQ(text("confirm-delete-title"), "Delete Gemma 3 4B?");
    EXPECT_EQ(text("confirm-delete-text"), "This frees 3.3 GB. You can download it again later.");
    EXPECT_FALSE(pageOf()->isBusy("gemma3:4b")) << "busy while only asking";
    ASSERT_TRUE(press(*view, "confirm-delete-cancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(*view, "confirm-delete-title"); }));
    EXPECT_FALSE(pageOf()->isBusy("gemma3:4b"));
    EXPECT_FALSE(ollama->control->seen().contains("DELETE /api/delete"));

    ASSERT_TRUE(press(*view, "model-delete-gemma3:4b"));
    ASSERT_TRUE(press(*view, "confirm-delete-yes"));
    ASSERT_TRUE(toasted("Deleted gemma3:4b"));
    // The button goes once the page knows the model is no longer installed, which can come later
    // than the toast.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(*view, "model-delete-gemma3:4b"); }, 10'000));
    EXPECT_EQ(ollama->control->seen().count("DELETE /api/delete"), 1);
    EXPECT_FALSE(pageOf()->isBusy("gemma3:4b"));

    // Gone from Ollama behind the page's back: the refusal is shown and the list follows Ollama.
    ollama->control->script(Json{{"models", Json::array()}});
    ASSERT_TRUE(press(*view, "model-delete-llama3.2:3b"));
    ASSERT_TRUE(press(*view, "confirm-delete-yes"));
    ASSERT_TRUE(toasted("Could not delete llama3.2:3b (404)."));
    EXPECT_FALSE(toasts.contains("Deleted llama3.2:3b"));
    // The refused delete also has to bring a new reading of the list, as the button stays until
    // the page learns that the model is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(*view, "model-delete-llama3.2:3b"); }, 10'000));
    EXPECT_FALSE(pageOf()->isBusy("llama3.2:3b"));
}

TEST_F(ModelsViewTest, BadOllamaAnswersLeaveThePageUsable) {
    for (const char* fault :
         {"html@/api/tags", "huge-line@/api/tags", "endless@/api/ps", "garbage@/api/ps", "hang@/api/tags"}) {
        SCOPED_TRACE(fault);
        // Replacing the window first removes the last pass's page while the state it is bound to
        // still exists.
        view = std::make_unique<ViewHarness>(modules);
        page.reset();
        state.reset();
        ollama.reset();
        // The size is a text and the details are a list, so the entry has wrong types even in the
        // passes whose fault hits another address.
        withOllama(Json::parse(R"([{"name": "llama3.2:3b", "size": "big", "details": []}])"));
        // The fault is set before the state starts, so the engine's first readings meet it too.
        ollama->control->script(Json{{"fault", fault}});
        startState();
        ASSERT_TRUE(showPage());
        ASSERT_TRUE(waitShown(*view, "models-refresh"));
        // The refresh runs into the fault again, and the filter must still answer to a press right
        // after it.
        ASSERT_TRUE(press(*view, "models-refresh"));
        ASSERT_TRUE(press(*view, "segment-all"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageOf() && pageOf()->filter() == "all"; }));
        // The version still answers, so Ollama counts as running with the lists it could read.
        EXPECT_TRUE(shown(*view, "engine-ollama"));
    }
}

} // namespace
} // namespace harlune::desk
