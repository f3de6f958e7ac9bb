/*
 * Takes WizardModel through a whole job, from describing an app to having it built, in a temporary
 * data folder. Each step is a task run to its end within a time limit, after which the stage is
 * checked: describe, questions, plan, done. The database must point at the scripted model before
 * the engine opens, so SetUp() writes that first and only then starts the engine and gives the
 * wizard its model. The second test makes the model refuse and checks that the same step can be
 * tried again.
 */
#include "harlune_ui/ui/builder/wizard_model.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <QTest>
#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

using harlune::testing::ModelAnswer;
using harlune::testing::ModelPeer;
using platform::testing::runTask;

constexpr std::chrono::seconds kEngineStart{30};
constexpr std::chrono::seconds kStep{30};

// The one question here is found at index 1 of the wizard's list, so at least two entries are
// expected there.
const char* const kQuestions =
    R"({"features":["Repair tracking"],"questions":[{"q":"Do you collect bikes?","options":["Yes","No"],"multi":false}]})";
// Two details are picked up later: the name differs from the one typed into the wizard, which has
// to win, and "services" starts with access "see", which the test raises before building.
const char* const kPlan =
    R"({"name":"Spoke Repairs","summary":"Bike repairs.","tagline":"Back on the road","currency":"£",
        "tables":[{"id":"services","title":"Services","purpose":"repairs offered","kind":"list","access":"see"},
                  {"id":"staff","title":"Mechanics","purpose":"who repairs","kind":"list","access":"none"}],
        "pages":[]})";
const char* const kFields =
    R"({"fields":[{"id":"name","label":"Name","type":"text","required":true},{"id":"price","label":"Price","type":"money"}]})";

// The wizard over the real engine: its AI steps reach a loopback model scripted for the builder's prompts.
class WizardEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Db::supportDir is shared by the whole process, so the old value is kept for TearDown()
        // to put back. Otherwise later tests would look for their data in a folder that has been
        // removed.
        previousSupportDir = Db::supportDir;
        const QString data = folder.filePath(QStringLiteral("data"));
        Db::supportDir = [data] { return data; };
        {
            // The inner block closes this database before the engine opens the same data folder.
            const std::unique_ptr<Db> db = Db::open();
            harlune::testing::useModelAt(*db, peer.url());
        }
        peer.reply([this](const Json& body) {
            const QString asked = ModelPeer::lastUser(body);
            // Only the first 60 characters are kept, so a later search through prompts finds a
            // phrase only when it stands near the start.
            prompts << asked.left(60);
            if (asked.contains(QStringLiteral("Help them choose what it does")))
                return ModelAnswer::says({QString::fromLatin1(kQuestions)});
            if (asked.contains(QStringLiteral("Make a small plan")))
                return ModelAnswer::says({QString::fromLatin1(kPlan)});
            if (asked.contains(QStringLiteral("Now design the fields of the table")))
                return ModelAnswer::says({QString::fromLatin1(kFields)});
            // Prompts that match none of the phrases get an empty object, so an unexpected step
            // still receives valid JSON.
            return ModelAnswer::says({QStringLiteral("{}")});
        });
        EngineTestModelOptions options;
        options.dataDir = data;
        model = std::make_unique<EngineTestModel>(std::move(options));
        ASSERT_NO_THROW(runTask(model->open(), kEngineStart));
        // The model hears the apps manager's job progress.
        EngineTestModel* engineModel = model.get();
        model->appsManager().addListener([engineModel] { engineModel->notifyListeners(); });
        wizard.setModel(model.get());
    }
    void TearDown() override {
        // The wizard lets go of the model before the model is closed and destroyed.
        wizard.setModel(nullptr);
        // GoogleTest calls TearDown() even when an assertion has stopped SetUp(), so there may be
        // no model yet.
        if (model)
            runTask(model->close(), kEngineStart);
        model.reset();
        Db::supportDir = previousSupportDir;
    }

    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    ModelPeer peer;
    QStringList prompts;
    std::unique_ptr<EngineTestModel> model;
    WizardModel wizard;
};

TEST_F(WizardEngineTest, TheFourStepsBuildARunningApp) {
    model->apps().newJob();
    ASSERT_TRUE(wizard.hasJob());
    EXPECT_TRUE(wizard.aiReady());
    wizard.business()->setText(QStringLiteral("Spoke & Co"));
    wizard.request()->setText(QStringLiteral("A bike repair shop: customers see our repairs and prices."));
    runTask(wizard.nextTask(), kStep);
    ASSERT_EQ(wizard.stage(), QStringLiteral("questions")) << wizard.errorLine().toStdString();
    ASSERT_GE(wizard.questions().size(), 2);
    auto* collect = qobject_cast<WizardQuestion*>(wizard.questions().at(1));
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->question(), QStringLiteral("Do you collect bikes?"));
    // A ticked option and typed text are joined into a single answer, which reaches the model as
    // "Yes; Other: within 3 miles".
    collect->toggle(QStringLiteral("Yes"));
    collect->text()->setText(QStringLiteral("within 3 miles"));
    wizard.setWebsite(false);
    wizard.setDuz(false);

    runTask(wizard.makePlanTask(), kStep);
    ASSERT_EQ(wizard.stage(), QStringLiteral("plan")) << wizard.errorLine().toStdString();
    EXPECT_TRUE(prompts.filter(QStringLiteral("The user wants this app")).size() >= 2);
    const std::vector<Json> chats = peer.chats();
    ASSERT_FALSE(chats.empty());
    // The last request is the one to look at: it shows that the answers are still passed along in
    // the final prompt of the planning step.
    EXPECT_TRUE(ModelPeer::lastUser(chats.back()).contains(QStringLiteral("Yes; Other: within 3 miles")));
    EXPECT_EQ(wizard.planName(), QStringLiteral("Spoke & Co"));
    // The staff table is counted: the owner is asked for the real ones.
    ASSERT_EQ(wizard.setupRows().size(), 1);
    EXPECT_EQ(wizard.setupRows()[0].toMap()[QStringLiteral("id")].toString(), QStringLiteral("staff"));
    // Level 3 stands for both access flags being on. The change goes straight into the job's plan,
    // and the same value is looked for in the built app's spec further down.
    wizard.setAccess(QStringLiteral("services"), 3);
    EXPECT_EQ(model->apps().job()->plan->table("services")->access, (Access{true, true}));

    // Building gets twice the time of the other steps.
    runTask(wizard.buildTask(), std::chrono::seconds(60));
    ASSERT_EQ(wizard.stage(), QStringLiteral("done")) << wizard.errorLine().toStdString();
    ASSERT_TRUE(wizard.finished());
    // Goes through the steps one by one, so that a failure names itself with the step's own note.
    for (const QVariant& step : wizard.steps())
        EXPECT_NE(step.toMap()[QStringLiteral("state")].toString(), QStringLiteral("failed"))
            << step.toMap()[QStringLiteral("note")].toString().toStdString();
    // Taken now because manageIt() clears the job, and the id is needed afterwards to check the
    // signal.
    const qint64 appId = *model->apps().job()->appId;
    const std::optional<BuiltApp> built = runTask(model->apps().app(appId), kStep);
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(built->name(), "Spoke & Co");
    const AppSpec spec = built->spec();
    ASSERT_NE(spec.table("services"), nullptr);
    EXPECT_EQ(spec.table("services")->access, (Access{true, true}));
    // The website's address may become known only after the build has ended, so it is waited for
    // before it is opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.websiteKnown(); }, 10000));
    wizard.openWebsite();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->openedLinks().isEmpty(); }, 10000));
    EXPECT_EQ(model->openedLinks().first(), model->apps().siteUrl(*built));

    // The spy has to be connected before manageIt(), or it would miss the signal, which carries
    // the app's id as its first argument.
    QSignalSpy done(&wizard, &WizardModel::done);
    wizard.manageIt();
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toLongLong(), appId);
    EXPECT_EQ(model->apps().job(), nullptr);
    EXPECT_FALSE(wizard.hasJob());
}

TEST_F(WizardEngineTest, AModelThatRefusesLeavesTheStageAndShowsTheTrouble) {
    model->apps().newJob();
    peer.setRefusing(true);
    wizard.request()->setText(QStringLiteral("A bike repair shop with bookings"));
    runTask(wizard.nextTask(), kStep);
    EXPECT_EQ(wizard.stage(), QStringLiteral("describe"));
    // Only the fixed start and end are compared, since the middle is the trouble reported by the
    // failed call.
    EXPECT_TRUE(wizard.errorLine().startsWith(QStringLiteral("The AI had trouble: ")));
    EXPECT_TRUE(wizard.errorLine().endsWith(QStringLiteral("  Try again, or say it more simply.")));
    // The request text is still there after the failure, so the user can go on without typing it
    // again.
    EXPECT_TRUE(wizard.canNext());
    peer.setRefusing(false);
    runTask(wizard.nextTask(), kStep);
    EXPECT_EQ(wizard.stage(), QStringLiteral("questions"));
    // A step that succeeds also clears the trouble left by the one before it.
    EXPECT_EQ(wizard.errorLine(), QString());
}

} // namespace
} // namespace harlune::ui::testing
