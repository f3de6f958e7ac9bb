#pragma once

#include "harlune_core/services/speech/speech.h"
#include "harlune_core/services/speech/tool_run.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace speech_testing {

using namespace std::chrono_literals;

// A data folder, a folder of programs standing in for the installed ones (the search path is left out, so
// only the folders decide), the player stand-in logging to a file, and clips made in a folder of their own.
class SpeechFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* folder : {"data", "bin", "clips"})
            ASSERT_TRUE(QDir(root.path()).mkpath(folder));
        qputenv("PLAYER_STANDIN_LOG", playerLog().toUtf8());
        tools.locations.searchPath.clear();
        tools.locations.folders = {bin(), QStringLiteral("/usr/bin")};
        tools.player = platform::testing::buildPath(QStringLiteral(PLAYER_STANDIN_PATH));
        tools.clipFolder = clips();
    }

    void TearDown() override {
        qunsetenv("PLAYER_STANDIN_LOG");
        qunsetenv("PLAYER_STANDIN_MS");
        qunsetenv("WHISPER_STANDIN_FAULT");
        qunsetenv("PIPER_STANDIN_FAULT");
    }

    QString bin() const { return root.filePath("bin"); }
    QString clips() const { return root.filePath("clips"); }
    QString playerLog() const { return root.filePath("player.log"); }
    QString path(const QString& name) const { return root.filePath(name); }

    // Puts a stand-in into the programs folder under the installed program's name.
    void install(const QString& standin, const QString& name) {
        ASSERT_TRUE(QFile::link(standin, QDir(bin()).filePath(name)));
    }

    std::unique_ptr<harlune::Speech> makeSpeech() {
        return platform::testing::runTask(harlune::Speech::create(root.filePath("data"), tools));
    }

    QStringList playerLines() const {
        QFile log(playerLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    static QByteArray md5Of(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex()
                   : QByteArray();
    }

    static platform::CapturedRun run(const QString& program, const QStringList& arguments) {
        return platform::testing::runTask(
            platform::runAndCapture(harlune::toolCommand(program, arguments), 30s), 40s);
    }

    // An English clip spoken by espeak-ng.
    QString spoken(const QString& text, const QString& name = QStringLiteral("spoken.wav")) {
        const QString clip = path(name);
        const platform::CapturedRun done = run("espeak-ng", {"-v", "en-us", "-w", clip, text});
        EXPECT_TRUE(done.exit.succeeded()) << done.standardError.constData();
        return clip;
    }

    QTemporaryDir root;
    harlune::SpeechTools tools;
};

} // namespace speech_testing
