#pragma once

#include "platform/process/child_process.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QHostAddress>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace platform::testing {

// A node program serving HTTP on a free loopback port (given as PORT and as the last argument), started
// on its entry file and ended by its process id when the test ends.
class NodeHttpServer {
public:
    explicit NodeHttpServer(const QString& entry, const QStringList& arguments = {},
                            const QString& workingDirectory = {}) {
        port = freePort();
        ProcessCommand command;
        command.program = QStandardPaths::findExecutable(QStringLiteral("node"));
        command.arguments = QStringList{entry} + arguments + QStringList{QString::number(port)};
        command.workingDirectory = workingDirectory;
        command.environment.insert(QStringLiteral("PORT"), QString::number(port));
        child.setOutputHandler([this](OutputChannel, const QByteArray& piece) {
            if (output.size() < 64 * 1024)
                output += piece;
        });
        runTask(child.start(command));
        listening = QTest::qWaitFor(
            [&] {
                if (!child.running())
                    return false;
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                return probe.waitForConnected(200);
            },
            20'000);
        if (!listening)
            ADD_FAILURE() << "the node server did not start listening: " << output.toStdString();
    }
    ~NodeHttpServer() {
        if (child.running())
            runTask(child.stop(std::chrono::seconds(3)));
    }
    NodeHttpServer(const NodeHttpServer&) = delete;
    NodeHttpServer& operator=(const NodeHttpServer&) = delete;

    QString url(const QString& path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    quint16 port = 0;
    bool listening = false;
    QByteArray output;
    ChildProcess child;
};

} // namespace platform::testing
