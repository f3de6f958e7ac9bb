#pragma once

// For tests: runs the AI providers' stand-in on a free loopback port and controls it. Needs the compile
// definition AI_PROVIDERS_STANDIN_PATH (the program's path under the build folder).

#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QStringList>
#include <QTest>

#include <memory>

namespace ai_standin {

class ProvidersProcess {
public:
    // `arguments` are the program's switches after --port (for example {"--key", "sk-test"}).
    explicit ProvidersProcess(const QStringList& arguments = {}) {
        port = platform::testing::freePort();
        platform::ProcessCommand serve;
        serve.program = platform::testing::buildPath(QStringLiteral(AI_PROVIDERS_STANDIN_PATH));
        serve.arguments = QStringList{QStringLiteral("--port"), QString::number(port)} + arguments;
        platform::testing::runTask(child.start(serve));
        ready = QTest::qWaitFor([&] { return answers(); }, 10'000);
    }
    ~ProvidersProcess() {
        if (child.running())
            platform::testing::runTask(child.stop(std::chrono::seconds(2)));
    }
    ProvidersProcess(const ProvidersProcess&) = delete;
    ProvidersProcess& operator=(const ProvidersProcess&) = delete;

    // "http://127.0.0.1:<port>", the host to give a client in place of a provider's.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    // Changes the behaviour (see ProvidersState::apply); false when the stand-in refused the change.
    bool script(const Json& changes) {
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(url() + QStringLiteral("/standin/script"));
        request.body = QByteArray::fromStdString(platform::dumpJson(changes));
        request.timeout = std::chrono::seconds(5);
        return platform::testing::runTask(_client.send(request)).status == 200;
    }
    // Every provider request seen, oldest first: {method, path, query, headers, body}.
    Json requests() { return get("/standin/requests"); }
    // "METHOD /path" of each of them.
    QStringList seen() {
        QStringList lines;
        for (const Json& request : requests())
            lines.append(platform::stringOf(request["method"]) + u' ' + platform::stringOf(request["path"]));
        return lines;
    }
    bool answers() {
        platform::http::ClientRequest request;
        request.url = QUrl(url() + QStringLiteral("/standin/info"));
        request.timeout = std::chrono::milliseconds(500);
        try {
            return platform::testing::runTask(_client.send(request)).status == 200;
        } catch (const std::exception&) {
            return false;
        }
    }

    quint16 port = 0;
    bool ready = false;
    platform::ChildProcess child;

private:
    Json get(const char* path) {
        platform::http::ClientRequest request;
        request.url = QUrl(url() + QString::fromLatin1(path));
        request.timeout = std::chrono::seconds(5);
        return platform::testing::runTask(_client.sendJson(request));
    }

    platform::http::HttpClient _client;
};

} // namespace ai_standin
