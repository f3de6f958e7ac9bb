#include "harlune_core/services/voice_engine/model_fetch.h"
#include "harlune_core/services/voice_engine/voice_model_error.h"
#include "harlune_core/services/voice_engine/voice_models.h"
#include "platform/process/run_and_capture.h"

#include <QDir>
#include <QFileInfo>

namespace harlune {

namespace {

const QStringList kKokoroFiles{QStringLiteral("voices-v1.0.bin"), QStringLiteral("kokoro-v1.0.onnx")};
// A Kokoro file this small is a broken download, fetched again.
constexpr qint64 kKokoroMinimumBytes = 1'000'000;
const QString kKokoroRelease =
    QStringLiteral("/thewh1teagle/kokoro-onnx/releases/download/model-files-v1.0/");
const QString kOptionalVoiceRevision = QStringLiteral("5bb1f6ee58e50c3b8d408bc82a6d3740c2db6e18");

// The last line a failed program wrote, for the log.
QString lastLine(const platform::CapturedRun& run) {
    const QByteArray& said = run.standardError.trimmed().isEmpty() ? run.standardOutput : run.standardError;
    const QList<QByteArray> lines = said.trimmed().split('\n');
    return QString::fromUtf8(lines.last().trimmed()).left(300);
}

} // namespace

bool VoiceModels::naturalVoiceInstalled() const {
    const QDir lib(QDir(_dataDir).filePath(QStringLiteral("engine/.venv/lib")));
    if (!lib.exists())
        return false;
    for (const QString& entry : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo(lib.filePath(entry + QStringLiteral("/site-packages/kokoro_onnx"))).isDir())
            return true;
    }
    return false;
}

QCoro::Task<void> VoiceModels::installKokoroPackage() {
    const std::optional<QString> uv = co_await platform::findTool(QStringLiteral("uv"), _toolSearch);
    if (!uv)
        co_return;
    _log(QStringLiteral("Adding the natural voice…"));
    platform::ProcessCommand command;
    command.program = *uv;
    command.arguments = {QStringLiteral("pip"), QStringLiteral("install"), QStringLiteral("--python"),
                         _pythonPath, QStringLiteral("kokoro-onnx")};
    command.workingDirectory = QDir(_dataDir).filePath(QStringLiteral("engine"));
    // The files are still fetched after a failed install; the log says why the voice may not load.
    try {
        const platform::CapturedRun run = co_await platform::runAndCapture(command, _installLimit);
        if (!run.exit.succeeded()) {
            const int code = run.exit.signalled() ? -run.exit.signal : run.exit.code;
            const QString said = lastLine(run);
            _log(QStringLiteral("Installing the natural voice failed (exit %1)%2")
                     .arg(code)
                     .arg(said.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + said));
        }
    } catch (const platform::UserError& error) {
        _log(QStringLiteral("Installing the natural voice failed: %1").arg(error.message()));
    }
}

QCoro::Task<void> VoiceModels::ensureNaturalVoice() {
    if (!naturalVoiceInstalled())
        co_await installKokoroPackage();
    const QDir folder(QDir(modelsDir()).filePath(QStringLiteral("kokoro")));
    QDir().mkpath(folder.path());
    for (const QString& name : kKokoroFiles) {
        const QFileInfo file(folder.filePath(name));
        if (file.isFile() && file.size() > kKokoroMinimumBytes)
            continue;
        _log(QStringLiteral("Downloading %1…").arg(name));
        auto statusError = [name](int status) {
            return QStringLiteral("Could not download %1 (%2)").arg(name).arg(status);
        };
        co_await fetchToFile(_client, urlUnder(_hosts.github, kKokoroRelease + name), file.filePath(),
                             std::move(statusError), _cancel);
    }
}

QCoro::Task<void> VoiceModels::downloadOptionalVoice() {
    const QDir data(_dataDir);
    platform::ProcessCommand command;
    command.program = _pythonPath;
    command.arguments = {data.filePath(QStringLiteral("engine/offline_voice.py")),
                         data.filePath(QStringLiteral("models/chatterbox")), QStringLiteral("--revision"),
                         kOptionalVoiceRevision};
    command.workingDirectory = _dataDir;
    bool done = false;
    try {
        done = (co_await platform::runAndCapture(command, _optionalVoiceLimit)).exit.succeeded();
    } catch (const platform::UserError&) {
        // Not startable or too slow: the same answer for the owner.
    }
    if (!done)
        throw VoiceModelError(
            QStringLiteral("Optional voice download failed. Check disk space and connection."));
}

} // namespace harlune
