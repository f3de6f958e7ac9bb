#pragma once

#include "harlune_apps/testing/quiet_bench_options.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace harlune::ui::testing {

inline platform::ProcessCommand speechCommand(const char* program, QStringList arguments) {
    platform::ProcessCommand run;
    run.program = QString::fromLatin1(program);
    run.arguments = std::move(arguments);
    return run;
}

// The options of a real engine whose data folder is `folder`/data and which hears voice notes with the
// speech-to-text stand-in `whisperCli` (linked in as `folder`/bin/whisper-cli) under the default hearing
// model's name; none (with the test failed) when the folder cannot be prepared.
inline std::optional<EngineTestModelOptions> hearingEngineOptions(const QTemporaryDir& folder,
                                                                  const QString& whisperCli) {
    const QString data = folder.filePath("data");
    const bool made = QDir().mkpath(folder.filePath("bin")) && QDir().mkpath(data + "/models/stt") &&
                      QFile::link(whisperCli, folder.filePath("bin/whisper-cli"));
    QFile model(data + "/models/stt/" + Downloads::kDefaultSttModel);
    if (!made || !model.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "the hearing engine's folder could not be prepared";
        return std::nullopt;
    }
    model.write(QByteArray("lmgg") + QByteArray(60, '\0'));
    model.close();

    BenchEngineOptions bench = harlune::testing::quietBenchOptions();
    bench.engine.speechTools.locations.searchPath.clear();
    bench.engine.speechTools.locations.folders = {folder.filePath("bin")};
    EngineTestModelOptions options;
    options.dataDir = data;
    options.bench = std::move(bench);
    return options;
}

// Speech in English by espeak-ng, as 16-bit PCM at 16 kHz, mono (what the microphone records), in `folder`.
inline QString spokenWav(const QTemporaryDir& folder, const QString& words) {
    using namespace std::chrono_literals;
    const QString raw = folder.filePath("raw.wav");
    const QString note = folder.filePath("spoken.wav");
    const platform::CapturedRun speak = platform::testing::runTask(
        platform::runAndCapture(speechCommand("espeak-ng", {"-v", "en-us", "-w", raw, words}), 30s), 40s);
    EXPECT_TRUE(speak.exit.succeeded()) << speak.standardError.constData();
    const platform::CapturedRun convert = platform::testing::runTask(
        platform::runAndCapture(speechCommand("sox", {raw, "-r", "16000", "-c", "1", "-b", "16", note}), 30s),
        40s);
    EXPECT_TRUE(convert.exit.succeeded()) << convert.standardError.constData();
    return note;
}

// One second of silence as the microphone records it (16-bit PCM at 16 kHz, mono), in `folder`.
inline QString silentWav(const QTemporaryDir& folder) {
    using namespace std::chrono_literals;
    const QString path = folder.filePath("silence.wav");
    const platform::CapturedRun made = platform::testing::runTask(
        platform::runAndCapture(
            speechCommand("sox", {"-n", "-r", "16000", "-c", "1", "-b", "16", path, "trim", "0", "1"}), 30s),
        40s);
    EXPECT_TRUE(made.exit.succeeded()) << made.standardError.constData();
    return path;
}

} // namespace harlune::ui::testing
