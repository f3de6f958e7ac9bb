#pragma once

#include "harlune_core/services/voice_engine/tests/file_checks.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "platform/async/clock.h"
#include "platform/async/wakeup.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/child_processes.h"
#include "platform/testing/run_task.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace harlune::testing {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file of this folder's fixtures.
inline QString voiceFixture(const QString& name) {
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/fixtures/") + name;
}

// A Whisper model file as the hearing servers take it: the ggml magic and a few bytes.
inline QByteArray ggmlModelBytes() {
    return fileBytes(voiceFixture(QStringLiteral("ggml-base.bin")));
}

inline void makeExecutable(const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

// The agent stand-in and a python interpreter where the engine looks for the installed agent.
inline void installAgent(const QString& dataDir) {
    QDir data(dataDir);
    data.mkpath(QStringLiteral("engine/.venv/bin"));
    QFile::remove(data.filePath(QStringLiteral("engine/harlune_voice.py")));
    ASSERT_TRUE(QFile::copy(platform::testing::sourcePath(QStringLiteral(VOICE_AGENT_STANDIN_PATH)),
                            data.filePath("engine/harlune_voice.py")));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {"/usr/bin"});
    ASSERT_FALSE(python.isEmpty());
    ASSERT_TRUE(QFile::link(python, data.filePath(QStringLiteral("engine/.venv/bin/python"))));
}

// A voice engine in a fresh data folder with the agent stand-in installed. Readiness waits go through a
// test clock: each moves it on by the wait and lets up to `realGap` pass so the children can progress.
// "pkill" is a script that records its arguments.
class VoiceTest : public ::testing::Test {
protected:
    VoiceTest() {
        engine.setSleep([this](std::chrono::milliseconds wait) { return fakeSleep(wait); });
        QObject::connect(&engine, &platform::Notifier::changed, &wakeup, &platform::Wakeup::wake);
        engine.setStopGrace(std::chrono::milliseconds(300));
        installAgent(dir.path());
        const QString pkill = dir.filePath("tools/pkill");
        writeFile(pkill, "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/pkill-calls\"\n");
        makeExecutable(pkill);
        engine.setPkillProgram(pkill);
    }
    ~VoiceTest() override {
        // As the application ends it: the processes the engine is ending, in the background too, have gone.
        platform::testing::runTask(engine.shutdown(), std::chrono::seconds(10));
        for (const auto& child : launched)
            platform::testing::runTask(child->waitForExit(), std::chrono::seconds(10));
        platform::testing::waitForChildProcesses();
    }

    QStringList pkillCalls() const {
        return QString::fromUtf8(fileBytes(dir.filePath("tools/pkill-calls")))
            .split('\n', Qt::SkipEmptyParts);
    }

    // Everything the agent needs, with its check against the media server switched off.
    QMap<QString, QString> agentEnv(const QString& faults = {}) const {
        return {{"LIVEKIT_URL", "ws://127.0.0.1:7880"},
                {"LIVEKIT_API_KEY", "harlune"},
                {"LIVEKIT_API_SECRET", "secret"},
                {"HL_APP_URL", "http://127.0.0.1:7420"},
                {"HL_LLM_BASE", "http://127.0.0.1:7420/v1"},
                {"HL_LLM_KEY", "key"},
                {"HL_WHISPER_URL", "http://127.0.0.1:8910"},
                {"HL_WHISPER_URLS", "http://127.0.0.1:8910"},
                {"HL_LINES", "3"},
                {"HL_VOICES_DIR", dir.filePath("models/tts")},
                {"HL_KOKORO_DIR", dir.filePath("models/kokoro")},
                {"HL_RECORDINGS_DIR", dir.filePath("recordings")},
                {"HL_AGENT_STANDIN_FAULTS", "offline," + faults}};
    }

    VoiceEngine::ReadyCheck agentRunning() {
        return [this]() -> QCoro::Task<bool> {
            co_return engine.state(EnginePart::agent) == PartState::running;
        };
    }

    // Launches the agent stand-in as `part` and waits until it is ready or failed.
    void spawnAgent(const QString& faults, EnginePart part = EnginePart::agent) {
        VoiceEngine::ReadyCheck ready =
            part == EnginePart::agent ? agentRunning() : []() -> QCoro::Task<bool> { co_return true; };
        platform::testing::runTask(engine.spawnPart(part, engine.pythonPath(),
                                                    {engine.agentScript(), "start"}, ready, agentEnv(faults)),
                                   std::chrono::seconds(60));
        if (auto child = engine.process(part))
            launched.push_back(child);
    }

    // Runs the event loop until `done` holds, waking on the engine's notifications.
    bool waitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        QSignalSpy changes(&engine, &platform::Notifier::changed);
        QDeadlineTimer deadline(timeout);
        while (!done() && !deadline.hasExpired())
            changes.wait(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
        return done();
    }

    bool logHas(const QString& text) const {
        return std::any_of(engine.log().begin(), engine.log().end(),
                           [&](const QString& line) { return line.mid(9) == text; });
    }

    // Children start slowly on a busy machine: each wait ends early when the engine changes.
    QCoro::Task<void> fakeSleep(std::chrono::milliseconds wait) {
        clock.advance(wait);
        QTimer::singleShot(realGap, &wakeup, [this] { wakeup.wake(); });
        co_await wakeup.wait();
    }

    QTemporaryDir dir;
    platform::ManualClock clock;
    VoiceEngine engine{"llm-key", "http://127.0.0.1:7420", dir.path(), clock};
    std::vector<VoiceEngine::Process> launched;
    platform::Wakeup wakeup;
    std::chrono::milliseconds realGap{100};
};

} // namespace harlune::testing
