// The knowledge store's life: start and stop, the queue worker, watchers, the rescan, adding and
// removing sources.
#include "harlune_core/services/knowledge/knowledge_service.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/folder_watcher.h"
#include "harlune_core/services/knowledge/knowledge_search.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcKnowledge, "harlune.knowledge")

} // namespace

// The embedder must be created before the search and the ranker, which are built on it. As a child
// of this object it is deleted by the QObject base, after those two members have been destroyed.
KnowledgeService::KnowledgeService(Db& db, platform::Clock& clock, QObject* parent)
    : platform::Notifier(parent)
    , _db(db)
    , _clock(clock)
    , _embedder(new Embedder(db, clock, this))
    , _timers(new platform::ClockTimers(clock, this))
    , _search(std::make_unique<KnowledgeSearch>(db, *_embedder))
    , _ranker(std::make_unique<ToolRanker>(db, *_embedder, clock)) {
    connect(_embedder, &Embedder::embedErrorChanged, this, [this] { notifyListeners(); });
}

// Defined here because the header only forward-declares FolderWatcher and KnowledgeSearch, and the
// unique_ptr members need the full types to delete them.
KnowledgeService::~KnowledgeService() = default;

QString KnowledgeService::embedError() const {
    return _embedder->embedError();
}

bool KnowledgeService::isRescanScheduled() const {
    return _rescan && _timers->isActive(*_rescan);
}

QCoro::Task<> KnowledgeService::start() {
    _embedder->loadVectors();
    for (const DbRow& row : _db.query(QStringLiteral("knowledge"), {.orderBy = QStringLiteral("id")})) {
        watchSource(row);
        queueSource(row.integer(QStringLiteral("id")));
    }
    // A second start() keeps the timer already set, and a start() after stop() sets none.
    if (!_stopped && !_rescan)
        _rescan = _timers->start(rescanInterval, [this] { rescan(); });
    co_return;
}

void KnowledgeService::rescan() {
    // The next run is armed before the query, so a database error below does not end the cycle of
    // rescans.
    _rescan = _timers->start(rescanInterval, [this] { rescan(); });
    for (const DbRow& row : _db.query(QStringLiteral("knowledge")))
        queueSource(row.integer(QStringLiteral("id")));
}

QCoro::Task<> KnowledgeService::stop() {
    // Set before anything is awaited: from here queueSource() refuses new ids and the worker
    // leaves its loop after the source in hand.
    _stopped = true;
    _pending.clear();
    _embedder->setStopped(true);
    // Nothing is queued after a stop: the watchers, their pending queueings and the rescan end too.
    _watchers.clear();
    _debounce.clear();
    _rescan.reset();
    _timers->cancelAll();
    // The service may be deleted while this coroutine is suspended, so the pointer is checked
    // after a wait before any member is touched.
    QPointer<KnowledgeService> self(this);
    // queueFinished comes only from a running worker; waiting for it with none running would use
    // up the whole of stopWait.
    if (_queueRunning) {
        co_await qCoro(this, &KnowledgeService::queueFinished, stopWait);
        if (!self)
            co_return;
        if (_queueRunning)
            qCWarning(lcKnowledge) << "indexing still runs after" << stopWait.count() << "ms; cancelling it";
    }
    // An embedding or server check still out ends as cancelled, and the worker with it.
    co_await _embedder->stopWork();
    if (!self)
        co_return;
    co_await _work.stop();
}

void KnowledgeService::queueSource(qint64 id) {
    if (_stopped)
        return;
    // The worker takes an id off the list before indexing it, so a change that arrives during a
    // source's own run queues it once more.
    if (!_pending.contains(id))
        _pending.append(id);
    // A QCoro task runs at once up to its first suspension, so runQueue() has set _queueRunning by
    // the time this returns and a second call starts no second worker.
    if (!_queueRunning)
        _work.start(runQueue());
}

QCoro::Task<> KnowledgeService::runQueue() {
    QPointer<KnowledgeService> self(this);
    _queueRunning = true;
    for (;;) {
        while (!_pending.isEmpty() && !_stopped) {
            const qint64 id = _pending.takeFirst();
            try {
                co_await indexSource(id);
            } catch (const platform::CancelledError&) {
                // Cancellation is passed on, not stored as the source's error. The queue is marked
                // as ended first, so that a stop() waiting for the signal can go on.
                if (self)
                    queueEnded();
                throw;
            } catch (...) {
                if (!self)
                    co_return;
                const QString failure = platform::failureMessage(std::current_exception());
                qCWarning(lcKnowledge) << "indexing source" << id << "failed:" << failure;
                // The failure is kept on the source's row and the loop moves on, so one bad source
                // does not hold up those behind it.
                _db.execute(QStringLiteral("UPDATE knowledge SET status = 'error', error = ? WHERE id = ?"),
                            {failure, id});
            }
            if (!self)
                co_return;
            _progress.remove(id);
            notifyListeners();
            emit sourceIndexed(id);
        }
        if (_stopped)
            break;
        // Chunks stored without vectors (the model was down) are embedded once the queue is empty.
        try {
            co_await _embedder->embedMissing();
        } catch (const platform::CancelledError&) {
            if (self)
                queueEnded();
            throw;
        } catch (...) {
            if (self)
                qCWarning(lcKnowledge)
                    << "embedding backfill failed:" << platform::failureMessage(std::current_exception());
        }
        if (!self)
            co_return;
        // Sources queued during the backfill started no worker, as this one was still marked as
        // running. The loop must go round again for them or they would stay pending.
        if (_pending.isEmpty() || _stopped)
            break;
    }
    queueEnded();
}

void KnowledgeService::queueEnded() {
    // Cleared before the signal, so that a stop() woken by it sees the worker as ended and logs no
    // warning.
    _queueRunning = false;
    emit queueFinished();
}

QCoro::Task<qint64> KnowledgeService::addSource(QString path, QString scope, std::optional<QString> name) {
    // A missing or empty name falls back to the last part of the path. The kind is settled once,
    // below: a path that is not an existing folder at this moment is stored as "file".
    const QString shown = name && !name->isEmpty() ? *name : lastPathComponent(path);
    const qint64 id =
        _db.insert(QStringLiteral("knowledge"),
                   {{QStringLiteral("name"), shown},
                    {QStringLiteral("path"), path},
                    {QStringLiteral("scope"), scope},
                    {QStringLiteral("status"), QStringLiteral("waiting")},
                    {QStringLiteral("kind"),
                     QFileInfo(path).isDir() ? QStringLiteral("folder") : QStringLiteral("file")}});
    const QList<DbRow> rows = _db.query(QStringLiteral("knowledge"), {QStringLiteral("id = ?"), {id}});
    if (!rows.isEmpty())
        watchSource(rows.first());
    queueSource(id);
    notifyListeners();
    co_return id;
}

QCoro::Task<> KnowledgeService::removeSource(qint64 id) {
    // The watcher and the waiting timer go first, so that neither can queue the id again once its
    // rows are deleted.
    _watchers.erase(id);
    if (const auto timer = _debounce.find(id); timer != _debounce.end()) {
        _timers->cancel(timer->second);
        _debounce.erase(timer);
    }
    // The full-text rows are found through kn_chunks, so they must be deleted before the chunks;
    // in the other order the subquery would find no ids and leave them behind. One transaction
    // keeps the four tables in step.
    _db.transaction([&] {
        _db.execute(QStringLiteral(
                        "DELETE FROM kn_fts WHERE rowid IN (SELECT id FROM kn_chunks WHERE source_id = ?)"),
                    {id});
        _db.execute(QStringLiteral("DELETE FROM kn_chunks WHERE source_id = ?"), {id});
        _db.execute(QStringLiteral("DELETE FROM kn_files WHERE source_id = ?"), {id});
        _db.execute(QStringLiteral("DELETE FROM knowledge WHERE id = ?"), {id});
    });
    // Reached only when the deletion went through. KnowledgeSearch::wordMatches() takes any chunk
    // in the vector index as existing, so the vectors must go along with the rows.
    _embedder->dropVectors(id);
    notifyListeners();
    co_return;
}

QCoro::Task<KnowledgeSearchResult> KnowledgeService::search(QString question, int k,
                                                            std::optional<QSet<qint64>> sources) {
    return _search->search(std::move(question), k, std::move(sources));
}

QStringList KnowledgeService::priceLines(const QSet<qint64>& sources) {
    return _search->priceLines(sources);
}

void KnowledgeService::reindex(qint64 id) {
    // No file's real time is -1, so the run reads every file of the source again.
    _db.execute(QStringLiteral("UPDATE kn_files SET mtime = -1 WHERE source_id = ?"), {id});
    queueSource(id);
}

QCoro::Task<> KnowledgeService::toolVectors(ToolRanker::ToolSet tools) {
    return _ranker->toolVectors(std::move(tools));
}

QCoro::Task<ToolRanker::Ranking> KnowledgeService::rankTools(QString question, ToolRanker::ToolSet tools,
                                                             int limit) {
    return _ranker->rankTools(std::move(question), std::move(tools), limit);
}

QCoro::Task<QStringList> KnowledgeService::pickTools(QString question, ToolRanker::ToolSet tools) {
    return _ranker->pickTools(std::move(question), std::move(tools));
}

void KnowledgeService::watchSource(const DbRow& source) {
    const qint64 id = source.integer(QStringLiteral("id"));
    const QString path = source.text(QStringLiteral("path"));
    const bool folder = source.text(QStringLiteral("kind")) == QLatin1String("folder");
    _watchers.erase(id);
    std::unique_ptr<FolderWatcher> watcher =
        FolderWatcher::watch(folder ? path : QFileInfo(path).absolutePath(), folder);
    if (!watcher)
        return; // the rescan still finds its changes
    // Empty for a folder, which tells onWatchEvent() to let every path through. A single file is
    // watched through its folder, so its cleaned path is kept to sort out changes to its
    // neighbours.
    const QString watchedFile = folder ? QString() : QDir::cleanPath(path);
    connect(watcher.get(), &FolderWatcher::changed, this,
            [this, id, watchedFile](const QString& changed) { onWatchEvent(id, watchedFile, changed); });
    _watchers[id] = std::move(watcher);
}

void KnowledgeService::onWatchEvent(qint64 id, const QString& watchedFile, const QString& path) {
    if (!watchedFile.isEmpty() && QDir::cleanPath(path) != watchedFile)
        return;
    // Only the last part of the path is tested: a change to ".draft.txt" is ignored, one to
    // ".cache/a.txt" is not.
    if (lastPathComponent(QDir::cleanPath(path)).startsWith(QLatin1Char('.')))
        return;
    // Each change restarts the wait: with changes at 0 s and 1.5 s, the source is queued once, at
    // 3.5 s.
    if (const auto timer = _debounce.find(id); timer != _debounce.end())
        _timers->cancel(timer->second);
    _debounce[id] = _timers->start(watchDebounce, [this, id] {
        _debounce.erase(id);
        queueSource(id);
    });
    // Sent for each change that passes the two tests above, not once per quiet period.
    emit filesChanged(id);
}

} // namespace harlune

#include "moc_knowledge_service.cpp"
