#include "platform/testing/node_http_server.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A server that only listened on a taken port would be answered for by whichever program took it first; the
// listening check must tell its own socket from another program's.
TEST(NodeHttpServer, TellsItsOwnListeningSocketFromAnotherProgramsOnThePort) {
    QTemporaryDir dir;
    QFile entry(dir.filePath(QStringLiteral("server.js")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(
        "require('http').createServer((q, r) => r.end('ok')).listen(+process.env.PORT, '127.0.0.1');\n");
    entry.close();

    platform::testing::NodeHttpServer server(entry.fileName());
    ASSERT_TRUE(server.listening);
    EXPECT_TRUE(server.listensItself());

    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    server.port = other.serverPort();
    EXPECT_FALSE(server.listensItself());
}

} // namespace
