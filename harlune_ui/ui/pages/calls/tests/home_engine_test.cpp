/*
 * Shows the home page over a real engine whose AI is served by a child process speaking Ollama's
 * HTTP API on loopback. SetUp starts that server, opens the engine on its address, refreshes it
 * until a model is taken and only then loads the page. The tests then change line rows in the
 * database, click the answering switch, or stop and restart the server, and check that the
 * headline, lamp and eyebrow follow. Direct database writes need a notifyListeners() call, and a
 * server change needs refreshEngine(), before the page is expected to move.
 */
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_apps/testing/quiet_bench_options.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/pages/calls/home_page_model.h"
#include "platform/http/http_client.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::EngineTestModel;
using testing::EngineTestModelOptions;
using testing::kEngineUp;
using testing::ViewHarness;

// "ollama serve" on a free loopback port, with its stock models installed.
class OllamaServe {
public:
    // The port is picked once and kept for the object's life: the engine is given url() in SetUp,
    // so a restarted server has to answer at the same address.
    OllamaServe()
        : _port(platform::testing::freePort()) {}
    ~OllamaServe() { stop(); }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

    // Returns true once the server answers, not merely once the process has started. False means
    // that ten seconds passed without a good reply.
    bool start() {
        platform::ProcessCommand serve;
        serve.program = platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH));
        serve.arguments = QStringList{QStringLiteral("serve")};
        serve.environment.insert(QStringLiteral("OLLAMA_HOST"), QStringLiteral("127.0.0.1:%1").arg(_port));
        // A child process object runs once: a restart gets a new one on the same port.
        _child = std::make_unique<platform::ChildProcess>();
        runTask(_child->start(serve));
        platform::http::HttpClient client;
        return QTest::qWaitFor(
            [&] {
                platform::http::ClientRequest request;
                request.url = QUrl(url() + QStringLiteral("/api/version"));
                // Half a second per try, so that one hanging request cannot use up the whole ten
                // seconds.
                request.timeout = std::chrono::milliseconds(500);
                // While the server is still coming up the request can throw; that counts as not
                // ready yet, and the wait tries again.
                try {
                    return runTask(client.send(request)).status == 200;
                } catch (const std::exception&) {
                    return false;
                }
            },
            10'000);
    }
    void stop() {
        // May be called at any time: before the first start there is no child, and after an
        // earlier stop it no longer runs. The destructor relies on this when a test has already
        // stopped the server.
        if (_child && _child->running())
            runTask(_child->stop(std::chrono::seconds(2)));
    }

private:
    quint16 _port;
    std::unique_ptr<platform::ChildProcess> _child;
};

// The home page over a real engine whose AI is the Ollama stand-in, with phone lines stored in its SQLite.
class HomeOnEngine : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Outlives the model, which TearDown closes and frees before any member is destroyed, so the
    // server process is not ended under an engine that is still open.
    OllamaServe ollama;
    std::unique_ptr<EngineTestModel> model;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Calls"}};
    QQuickItem* root = nullptr;

    // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so each
    // step here can count on the one before it.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The server has to answer before the engine opens, since the engine looks there for its
        // model.
        ASSERT_TRUE(ollama.start());
        BenchEngineOptions bench = harlune::testing::quietBenchOptions();
        bench.engine.ollamaPlaces.baseUrl = ollama.url();
        EngineTestModelOptions options;
        options.bench = std::move(bench);
        model = std::make_unique<EngineTestModel>(std::move(options));
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
        // Points the stock photo host at a loopback address, so photo lookups stay on this
        // computer. The setting lives in the engine's database and is therefore written after
        // open().
        model->engine().db().setSetting(StockPhotos::hostKey(), QStringLiteral("http://127.0.0.1:9"));
        // Start-up reads Ollama's models in the background; the page follows whatever it finds.
        ASSERT_NO_THROW(runTask(model->engine().refreshEngine()));
        // Checked before the page loads, so that a missing model is reported as an engine problem
        // and not as a wrong headline.
        ASSERT_TRUE(model->aiReady()) << "the engine did not take the stand-in's model";
        root = view.load(QStringLiteral("HomePage { width: parent.width; model: app }"), {1000, 1000}, {},
                         {{"app", QVariant::fromValue<QObject*>(model.get())}});
        ASSERT_TRUE(root) << view.errors().toStdString();
    }
    void TearDown() override {
        root = nullptr;
        // The model is still null if SetUp stopped early. Otherwise the engine is closed and
        // waited for before the object is freed.
        if (model)
            runTask(model->close(), kEngineUp);
        model.reset();
    }

    HomePageModel* home() const { return root->findChild<HomePageModel*>(); }
    qint64 addLine(const char* status) {
        // Only stores the row and returns its id. The caller has to notify the model afterwards,
        // unlike with setLineStatus(), which does so itself.
        return runTask(model->db().insert(QStringLiteral("lines"), Json{{"provider", "sip"},
                                                                        {"label", "Main"},
                                                                        {"number", "+441234567"},
                                                                        {"config", "{}"},
                                                                        {"status", status}}));
    }
    void setLineStatus(qint64 id, const char* status) {
        runTask(model->db().update(QStringLiteral("lines"), id, Json{{"status", status}}));
        model->notifyListeners();
    }
    // Waits for the drawn page to say `headline`, then reads what the panel shows.
    ::testing::AssertionResult shows(const QString& headline, const QString& lamp, const QString& eyebrow) {
        // All three texts must match in the same poll, so a half-updated panel, say a new headline
        // beside the old lamp, does not pass.
        const bool drawn = QTest::qWaitFor(
            [&] {
                return view.property("home-headline", "text").toString() == headline &&
                       view.property("home-lamp", "lampState").toString() == lamp &&
                       view.property("home-eyebrow", "text").toString() == eyebrow;
            },
            5000);
        if (drawn)
            return ::testing::AssertionSuccess();
        // Reports what is on screen when the time runs out. Returning an AssertionResult lets the
        // failure point at the calling line in the test.
        return ::testing::AssertionFailure()
               << "shown: " << view.property("home-headline", "text").toString().toStdString() << " / "
               << view.property("home-lamp", "lampState").toString().toStdString() << " / "
               << view.property("home-eyebrow", "text").toString().toStdString();
    }
};

TEST_F(HomeOnEngine, TheLampAndHeadlineFollowTheLinesTheAiAndAnswering) {
    ASSERT_TRUE(shows(QStringLiteral("Duz is ready. Connect a phone line next."), QStringLiteral("ring"),
                      QStringLiteral("No phone line yet")));
    EXPECT_TRUE(view.find("connect-line")->isVisible());
    // The model's name is taken from the engine instead of being spelled out, so the test does not
    // depend on which model was picked.
    EXPECT_EQ(view.property("home-muted", "text").toString(),
              QStringLiteral("Everything runs on this computer · thinking with ") + model->modelLabel());
    view.savePng(QStringLiteral("home-engine-no-line"));

    // A line that is not signed in yet blinks amber; once it is, the lamp is on.
    const qint64 line = addLine("verified");
    model->notifyListeners();
    ASSERT_TRUE(shows(QStringLiteral("Duz is ready. Your line connects in the next release."),
                      QStringLiteral("ring"), QStringLiteral("1 phone line · 0 connected")));
    // The button depends on whether a line exists, not on whether it is connected: one line with 0
    // connected already hides it.
    EXPECT_FALSE(view.find("connect-line")->isVisible());
    setLineStatus(line, "connected");
    ASSERT_TRUE(shows(QStringLiteral("Duz is answering your calls."), QStringLiteral("on"),
                      QStringLiteral("1 phone line · 1 connected")));
    // A second line in error raises the total to 2 but leaves 1 connected, and one connected line
    // is enough to keep the lamp on.
    addLine("error");
    model->notifyListeners();
    ASSERT_TRUE(shows(QStringLiteral("Duz is answering your calls."), QStringLiteral("on"),
                      QStringLiteral("2 phone lines · 1 connected")));
    view.savePng(QStringLiteral("home-engine-answering"));

    // The switch reaches the engine, and answering off wins over the lines.
    view.click(view.find("home-answering"));
    ASSERT_TRUE(shows(QStringLiteral("Duz is not answering calls."), QStringLiteral("off"),
                      QStringLiteral("2 phone lines · 1 connected")));
    // Asks the model as well, because the switch could look right on the page without having
    // changed the setting.
    EXPECT_FALSE(model->answering());
    view.click(view.find("home-answering"));
    // The lines were not touched while answering was off, so the former panel comes back with the
    // same counts.
    ASSERT_TRUE(shows(QStringLiteral("Duz is answering your calls."), QStringLiteral("on"),
                      QStringLiteral("2 phone lines · 1 connected")));
    EXPECT_TRUE(model->answering());
}

TEST_F(HomeOnEngine, OllamaGoingAwayTurnsTheLampOffAndAsksToFinishSettingUp) {
    const qint64 line = addLine("connected");
    model->notifyListeners();
    ASSERT_TRUE(shows(QStringLiteral("Duz is answering your calls."), QStringLiteral("on"),
                      QStringLiteral("1 phone line · 1 connected")));

    ollama.stop();
    // The refresh is run and awaited here, so the test does not depend on when the engine would
    // notice by itself.
    ASSERT_NO_THROW(runTask(model->engine().refreshEngine()));
    EXPECT_FALSE(model->aiReady());
    // Nobody is signed in on a fresh engine: the greeting has no name.
    ASSERT_TRUE(shows(QStringLiteral("Let’s finish setting up, ."), QStringLiteral("off"),
                      QStringLiteral("1 phone line · 1 connected")));
    // A missing AI wins over the lines: the eyebrow still counts 1 connected, yet the lamp is off
    // and the text asks for an AI.
    EXPECT_EQ(view.property("home-muted", "text").toString(),
              QStringLiteral("Duz needs an AI before she can talk."));
    view.savePng(QStringLiteral("home-engine-no-ai"));

    // Back up: the engine finds the model again and the page follows.
    ASSERT_TRUE(ollama.start());
    ASSERT_NO_THROW(runTask(model->engine().refreshEngine()));
    ASSERT_TRUE(shows(QStringLiteral("Duz is answering your calls."), QStringLiteral("on"),
                      QStringLiteral("1 phone line · 1 connected")));
    // With its only line in error the count drops to 0 connected, which gives the same headline
    // and lamp as a line that is merely verified.
    setLineStatus(line, "error");
    EXPECT_TRUE(shows(QStringLiteral("Duz is ready. Your line connects in the next release."),
                      QStringLiteral("ring"), QStringLiteral("1 phone line · 0 connected")));
}

} // namespace
} // namespace harlune::ui
