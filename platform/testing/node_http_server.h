#pragma once

#include "platform/process/child_process.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace platform::testing {

// A node program serving HTTP on a free loopback port (given as PORT and as the last argument), started
// on its entry file and ended by its process id when the test ends.
class NodeHttpServer {
public:
    explicit NodeHttpServer(const QString& entry, const QStringList& arguments = {},
                            const QString& workingDirectory = {}) {
        // A program that took the chosen port first makes node end at once; then it starts on another one.
        for (int attempt = 0; attempt < 3 && !listening; ++attempt) {
            if (child && child->running())
                break;
            child = std::make_unique<ChildProcess>();
            child->setOutputHandler([this](OutputChannel, const QByteArray& piece) {
                if (output.size() < 64 * 1024)
                    output += piece;
            });
            port = freePort();
            ProcessCommand command;
            command.program = QStandardPaths::findExecutable(QStringLiteral("node"));
            command.arguments = QStringList{entry} + arguments + QStringList{QString::number(port)};
            command.workingDirectory = workingDirectory;
            command.environment.insert(QStringLiteral("PORT"), QString::number(port));
            runTask(child->start(command));
            listening = QTest::qWaitFor(
                            [&] {
                                if (!child->running())
                                    return true;
                                QTcpSocket probe;
                                probe.connectToHost(QHostAddress::LocalHost, port);
                                return probe.waitForConnected(200) && listensItself();
                            },
                            20'000) &&
                        child->running();
        }
        if (!listening)
            ADD_FAILURE() << "the node server did not start listening: " << output.toStdString();
    }

    // Whether the listening socket on the port is the node program's own: another test's server may take
    // the free port between choosing it and node binding it, and would then answer in its place.
    bool listensItself() const {
        QSet<QString> sockets;
        for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
            QFile file(QString::fromLatin1(table));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // "sl local_address rem_address st ... inode": the port is the local address's hex tail, 0A is
            // LISTEN.
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QList<QByteArray> columns = line.simplified().split(' ');
                if (columns.size() < 10 || columns[3] != "0A")
                    continue;
                bool ok = false;
                if (columns[1].split(':').value(1).toUInt(&ok, 16) == port && ok)
                    sockets.insert(QStringLiteral("socket:[%1]").arg(QString::fromLatin1(columns[9])));
            }
        }
        const QString fds = QStringLiteral("/proc/%1/fd").arg(child->pid());
        for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (sockets.contains(
                    QFile::symLinkTarget(fds + QLatin1Char('/') + fd).section(QLatin1Char('/'), -1)))
                return true;
        return false;
    }

    ~NodeHttpServer() {
        if (child && child->running())
            runTask(child->stop(std::chrono::seconds(3)));
    }
    NodeHttpServer(const NodeHttpServer&) = delete;
    NodeHttpServer& operator=(const NodeHttpServer&) = delete;

    QString url(const QString& path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    quint16 port = 0;
    bool listening = false;
    QByteArray output;
    std::unique_ptr<ChildProcess> child;
};

} // namespace platform::testing
