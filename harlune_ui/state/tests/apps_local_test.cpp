/*
 * Exercises the in-process apps service against a real engine, a real database and apps that
 * listen on loopback ports, comparing its answers with what the manager and its database hold. The
 * fixture opens a fresh engine in a temporary folder for each test and puts the service on that
 * engine's manager, so the service has to go before the engine closes. Tasks are driven to their
 * end by runTask(), with the long limit where an engine or app starts or stops. The picture test
 * has no fixture because it opens two engines in turn, each with its own data.
 */
#include "harlune_apps/manager/app_staff_access.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_ui/state/local_apps.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/core/user_error.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

using harlune::AppRun;
using harlune::ui::LocalApps;
using harlune::ui::testing::EngineTestModel;
using harlune::ui::testing::EngineTestModelOptions;
using harlune::ui::testing::kEngineUp;
using platform::testing::runTask;

namespace {

// The in-process apps service over a real engine and apps manager in a data folder of the test's own.
class LocalAppsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Taken before open(), which makes the model's folder the data folder of the whole
        // process.
        previousSupportDir = harlune::Db::supportDir;
        EngineTestModelOptions options;
        options.dataDir = folder.filePath(QStringLiteral("data"));
        model = std::make_unique<EngineTestModel>(std::move(options));
        // A failure here ends SetUp(), and GoogleTest then skips the test body but still runs
        // TearDown(), which is why that one checks `model`.
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
        apps = std::make_unique<LocalApps>(model->appsManager());
    }
    void TearDown() override {
        // The service works on the manager inside the model, so it is dropped while that manager
        // is still up.
        apps.reset();
        if (model)
            runTask(model->close(), kEngineUp);
        model.reset();
        harlune::Db::supportDir = previousSupportDir;
    }

    harlune::AppsManager& manager() { return model->appsManager(); }

    // A stored app with one table, not running.
    qint64 addApp(const QString& name, quint16 port) {
        // The name is filled in through the JSON object and not pasted into the text, so dump()
        // escapes a quote in it.
        Json spec = Json::parse(R"({"name":"","tables":[{"id":"dishes","title":"Dishes","fields":)"
                                R"([{"id":"name","label":"Name","type":"text"}]}]})");
        spec["name"] = name.toStdString();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Written straight to the table, so no build and no model are needed. The pin is the text
        // the manager link test later looks for in the link.
        return manager().db().insert(
            QStringLiteral("apps"),
            harlune::DbRow{{QStringLiteral("name"), name},
                           {QStringLiteral("request"), QStringLiteral("test")},
                           {QStringLiteral("spec"), QString::fromStdString(spec.dump())},
                           {QStringLiteral("port"), port},
                           {QStringLiteral("pin"), QStringLiteral("012345")},
                           {QStringLiteral("status"), QStringLiteral("stopped")},
                           {QStringLiteral("created_at"), now},
                           {QStringLiteral("updated_at"), now}});
    }

    // Declared first and so destroyed last, after anything that may still have files open in it.
    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    std::unique_ptr<EngineTestModel> model;
    std::unique_ptr<LocalApps> apps;
};

TEST_F(LocalAppsTest, AppsAreListedStartedPausedAndStopped) {
    const quint16 port = platform::testing::freePort();
    const qint64 id = addApp(QStringLiteral("Bean"), port);

    const std::vector<harlune::BuiltApp> listed = runTask(apps->apps());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id(), id);
    const std::optional<harlune::BuiltApp> found = runTask(apps->app(id));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name(), "Bean");
    // The database holds a single app, so this id is unknown; looking it up gives an empty
    // optional, not an error.
    EXPECT_FALSE(runTask(apps->app(id + 100)));
    EXPECT_EQ(apps->siteUrl(*found), QStringLiteral("http://localhost:%1").arg(port));

    // The state is read again after every step because the returned value and status() have to
    // agree. The app is stopped from the paused state, not from the running one.
    EXPECT_EQ(apps->status(id), AppRun::stopped);
    EXPECT_EQ(runTask(apps->start(id), kEngineUp), AppRun::running);
    EXPECT_EQ(apps->status(id), AppRun::running);
    EXPECT_EQ(runTask(apps->pause(id), kEngineUp), AppRun::paused);
    EXPECT_EQ(apps->status(id), AppRun::paused);
    EXPECT_EQ(runTask(apps->stop(id), kEngineUp), AppRun::stopped);
    EXPECT_EQ(apps->status(id), AppRun::stopped);

    // Asked with the app stopped again: the local link is there regardless. Further links may
    // follow and are left unchecked.
    const QList<harlune::ui::SiteLink> links = runTask(apps->siteLinks(*found));
    ASSERT_FALSE(links.isEmpty());
    EXPECT_EQ(links[0],
              harlune::ui::SiteLink("On this computer", QStringLiteral("http://localhost:%1").arg(port)));

    runTask(apps->deleteApp(id), kEngineUp);
    EXPECT_TRUE(runTask(apps->apps()).empty());
}

TEST_F(LocalAppsTest, TheManagerLinkOpensTheRunningAppsOwnManagerPage) {
    const quint16 port = platform::testing::freePort();
    const qint64 id = addApp(QStringLiteral("Bean"), port);
    // A stopped app has to refuse. ADD_FAILURE() records a missing refusal and lets the rest of
    // the test run.
    try {
        runTask(apps->managerLink(id, QString()));
        ADD_FAILURE() << "a stopped app made a link";
    } catch (const platform::UserError& refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("Run the app to open it."));
    }
    ASSERT_EQ(runTask(apps->start(id), kEngineUp), AppRun::running);
    // The link is a path without a host, so the test puts the site's address in front of it below.
    // It must carry a token and not the pin.
    const QString link = runTask(apps->managerLink(id, QStringLiteral("website")));
    EXPECT_TRUE(link.startsWith(QStringLiteral("/manage/sign-in?t="))) << link.toStdString();
    EXPECT_FALSE(link.contains(QStringLiteral("012345")));

    QNetworkAccessManager browser;
    const QString site = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QNetworkReply* reply = browser.get(QNetworkRequest(QUrl(site + link)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // The spy counts signals from its creation on; without the first check, a reply that had
    // already finished would wait out the 15 seconds and fail.
    ASSERT_TRUE(reply->isFinished() || finished.wait(15'000));
    // This is the address after redirects: signing in has led on to the manager page, and the
    // "website" given to managerLink() has become its fragment.
    EXPECT_EQ(reply->url().toString(), site + QStringLiteral("/manage#website"));
    // Read from the jar, since the cookie may be set by an answer earlier in the redirects than
    // the final one. Asking for /manage also checks that its path covers that page.
    const QList<QNetworkCookie> cookies = browser.cookieJar()->cookiesForUrl(QUrl(site + "/manage"));
    EXPECT_TRUE(std::any_of(cookies.begin(), cookies.end(),
                            [](const QNetworkCookie& cookie) { return cookie.name() == "hl_signin"; }));
    reply->deleteLater();
    runTask(apps->stop(id), kEngineUp);
}

TEST_F(LocalAppsTest, StaffAccessIsStoredPerPersonAndRefusedForAGoneApp) {
    const qint64 id = addApp(QStringLiteral("Bean"), platform::testing::freePort());
    const QString key = harlune::AppStaffAccess::settingOf(id);

    // The app from addApp() has just the table "dishes", so the entry for "nowhere" is dropped
    // before storing. Reading the setting directly checks what is kept, not what the service
    // reports.
    runTask(apps->setStaffAccess(id, QStringLiteral("bob"), Json{{"dishes", "change"}, {"nowhere", "see"}}));
    EXPECT_EQ(manager().db().getSetting(key), QStringLiteral(R"({"bob":{"dishes":"change"}})"));
    // No access value removes the person's entry; the setting stays as an empty object.
    runTask(apps->setStaffAccess(id, QStringLiteral("bob"), std::nullopt));
    EXPECT_EQ(manager().db().getSetting(key), QStringLiteral("{}"));

    const Json view = runTask(apps->staffAccess(id));
    ASSERT_TRUE(view["tables"].is_array());
    ASSERT_EQ(view["tables"].size(), 1u);
    EXPECT_EQ(view["tables"][0]["id"], "dishes");
    EXPECT_TRUE(view["people"].is_array());

    try {
        runTask(apps->staffAccess(id + 100));
        FAIL() << "no failure";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), "No such app.");
    }
    // Even taking access away is refused when the app does not exist.
    EXPECT_THROW(runTask(apps->setStaffAccess(id + 100, QStringLiteral("bob"), std::nullopt)),
                 platform::UserError);
}

TEST_F(LocalAppsTest, DraftsStartWithAPreviewAndGoWhenDiscarded) {
    const quint16 port = platform::testing::freePort();
    const qint64 id = addApp(QStringLiteral("Bean"), port);
    EXPECT_FALSE(runTask(apps->draft(id)));

    // The token handed back has to be the stored one, because the preview address is made from it.
    const harlune::AppDraft started = runTask(apps->startDraft(id));
    EXPECT_FALSE(started.token.isEmpty());
    const std::optional<harlune::AppDraft> stored = runTask(apps->draft(id));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->token, started.token);
    const harlune::BuiltApp app = *runTask(apps->app(id));
    EXPECT_EQ(apps->previewUrl(app, started),
              QStringLiteral("http://localhost:%1/?preview=%2").arg(port).arg(started.token));

    runTask(apps->discardDraft(id), kEngineUp);
    EXPECT_FALSE(runTask(apps->draft(id)));
    EXPECT_THROW(runTask(apps->startDraft(id + 100)), platform::UserError);
}

TEST_F(LocalAppsTest, TheBuildJobIsTheManagersOwn) {
    EXPECT_FALSE(apps->job());
    const std::shared_ptr<harlune::BuildJob> job = apps->newJob();
    ASSERT_TRUE(job);
    // Compares pointers: the service hands out the manager's own job, not a copy, so changes made
    // through one are seen through the other.
    EXPECT_EQ(apps->job(), job);
    EXPECT_EQ(manager().job, job);

    harlune::AppSpec plan;
    plan.name = "Bean";
    harlune::PageSpec home;
    home.id = "home";
    home.title = "Home";
    // The plan has no tables, so this block names one that does not exist.
    home.blocks.push_back(harlune::Block{Json{{"type", "list"}, {"table", "nowhere"}}});
    plan.pages.push_back(home);
    apps->editPlan(job, plan);
    ASSERT_TRUE(job->plan);
    // The expected value comes from cleaned() itself, so this checks that editPlan() stores the
    // cleaned plan, not what the cleaning does.
    EXPECT_EQ(job->plan->toJson().dump(), plan.cleaned().toJson().dump());

    job->pictures.push_back({"a", std::nullopt});
    // With one picture, index 3 is out of range; that and a null job are ignored without an error,
    // and the count stays 1.
    apps->removePicture(job, 3);
    apps->removePicture(nullptr, 0);
    EXPECT_EQ(job->pictures.size(), 1u);
    apps->removePicture(job, 0);
    EXPECT_TRUE(job->pictures.empty());

    apps->cancelJob();
    // The manager has let go of the job, but the test's own pointer keeps it alive, so its flag
    // can still be read.
    EXPECT_FALSE(apps->job());
    EXPECT_TRUE(job->cancelled);
}

TEST_F(LocalAppsTest, RowsNeedAnAppAndLabelsFollowTheManager) {
    const qint64 id = addApp(QStringLiteral("Bean"), platform::testing::freePort());
    try {
        runTask(apps->addRows(id + 100, QStringLiteral("dishes"), {Json{{"name", "Soup"}}}));
        FAIL() << "no failure";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), "No such app.");
    }
    // The answer is the number of rows added, here two.
    EXPECT_EQ(
        runTask(apps->addRows(id, QStringLiteral("dishes"), {Json{{"name", "Soup"}}, Json{{"name", "Tea"}}})),
        2);

    EXPECT_TRUE(apps->editing().empty());
    // Set by hand in the manager's map, so the label can be checked without reading a picture; it
    // is cleared again before the next checks.
    manager().busy.insert(id, QStringLiteral("Reading your picture…"));
    EXPECT_EQ(apps->editing(), (std::map<qint64, QString>{{id, QStringLiteral("Reading your picture…")}}));
    manager().busy.clear();
    EXPECT_FALSE(apps->isOverAllowance(id));
    EXPECT_EQ(apps->maxApps(), manager().maxApps());
}

} // namespace

// Pictures of a build are read by the engine's picture reader: with the owner's own model server that is the
// server itself; with no model that can see, the picture is refused as "novision".
TEST(LocalAppsVisionTest, ABuildPictureGoesToTheEnginesPictureReader) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Saved here because the loop below replaces it, and put back after the last engine has
    // closed.
    const std::function<QString()> previousSupportDir = harlune::Db::supportDir;
    harlune::testing::ModelPeer peer;
    // The same answer whatever is asked; what matters is the request the peer keeps.
    peer.reply([](const Json&) {
        return harlune::testing::ModelAnswer::says(
            {QStringLiteral(R"({"looks":"Dark and warm","text":"Menu"})")});
    });
    for (const bool server : {false, true}) {
        const QString data = folder.filePath(server ? QStringLiteral("server") : QStringLiteral("none"));
        // Has to be set before Db::open(), which takes no path. The lambda holds its own copy of
        // the folder.
        harlune::Db::supportDir = [data] { return data; };
        // The model's address is stored before the engine opens, and this database is closed at
        // the end of the block, so the engine finds the setting when it starts.
        if (server) {
            const std::unique_ptr<harlune::Db> db = harlune::Db::open();
            harlune::testing::useModelAt(*db, peer.url());
        }
        EngineTestModelOptions options;
        options.dataDir = data;
        EngineTestModel model(std::move(options));
        ASSERT_NO_THROW(runTask(model.open(), kEngineUp));
        const std::shared_ptr<harlune::BuildJob> job = model.apps().newJob();
        const std::optional<QString> read =
            runTask(model.apps().addPicture(job, QStringLiteral("iVBORw0KGgo=")));
        if (server) {
            // Any answer but "novision" will do; that the picture went out is shown by its text in
            // the peer's last request and by the job now holding one.
            EXPECT_NE(read, QStringLiteral("novision"));
            ASSERT_FALSE(peer.chats().empty());
            EXPECT_NE(peer.chats().back().dump().find("iVBORw0KGgo="), std::string::npos)
                << "the picture is sent";
            EXPECT_EQ(job->pictures.size(), 1u);
        } else {
            // A refused picture is not kept in the job either.
            EXPECT_EQ(read, QStringLiteral("novision"));
            EXPECT_TRUE(job->pictures.empty());
        }
        model.apps().cancelJob();
        runTask(model.close(), kEngineUp);
    }
    // Without this, later tests in the process would be pointed at a folder that is removed at the
    // end of this one.
    harlune::Db::supportDir = previousSupportDir;
}
