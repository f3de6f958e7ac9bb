/*
 * Runs the path from adding a picture to a finished model download against an engine and a
 * loopback HTTP server that answers like Ollama. The server first lists one model without vision,
 * so adding a picture leads to the offer, which the test accepts through a callback. The pull then
 * streams its progress, and later requests see a second model that has vision. The settings must
 * be in the database before the engine opens, and the global Db::supportDir is replaced for the
 * test and put back after the model is gone.
 */
#include "harlune_ui/ui/builder/build_pictures_model.h"

#include "harlune_apps/testing/quiet_bench_options.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>
#include <QTest>

#include "harlune_engine/engine/ai_sources.h"
#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

// The limit for each engine task that the test runs to its end; it is not a delay.
constexpr std::chrono::seconds kOllamaEngineStart{30};

// A loopback Ollama with one model that cannot see; pulling "gemma3:4b" streams its progress in steps and
// leaves a model that can.
class VisionOllama {
public:
    // The handler captures this, so the object must stay where it is while the peer serves. It
    // passes the pointer on as a parameter, which the coroutine keeps in its own frame.
    VisionOllama() {
        peer.otherwise([this](platform::http::Request request) { return answer(this, std::move(request)); });
    }

    QString url() const { return peer.url(); }
    // Decides what the tags and show answers report, so both change together once a pull has
    // begun.
    bool pulled = false;
    int pulls = 0;
    HttpPeer peer;

private:
    static QCoro::Task<platform::http::Response> answer(VisionOllama* self, platform::http::Request request) {
        const QString path = request.path();
        // With exceptions turned off, an empty or broken body gives a discarded value instead of
        // throwing, so requests without a body pass through here too.
        const Json body = Json::parse(request.body().toStdString(), nullptr, false);
        if (path == u"/api/version")
            co_return platform::http::Response::json(Json{{"version", "0.9.0"}});
        if (path == u"/api/ps")
            co_return platform::http::Response::json(Json{{"models", Json::array()}});
        if (path == u"/api/tags") {
            Json models =
                Json::array({Json{{"name", "qwen3:4b"}, {"size", 100}, {"details", Json::object()}}});
            if (self->pulled)
                models.push_back(Json{{"name", "gemma3:4b"}, {"size", 200}, {"details", Json::object()}});
            co_return platform::http::Response::json(Json{{"models", models}});
        }
        if (path == u"/api/show") {
            // The check for an object comes first because value throws on anything else. The model
            // has vision only after a pull, so asking about it earlier gives plain completion.
            const bool sees = body.is_object() && body.value("model", "") == "gemma3:4b" && self->pulled;
            co_return platform::http::Response::json(
                Json{{"capabilities",
                      sees ? Json::array({"completion", "vision"}) : Json::array({"completion"})}});
        }
        if (path == u"/api/pull") {
            ++self->pulls;
            self->pulled = true;
            // The four lines go out as separate pieces with 250 ms between them, which gives the
            // client time to show each state. Completed 1 of 4 becomes 25% and 2 of 4 becomes 50%.
            const HttpPeer::Script stream =
                HttpPeer::pieces({R"({"status":"pulling manifest"})"
                                  "\n",
                                  R"({"status":"pulling","completed":1,"total":4})"
                                  "\n",
                                  R"({"status":"pulling","completed":2,"total":4})"
                                  "\n",
                                  R"({"status":"success"})"
                                  "\n"},
                                 std::chrono::milliseconds(250), "application/x-ndjson");
            platform::http::Response streamed = co_await stream(std::move(request));
            co_return streamed;
        }
        // The content is itself JSON packed in a string, so the reader has to parse twice: first
        // the reply, then its kind and content.
        if (path == u"/api/chat")
            co_return platform::http::Response(
                200,
                R"({"message":{"role":"assistant","content":"{\"kind\":\"menu\",\"content\":\"Pizza 9.00\"}"},"done":true})"
                "\n",
                "application/x-ndjson");
        co_return platform::http::Response::json(Json{{"error", "not found"}}, 404);
    }
};

TEST(WizardVision, APictureWithoutAVisionModelOffersGemmaOnceAndShowsItsDownload) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::function<QString()> previousSupportDir = Db::supportDir;
    const QString data = folder.filePath(QStringLiteral("data"));
    // The path is captured by value, so the function does not depend on the local variable.
    Db::supportDir = [data] { return data; };
    VisionOllama ollama;
    {
        // The inner scope closes this database before the engine opens the same folder. The
        // settings name the local model without vision.
        const std::unique_ptr<Db> db = Db::open();
        db->setSetting(QStringLiteral("llm.source"), QStringLiteral("local"));
        db->setSetting(QStringLiteral("llm.model"), QStringLiteral("qwen3:4b"));
        db->setSetting(QStringLiteral("llm.manual"), QStringLiteral("1"));
    }
    EngineTestModelOptions options;
    options.dataDir = data;
    BenchEngineOptions bench = harlune::testing::quietBenchOptions(4);
    bench.engine.ollamaPlaces.baseUrl = ollama.url();
    options.bench = bench;
    auto model = std::make_unique<EngineTestModel>(std::move(options));
    ASSERT_NO_THROW(runTask(model->open(), kOllamaEngineStart));
    EngineTestModel* engineModel = model.get();
    // Changes in the apps manager are passed on to the model's own listeners.
    model->appsManager().addListener([engineModel] { engineModel->notifyListeners(); });
    runTask(model->engine().ai().refreshEngine(), kOllamaEngineStart);
    model->apps().newJob();

    BuildPicturesModel pictures;
    pictures.setModel(model.get());
    int offers = 0;
    // Takes the place of the dialog: it says yes at once and counts how often it was asked.
    pictures.setVisionAsk([&]() -> QCoro::Task<bool> {
        ++offers;
        co_return true;
    });
    QStringList progress;
    // The signal may come several times with the same text, so a text is kept only when it differs
    // from the last one. Empty texts, as after the download, are skipped.
    QObject::connect(&pictures, &BuildPicturesModel::changed, [&] {
        const QString text = pictures.pullText();
        if (!text.isEmpty() && (progress.isEmpty() || progress.last() != text))
            progress << text;
    });
    bool done = false;
    auto adding = [](BuildPicturesModel* into, bool* finished) -> QCoro::Task<void> {
        co_await into->addBuildPicture(QByteArray("not really a picture"));
        *finished = true;
    };
    QCoro::connect(adding(&pictures, &done), &pictures, [] {});
    // The limit is in milliseconds and leaves ample room for the pauses in the stream.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));

    EXPECT_EQ(offers, 1);
    EXPECT_EQ(ollama.pulls, 1);
    EXPECT_TRUE(model->toasts().contains(QStringLiteral("Downloading Gemma 3… you can keep working.")));
    EXPECT_TRUE(progress.contains(QStringLiteral("Downloading gemma3:4b so your AI can see pictures… 25%")))
        << progress.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(progress.contains(QStringLiteral("Downloading gemma3:4b so your AI can see pictures… 50%")))
        << progress.join(QStringLiteral(" | ")).toStdString();
    // The progress text must be gone once the download has ended.
    EXPECT_EQ(pictures.pullText(), QString());
    // The engine can see pictures now.
    const std::optional<QString> vision = runTask(model->visionModel(), kOllamaEngineStart);
    EXPECT_EQ(vision.value_or(QStringLiteral("none")), QStringLiteral("gemma3:4b"));

    // The order matters: the engine closes first, then the model goes, and only then does the
    // support folder point back to its earlier place.
    runTask(model->close(), kOllamaEngineStart);
    model.reset();
    Db::supportDir = previousSupportDir;
}

} // namespace
} // namespace harlune::ui::testing
