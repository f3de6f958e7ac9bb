/*
 * Gives tests a real WebSocket counterpart and a way to leave a coroutine running while they steer
 * it. RpcPeer starts a node process, stores the JSON lines of its standard output in reports, and
 * answers its queries by scanning that list, so a test sees what has arrived so far. The waiting
 * methods run the event loop instead of sleeping, because the child's output is handled there.
 * Started drives a task on the same loop and keeps its result or exception until the test asks for
 * it.
 */
#pragma once

#include "platform/json/json.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace brenvik::testing {

// The folder of the npm peers (installed by scripts/deps.sh).
inline QString rpcPeersFolder() {
    return platform::testing::sourcePath(QStringLiteral(RPC_PEERS_DIR));
}

// The node `ws` server of tests/peers/rpc_peer.mjs as a child process: the test tells it what to send
// and reads what it received, connection by connection.
class RpcPeer {
public:
    explicit RpcPeer(QStringList options = {}) {
        if (!QFileInfo::exists(rpcPeersFolder() + QStringLiteral("/node_modules/ws"))) {
            ADD_FAILURE() << "the npm peers in " << rpcPeersFolder().toStdString()
                          << " are not installed; run scripts/deps.sh";
            // ADD_FAILURE records the failure without ending the test, so the constructor leaves
            // with no child started and port still 0.
            return;
        }
        _child.keepInputOpen();
        _child.setOutputHandler([this](platform::OutputChannel channel, const QByteArray& piece) {
            if (channel != platform::OutputChannel::standardOutput) {
                errors += piece;
                return;
            }
            // Output arrives in arbitrary pieces: one may hold half a line or several lines.
            // Complete lines are cut off the front and the rest waits for the next piece, so
            // {"open":1} split in two is parsed once, when its newline arrives. Lines that are not
            // JSON are dropped.
            _buffer += piece;
            for (qsizetype end = _buffer.indexOf('\n'); end >= 0; end = _buffer.indexOf('\n')) {
                const std::optional<Json> line = platform::parseJson(_buffer.left(end));
                _buffer.remove(0, end + 1);
                if (line)
                    reports.push_back(*line);
            }
        });
        platform::ProcessCommand command;
        command.program = QStandardPaths::findExecutable(QStringLiteral("node"));
        command.arguments = QStringList{QStringLiteral("rpc_peer.mjs")} + options;
        command.workingDirectory = rpcPeersFolder();
        platform::testing::runTask(_child.start(command));
        // The second condition ends the wait early when node exits at once, instead of using up
        // the full 10 seconds. The wait then succeeds without a report, which is why reportOf is
        // asked again.
        if (!waitFor([this] { return reportOf("listening") != nullptr || !_child.running(); }) ||
            !reportOf("listening")) {
            ADD_FAILURE() << "the peer did not start: " << errors.toStdString();
            return;
        }
        port = (*reportOf("listening"))["listening"].get<quint16>();
    }
    ~RpcPeer() {
        if (_child.running())
            platform::testing::runTask(_child.stop(std::chrono::seconds(3)));
    }
    RpcPeer(const RpcPeer&) = delete;
    RpcPeer& operator=(const RpcPeer&) = delete;

    QUrl url(const QString& pathAndQuery = QStringLiteral("/ws")) const {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(pathAndQuery));
    }

    // Runs the event loop until `ready` holds; false after `patienceMs` of real time.
    static bool waitFor(const std::function<bool()>& ready, int patienceMs = 10000) {
        return QTest::qWaitFor(ready, patienceMs);
    }

    // Sends one command and waits until the peer has carried it out.
    bool command(const Json& command) {
        const std::string line = platform::dumpJson(command);
        // The peer confirms a command by repeating its text under "done", and the same command may
        // be sent twice. Counting the earlier confirmations first keeps an old one from passing
        // for the new one: with one already in reports, the wait ends at two.
        const size_t before = count([&](const Json& r) { return r.value("done", "") == line; });
        _child.writeInput(QByteArray::fromStdString(line) + '\n');
        return waitFor(
            [&] { return count([&](const Json& r) { return r.value("done", "") == line; }) > before; });
    }
    bool send(int connection, const QString& text) {
        return command(Json{{"send", connection}, {"text", platform::toStdString(text)}});
    }

    // The text frames connection `n` received, in order.
    QStringList frames(int connection) const {
        // Connection numbers must not be 0, since 0 stands in for a missing "frame" key and would
        // match unrelated reports.
        QStringList texts;
        for (const Json& report : reports)
            if (report.value("frame", 0) == connection)
                texts.append(platform::toQString(report["text"].get<std::string>()));
        return texts;
    }
    bool waitForFrames(int connection, int total) {
        return waitFor([&] { return frames(connection).size() >= total; });
    }
    size_t count(const std::function<bool(const Json&)>& matches) const {
        size_t total = 0;
        for (const Json& report : reports)
            total += matches(report) ? 1 : 0;
        return total;
    }
    // Counts openings, not live connections: a client that drops and reconnects brings this to 2.
    int connections() const {
        return int(count([](const Json& r) { return r.contains("open"); }));
    }
    bool waitForConnections(int total) {
        return waitFor([&] { return connections() >= total; });
    }
    // The path and query connection `n` asked for.
    QString requestUrl(int connection) const {
        for (const Json& report : reports)
            if (report.value("open", 0) == connection)
                return platform::toQString(report["url"].get<std::string>());
        return {};
    }
    int pings(int connection) const {
        return int(count([&](const Json& r) { return r.value("ping", 0) == connection; }));
    }
    bool closed(int connection) const {
        return count([&](const Json& r) { return r.value("closed", 0) == connection; }) > 0;
    }

    quint16 port = 0;
    std::vector<Json> reports;
    QByteArray errors;

private:
    // The pointer goes into the reports vector, so use it before the event loop runs again; a new
    // report may move the elements.
    const Json* reportOf(const char* key) const {
        for (const Json& report : reports)
            if (report.contains(key))
                return &report;
        return nullptr;
    }

    platform::ChildProcess _child;
    QByteArray _buffer;
};

// A task started without waiting for it, so that the test can move the clock and the peer meanwhile.
template <typename T>
class Started {
public:
    explicit Started(QCoro::Task<T> task)
        : _outcome(std::make_shared<Outcome>()) {
        _driver = drive(std::move(task), _outcome);
    }
    bool done() const { return _outcome->done; }
    // True means the task ended, also when it ended by throwing; look at error() before trusting
    // value(), which is a default T after a failure.
    bool finish(int patienceMs = 10000) {
        return QTest::qWaitFor([this] { return _outcome->done; }, patienceMs);
    }
    std::exception_ptr error() const { return _outcome->error; }
    const T& value() const { return _outcome->value; }

private:
    struct Outcome {
        bool done = false;
        T value{};
        std::exception_ptr error;
    };
    // Static, with the outcome passed by value, so the coroutine frame shares ownership of the
    // outcome and does not depend on the Started object's address.
    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<Outcome> outcome) {
        try {
            outcome->value = co_await std::move(task);
        } catch (...) {
            outcome->error = std::current_exception();
        }
        // Set last on both paths, so whoever sees done can already read the value or the error.
        outcome->done = true;
    }
    std::shared_ptr<Outcome> _outcome;
    QCoro::Task<void> _driver;
};

} // namespace brenvik::testing
