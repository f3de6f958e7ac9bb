#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QTest>

#include <memory>

namespace harlune::testing {

inline Json embedModels() {
    return Json::parse(
        R"([{"name": "embeddinggemma:latest", "model": "embeddinggemma:latest", "size": 621875417}])");
}

// Talks to a running Ollama stand-in: what it saw, and changes to how it behaves.
class StandinControl {
public:
    explicit StandinControl(QString url)
        : _url(std::move(url)) {}

    const QString& url() const { return _url; }

    Json get(const char* path) {
        platform::http::ClientRequest request;
        request.url = QUrl(_url + QString::fromLatin1(path));
        request.timeout = std::chrono::seconds(5);
        return platform::testing::runTask(_client.sendJson(request));
    }
    void script(const Json& changes) {
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(_url + QStringLiteral("/standin/script"));
        request.body = QByteArray::fromStdString(platform::dumpJson(changes));
        request.timeout = std::chrono::seconds(5);
        (void)platform::testing::runTask(_client.sendJson(request));
    }
    bool answers() {
        platform::http::ClientRequest request;
        request.url = QUrl(_url + QStringLiteral("/standin/info"));
        request.timeout = std::chrono::milliseconds(500);
        try {
            return platform::testing::runTask(_client.send(request)).status == 200;
        } catch (const std::exception&) {
            return false;
        }
    }
    // "METHOD /path" of every Ollama request seen, oldest first.
    QStringList seen() {
        QStringList lines;
        for (const Json& request : get("/standin/requests"))
            lines.append(platform::stringOf(request["method"]) + u' ' + platform::stringOf(request["path"]));
        return lines;
    }
    // The bodies of the embedding requests seen.
    QList<Json> embedBodies() {
        QList<Json> bodies;
        for (const Json& request : get("/standin/requests")) {
            if (request["path"] == "/api/embed")
                bodies.append(request["body"]);
        }
        return bodies;
    }

private:
    QString _url;
    platform::http::HttpClient _client;
};

// The stand-in started by the test as "ollama serve" at a given host:port.
class StandinProcess {
public:
    explicit StandinProcess(quint16 port, const QMap<QString, QString>& environment = {}) {
        platform::ProcessCommand serve;
        serve.program = platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH));
        serve.arguments = QStringList{QStringLiteral("serve")};
        serve.environment = environment;
        serve.environment.insert(QStringLiteral("OLLAMA_HOST"), QStringLiteral("127.0.0.1:%1").arg(port));
        platform::testing::runTask(child.start(serve));
        control = std::make_unique<StandinControl>(QStringLiteral("http://127.0.0.1:%1").arg(port));
        ready = QTest::qWaitFor([&] { return control->answers(); }, 10'000);
    }
    ~StandinProcess() {
        if (child.running())
            platform::testing::runTask(child.stop(std::chrono::seconds(2)));
    }

    bool ready = false;
    platform::ChildProcess child;
    std::unique_ptr<StandinControl> control;
};

// A fresh database, a test clock and an embedder whose standard address is a stand-in run by the test and
// whose private address is a free port; nothing listens there until the embedder starts its server.
class EmbedderTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        db->setClock(clock);
        standard = std::make_unique<StandinProcess>(platform::testing::freePort());
        ASSERT_TRUE(standard->ready);
        privatePort = platform::testing::freePort();
        embedder = std::make_unique<Embedder>(*db, clock);
        EmbedderSettings settings;
        settings.ollamaUrl = standard->control->url();
        settings.privateUrl = QStringLiteral("http://127.0.0.1:%1").arg(privatePort);
        // Long enough for a busy machine; a server that is not there refuses at once.
        settings.upTimeout = std::chrono::seconds(2);
        settings.startPoll = std::chrono::milliseconds(50);
        settings.healthTimeout = std::chrono::milliseconds(1500);
        settings.stopGrace = std::chrono::seconds(2);
        embedder->setSettings(settings);
    }
    void TearDown() override {
        if (embedder)
            embedder->stopEmbedder();
        embedder.reset();
        standard.reset();
        db.reset();
        DataFolderTest::TearDown();
    }

    // Starts the embedder's own server (the stand-in program) and gives control over it.
    void startPrivate() {
        platform::testing::runTask(
            embedder->startEmbedder(platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH))));
        ASSERT_EQ(embedder->embedBase(), embedder->settings().privateUrl);
        ASSERT_GT(embedder->serverPid(), 0);
        privateServer = std::make_unique<StandinControl>(embedder->settings().privateUrl);
        privateServer->script(Json{{"models", embedModels()}});
    }

    QList<QList<float>> embed(const QStringList& texts) {
        return platform::testing::runTask(embedder->embed(texts), std::chrono::seconds(20));
    }

    platform::ManualClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<StandinProcess> standard;
    quint16 privatePort = 0;
    std::unique_ptr<Embedder> embedder;
    std::unique_ptr<StandinControl> privateServer;
};

} // namespace harlune::testing
