/*
 * Starts a Node script as a child process, reads the port it listens on from its output, and stops
 * it on destruction. The constructor blocks in a local event loop until the port arrives, the
 * child exits or the wait runs out. It reports failure through error() with the port left at 0, so
 * callers check that before they use origin() or stats().
 */
#include "harlune_core/services/mcp/tests/node_peer.h"

#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QCoroSignal>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <chrono>

namespace harlune::testing {

namespace {
constexpr std::chrono::seconds kStartWait{20};
}

NodePeer::NodePeer(const QString& script, QStringList arguments)
    : _child(std::make_unique<platform::ChildProcess>()) {
    if (!QFile::exists(QStringLiteral("/usr/bin/node")) &&
        !QFile::exists(QStringLiteral("/usr/local/bin/node"))) {
        _error = QStringLiteral("Node is not installed: run scripts/deps.sh");
        return;
    }
    QEventLoop loop;
    _child->setOutputHandler([this, &loop](platform::OutputChannel channel, const QByteArray& piece) {
        if (channel != platform::OutputChannel::standardOutput || _port != 0)
            return;
        // Output is collected because the line may arrive split over several pieces.
        _output += piece;
        const qsizetype at = _output.indexOf("listening ");
        const qsizetype end = _output.indexOf('\n', at);
        // The line end must be there too, or a port cut in half would be taken. For "listening
        // 40123\n", at is 0 and end is 15, so the 5 characters from position 10 are the port.
        if (at >= 0 && end > at) {
            _port = quint16(_output.mid(at + 10, end - at - 10).toUInt());
            loop.quit();
        }
    });
    // A script that dies early ends the wait at once instead of using up the whole start time.
    QObject::connect(_child.get(), &platform::ChildProcess::exited, &loop, &QEventLoop::quit);
    platform::ProcessCommand command;
    command.program = QStringLiteral("node");
    command.arguments = QStringList{script} + arguments;
    try {
        platform::testing::runTask(_child->start(command));
    } catch (const std::exception& error) {
        _error =
            QStringLiteral("Node could not start (run scripts/deps.sh): ") + QString::fromUtf8(error.what());
        return;
    }
    // The port may already have arrived while start() was being run. The quit() of that moment
    // does not affect a loop that is not yet running, so exec() would then sit until the timer
    // fires.
    if (_port == 0) {
        QTimer::singleShot(kStartWait, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (_port == 0)
        _error = QStringLiteral("%1 did not start listening").arg(QFileInfo(script).fileName());
}

NodePeer::~NodePeer() {
    if (_child->running())
        platform::testing::runTask(_child->stop(std::chrono::seconds(3)));
}

Json NodePeer::stats() const {
    platform::http::HttpClient client;
    platform::http::ClientRequest request;
    request.url = QUrl(origin() + QStringLiteral("/_stats"));
    return platform::testing::runTask(client.sendJson(request));
}

} // namespace harlune::testing
