#pragma once

#include "brenvik_app/src/local_ai/local_ai.h"
#include "brenvik_app/src/local_ai/tests/manual_unload_timer.h"
#include "brenvik_app/src/local_ai/tests/scripted_runtime.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::testing {

// Runs the event loop until the condition holds (the fake df is a real child process); false after 10 s.
template <typename Condition>
bool eventually(Condition done) {
    for (int i = 0; i < 1000 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

// A LocalAi over a scripted runtime, a manual idle timer and preferences in a temporary file.
struct LocalAiFixture : ::testing::Test {
    QTemporaryDir prefsDir;
    std::shared_ptr<ScriptedRuntime> runtime = std::make_shared<ScriptedRuntime>();
    std::shared_ptr<ManualUnloadTimer> timer = std::make_shared<ManualUnloadTimer>();
    std::shared_ptr<KeyValueStore> prefs = KeyValueStore::open(prefsDir.filePath("prefs.json"));
    std::optional<qint64> memory = 8LL << 30;
    QString os = "linux";
    std::unique_ptr<LocalAi> ai;
    const QString gemma = "gemma4-e2b";
    const QString qwen = "qwen3-0.6b";

    LocalAi& make() {
        setFreeKib(100'000'000);
        QFile script(prefsDir.filePath("df"));
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\ncat '" + prefsDir.filePath("df.out").toUtf8() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        LocalAi::Options options;
        options.runtime = runtime;
        options.engine = {DeviceFacts{os, "x86_64", [this] { return memory; }}, prefsDir.filePath("df")};
        options.preferences = prefs;
        options.unloadTimer = timer;
        ai = std::make_unique<LocalAi>(std::move(options));
        return *ai;
    }
    LocalAi& readyAi() {
        make();
        platform::testing::runTask(ai->ready());
        return *ai;
    }
    // A catalogue model (also before the LocalAi is made).
    LocalModel model(const QString& id) const {
        for (const LocalModel& m : ai ? ai->models() : LocalAi::catalogue(LocalAi::buildModelHost()))
            if (m.id == id)
                return m;
        throw std::logic_error("no such model");
    }
    // What the fake df reports as available, in KiB; empty text makes the reading fail.
    void setFreeKib(std::optional<qint64> kib) {
        QFile out(prefsDir.filePath("df.out"));
        if (out.open(QIODevice::WriteOnly) && kib)
            out.write("Filesystem 1K-blocks Used Available Use% Mounted on\n/dev/x 1 1 " +
                      QByteArray::number(*kib) + " 1% /\n");
    }
    // The model's file as a finished download leaves it.
    void present(const QString& id) {
        runtime->writeFile(model(id).fileName(), "LITERTLM", model(id).sizeBytes);
    }
    // Installs write catalogue-sized files.
    void installsWriteGoodFiles() {
        runtime->installBytes = "LITERTLM";
        for (const LocalModel& m : ai->models())
            runtime->installSizes[m.fileName()] = m.sizeBytes;
    }
    LocalModelStatus status(const QString& id) const { return ai->stateOf(id).status; }

    // A free-space reading nobody awaits (the one after a download) ends while the event loop runs: once it
    // stops, the reading would never resume and would keep its df process.
    ~LocalAiFixture() override {
        if (ai) {
            EXPECT_TRUE(eventually([this] { return ai->freeSpaceReadings() == 0; })) << "df still running";
        }
    }
};

// The sentence an action failed with (any platform::UserError), or "" when it went through.
template <typename Action>
QString failureOf(Action&& action) {
    try {
        action();
    } catch (const platform::UserError& error) {
        return error.message();
    } catch (const std::invalid_argument& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace brenvik::testing
