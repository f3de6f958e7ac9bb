#pragma once

#include "harlune_core/services/builtin_llm/engine_run.h"
#include "harlune_core/services/ollama/engine_status.h"
#include "platform/async/cancel_source.h"
#include "platform/core/notifier.h"
#include "platform/http/http_client.h"
#include "platform/process/find_tool.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

struct BuiltinModel;

// The built-in engine: llama.cpp's server run by the application for one model file, the model files in
// the engine's data folder and their downloads.
class BuiltinEngine : public platform::Notifier {
    Q_OBJECT
public:
    using ProgressFn = std::function<void(double fraction)>;

    explicit BuiltinEngine(QString dataDir, platform::Clock& clock, QObject* parent = nullptr);
    ~BuiltinEngine() override;

    const QString& dataDir() const { return _dataDir; }
    platform::http::HttpClient& client() { return _client; }
    EngineRun run() const { return _run; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<QString>& modelFile() const { return _modelFile; }
    int lines() const { return _lines; }
    int contextSize() const { return _contextSize; }
    const QStringList& logLines() const { return _logLines; }

    // "<dataDir>/models/llm".
    QString modelsDir() const;
    // The model file the owner's choice (catalogue id or file, file name in the models folder, or absolute
    // path) points at, when that file exists.
    std::optional<QString> modelPath(const std::optional<QString>& choice) const;
    bool isDownloaded(const BuiltinModel& model) const;
    // The ".gguf" files directly in the models folder, vision projectors left out, sorted by path.
    QStringList downloadedFiles() const;
    // Deletes the file when it lies in the models folder; notifies either way.
    QCoro::Task<void> deleteModel(QString path);
    // Downloads `fileName` into the models folder through "<final>.part", resuming what is there.
    // `onProgress` sees fractions from 0 to 1, at most every 250 ms, and 1 once the file is in place.
    // Fails with DownloadError; transport failures and time-outs pass unchanged and keep the partial file,
    // as does cancelling (platform::CancelledError).
    QCoro::Task<void> download(QUrl url, QString fileName, ProgressFn onProgress = {},
                               QPointer<platform::CancelSource> cancel = nullptr);
    // Ollama model name to its model file in Ollama's store (OLLAMA_MODELS, else ~/.ollama/models).
    QMap<QString, QString> ollamaBlob() const;
    static QMap<QString, QString> ollamaBlobsIn(const QString& storeRoot);

    // Appends "hh:mm:ss text" to the engine log, keeping the newest 200 lines.
    void log(const QString& text);

    // The environment Homebrew runs in: its two folders ahead of the application's PATH.
    static QMap<QString, QString> brewEnv();
    // Where "brew", "llama-server" and "which" are looked for (the usual install folders by default).
    void setToolSearch(platform::ToolSearch search) { _toolSearch = std::move(search); }
    // llama.cpp's server: the private copy in "<dataDir>/bin", else Homebrew's, else an installed one.
    // Never fails.
    QCoro::Task<std::optional<QString>> findServer() const;
    // Installs llama.cpp with Homebrew, its output going to the engine log; a missing engine becomes
    // stopped. Fails with InstallError.
    QCoro::Task<void> install();
    // The "llama.cpp" row of the engine pages, from "which llama-server". Never fails.
    QCoro::Task<EngineStatus> status() const;

private:
    QString _dataDir;
    platform::Clock* _clock = nullptr;
    platform::http::HttpClient _client;
    EngineRun _run = EngineRun::stopped;
    std::optional<QString> _error;
    std::optional<QString> _modelFile;
    int _lines = 0;
    int _contextSize = 16384;
    QStringList _logLines;
    platform::ToolSearch _toolSearch = platform::defaultToolSearch();
};

} // namespace harlune
