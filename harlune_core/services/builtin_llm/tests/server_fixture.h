#pragma once

#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "platform/async/clock.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace harlune::testing {

using platform::testing::freePort;

inline void writeBytes(const QString& path, const QByteArray& bytes, qint64 size = -1) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // A sparse file of that length: model sizes count, their bytes do not.
    if (size >= 0)
        file.resize(size);
}

// The built-in engine in a fresh data folder, running the llama-server stand-in on a free port. Waits go
// through a test clock: each moves it on by the wait and lets `realGap` pass so the child can progress.
class ServerTest : public ::testing::Test {
protected:
    ServerTest() {
        engine.setPort(freePort());
        engine.setStopGrace(std::chrono::milliseconds(300));
        engine.setSleep([this](std::chrono::milliseconds wait) { return fakeSleep(wait); });
        // The stand-in as the private copy in the data folder; nothing found anywhere else.
        platform::ToolSearch nowhere;
        nowhere.which = dir.filePath("no/which");
        engine.setToolSearch(nowhere);
        installServer();
        const QString pkill = dir.filePath("bin/pkill");
        writeBytes(pkill, "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/pkill-calls\"\n");
        QFile::setPermissions(pkill, QFile::permissions(pkill) | QFile::ExeOwner);
        engine.setPkillProgram(pkill);
        writeBytes(model, "GGUF tiny model");
        qputenv("LLAMA_STANDIN_LOAD_MS", "50");
        qunsetenv("LLAMA_STANDIN_FAULT");
    }
    ~ServerTest() override {
        platform::testing::runTask(engine.stop());
        // Health checks and restarts still under way finish while the event loop runs: once it stops, a
        // suspended one would never resume and would keep its child process and log file open.
        EXPECT_TRUE(waitUntil([this] { return !engine.startPending(); })) << "starts still under way";
    }

    void installServer() {
        QDir().mkpath(dir.filePath("bin"));
        QFile::remove(dir.filePath("bin/llama-server"));
        ASSERT_TRUE(QFile::link(platform::testing::buildPath(QStringLiteral(LLAMA_SERVER_STANDIN_PATH)),
                                dir.filePath("bin/llama-server")));
    }
    void setFault(const char* names) { qputenv("LLAMA_STANDIN_FAULT", names); }
    QStringList pkillCalls() const {
        QFile file(dir.filePath("bin/pkill-calls"));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    }
    QByteArray logFile() const {
        QFile file(engine.logFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int launches() const { return int(engine.logLines().filter(" $ llama-server ").size()); }

    void start(int calls = 1, std::optional<Hardware> hardware = std::nullopt,
               std::optional<double> params = 1.0) {
        platform::testing::runTask(engine.start(model, hardware, calls, params), std::chrono::seconds(30));
    }
    // Runs the event loop until the engine's state satisfies `done`, waking on its change notifications.
    bool waitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        QSignalSpy changes(&engine, &platform::Notifier::changed);
        QDeadlineTimer deadline(timeout);
        while (!done() && !deadline.hasExpired())
            changes.wait(int(std::max<qint64>(deadline.remainingTime(), 1)));
        return done();
    }

    QCoro::Task<void> fakeSleep(std::chrono::milliseconds wait) {
        clock.advance(wait);
        co_await QCoro::sleepFor(realGap);
    }

    QTemporaryDir dir;
    platform::ManualClock clock;
    BuiltinEngine engine{dir.path(), clock};
    QString model = dir.filePath("models/llm/tiny.gguf");
    std::chrono::milliseconds realGap{20};
};

} // namespace harlune::testing
