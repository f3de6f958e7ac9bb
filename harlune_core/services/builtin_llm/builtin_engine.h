#pragma once

#include "harlune_core/services/builtin_llm/engine_run.h"
#include "harlune_core/services/ollama/engine_status.h"
#include "harlune_model/llm/open_ai_server.h"
#include "harlune_model/models/hardware.h"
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

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class ChildProcess;
class Clock;
} // namespace platform

class QFile;

namespace harlune {

struct BuiltinModel;

// The built-in engine: llama.cpp's server run by the application for one model file, the model files in
// the engine's data folder and their downloads.
class BuiltinEngine : public platform::Notifier {
    Q_OBJECT
public:
    using ProgressFn = std::function<void(double fraction)>;
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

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
    bool stopping() const { return _stopping; }
    // When the server ended by itself, newest last (milliseconds since 1970).
    const std::vector<qint64>& exits() const { return _exits; }
    // A start runs or waits its turn, or a restart waits out its delay; listeners hear when that ends.
    bool startPending() const { return _pendingStart || _restartsWaiting > 0; }
    // The running child's process id, 0 without one.
    qint64 pid() const;

    // Seams with production defaults: the server's loopback port (8940), the waits between health
    // checks and before a restart (real timers), the grace between SIGTERM and SIGKILL (5 s) and the
    // "pkill" program.
    quint16 port() const { return _port; }
    void setPort(quint16 port) { _port = port; }
    void setSleep(Sleep sleep) { _sleep = std::move(sleep); }
    void setStopGrace(std::chrono::milliseconds grace) { _stopGrace = grace; }
    void setPkillProgram(QString program) { _pkill = std::move(program); }

    // "<dataDir>/builtin-llm.log", its previous copy with ".old" added, and "<dataDir>/builtin-llm.pid".
    QString logFile() const;
    QString pidFile() const;
    // The model file's name without extension, "harlune" before any start.
    QString modelAlias() const;
    // The server's command line after the program.
    QStringList serverArgs() const;
    // Tokens of context per slot that fit beside the model: 16384, 12288, 8192, else 4096.
    static int contextFor(int slotCount, double usableGb, double modelGb, double params);
    // The OpenAI-compatible setting for turns on the built-in server.
    OpenAiServer server(bool disableThinking) const;

    // Starts llama-server for the model sized for `calls` at once; completes once it runs, failed, is
    // missing or was superseded by a later start or a stop. Starts run one after another; an unchanged,
    // healthy server is left alone.
    QCoro::Task<void> start(QString modelPath, std::optional<Hardware> hardware, int calls,
                            std::optional<double> params);
    // SIGTERM, SIGKILL after the grace; completes once the child has ended and a start under way, which
    // launches nothing more, has ended too. Starts still waiting their turn are superseded.
    QCoro::Task<void> stop();
    // The last-resort end when the application goes away without waiting: marks the engine stopping,
    // sends SIGTERM to the server and forgets it, and deletes the pid file (a failure there is ignored).
    void killNow();
    // True when /health answers 200 within 2 s.
    QCoro::Task<bool> healthy();
    // Ends a server left by an earlier run: the ids in the pid file that are this user's llama-server on
    // this port, then "pkill" for this user.
    QCoro::Task<void> killStray();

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
    // The file is put in place only whole: as long as the answer's Content-Length, else at least
    // `expectedSize` (the catalogue's size of the file) when given. A body without a length may grow to
    // `expectedSize` and a small margin, else to maxDownloadBytes(); past that the partial file is deleted.
    // Fails with DownloadError; transport failures and time-outs pass unchanged and keep the partial file,
    // as does cancelling (platform::CancelledError).
    QCoro::Task<void> download(QUrl url, QString fileName, ProgressFn onProgress = {},
                               QPointer<platform::CancelSource> cancel = nullptr,
                               std::optional<qint64> expectedSize = std::nullopt);
    // The most a download without a length and without an expected size may bring: 64 GB, more than any
    // model this computer could run.
    qint64 maxDownloadBytes() const { return _maxDownloadBytes; }
    void setMaxDownloadBytes(qint64 bytes) { _maxDownloadBytes = bytes; }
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
    // stopped. Off macOS, without Homebrew, a llama-server the owner installed counts as the install.
    // Fails with InstallError.
    QCoro::Task<void> install();
    // The "llama.cpp" row of the engine pages, from "which llama-server". Never fails.
    QCoro::Task<EngineStatus> status() const;

private:
    class StartGate;
    struct StartRequest {
        QString modelPath;
        std::optional<Hardware> hardware;
        int calls = 0;
        std::optional<double> params;
    };

    QCoro::Task<void> startBody(StartRequest request, int stops);
    // Ends the running child, as a start does before it launches another.
    QCoro::Task<void> stopServer();
    QCoro::Task<void> waitUntilHealthy(std::shared_ptr<platform::ChildProcess> child, int calls, int size);
    QCoro::Task<void> watchExit(std::shared_ptr<platform::ChildProcess> child, std::shared_ptr<QFile> log,
                                StartRequest request);
    void writePidFile(qint64 pid) const;
    QString baseUrl() const;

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
    std::shared_ptr<platform::ChildProcess> _process;
    bool _stopping = false;
    std::vector<qint64> _exits;
    std::shared_ptr<StartGate> _pendingStart;
    // Raised by every stop(): a start that sees it change has been superseded.
    int _stops = 0;
    int _restartsWaiting = 0;

    quint16 _port = 8940;
    qint64 _maxDownloadBytes = 64'000'000'000;
    Sleep _sleep;
    std::chrono::milliseconds _stopGrace{5000};
    QString _pkill = QStringLiteral("pkill");
};

} // namespace harlune
