/*
 * Drives the builder's page model and detail model end to end: the tests make an app through the
 * page's template flow, then check it through the apps service, the models' properties or an HTTP
 * request. Coroutines are run to their end with runTask, while changes that reach a model through
 * signals are awaited with QSignalSpy or qWaitFor. The page, the detail and the direct service
 * calls share one EngineTestModel, so a change made on one side has to show on the other after a
 * re-read.
 */
#include "harlune_ui/ui/builder/app_detail_model.h"
#include "harlune_ui/ui/builder/builder_page_model.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/testing/run_task.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::EngineTestModel;

using testing::kEngineUp;

// The page and the detail over a real engine, apps manager and app server in a temporary folder.
class BuilderEngine : public ::testing::Test {
protected:
    // Declared before the page and so destroyed after it, which keeps the model's lifetime around
    // that of its user.
    std::unique_ptr<EngineTestModel> model;
    BuilderPageModel page;
    QStringList detailsOpened;

    // The model is opened before the page gets it, so the page has no chance to read from an
    // engine that is not up. A throw in open() is a fatal failure: the test body is skipped, but
    // TearDown still runs.
    void SetUp() override {
        model = std::make_unique<EngineTestModel>();
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
        page.setModel(model.get());
    }
    void TearDown() override {
        // The page lets go of the model first, so it does not hold on to an engine that is
        // closing.
        page.setModel(nullptr);
        if (model)
            runTask(model->close(), kEngineUp);
    }
    AppsApi& apps() { return model->apps(); }

    // The template flow with the owner's answers given at once.
    qint64 make(const QString& templateId, SetupAnswers answers) {
        // These coroutine lambdas reach their captures through the closure object, so the closures
        // must live until the coroutines end. runTask finishes the flow before this method
        // returns.
        TemplatePages pages;
        pages.setupSteps = [answers](QQuickItem*, AppModel*, AppTemplate,
                                     bool) -> QCoro::Task<std::optional<SetupAnswers>> { co_return answers; };
        pages.businessDetails = [this](QQuickItem*, AppModel*, qint64 id, bool) -> QCoro::Task<void> {
            detailsOpened << QString::number(id);
            co_return;
        };
        page.setPages(pages);
        runTask(page.templateFlow(templateId, nullptr), kEngineUp);
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(page.creating().isEmpty());
        // 0 means that the flow opened no app, which is why the tests assert id > 0 before they
        // use it.
        return page.openId().value_or(0);
    }

    // Gives 0 when no reply ends within 20 seconds and also when it ends without an HTTP status,
    // since an invalid QVariant converts to 0. A comparison with 200 therefore fails in both
    // cases.
    int httpStatus(const QString& url) {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(20000))
            return 0;
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
};

// Takes the first preset whose id differs from the given one. The argument comes back unchanged
// only when there is no such preset.
std::string otherStyle(const std::string& own) {
    for (const SiteStyle* style : sitePresets())
        if (style->id != own)
            return style->id;
    return own;
}

TEST_F(BuilderEngine, ATemplateBecomesARunningAppWithItsStyleMenuAndPhotos) {
    const AppTemplate* pizza = templateById("pizza");
    ASSERT_NE(pizza, nullptr);
    SetupAnswers answers;
    answers.name = "Pizzeria Bella";
    answers.phone = "020 7946 0000";
    // Without examples, the two dishes below are expected to be the whole list, so listCount must
    // be 2.
    answers.examples = false;
    // A style other than the template's own: with the same one, the later check on spec.style()
    // would pass even if the flow never set a style.
    answers.style = otherStyle(pizza->plan["site"].value("style", ""));
    answers.accent = "#2563EB";
    MenuDish margherita;
    margherita.category = "Pizza";
    margherita.name = "Margherita";
    margherita.price = 950;
    MenuDish diavola = margherita;
    diavola.name = "Diavola";
    diavola.price = 1150;
    answers.menu = {margherita, diavola};
    // A 1×1 PNG as the logo.
    answers.logo =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

    const qint64 id = make(QStringLiteral("pizza"), answers);
    ASSERT_GT(id, 0);
    EXPECT_EQ(model->toasts().last(), QStringLiteral("Pizzeria Bella is ready and running."));
    EXPECT_EQ(page.view(), QStringLiteral("detail"));
    // The pizza template has a menu: no details page after it.
    EXPECT_TRUE(detailsOpened.isEmpty());

    const std::optional<BuiltApp> app = runTask(apps().app(id), kEngineUp);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name(), "Pizzeria Bella");
    const AppSpec spec = app->spec();
    EXPECT_EQ(spec.style(), answers.style);
    EXPECT_EQ(spec.theme, "#2563EB");
    const CurrentDetails details = runTask(apps().currentDetails(id), kEngineUp);
    EXPECT_EQ(details.listCount, 2);
    EXPECT_EQ(apps().status(id), AppRun::running);
    // The running status alone only shows what the service believes; the request shows that the
    // site really answers.
    EXPECT_EQ(httpStatus(apps().siteUrl(*app)), 200);

    // The page's list reads the new app.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page.apps().size() == 1; }, 10000));
    EXPECT_EQ(page.apps()[0].toMap()["stateLabel"].toString(), QStringLiteral("Running"));
}

TEST_F(BuilderEngine, ATemplateWithoutAMenuOpensTheDetailsPage) {
    const AppTemplate* salon = templateById("salon");
    if (!salon || templateMenuTable(*salon))
        GTEST_SKIP() << "no template without a menu";
    SetupAnswers answers;
    answers.name = "Cut";
    const qint64 id = make(QStringLiteral("salon"), answers);
    ASSERT_GT(id, 0);
    // Comparing the whole list also proves that the page opened once and not twice.
    EXPECT_EQ(detailsOpened, QStringList{QString::number(id)});
}

TEST_F(BuilderEngine, DetailActionsChangeTheEngineAndTheDetailReReads) {
    SetupAnswers answers;
    answers.name = "Bakery Bob";
    const qint64 id = make(QStringLiteral("bakery"), answers);
    ASSERT_GT(id, 0);
    AppDetailModel detail;
    detail.setModel(model.get());
    detail.setAppId(static_cast<int>(id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail.loaded(); }, 10000));
    EXPECT_EQ(detail.name(), QStringLiteral("Bakery Bob"));
    EXPECT_EQ(detail.pill()["label"].toString(), QStringLiteral("Running"));

    // The first spy is connected before the action, so an actionDone sent during act() is counted
    // and not waited for again. The second one is made after that signal and sees only reloads
    // from then on. A failed ASSERT leaves just this lambda, not the test.
    const auto settle = [&](auto&& act) {
        QSignalSpy done(&detail, &AppDetailModel::actionDone);
        act();
        ASSERT_TRUE(done.count() > 0 || done.wait(20000));
        QSignalSpy reread(&detail, &AppDetailModel::reloaded);
        ASSERT_TRUE(reread.count() > 0 || reread.wait(20000));
    };
    // The app is running after make(), so pause, stop and start walk through the three states and
    // end at running again.
    settle([&] { detail.runAction(QStringLiteral("pause")); });
    EXPECT_EQ(apps().status(id), AppRun::paused);
    EXPECT_EQ(detail.pill()["label"].toString(), QStringLiteral("Paused"));
    settle([&] { detail.runAction(QStringLiteral("stop")); });
    EXPECT_EQ(apps().status(id), AppRun::stopped);
    EXPECT_TRUE(detail.stopped());
    settle([&] { detail.runAction(QStringLiteral("start")); });
    EXPECT_EQ(apps().status(id), AppRun::running);

    const std::string pinBefore = runTask(apps().app(id), kEngineUp)->pin();
    settle([&] { detail.newPin(); });
    EXPECT_NE(runTask(apps().app(id), kEngineUp)->pin(), pinBefore);
    EXPECT_EQ(model->toasts().last(),
              QStringLiteral("New manager PIN made. Sign in again on the manager page."));

    const QVariantList tables = detail.tables();
    ASSERT_FALSE(tables.isEmpty());
    const QString table = tables[0].toMap()["id"].toString();
    // Picks a value the table does not have yet, so a call that changes nothing cannot pass:
    // "truetrue" becomes "falsefalse", and anything else, such as "truefalse", becomes "truetrue".
    const QString wanted = tables[0].toMap()["access"].toString() == QLatin1String("truetrue")
                               ? QStringLiteral("falsefalse")
                               : QStringLiteral("truetrue");
    settle([&] { detail.setAccess(table, wanted); });
    EXPECT_EQ(detail.tables()[0].toMap()["access"].toString(), wanted);

    const std::string styleBefore = runTask(apps().app(id), kEngineUp)->spec().style();
    const QString newStyle = QString::fromStdString(otherStyle(styleBefore));
    settle([&] { detail.setStyle(newStyle); });
    EXPECT_EQ(detail.styleId(), newStyle);

    settle([&] { detail.setDuz(false); });
    EXPECT_FALSE(detail.duzOn());
    settle([&] { detail.setDuz(true); });
    EXPECT_TRUE(detail.duzOn());

    // Undo is tried only when the detail reports a step to take back.
    if (detail.canUndo()) {
        const bool undone = runTask(apps().undo(id), kEngineUp);
        EXPECT_TRUE(undone);
    }
    // This delete goes straight to the service and past the detail, so the listeners are told by
    // hand before the wait for deleted().
    runTask(apps().deleteApp(id), kEngineUp);
    model->notifyListeners();
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail.deleted(); }, 10000));
}

} // namespace
} // namespace harlune::ui
