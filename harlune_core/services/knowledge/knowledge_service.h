#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_core/services/knowledge/document_listing.h"
#include "harlune_core/services/knowledge/knowledge_hit.h"
#include "harlune_core/services/knowledge/tool_ranker.h"
#include "harlune_model/knowledge/index_progress.h"
#include "platform/async/owned_work.h"
#include "platform/core/notifier.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace harlune {

class Db;
class Embedder;
class FolderWatcher;
class KnowledgeSearch;

// A document the owner picked: its file name, its path when it is a file on this computer, and its
// content for when it is not (sent from another device).
struct PickedDocument {
    QString name;
    QString path;
    QByteArray content;
};

// The business's documents as a searchable store: every source (a file or folder on this computer, an
// uploaded document, a document the engine writes itself) is read into text, cut into chunks, embedded
// and written with its vectors into the chunk table and its full-text index. A queue indexes one source
// at a time and reads again only files whose size or time changed; watchers queue a source 2 s after
// its files last changed, and every source is checked again every 300 s.
class KnowledgeService : public platform::Notifier {
    Q_OBJECT
public:
    // 60 MiB: larger files are recorded as unreadable, never read.
    static constexpr qint64 maxFileBytes = 62'914'560;
    static constexpr std::chrono::milliseconds rescanInterval{300'000};
    static constexpr std::chrono::milliseconds watchDebounce{2'000};
    static constexpr std::chrono::milliseconds stopWait{15'000};

    KnowledgeService(Db& db, platform::Clock& clock, QObject* parent = nullptr);
    ~KnowledgeService() override;

    // Loads the vector index, watches and queues every source, starts the periodic rescan.
    QCoro::Task<> start();
    // No run starts afterwards; watchers and the rescan end; the running one gets up to 15 s to finish, then
    // what still waits on the embedding model is cancelled and awaited.
    QCoro::Task<> stop();

    // A file or folder on this computer; the new source's id. It is queued at once.
    QCoro::Task<qint64> addSource(QString path, QString scope, std::optional<QString> name = std::nullopt);
    // The picked file itself when it is on this computer, else a copy under "uploads" in the data folder.
    QCoro::Task<qint64> addUpload(PickedDocument file, QString scope,
                                  std::optional<QString> title = std::nullopt);
    // The plain text of one document, sections joined by a blank line; nothing is stored.
    QCoro::Task<QString> readText(PickedDocument file);
    // Deletes the source with its files, chunks and vectors. Skills keep their link (Db::unlinkSkills).
    QCoro::Task<> removeSource(qint64 id);
    // Puts the source into the queue once (a pending one keeps its place) and starts the worker.
    void queueSource(qint64 id);

    // The files a `knowledge` row stands for: a folder's documents, or the file itself.
    QCoro::Task<QList<ListedFile>> listFiles(DbRow source);
    // Starts the row's watcher (its folder with sub-folders, or a file's folder alone); a folder that
    // cannot be watched is left to the rescan.
    void watchSource(const DbRow& source);

    // At most k passages for the question, by meaning and by words. No sources: every source; an empty
    // set finds nothing.
    QCoro::Task<KnowledgeSearchResult> search(QString question, int k,
                                              std::optional<QSet<qint64>> sources = std::nullopt);
    // Up to 200 distinct price lines from the given sources, in document order.
    QStringList priceLines(const QSet<qint64>& sources);
    // Every file of the source is read again on its next run, which is queued now.
    void reindex(qint64 id);

    // Tools (or agents) by closeness in meaning to what was said; see ToolRanker.
    QCoro::Task<> toolVectors(ToolRanker::ToolSet tools);
    QCoro::Task<ToolRanker::Ranking> rankTools(QString question, ToolRanker::ToolSet tools, int limit);
    QCoro::Task<QStringList> pickTools(QString question, ToolRanker::ToolSet tools);

    // Sources being indexed, with how far their run has got.
    const QMap<qint64, IndexProgress>& progress() const { return _progress; }
    // Why meaning search is unavailable: the last embedding failure, or null.
    QString embedError() const;
    Embedder& embedder() { return *_embedder; }

    bool isQueueRunning() const { return _queueRunning; }
    bool isWatching(qint64 id) const { return _watchers.count(id) != 0; }
    bool isDebouncing(qint64 id) const { return _debounce.count(id) != 0; }
    bool isRescanScheduled() const;
    // The service's timers run on its clock: tests move the clock and fire them.
    platform::ClockTimers& timers() { return *_timers; }

    // An outside file name made safe to write: its last path component, each character but ASCII
    // letters, digits, "_", " ", ".", "(", ")" and "-" as "_". Empty, "." and ".." are refused.
    static QString cleanFileName(const QString& name);

signals:
    // The worker finished a source's run, or found the source gone.
    void sourceIndexed(qint64 id);
    // The worker ran out of work (or was stopped).
    void queueFinished();
    // A watched source's files changed on disk: it is queued once they have been quiet for 2 s.
    void filesChanged(qint64 id);

private:
    QCoro::Task<> runQueue();
    void queueEnded();
    QCoro::Task<> indexSource(qint64 id);
    QCoro::Task<> indexFile(qint64 sourceId, ListedFile file, std::optional<qint64> fileId);
    void removeFile(qint64 fileId);
    void updateSourceStatus(qint64 sourceId);
    void onWatchEvent(qint64 id, const QString& watchedFile, const QString& path);
    void rescan();
    bool sourceExists(qint64 id);

    Db& _db;
    platform::Clock& _clock;
    Embedder* _embedder = nullptr;
    platform::ClockTimers* _timers = nullptr;
    std::unique_ptr<KnowledgeSearch> _search;
    std::unique_ptr<ToolRanker> _ranker;
    QMap<qint64, IndexProgress> _progress;
    std::map<qint64, std::unique_ptr<FolderWatcher>> _watchers;
    std::map<qint64, quint64> _debounce;
    std::optional<quint64> _rescan;
    // Insertion-ordered, no duplicates.
    QList<qint64> _pending;
    bool _queueRunning = false;
    bool _stopped = false;
    // The queue worker: cancelled when the service goes, awaited by stop().
    platform::OwnedWork _work;
};

} // namespace harlune
