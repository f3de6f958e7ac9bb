#pragma once

#include "harlune/ui/desktop/companion/tests/two_engines_fixture.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_engine/testing/model_peer.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/wav_sound_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::desk::testing {

using harlune::testing::ModelAnswer;
using harlune::testing::ModelPeer;

// A companion paired with a real main computer on loopback. The main computer's AI is a scripted model
// peer once hostAi() made it so, and it hears with whisper.cpp's stand-in once hostHearing() set that up;
// its replies are spoken by the system's speech command. The companion records with a test microphone and
// plays through the player stand-in, which writes down what it played.
class RemoteFixture : public TwoEnginesTest {
protected:
    void SetUp() override {
        qputenv("PLAYER_STANDIN_LOG", playerLog().toUtf8());
        customiseHost = [this](AppStateOptions& made) {
            made.engine.speechTools.locations.searchPath.clear();
            made.engine.speechTools.locations.folders = {hostBin()};
            made.engine.speechTools.systemVoice = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
        };
        customiseCompanion = [this](AppStateOptions& made) {
            made.engine.speechTools.player =
                platform::testing::buildPath(QStringLiteral(PLAYER_STANDIN_PATH));
        };
        TwoEnginesTest::SetUp();
        if (HasFatalFailure())
            return;
        auto made = std::make_unique<platform::testing::WavSoundRecorder>();
        recorder = made.get();
        companion().setSoundRecorder(std::move(made));
        pairCompanionDirectly();
    }
    void TearDown() override {
        TwoEnginesTest::TearDown();
        qunsetenv("PLAYER_STANDIN_LOG");
    }

    QString hostBin() const { return dir.filePath(QStringLiteral("host-bin")); }
    QString playerLog() const { return dir.filePath(QStringLiteral("player.log")); }
    // The lines the player stand-in wrote, oldest first.
    QStringList playerLines() const {
        QFile log(playerLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The model peer becomes the main computer's AI.
    void hostAi() {
        harlune::testing::useModelAt(hostEngine().db(), model.url());
        hostEngine().ai().load(hostEngine().db());
        ASSERT_TRUE(hostEngine().ai().aiReady());
    }
    // The main computer hears: whisper.cpp's stand-in and its default hearing model.
    void hostHearing() {
        ASSERT_TRUE(QDir().mkpath(hostBin()));
        const QString whisper = hostBin() + QStringLiteral("/whisper-cli");
        if (!QFileInfo::exists(whisper)) {
            ASSERT_TRUE(
                QFile::link(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)), whisper));
        }
        const QString folder = QDir(hostEngine().speech().modelsDir()).filePath(QStringLiteral("stt"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + u'/' + Downloads::kDefaultSttModel);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("lmgg") + QByteArray(60, '\0'));
    }
    // Names the main computer's assistant that answers calls (the first one, made by its set-up, or a new
    // one when it has none).
    void nameHostAgent(const QString& name) {
        Db& db = hostEngine().db();
        if (db.count(QStringLiteral("agents"), DbFilter{QStringLiteral("handles = 'incoming'")}) > 0) {
            db.execute(
                QStringLiteral("UPDATE agents SET name = ? WHERE id = (SELECT MIN(id) FROM agents WHERE "
                               "handles = 'incoming')"),
                {name});
            return;
        }
        db.insert(QStringLiteral("agents"),
                  DbRow{{QStringLiteral("name"), name},
                        {QStringLiteral("role"), QStringLiteral("Receptionist")},
                        {QStringLiteral("greeting"),
                         QStringLiteral("Hello, ") + name + QStringLiteral(" speaking.")},
                        {QStringLiteral("instructions"), QStringLiteral("Answer the phone.")},
                        {QStringLiteral("language"), QStringLiteral("English")},
                        {QStringLiteral("handles"), QStringLiteral("incoming")}});
    }
    // The main computer forgets this device, as its devices section removes one.
    void removeDeviceOnHost() {
        const auto live = hostServer().live();
        ASSERT_EQ(live.size(), 1u);
        const qint64 id = live.begin()->first;
        ASSERT_EQ(hostEngine().db().deleteById(QStringLiteral("devices"), id), 1);
        EXPECT_TRUE(hostEngine().hostServer()->dropDevice(id));
    }

    // A page's view model as its view makes it when shown.
    template <typename Page>
    std::unique_ptr<Page> openPage() {
        auto page = std::make_unique<Page>();
        page->setModelObject(state.get());
        return page;
    }

    bool linkUp() {
        HostClient* link = companionEngine().hostClient();
        return link && link->isConnected();
    }

    ModelPeer model;
    platform::testing::WavSoundRecorder* recorder = nullptr;
};

} // namespace harlune::desk::testing
