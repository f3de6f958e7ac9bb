#pragma once

#include "harlune/ui/desktop/ai_engines_section/builtin_panel_model.h"
#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::desk::testing {

using namespace std::chrono_literals;

// Rows of the catalogue's smallest recommended models.
inline const QString kQwen4Key = QStringLiteral("catalogue:qwen3-4b-instruct-2507");
inline const QString kSmallKey = QStringLiteral("catalogue:qwen3-1.7b");

// The panel shown over the state, and its view model.
struct ShownPanel {
    harlune::ui::testing::ViewHarness view{{QStringLiteral("Harlune.Ui"),
                                            QStringLiteral("Harlune.Desk.EngineKit"),
                                            QStringLiteral("Harlune.Desk.AiEngines")}};
    QQuickItem* root = nullptr;
    BuiltinPanelModel* panel = nullptr;

    QQuickItem* item(const QString& name) { return harlune::ui::testing::shown(view, name); }
    QString text(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("(not shown)");
    }
    QString label(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("label").toString() : QStringLiteral("(not shown)");
    }
    // A control inside a model's row ("catalogue:qwen3-8b" or "file:<path>").
    QQuickItem* inRow(const QString& key, const QString& name) {
        QQuickItem* row = item(QStringLiteral("builtin-row-") + key);
        QQuickItem* found = row ? harlune::ui::testing::findItem(row, name) : nullptr;
        return found && found->isVisible() ? found : nullptr;
    }
    QString rowText(const QString& key, const QString& name, const char* property = "text") {
        QQuickItem* found = inRow(key, name);
        return found ? found->property(property).toString() : QStringLiteral("(not shown)");
    }
    bool click(QQuickItem* target) {
        if (!target)
            return false;
        view.grab();
        harlune::ui::testing::clickItem(view.window(), target);
        return true;
    }
};

// The built-in engine's panel over a real engine: llama.cpp's server is the stand-in (installed as the
// engine's private copy, or by a Homebrew stand-in that puts it in its cellar), Hugging Face is a loopback
// peer and Ollama's store a folder of the test. The engine's waits between health checks are short real
// ones; its wait before restarting a crashed server lasts until the test moves the clock.
class BuiltinPanelTest : public DeskEngineTest {
protected:
    void SetUp() override {
        DeskEngineTest::SetUp();
        qputenv("HL_BREW_DIR", dir.path().toUtf8());
        qputenv("HL_BREW_PREFIX", cellar().toUtf8());
        qunsetenv("HL_BREW_EXIT");
        qputenv("OLLAMA_MODELS", dir.filePath(QStringLiteral("ollama")).toUtf8());
        qputenv("LLAMA_STANDIN_LOAD_MS", "50");
        qunsetenv("LLAMA_STANDIN_FAULT");
        writeScript(gatedWhich(), "while [ ! -e \"$(dirname \"$0\")/open\" ]; do sleep 0.02; done\nexit 1\n");
        openCheck();
        customise = [this](AppStateOptions& made) {
            made.engine.prepareBuiltin = [this](BuiltinEngine& engine) { prepare(engine); };
            made.engine.downloadBase = QUrl(hub.url());
        };
    }
    void TearDown() override {
        DeskEngineTest::TearDown();
        for (const char* name : {"HL_BREW_DIR", "HL_BREW_PREFIX", "HL_BREW_EXIT", "OLLAMA_MODELS",
                                 "LLAMA_STANDIN_LOAD_MS", "LLAMA_STANDIN_FAULT"})
            qunsetenv(name);
    }

    void prepare(BuiltinEngine& engine) {
        engine.setPort(platform::testing::freePort());
        engine.setStopGrace(300ms);
        engine.setPkillProgram(fixture(QStringLiteral("which/not_found")));
        platform::ToolSearch tools;
        tools.folders = {dir.filePath(QStringLiteral("tools"))};
        tools.which = gatedWhich();
        engine.setToolSearch(tools);
        QPointer<BuiltinEngine> alive(&engine);
        engine.setSleep([this, alive](std::chrono::milliseconds wait) { return pause(alive, wait); });
    }

    static QString fixture(const QString& name) {
        return platform::testing::sourcePath(QStringLiteral(BUILTIN_FIXTURES_DIR)) + u'/' + name;
    }
    QString cellar() const { return dir.filePath(QStringLiteral("cellar")); }
    QString gatedWhich() const { return dir.filePath(QStringLiteral("which/which")); }
    QString modelsDir() const { return dataDir() + QStringLiteral("/models/llm"); }

    // "which" answers (not found) only while the check is open.
    void holdCheck() { QFile::remove(dir.filePath(QStringLiteral("which/open"))); }
    void openCheck() { writeFile(dir.filePath(QStringLiteral("which/open")), "open"); }

    static void writeFile(const QString& path, const QByteArray& bytes, qint64 size = -1) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Sparse: sizes count, their bytes do not.
        if (size >= 0)
            file.resize(size);
    }
    static void writeScript(const QString& path, const QByteArray& body) {
        writeFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }

    // llama.cpp as the engine's private copy.
    void installLlama() {
        ASSERT_TRUE(QDir().mkpath(dataDir() + QStringLiteral("/bin")));
        ASSERT_TRUE(QFile::link(platform::testing::buildPath(QStringLiteral(LLAMA_SERVER_STANDIN_PATH)),
                                dataDir() + QStringLiteral("/bin/llama-server")));
    }
    // Homebrew among the tools: the stand-in, whose "install llama.cpp" also puts the server in its cellar.
    void withBrew() {
        const QByteArray brew = QFile::encodeName(
            platform::testing::sourcePath(QStringLiteral(BUILTIN_FIXTURES_DIR "/brew_bin/brew")));
        const QByteArray server =
            QFile::encodeName(platform::testing::buildPath(QStringLiteral(LLAMA_SERVER_STANDIN_PATH)));
        writeScript(dir.filePath(QStringLiteral("tools/brew")),
                    "\"" + brew +
                        "\" \"$@\" || exit $?\n"
                        "if [ \"$1\" = install ]; then\n"
                        "  mkdir -p \"$HL_BREW_PREFIX/bin\"\n"
                        "  ln -sf \"" +
                        server +
                        "\" \"$HL_BREW_PREFIX/bin/llama-server\"\n"
                        "fi\n");
    }
    // A model file in the models folder, GGUF by its first bytes.
    void placeModel(const QString& fileName, qint64 size = 4096) {
        writeFile(modelsDir() + u'/' + fileName, "GGUF tiny model", size);
    }
    // A model in Ollama's store: its manifest under the registry and its weights file.
    QString ollamaModel(const QString& relative, QChar digit) {
        const QString digest = QStringLiteral("sha256:") + QString(64, digit);
        const QString store = dir.filePath(QStringLiteral("ollama"));
        writeFile(
            store + QStringLiteral("/manifests/registry.ollama.ai/") + relative,
            QStringLiteral(R"({"layers":[{"mediaType":"application/vnd.ollama.image.model","digest":"%1"}]})")
                .arg(digest)
                .toUtf8());
        const QString blob = store + QStringLiteral("/blobs/") + QString(digest).replace(u':', u'-');
        writeFile(blob, "GGUF");
        return blob;
    }

    // The panel shown over the state, once its look for llama.cpp answered unless `checked` is false.
    void open(ShownPanel& shown, harlune::ui::testing::Look look = {}, QSize size = {900, 1250},
              bool checked = true) {
        shown.root = show(shown.view, QStringLiteral("BuiltinPanel { model: appState; width: parent.width }"),
                          size, look);
        ASSERT_TRUE(shown.root) << shown.view.errors().toStdString();
        shown.panel = shown.root->findChild<BuiltinPanelModel*>();
        ASSERT_TRUE(shown.panel);
        if (checked) {
            ASSERT_TRUE(eventually([&] { return shown.panel->checked(); }))
                << "the check for llama.cpp never answered";
        }
    }

    BuiltinEngine& builtin() { return engine().builtinEngine(); }
    // Waits on the event loop for what the engine or the panel does next.
    static bool eventually(const std::function<bool()>& done, int ms = 20'000) {
        return QTest::qWaitFor(done, ms);
    }
    QCoro::Task<void> pause(QPointer<BuiltinEngine> alive, std::chrono::milliseconds wait) {
        if (wait < 1s) {
            co_await QCoro::sleepFor(healthGap);
            co_return;
        }
        // A restart waits for the clock; the engine may go meanwhile, and with it this test's clock.
        const auto due = clock.steadyNow() + wait;
        while (alive && clock.steadyNow() < due)
            co_await QCoro::sleepFor(20ms);
    }

    platform::testing::HttpPeer hub;
    std::chrono::milliseconds healthGap{20};
};

} // namespace harlune::desk::testing
