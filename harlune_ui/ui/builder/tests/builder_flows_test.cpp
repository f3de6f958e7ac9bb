/*
 * Runs the template flow, the AI change helper and the run helper against a scripted apps service
 * and a fake app model, with no engine. The asserts compare logs: the service's calls, the page's
 * events, the model's toasts and the details pages opened. runTask ends each coroutine before the
 * asserts, so whole lists can be compared, and with them the order of steps and the absence of
 * extra ones.
 */
#include "harlune_ui/ui/builder/builder_flows.h"

#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/builder/tests/builder_fixture.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using namespace harlune::ui::testing;
using platform::testing::runTask;

// Writes both setters into one list, so a test also sees their order relative to each other. An
// empty optional is written as "-".
class RecordingPage : public TemplateFlowPage {
public:
    QStringList events{};
    bool shownFlag = true;
    void setCreating(std::optional<QString> id) override {
        events << QStringLiteral("creating=") + id.value_or(QStringLiteral("-"));
    }
    void setOpenId(std::optional<qint64> id) override {
        events << QStringLiteral("open=%1").arg(id ? QString::number(*id) : QStringLiteral("-"));
    }
    bool pageShown() const override { return shownFlag; }
};

// A template with no menu table, and one with a menu.
AppTemplate plainTemplate() {
    // The tests lean on two values of this plan: "bistro" is the style the flow compares with or
    // falls back to, and the empty table list is what makes the details page open.
    AppTemplate from;
    from.id = "studio";
    from.name = "Studio";
    from.plan = Json::parse(R"({"name":"Studio","site":{"style":"bistro","tagline":"Hi"},"tables":[]})");
    return from;
}

AppTemplate menuTemplate() {
    // A missing template gives one with an empty id, which the caller must assert on before using
    // it.
    const AppTemplate* restaurant = templateById("restaurant");
    return restaurant ? *restaurant : AppTemplate{};
}

class TemplateFlow : public ::testing::Test {
protected:
    ScriptedApps apps;
    FakeAppModel model;
    // The flow takes the page as a shared pointer, while the tests read it through the reference.
    // `shared` must stay declared before `page`, since members are initialised in that order.
    std::shared_ptr<RecordingPage> shared = std::make_shared<RecordingPage>();
    RecordingPage& page = *shared;
    QStringList opened;
    TemplatePages pages;

    void SetUp() override {
        // The model gets a plain pointer; `apps` is declared before `model` and so outlives it.
        model.appsService = &apps;
        pages.businessDetails = [this](QQuickItem*, AppModel*, qint64 id,
                                       bool justMade) -> QCoro::Task<void> {
            opened << QStringLiteral("details=%1,%2").arg(id).arg(justMade);
            co_return;
        };
    }
    // Hands over `pages` as it is at the time of the call, so a test can replace a step
    // beforehand.
    void make(const AppTemplate& from, const SetupAnswers& answers) {
        runTask(makeFromTemplate(shared, nullptr, &model, from, answers, pages));
    }
};

TEST_F(TemplateFlow, OwnStyleAndNoExtrasMakeTheAppAndOpenTheDetails) {
    SetupAnswers answers;
    answers.name = "Bella Studio";
    answers.style = "bistro";
    answers.examples = true;
    make(plainTemplate(), answers);
    // The answered style equals the template's own, and there is no accent, menu or photo, so
    // creating the app is the only service call.
    EXPECT_EQ(apps.calls, QStringList{QStringLiteral("create=studio")});
    ASSERT_TRUE(apps.created);
    EXPECT_TRUE(apps.created->examples);
    // The app is opened before the busy mark is cleared, so the page goes from busy straight to
    // the new app.
    EXPECT_EQ(page.events, (QStringList{QStringLiteral("creating=studio"), QStringLiteral("open=41"),
                                        QStringLiteral("creating=-")}));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("Bella Studio is ready and running.")});
    EXPECT_EQ(opened, QStringList{QStringLiteral("details=41,1")});
}

TEST_F(TemplateFlow, StyleAccentMenuAndPhotosGoOnInOrder) {
    SetupAnswers answers;
    // No style is chosen but an accent is, so the flow has to fill in the template's "bistro" to
    // have a style to send with it.
    answers.style = "";
    answers.accent = "#2563EB";
    answers.menu = {MenuDish{}, MenuDish{}};
    answers.menu[0].name = "Kabab";
    answers.menu[1].name = "Dough";
    answers.logo = "TE9HTw==";
    answers.cover = "Q09WRVI=";
    answers.name = "کافه نادری";
    answers.lat = 35.7;
    make(plainTemplate(), answers);
    // Fatal, because the lines below index up to calls[3].
    ASSERT_EQ(apps.calls.size(), 4);
    EXPECT_EQ(apps.calls[1], QStringLiteral("setStyle=41,bistro,#2563EB"));
    EXPECT_EQ(apps.calls[2], QStringLiteral("saveMenu=41,2,1"));
    EXPECT_TRUE(apps.calls[3].startsWith(QStringLiteral("fillDetails=41,")));
    // Keeps everything after the first comma, which is the JSON with its own commas intact.
    const Json details = Json::parse(apps.calls[3].section(QLatin1Char(','), 1).toStdString());
    EXPECT_EQ(details["photos"].size(), 2u);
    // The logo comes first, and the cover photo is sent under the kind "outside".
    EXPECT_EQ(details["photos"][0]["kind"], "logo");
    EXPECT_EQ(details["photos"][1]["kind"], "outside");
    EXPECT_EQ(details["photos"][1]["data"], "Q09WRVI=");
    EXPECT_EQ(details["improvePhotos"], false);
    EXPECT_EQ(details["replaceExamples"], false);
    // Only a latitude: neither is written.
    EXPECT_FALSE(details.contains("lat"));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("کافه نادری is ready and running.")});
}

TEST_F(TemplateFlow, AChosenStyleWithoutAccentSendsNoAccent) {
    SetupAnswers answers;
    answers.style = "noir";
    // "noir" differs from the plan's "bistro", so a style call is needed even with no accent; the
    // "-" shows that none was passed, not an empty one.
    make(plainTemplate(), answers);
    ASSERT_EQ(apps.calls.size(), 2);
    EXPECT_EQ(apps.calls[1], QStringLiteral("setStyle=41,noir,-"));
}

TEST_F(TemplateFlow, FailedStepsAreCollectedAndTheAppStays) {
    // The create itself works and the three later steps fail. Each failure must become one
    // labelled sentence in a single toast, and a failed step must not stop the next one.
    apps.failing = {QStringLiteral("setStyle"), QStringLiteral("saveMenu"), QStringLiteral("fillDetails")};
    SetupAnswers answers;
    answers.style = "noir";
    answers.menu = {MenuDish{}};
    answers.logo = "TE9HTw==";
    make(plainTemplate(), answers);
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral(
                                "Your website is made, but not everything went on it: The style: setStyle "
                                "went wrong. Your menu: saveMenu went wrong. Your photos: fillDetails went "
                                "wrong.")});
    EXPECT_TRUE(page.events.contains(QStringLiteral("open=41")));
    EXPECT_EQ(page.events.last(), QStringLiteral("creating=-"));
}

TEST_F(TemplateFlow, AFailedCreateIsToldAndClearsTheBusyMark) {
    apps.failing = {QStringLiteral("createFromTemplate")};
    make(plainTemplate(), SetupAnswers{});
    EXPECT_EQ(model.toasts,
              QStringList{QStringLiteral("Could not create it: createFromTemplate went wrong.")});
    // There is no "open" event, as no id exists, yet the busy mark is cleared all the same.
    EXPECT_EQ(page.events, (QStringList{QStringLiteral("creating=studio"), QStringLiteral("creating=-")}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(TemplateFlow, ATemplateWithAMenuOpensNoDetailsPage) {
    const AppTemplate from = menuTemplate();
    // These two guard the test itself: with the empty fallback template, or one without a menu
    // table, the check on `opened` would test something else.
    ASSERT_FALSE(from.id.empty());
    ASSERT_TRUE(templateMenuTable(from).has_value());
    SetupAnswers answers;
    answers.style = from.plan["site"].value("style", "");
    make(from, answers);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(model.toasts.size(), 1);
}

TEST_F(TemplateFlow, ClosedSetupStepsChangeNothing) {
    pages.setupSteps = [](QQuickItem*, AppModel*, AppTemplate,
                          bool) -> QCoro::Task<std::optional<SetupAnswers>> { co_return std::nullopt; };
    // nullopt from the setup steps means that they were closed, and the flow must stop before it
    // even sets the busy mark.
    runTask(useTemplate(shared, nullptr, &model, plainTemplate(), pages));
    EXPECT_TRUE(apps.calls.isEmpty());
    EXPECT_TRUE(page.events.isEmpty());
}

TEST_F(TemplateFlow, TheSetupStepsGetTheHostedFlag) {
    // Optional, so that a step that was never called is told apart from one called with false.
    std::optional<bool> market;
    pages.setupSteps = [&market](QQuickItem*, AppModel*, AppTemplate,
                                 bool allowed) -> QCoro::Task<std::optional<SetupAnswers>> {
        market = allowed;
        co_return SetupAnswers{};
    };
    runTask(useTemplate(shared, nullptr, &model, plainTemplate(), pages));
    ASSERT_TRUE(market.has_value());
    EXPECT_EQ(*market, model.isHosted());
    // Empty answers still count as answers: the app is created.
    EXPECT_EQ(apps.calls.first(), QStringLiteral("create=studio"));
}

TEST(AiChange, TroubleBecomesAToast) {
    FakeAppModel model;
    runTask(runAiChange(
        &model, []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("No table."); }));
    // nullopt means success and adds no toast, so only the first run's message is in the list.
    runTask(runAiChange(&model, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("The AI had trouble: No table.")});
}

TEST(RunApp, AFailureIsToldAndNothingElseChanges) {
    ScriptedApps apps;
    FakeAppModel model;
    model.appsService = &apps;
    apps.failing = {QStringLiteral("start")};
    runTask(runApp(&model, 5, QStringLiteral("start")));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("start went wrong.")});
    // The failed start threw before it wrote a run state, so the app counts as stopped.
    EXPECT_EQ(apps.status(5), AppRun::stopped);
    apps.failing.clear();
    runTask(runApp(&model, 5, QStringLiteral("start")));
    runTask(runApp(&model, 5, QStringLiteral("pause")));
    EXPECT_EQ(apps.status(5), AppRun::paused);
    // Two starts are listed because the failed one was recorded too.
    EXPECT_EQ(apps.calls,
              (QStringList{QStringLiteral("start=5"), QStringLiteral("start=5"), QStringLiteral("pause=5")}));
}

} // namespace
} // namespace harlune::ui
