#pragma once

#include "harlune_core/services/ollama/ollama.h"
#include "platform/http/http_client.h"
#include "platform/process/child_process.h"
#include "platform/process/process_ids.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace harlune::testing {

inline QString ollamaFixture(const QString& name) {
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/fixtures/") + name;
}

using platform::testing::freePort;

inline bool isStandin(const QStringList& commandLine) {
    return commandLine.size() == 2 &&
           commandLine.at(0) == platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH)) &&
           commandLine.at(1) == u"serve";
}

// Short time-outs so that fault tests finish quickly; the behaviour is the same at full length. Whole
// answers keep room for a 10 MB body on a busy machine.
inline OllamaTimeouts quickTimeouts() {
    OllamaTimeouts timeouts;
    timeouts.version = std::chrono::milliseconds(400);
    timeouts.list = std::chrono::milliseconds(1500);
    timeouts.capabilities = std::chrono::milliseconds(400);
    timeouts.streamIdle = std::chrono::milliseconds(1000);
    timeouts.load = std::chrono::milliseconds(1500);
    timeouts.poll = std::chrono::milliseconds(20);
    return timeouts;
}

// The Ollama stand-in run as "ollama serve" on a free port, with an optional fault switch.
class StandinServer {
public:
    explicit StandinServer(const QString& fault = {}) {
        port = freePort();
        platform::ProcessCommand serve;
        serve.program = platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH));
        serve.arguments = QStringList{QStringLiteral("serve")};
        serve.environment.insert(QStringLiteral("OLLAMA_HOST"), QStringLiteral("127.0.0.1:%1").arg(port));
        serve.environment.insert(QStringLiteral("OLLAMA_STANDIN_FAULT"), fault);
        platform::testing::runTask(child.start(serve));
        // The stand-in's info route answers even when a fault is switched on for the Ollama routes.
        platform::http::HttpClient client;
        ready = QTest::qWaitFor(
            [&] {
                platform::http::ClientRequest request;
                request.url = QUrl(url() + QStringLiteral("/standin/info"));
                request.timeout = std::chrono::milliseconds(500);
                try {
                    return platform::testing::runTask(client.send(request)).status == 200;
                } catch (const std::exception&) {
                    return false;
                }
            },
            10'000);
    }
    ~StandinServer() {
        if (child.running())
            platform::testing::runTask(child.stop(std::chrono::seconds(2)));
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
    OllamaPlaces places() const {
        OllamaPlaces places;
        places.baseUrl = url();
        places.programPaths = {};
        places.appFolder = QStringLiteral("/nonexistent/Ollama.app");
        return places;
    }

    quint16 port = 0;
    bool ready = false;
    platform::ChildProcess child;
};

// What the stand-in saw last: {"method", "path", "body"}.
inline Json lastRequest(const QString& url) {
    platform::http::HttpClient client;
    platform::http::ClientRequest request;
    request.url = QUrl(url + QStringLiteral("/standin/last"));
    return platform::testing::runTask(client.sendJson(request));
}

} // namespace harlune::testing
