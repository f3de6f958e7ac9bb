#pragma once

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune/ui/desktop/live_talk/voice_engine_panel_model.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_core/testing/staged_voice.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/models/catalog.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/core/user_error.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/http_peer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::desk::testing {

using namespace std::chrono_literals;

// The voice engine panel over a real engine whose voice engine can be marked running without processes: the
// programs it looks for are the ones the test puts in its tool folder (uv, python3 and pkg-config are the
// voice engine's own stand-ins), the agent's files are the test's, the natural voice comes from a loopback
// peer, and "which" answers (nothing found) only while the look is open.
class VoiceEnginePanelTest : public DeskEngineTest {
protected:
    void SetUp() override {
        DeskEngineTest::SetUp();
        qputenv("STANDIN_CALLS", dir.filePath(QStringLiteral("calls")).toUtf8());
        qunsetenv("STANDIN_FAIL");
        qunsetenv("STANDIN_PKG_CONFIG");
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
        ASSERT_TRUE(QDir().mkpath(toolsDir()));
        writeScript(gatedWhich(), "while [ ! -e \"$(dirname \"$0\")/open\" ]; do sleep 0.02; done\nexit 1\n");
        writeScript(dir.filePath(QStringLiteral("pkill/pkill")),
                    "echo \"$@\" >> \"$(dirname \"$0\")/calls\"\n");
        openLook();
        peer.otherwise([](platform::http::Request) -> QCoro::Task<platform::http::Response> {
            co_return platform::http::Response(200, QByteArray(2048, 'k'), "application/octet-stream");
        });
        customise = [this](AppStateOptions& made) {
            made.engine.makeVoiceEngine = [this](QString key, QString url, QString data,
                                                 platform::Clock& engineClock) {
                auto voice = std::make_unique<harlune::testing::StagedVoice>(key, url, data, engineClock);
                staged = voice.get();
                return std::unique_ptr<VoiceEngine>(std::move(voice));
            };
            made.engine.prepareVoiceEngine = [this](VoiceEngine& voice) { prepare(voice); };
            made.engine.packageAssetText = [this](QString path) -> QCoro::Task<QString> {
                co_return assetText(path);
            };
        };
    }
    void TearDown() override {
        openLook();
        openInstall();
        DeskEngineTest::TearDown();
        for (const char* name : {"STANDIN_CALLS", "STANDIN_FAIL", "STANDIN_PKG_CONFIG"})
            qunsetenv(name);
    }

    void prepare(VoiceEngine& voice) {
        platform::ToolSearch search;
        search.folders = {toolsDir()};
        search.which = gatedWhich();
        voice.setToolSearch(search);
        voice.setHome(dir.filePath(QStringLiteral("home")));
        voice.setTempDir(dir.filePath(QStringLiteral("tmp")));
        voice.setPkillProgram(dir.filePath(QStringLiteral("pkill/pkill")));
        voice.setStopGrace(300ms);
        voice.models().setHosts({.huggingFace = QUrl(peer.url()), .github = QUrl(peer.url() + "/gh/")});
    }

    // The engine's files that the application ships stand as their names; anything else comes from the
    // application's own files, so what it lacks is missing here too.
    QString assetText(const QString& path) const {
        if (path.startsWith(QLatin1String("assets/engine/")) && path != QLatin1String(Catalog::assetPath) &&
            QFile::exists(QStringLiteral(":/") + path))
            return QStringLiteral("# ") + path + u'\n';
        return Catalog::readBundledAsset(path);
    }

    QString toolsDir() const { return dir.filePath(QStringLiteral("voice-tools")); }
    QString gatedWhich() const { return dir.filePath(QStringLiteral("which/which")); }
    // A file in the voice engine's data folder (the engine's), once the host side made it.
    QString voiceData(const QString& relative) const {
        return (staged ? staged->dataDir() : dataDir()) + u'/' + relative;
    }

    // The voice engine's stand-in of each name that has one, and plain programs for any other name, as
    // installed tools.
    void installTools(const QStringList& names) {
        ASSERT_TRUE(QDir().mkpath(toolsDir()));
        for (const QString& name : names) {
            const QString path = toolsDir() + u'/' + name;
            const QString standIn =
                platform::testing::sourcePath(QStringLiteral(VOICE_INSTALL_BIN_DIR)) + u'/' + name;
            QFile::remove(path);
            if (QFileInfo::exists(standIn))
                ASSERT_TRUE(QFile::link(standIn, path));
            else
                writeScript(path, "exit 0\n");
        }
    }
    void removeTool(const QString& name) { ASSERT_TRUE(QFile::remove(toolsDir() + u'/' + name)); }
    // uv waits for the test before it does anything, so an install stays under way.
    void holdUv() {
        openInstall();
        QFile::remove(dir.filePath(QStringLiteral("install-open")));
        QFile::remove(toolsDir() + QStringLiteral("/uv"));
        writeScript(toolsDir() + QStringLiteral("/uv"),
                    QByteArray("while [ ! -e \"") + dir.filePath(QStringLiteral("install-open")).toUtf8() +
                        "\" ]; do sleep 0.02; done\nexec \"" +
                        QFile::encodeName(
                            platform::testing::sourcePath(QStringLiteral(VOICE_INSTALL_BIN_DIR "/uv"))) +
                        "\" \"$@\"\n");
    }
    void openInstall() { writeFile(dir.filePath(QStringLiteral("install-open")), "open"); }
    void holdLook() { QFile::remove(dir.filePath(QStringLiteral("which/open"))); }
    void openLook() { writeFile(dir.filePath(QStringLiteral("which/open")), "open"); }
    void placeHearingModel() { writeFile(voiceData(QStringLiteral("models/stt/ggml-base.bin")), "ggml"); }
    // The agent's environment and script, as an earlier install left them.
    void placeAgent() {
        writeScript(voiceData(QStringLiteral("engine/.venv/bin/python")), "exit 0\n");
        writeFile(voiceData(QStringLiteral("engine/harlune_voice.py")), "# agent\n");
    }
    void placeSip() { writeScript(voiceData(QStringLiteral("bin/livekit-sip")), "exit 0\n"); }
    // Everything live voice needs: its programs, a hearing model and the agent.
    void installEverything() {
        installTools({QStringLiteral("livekit-server"), QStringLiteral("whisper-server")});
        placeHearingModel();
        placeAgent();
    }

    // Starts the engine and its host side, which makes the voice engine.
    void startHostSide() {
        startState();
        auto host = harlune::ui::testing::startVoid(engine().startHost());
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.done() && engine().voiceEngine(); }, 20'000));
        ASSERT_EQ(engine().voiceEngine(), staged);
    }

    // The panel shown over the state, once its first look answered unless `looked` is false.
    VoiceEnginePanelModel* open(harlune::ui::testing::ViewHarness& view, harlune::ui::testing::Look look = {},
                                QSize size = {720, 640}, bool looked = true) {
        QQuickItem* root = show(
            view, QStringLiteral("VoiceEnginePanel { model: appState; width: parent.width }"), size, look);
        EXPECT_TRUE(root) << view.errors().toStdString();
        if (!root)
            return nullptr;
        auto* panel = root->findChild<VoiceEnginePanelModel*>();
        EXPECT_TRUE(panel);
        if (panel && looked && engine().voiceEngine()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return panel->missing().has_value(); }, 20'000))
                << "the look for what is missing never answered";
        }
        return panel;
    }

    static QStringList panelModules() {
        return {QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.EngineKit"),
                QStringLiteral("Harlune.Desk.LiveTalk")};
    }
    static QString text(harlune::ui::testing::ViewHarness& view, const QString& name,
                        const char* property = "text") {
        QQuickItem* found = harlune::ui::testing::shown(view, name);
        return found ? found->property(property).toString() : QStringLiteral("(not shown)");
    }
    static bool enabled(harlune::ui::testing::ViewHarness& view, const QString& name) {
        QQuickItem* found = harlune::ui::testing::shown(view, name);
        return found && found->isEnabled();
    }
    // A control inside the row of `part` ("redis", "livekit", ...).
    static QQuickItem* inRow(harlune::ui::testing::ViewHarness& view, const QString& part,
                             const QString& name) {
        QQuickItem* row = harlune::ui::testing::shown(view, QStringLiteral("voice-engine-part-") + part);
        return row ? harlune::ui::testing::findItem(row, name) : nullptr;
    }
    QStringList loggedTexts() const {
        QStringList texts;
        if (staged) {
            for (const QString& line : staged->log())
                texts.append(line.mid(9));
        }
        return texts;
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
    }
    static void writeScript(const QString& path, const QByteArray& body) {
        writeFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }

    platform::testing::HttpPeer peer;
    harlune::testing::StagedVoice* staged = nullptr;
};

} // namespace harlune::desk::testing
