#include "harlune_core/services/ollama/tests/ollama_standin_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

using harlune::testing::StandinServer;
using platform::testing::runTask;

namespace {

// Model runners of the stand-in listening for the given port, found through /proc.
QList<qint64> runnersOf(quint16 port) {
    const QByteArray host = "OLLAMA_HOST=127.0.0.1:" + QByteArray::number(port);
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const qint64 pid = entry.toLongLong();
        const QStringList commandLine = platform::processCommandLine(pid);
        if (commandLine.size() != 3 || commandLine.at(1) != u"runner")
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(host))
            found.append(pid);
    }
    return found;
}

} // namespace

// A server killed right after its first embedding, before its new runner has looked at its parent, must
// not leave that runner behind: left-over runners outlive the test run and hold whatever it inherited.
TEST(OllamaStandinRunner, EndsWhenItsServerIsKilledAtOnce) {
    for (int round = 0; round < 3; ++round) {
        StandinServer server;
        ASSERT_TRUE(server.ready);
        platform::http::HttpClient client;
        platform::http::ClientRequest script;
        script.method = "POST";
        script.url = QUrl(server.url() + QStringLiteral("/standin/script"));
        script.body = R"({"models": [{"name": "embeddinggemma:latest"}]})";
        ASSERT_EQ(runTask(client.send(script)).status, 200);
        platform::http::ClientRequest embed;
        embed.method = "POST";
        embed.url = QUrl(server.url() + QStringLiteral("/api/embed"));
        embed.body = R"({"model": "embeddinggemma", "input": ["fish"]})";
        ASSERT_EQ(runTask(client.send(embed)).status, 200);
        server.child.sendSignal(SIGKILL);
        EXPECT_TRUE(QTest::qWaitFor([&] { return runnersOf(server.port).isEmpty(); }, 3000))
            << "round " << round;
    }
}
