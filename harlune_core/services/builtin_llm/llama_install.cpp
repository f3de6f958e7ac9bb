#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/install_error.h"
#include "platform/process/child_process.h"
#include "platform/process/run_and_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace harlune {

namespace {

const QString kServerName = QStringLiteral("llama-server");
// "brew --prefix" answers at once; an install may download and build for a long while.
constexpr auto kPrefixTimeout = std::chrono::seconds(30);
constexpr auto kWhichTimeout = std::chrono::seconds(10);

bool isFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// Takes what it reads by value: the engine may be gone before the programs it starts have answered.
QCoro::Task<std::optional<QString>> findServerIn(QString dataDir, platform::ToolSearch toolSearch) {
    const QString own = QDir(dataDir).filePath(QStringLiteral("bin/") + kServerName);
    if (isFile(own))
        co_return own;
    if (const std::optional<QString> brew = co_await platform::findTool(QStringLiteral("brew"), toolSearch)) {
        platform::ProcessCommand prefix;
        prefix.program = *brew;
        prefix.arguments = QStringList{QStringLiteral("--prefix"), QStringLiteral("llama.cpp")};
        prefix.environment = BuiltinEngine::brewEnv();
        try {
            const platform::CapturedRun run =
                co_await platform::runAndCapture(std::move(prefix), kPrefixTimeout);
            const QString folder = QString::fromUtf8(run.standardOutput).trimmed();
            const QString program = QDir(folder).filePath(QStringLiteral("bin/") + kServerName);
            if (run.exit.succeeded() && !folder.isEmpty() && isFile(program))
                co_return program;
        } catch (const std::exception&) {
            // A Homebrew that cannot be run has no llama.cpp to offer.
        }
    }
    co_return co_await platform::findTool(kServerName, toolSearch);
}

// Runs "brew install llama.cpp", each output line going to the engine log.
QCoro::Task<void> brewInstall(QPointer<BuiltinEngine> self, QString brew) {
    self->log(QStringLiteral("$ brew install llama.cpp"));
    platform::ProcessCommand command;
    command.program = brew;
    command.arguments = QStringList{QStringLiteral("install"), QStringLiteral("llama.cpp")};
    command.environment = BuiltinEngine::brewEnv();
    // An install cut off half way leaves Homebrew with a broken keg; it holds no port, so let it finish.
    command.outlivesApplication = true;
    // One decoder per channel: a character split between two pieces is completed by the next.
    auto outDecoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
    auto errDecoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
    platform::ChildProcess child;
    child.setOutputHandler(
        [self, outDecoder, errDecoder](platform::OutputChannel channel, const QByteArray& piece) {
            QStringDecoder& decoder =
                channel == platform::OutputChannel::standardOutput ? *outDecoder : *errDecoder;
            const QString text = QString(decoder.decode(piece)).trimmed();
            if (self && !text.isEmpty())
                self->log(text);
        });
    bool finished = false;
    try {
        co_await child.start(std::move(command));
        finished = (co_await child.waitForExit()).succeeded();
    } catch (const platform::ProcessError& error) {
        if (self)
            self->log(error.message());
    }
    if (!finished)
        throw InstallError(QStringLiteral("brew install llama.cpp did not finish. See the engine log."));
}

} // namespace

QMap<QString, QString> BuiltinEngine::brewEnv() {
    return {{QStringLiteral("PATH"),
             QStringLiteral("/opt/homebrew/bin:/usr/local/bin:") + qEnvironmentVariable("PATH")}};
}

QCoro::Task<std::optional<QString>> BuiltinEngine::findServer() const {
    auto finding = findServerIn(_dataDir, _toolSearch);
    co_return co_await std::move(finding);
}

QCoro::Task<void> BuiltinEngine::install() {
    QPointer<BuiltinEngine> self(this);
    auto findingBrew = platform::findTool(QStringLiteral("brew"), _toolSearch);
    const std::optional<QString> brew = co_await std::move(findingBrew);
    if (brew) {
        if (!self)
            co_return;
        co_await brewInstall(self, *brew);
    } else {
#ifdef Q_OS_MACOS
        throw InstallError(
            QStringLiteral("Install Homebrew first (https://brew.sh), then press Install again."));
#else
        // Debian packages no llama.cpp: a server the owner put on the PATH is used as it is.
        auto finding = findServerIn(_dataDir, _toolSearch);
        if (!(co_await std::move(finding)))
            throw InstallError(QStringLiteral("Put llama.cpp's llama-server on your PATH first (from "
                                              "github.com/ggml-org/llama.cpp/releases, or built yourself), "
                                              "then press Install again."));
#endif
    }
    if (!self)
        co_return;
    if (_run == EngineRun::missing)
        _run = EngineRun::stopped;
    notifyListeners();
}

QCoro::Task<EngineStatus> BuiltinEngine::status() const {
    const QString label = QStringLiteral("llama.cpp");
    platform::ProcessCommand which;
    which.program = _toolSearch.which;
    which.arguments = QStringList{kServerName};
    bool found = false;
    try {
        found = (co_await platform::runAndCapture(std::move(which), kWhichTimeout)).exit.succeeded();
    } catch (const std::exception&) {
        found = false;
    }
    if (found)
        co_return EngineStatus(label, QStringLiteral("Installed · llama-server"), EngineState::installed);
    co_return EngineStatus(label, QStringLiteral("Not installed"), EngineState::missing);
}

} // namespace harlune
