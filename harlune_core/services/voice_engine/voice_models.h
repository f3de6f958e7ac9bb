#pragma once

#include "platform/http/http_client.h"
#include "platform/process/find_tool.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace harlune {

// Where hearing and voice models are fetched from; settings so that tests serve them on loopback.
struct VoiceModelHosts {
    // Whisper models: "<huggingFace>/ggerganov/whisper.cpp/resolve/main/<file>".
    QUrl huggingFace = QUrl(QStringLiteral("https://huggingface.co"));
    // Kokoro files: "<github>/thewh1teagle/kokoro-onnx/releases/download/model-files-v1.0/<file>".
    QUrl github = QUrl(QStringLiteral("https://github.com"));
};

// The model files of the voice stack in the engine's data folder: the Whisper models the hearing servers
// load, the natural Kokoro voice the agent speaks with, and the optional voice. Progress and failures that
// do not end a step go to the log function (the voice engine's log).
class VoiceModels {
public:
    using Log = std::function<void(const QString&)>;

    VoiceModels(QString dataDir, Log log);

    // Seams with production defaults: the home folder (HOME), the download hosts, where "uv" is looked
    // for, the agent's interpreter ("engine/.venv/bin/python") and how long the helper programs may run.
    void setHome(QString home) { _home = std::move(home); }
    void setHosts(VoiceModelHosts hosts) { _hosts = std::move(hosts); }
    void setToolSearch(platform::ToolSearch search) { _toolSearch = std::move(search); }
    void setPythonPath(QString path) { _pythonPath = std::move(path); }
    void setRunLimits(std::chrono::milliseconds install, std::chrono::milliseconds optionalVoice);
    // Cancelling it ends the downloads under way (CancelledError): its owner is shutting down.
    void setCancel(QPointer<platform::CancelSource> cancel) { _cancel = std::move(cancel); }

    const QString& dataDir() const { return _dataDir; }
    const QString& pythonPath() const { return _pythonPath; }
    platform::http::HttpClient& client() { return _client; }

    // The Whisper base model (the English-only one as a fall-back), or none.
    std::optional<QString> hearingModel() const;
    // The large model for more languages, or none.
    std::optional<QString> accurateModel() const;
    // Fetches the large model into "models/stt" and returns its path; VoiceModelError on a bad answer.
    QCoro::Task<QString> downloadAccurateModel();

    // The Kokoro package sits in the agent's environment.
    bool naturalVoiceInstalled() const;
    // Installs the Kokoro package (when "uv" is there; a failure is logged, not raised) and fetches the
    // Kokoro files that are missing or too small. VoiceModelError when a file cannot be fetched.
    QCoro::Task<void> ensureNaturalVoice();
    // Runs the agent's offline voice script for the optional voice; VoiceModelError when it fails.
    QCoro::Task<void> downloadOptionalVoice();

    QString modelsDir() const;

private:
    std::optional<QString> firstFile(const QStringList& relativeToData, const QStringList& inHome) const;
    QCoro::Task<void> installKokoroPackage();

    QString _dataDir;
    Log _log;
    QString _home;
    VoiceModelHosts _hosts;
    platform::ToolSearch _toolSearch = platform::defaultToolSearch();
    QString _pythonPath;
    std::chrono::milliseconds _installLimit{std::chrono::minutes(15)};
    std::chrono::milliseconds _optionalVoiceLimit{std::chrono::minutes(90)};
    QPointer<platform::CancelSource> _cancel;
    platform::http::HttpClient _client;
};

} // namespace harlune
