#pragma once

#include "harlune_core/services/knowledge/embedder_settings.h"
#include "harlune_core/services/knowledge/vector_index.h"
#include "platform/async/owned_work.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {
class ChildProcess;
class Clock;
} // namespace platform

namespace platform::http {
class HttpClient;
} // namespace platform::http

namespace harlune {

class Db;

// Turns texts into vectors with the embedding model, served by a private Ollama server that this object
// starts, checks, restarts and stops; holds the in-memory index of every embedded knowledge chunk and
// fills in chunks stored without a vector. Vectors have unit length, so a dot product is a cosine.
//
// Server states: not started (no process, no private address); starting (process held, polling);
// running (process held, private address set); adopted (a server found answering at start: used, but
// never checked, restarted or stopped).
class Embedder : public QObject {
    Q_OBJECT
public:
    static constexpr const char* model = "embeddinggemma";

    Embedder(Db& db, platform::Clock& clock, QObject* parent = nullptr);
    ~Embedder() override;

    void setSettings(EmbedderSettings settings) { _settings = std::move(settings); }
    const EmbedderSettings& settings() const { return _settings; }

    // Starts the private server with the Ollama program (Ollama::findProgram), or adopts one already
    // answering. Without a program and without a server, embeddings go to the standard address.
    QCoro::Task<> startEmbedder(std::optional<QString> ollamaPath);
    // After an embedding time-out: restarts the held server when it does not answer, or on the third
    // time-out while it still does.
    QCoro::Task<> checkEmbedder();
    // Ends model runners of the private server: with a parent id those below it, without one those an
    // earlier private server left orphaned. Failures are ignored.
    void killStrayRunners(std::optional<qint64> parentPid = std::nullopt);
    // Ends the server this object started (SIGTERM); an adopted one is left running.
    void stopEmbedder();
    // Ends the health checks and whatever still waits on a server (a start-up, an embedding: they end as
    // cancelled), and returns once the checks have ended; every later request is cancelled at once.
    QCoro::Task<> stopWork();

    // Where embeddings go: the private server once it answered, else the standard address.
    QString embedUrl() const;
    // The private address once the server answered; null before.
    const QString& embedBase() const { return _embedBase; }
    // The started server's process id while it runs, else 0.
    qint64 serverPid() const;
    int timeoutChecks() const { return _timeoutChecks; }

    // One vector per text, in order. EmbedError while the model is in its down window or when it refuses;
    // platform::TimeoutError when it does not answer in time (which opens the down window); ClientError
    // when it cannot be reached.
    QCoro::Task<QList<QList<float>>> embed(QStringList texts);
    // The requests behind embed: batches of 32 texts, a 404 fetches the model and asks once more.
    QCoro::Task<QList<QList<float>>> embedBatches(QStringList texts);
    // Whether the model is (now) present at the standard address, fetching it when missing. Never fails.
    QCoro::Task<bool> ensureEmbedModel();
    // The question's vector, or nullopt when it cannot be had; the latest question's vector is kept.
    QCoro::Task<std::optional<QList<float>>> queryVector(QString question);
    // How long a request for `texts` texts may take.
    std::chrono::milliseconds batchTimeout(qsizetype texts) const;

    // Reads the chunk vectors from the database unless already read (or forced).
    void loadVectors(bool force = false);
    void reloadVectors() { loadVectors(true); }
    // Takes a removed source's chunks out of the index without reading the database.
    void dropVectors(qint64 sourceId) { _index.dropSource(sourceId); }
    const VectorIndex& vectors() const { return _index; }

    // Embeds chunks stored without a vector, 128 at a time, until none is left, the model fails (which
    // sets embedError) or the owner stopped.
    QCoro::Task<> embedMissing();
    // The owning service stopped: the backfill ends before its next batch.
    void setStopped(bool stopped) { _stopped = stopped; }

    // The text of the last embedding failure of indexing or backfill; null when there is none.
    QString embedError() const { return _embedError; }
    void setEmbedError(const QString& error);

signals:
    void embedErrorChanged();

private:
    QCoro::Task<bool> up(std::chrono::milliseconds timeout);
    QCoro::Task<QList<QList<float>>> embedBatch(QStringList texts);
    // Sends SIGTERM and lets the process end in its own time (killed after the grace); the process while it
    // still runs.
    QPointer<platform::ChildProcess> retire(std::unique_ptr<platform::ChildProcess> process);
    QCoro::Task<> retireAndWait(std::unique_ptr<platform::ChildProcess> process);

    Db& _db;
    platform::Clock& _clock;
    EmbedderSettings _settings;
    std::unique_ptr<platform::http::HttpClient> _http;

    std::unique_ptr<platform::ChildProcess> _process;
    std::optional<QString> _ollamaPath;
    QString _embedBase;
    int _timeoutChecks = 0;
    bool _restarting = false;
    std::optional<std::chrono::steady_clock::time_point> _downUntil;

    VectorIndex _index;
    std::optional<QString> _lastQuery;
    std::optional<QList<float>> _lastQueryVector;

    bool _stopped = false;
    QString _embedError;
    // The health checks it starts, and the flag every request of its own watches: when the embedder goes,
    // a start-up, check or embedding still waiting on the server ends instead of staying suspended.
    platform::OwnedWork _work;
};

} // namespace harlune
