#pragma once

#include "platform/json/json.h"
#include "platform/process/child_process.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>

namespace harlune::testing {

// A test peer written for Node: `node <script> <args>` on a free loopback port. The script prints
// "listening <port>" once it accepts connections; the peer is stopped by its own process id at the end.
class NodePeer {
public:
    NodePeer(const QString& script, QStringList arguments);
    ~NodePeer();
    NodePeer(const NodePeer&) = delete;
    NodePeer& operator=(const NodePeer&) = delete;

    // Empty when the peer could not be started; then error() tells why (naming scripts/deps.sh).
    quint16 port() const { return _port; }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }
    const QString& error() const { return _error; }
    // What the peer itself reports at GET /_stats.
    Json stats() const;

private:
    std::unique_ptr<platform::ChildProcess> _child;
    QByteArray _output;
    QString _error;
    quint16 _port = 0;
};

// A file of the package's shared MCP test fixtures.
inline QString mcpFixture(const QString& name) {
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
           QStringLiteral("/../../../tests/fixtures/mcp/") + name;
}

} // namespace harlune::testing
