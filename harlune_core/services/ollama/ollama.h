#pragma once

#include "harlune_core/services/ollama/engine_status.h"
#include "harlune_core/services/ollama/ollama_error.h"
#include "harlune_core/services/ollama/ollama_records.h"
#include "harlune_core/services/ollama/session_environment.h"
#include "harlune_model/llm/chat_message.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace platform::http {
class HttpClient;
struct ClientRequest;
} // namespace platform::http

namespace harlune {

// How long each kind of request to Ollama may take.
struct OllamaTimeouts {
    std::chrono::milliseconds version{2000};
    // Installed and loaded model lists.
    std::chrono::milliseconds list{10'000};
    std::chrono::milliseconds capabilities{5000};
    // Downloads and chats: for the answer to begin, and for each pause within it.
    std::chrono::milliseconds streamIdle{180'000};
    // Loading a model into memory.
    std::chrono::milliseconds load{180'000};
    // Between two checks while the server starts or stops.
    std::chrono::milliseconds poll{500};
};

// Where Ollama lives on this computer.
struct OllamaPlaces {
    // Plain HTTP on the loopback address, without a trailing "/".
    QString baseUrl = QStringLiteral("http://127.0.0.1:11434");
    QStringList programPaths = defaultProgramPaths();
    // The desktop application, opened in preference to starting the program.
    QString appFolder = QStringLiteral("/Applications/Ollama.app");

    static QStringList defaultProgramPaths();
};

struct OllamaChatOptions {
    // Asks the model not to reason first.
    bool noThink = false;
    // Asks for a JSON answer.
    bool json = false;
    qint64 contextSize = 16384;
    double temperature = 0.6;
};

// The engine's handle on a local Ollama server: whether it answers, its models, its environment for the
// number of calls that may run at once, starting it, downloads, loading, capabilities and plain chats.
// Holds no state but `lines`; the HTTP client must outlive it.
class Ollama {
public:
    // Return false to stop reading: the answer's body is dropped and its connection released.
    using PullFn = std::function<bool(const PullProgress&)>;
    using PieceFn = std::function<bool(const QString& piece)>;

    Ollama(platform::http::HttpClient& client, SessionEnvironment session, OllamaPlaces places = {},
           OllamaTimeouts timeouts = {});

    // Calls that may run at the same time; the engine sets it from its call limit.
    int lines = 2;

    const QString& baseUrl() const { return _places.baseUrl; }
    const QStringList& programPaths() const { return _places.programPaths; }

    // The server's environment for n lines, in the order it is applied.
    static QList<QPair<QString, QString>> serverEnv(int lines);
    // The first program path at which a file exists.
    std::optional<QString> findProgram() const;

    // The server's version; nullopt when it does not answer in time or answers badly. Never fails.
    QCoro::Task<std::optional<QString>> version() const;
    // Fail with OllamaError (the callers keep their old lists).
    QCoro::Task<QList<OllamaModel>> models() const;
    QCoro::Task<QList<LoadedModel>> loaded() const;
    // Brings the session's variables to serverEnv(n); true when one changed. When asked and the server
    // was running, it is restarted so that it takes them. ProcessError when the session's programs
    // cannot be run.
    QCoro::Task<bool> tune(int n, bool restartIfChanged = true);
    // True once the server answers; false when it cannot be started.
    QCoro::Task<bool> ensureRunning();
    // The model's capability words ("vision", ...); empty on any failure.
    QCoro::Task<QStringList> capabilities(QString model) const;
    // Downloads a model, reporting progress; OllamaError on a failure the server reports.
    QCoro::Task<void> pull(QString model, PullFn onProgress) const;
    // Streams one reply's text pieces, reasoning left out; OllamaError on failure.
    QCoro::Task<void> chat(QString model, QList<ChatMessage> messages, OllamaChatOptions options,
                           PieceFn onPiece) const;
    // Loads the model and keeps it loaded; OllamaError when the server refuses.
    QCoro::Task<void> load(QString model) const;
    // Asks the server to free the model; the answer is not looked at.
    QCoro::Task<void> unload(QString model) const;
    // Removes an installed model; OllamaError "Could not delete <name> (<status>)." on any other answer
    // than 200, or the client's sentence when the server cannot be reached.
    QCoro::Task<void> deleteModel(QString name) const;

    // The text to show for a failed answer: its "error" when it is a JSON object with one, else the body.
    static QString errorText(const QByteArray& body);
    // Ollama's row on the engine pages.
    QCoro::Task<EngineStatus> status() const;

private:
    platform::http::ClientRequest request(const char* method, const char* path, const Json& body) const;
    QCoro::Task<Json> fetchList(const char* path) const;
    QCoro::Task<void> readLines(platform::http::ClientRequest request, bool failOnStatus,
                                std::function<bool(const Json&)> onLine) const;
    QCoro::Task<void> pause() const;

    platform::http::HttpClient* _client = nullptr;
    SessionEnvironment _session;
    OllamaPlaces _places;
    OllamaTimeouts _timeouts;
};

} // namespace harlune
