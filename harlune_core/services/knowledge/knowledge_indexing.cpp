// One indexing run of a source: list its files, drop the vanished ones, read the changed ones into
// chunks with vectors, and write the source's counts and status.
#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embed_text.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/knowledge/text_extractor.h"
#include "harlune_core/services/knowledge/vector_blob.h"
#include "harlune_model/knowledge/chunker.h"
#include "platform/async/clock.h"
#include "platform/async/off_loop.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace harlune {

namespace {

// The service may be destroyed while a run waits: nothing of it is touched after that.
void ensureAlive(const QPointer<KnowledgeService>& self) {
    // Cancellation is used because indexFile rethrows it from its embedding step instead of
    // recording it as an embedding failure.
    if (!self)
        throw platform::CancelledError();
}

// Snapshots of outside tools are one record per line: cut by whole lines, without overlap.
QList<Chunk> chunksOf(const QString& path, QList<Section> sections) {
    if (path.contains(QLatin1String("/mcp/"))) {
        for (Section& section : sections)
            section.tabular = true;
        return Chunker(300, 700, 0).split(sections);
    }
    return Chunker(900, 1400, 150).split(sections);
}

// No text becomes SQL NULL, not an empty string; updateSourceStatus finds failed files by error IS
// NOT NULL.
QVariant nullable(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

} // namespace

// The row is taken by value and the path copied into the walk, so the work off the event loop does
// not depend on the service. A file source that no longer exists gives an empty list, which makes
// indexSource remove its stored file.
QCoro::Task<QList<ListedFile>> KnowledgeService::listFiles(DbRow source) {
    const QString path = source.text(QStringLiteral("path"));
    if (source.text(QStringLiteral("kind")) == QLatin1String("folder")) {
        auto walk = [path] { return listFolderDocuments(path); };
        QList<ListedFile> files = co_await platform::runOffLoop(std::move(walk));
        co_return files;
    }
    // A file source is read whatever its extension.
    if (const std::optional<ListedFile> file = statDocument(path))
        co_return QList<ListedFile>{*file};
    co_return QList<ListedFile>{};
}

bool KnowledgeService::sourceExists(qint64 id) {
    return _db.count(QStringLiteral("knowledge"), {QStringLiteral("id = ?"), {id}}) > 0;
}

// Compares the files on disk with the rows in kn_files: rows without a file are removed, new or
// changed files are indexed one after another, the rest is left alone. After each wait both the
// service and the source are checked again, as either may have gone meanwhile.
QCoro::Task<> KnowledgeService::indexSource(qint64 id) {
    QPointer<KnowledgeService> self(this);
    const QList<DbRow> rows = _db.query(QStringLiteral("knowledge"), {QStringLiteral("id = ?"), {id}});
    if (rows.isEmpty())
        co_return; // removed while it waited
    const QList<ListedFile> files = co_await listFiles(rows.first());
    ensureAlive(self);
    if (!sourceExists(id))
        co_return;

    QHash<QString, DbRow> stored;
    for (const DbRow& row : _db.query(QStringLiteral("kn_files"), {QStringLiteral("source_id = ?"), {id}}))
        stored.insert(row.text(QStringLiteral("path")), row);
    QSet<QString> listed;
    for (const ListedFile& file : files)
        listed.insert(file.path);
    // This walks a snapshot, so deleting rows in the database does not disturb it. An empty
    // listing removes every stored file of the source.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!listed.contains(it.key()))
            removeFile(it.value().integer(QStringLiteral("id")));
    }

    QList<ListedFile> changed;
    for (const ListedFile& file : files) {
        const auto row = stored.constFind(file.path);
        // Only size and modification time are compared; the content is not read. A file stored
        // with an error also counts as unchanged, so it is not read again until one of the two
        // differs.
        const bool same = row != stored.cend() && row->integer(QStringLiteral("size")) == file.size &&
                          row->integer(QStringLiteral("mtime")) == file.mtimeMs;
        if (!same)
            changed.append(file);
    }
    // Without changed files the status never turns to 'indexing', but the final update still runs,
    // because removals may have altered the counts.
    if (!changed.isEmpty()) {
        _db.execute(QStringLiteral("UPDATE knowledge SET status = 'indexing', error = NULL WHERE id = ?"),
                    {id});
        for (qsizetype i = 0; i < changed.size(); ++i) {
            // The position counts finished files: three changed files report 0, 1 and 2 of 3.
            _progress[id] = IndexProgress{static_cast<int>(i), static_cast<int>(changed.size()),
                                          lastPathComponent(changed[i].path)};
            notifyListeners();
            const auto row = stored.constFind(changed[i].path);
            // The id of the row to replace; without one the file is new and indexFile has nothing
            // to delete.
            const std::optional<qint64> fileId =
                row != stored.cend() ? std::optional<qint64>(row->integer(QStringLiteral("id")))
                                     : std::nullopt;
            co_await indexFile(id, changed[i], fileId);
            ensureAlive(self);
            // Removed during the run: its rows are gone and stay gone.
            if (!sourceExists(id))
                co_return;
        }
    }
    updateSourceStatus(id);
}

QCoro::Task<> KnowledgeService::indexFile(qint64 sourceId, ListedFile file, std::optional<qint64> fileId) {
    QPointer<KnowledgeService> self(this);
    // Size and time are taken afresh, before reading. If the file is written to while it is read,
    // the stored values no longer match the disk and the next run reads it again. A file that has
    // vanished since the listing keeps its listed values.
    const ListedFile now = statDocument(file.path).value_or(file);
    QList<Chunk> chunks;
    std::optional<QString> error;
    if (now.size > maxFileBytes) {
        // The file still gets a row, with this error and no chunks, so the source's summary can
        // name it and later runs skip it while it is unchanged.
        error = QStringLiteral("larger than 60 MB");
    } else {
        try {
            const QString path = file.path;
            // Extraction and chunking both run off the event loop, on a copy of the path alone.
            auto read = [path] { return chunksOf(path, TextExtractor::extractNow(path)); };
            chunks = co_await platform::runOffLoop(std::move(read));
        } catch (...) {
            error = platform::failureMessage(std::current_exception());
            chunks.clear();
        }
        ensureAlive(self);
    }

    // Chunks the model cannot embed now are stored without vectors; the backfill embeds them later.
    QList<QByteArray> vectors(chunks.size());
    if (!chunks.isEmpty()) {
        QStringList texts;
        for (const Chunk& chunk : chunks)
            texts.append(documentEmbedText(file.path, chunk.heading.value_or(QString()), chunk.text));
        try {
            const QList<QList<float>> embedded = co_await _embedder->embed(texts);
            ensureAlive(self);
            // Vectors match chunks by position. Should fewer come back than were asked for, the
            // remaining entries stay null and are stored as NULL.
            for (qsizetype i = 0; i < vectors.size() && i < embedded.size(); ++i)
                vectors[i] = vectorToBlob(embedded[i]);
            _embedder->setEmbedError(QString());
        } catch (const platform::CancelledError&) {
            // Leaves before anything is written: the old rows keep their old size and time, so the
            // next run finds the file changed again.
            throw;
        } catch (...) {
            // An embedding failure is recorded on the embedder, not on the file, and the run goes
            // on: the chunks are stored and their words can be searched.
            ensureAlive(self);
            _embedder->setEmbedError(platform::failureMessage(std::current_exception()));
        }
    }

    bool written = false;
    // Old rows are replaced by new ones in a single transaction, so a failure midway keeps the
    // previous version of the file. Nothing waits inside it, and the flag is set last, so the
    // early return for a removed source leaves it false.
    _db.transaction([&] {
        // The source may have been removed while this file was read: then nothing is written.
        if (!sourceExists(sourceId))
            return;
        if (fileId) {
            // The word index goes first: its rows are found through kn_chunks, and once those are
            // deleted the entries could no longer be matched to the file.
            _db.execute(QStringLiteral(
                            "DELETE FROM kn_fts WHERE rowid IN (SELECT id FROM kn_chunks WHERE file_id = ?)"),
                        {*fileId});
            _db.execute(QStringLiteral("DELETE FROM kn_chunks WHERE file_id = ?"), {*fileId});
            _db.execute(QStringLiteral("DELETE FROM kn_files WHERE id = ?"), {*fileId});
        }
        const qint64 newFileId =
            _db.insert(QStringLiteral("kn_files"), {{QStringLiteral("source_id"), sourceId},
                                                    {QStringLiteral("path"), file.path},
                                                    {QStringLiteral("size"), now.size},
                                                    {QStringLiteral("mtime"), now.mtimeMs},
                                                    {QStringLiteral("chunks"), qint64(chunks.size())},
                                                    {QStringLiteral("error"), nullable(error)}});
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            const Chunk& chunk = chunks[i];
            // Page 0 or below means no page and is stored as NULL.
            const qint64 chunkId = _db.insert(
                QStringLiteral("kn_chunks"),
                {{QStringLiteral("file_id"), newFileId},
                 {QStringLiteral("source_id"), sourceId},
                 {QStringLiteral("ord"), qint64(i)},
                 {QStringLiteral("heading"), nullable(chunk.heading)},
                 {QStringLiteral("page"), chunk.page > 0 ? QVariant(chunk.page) : QVariant()},
                 {QStringLiteral("text"), chunk.text},
                 {QStringLiteral("vec"), vectors[i].isNull() ? QVariant() : QVariant(vectors[i])}});
            // The word index row carries the chunk's id as its rowid; the deletes here and in
            // removeFile rely on that link.
            _db.execute(QStringLiteral("INSERT INTO kn_fts(rowid, text, heading) VALUES (?, ?, ?)"),
                        {chunkId, chunk.text, chunk.heading.value_or(QString())});
        }
        written = true;
    });
    // The index is read again only after the transaction, so it sees the new chunk ids and drops
    // those of the replaced rows.
    if (written)
        _embedder->reloadVectors();
}

// Deletes in the same order as indexFile, word index before chunks, then rebuilds the vector index
// so that no search can hit a removed chunk.
void KnowledgeService::removeFile(qint64 fileId) {
    _db.transaction([&] {
        _db.execute(
            QStringLiteral("DELETE FROM kn_fts WHERE rowid IN (SELECT id FROM kn_chunks WHERE file_id = ?)"),
            {fileId});
        _db.execute(QStringLiteral("DELETE FROM kn_chunks WHERE file_id = ?"), {fileId});
        _db.execute(QStringLiteral("DELETE FROM kn_files WHERE id = ?"), {fileId});
    });
    _embedder->reloadVectors();
}

// Counts are taken from the tables rather than summed up during the run, so removals and skipped
// files are included. Failed files have rows too: a source whose files all failed is still
// 'ready', with the error text beside it.
void KnowledgeService::updateSourceStatus(qint64 sourceId) {
    const DbFilter ofSource{QStringLiteral("source_id = ?"), {sourceId}};
    const qint64 files = _db.count(QStringLiteral("kn_files"), ofSource);
    const qint64 chunks = _db.count(QStringLiteral("kn_chunks"), ofSource);
    // Newest first: the summary names the most recent failure.
    const QList<DbRow> failed = _db.query(
        QStringLiteral("kn_files"), {QStringLiteral("source_id = ? AND error IS NOT NULL"), {sourceId}});
    QVariant error;
    if (!failed.isEmpty()) {
        const DbRow& newest = failed.first();
        // For three files of which a.pdf was too large this gives "1 file(s) could not be read,
        // e.g. a.pdf: larger than 60 MB". Name and error are filled in by one call, so a "%3"
        // inside a file name is not taken for a placeholder.
        error = QStringLiteral("%1 file(s) could not be read, e.g. %2: %3")
                    .arg(failed.size())
                    .arg(lastPathComponent(newest.text(QStringLiteral("path"))),
                         newest.text(QStringLiteral("error")));
    }
    // With no failed file the error is an empty variant, which clears the text of an earlier run.
    _db.update(QStringLiteral("knowledge"), sourceId,
               {{QStringLiteral("status"), files > 0 ? QStringLiteral("ready") : QStringLiteral("empty")},
                {QStringLiteral("files"), files},
                {QStringLiteral("chunks"), chunks},
                {QStringLiteral("indexed_at"), _clock.nowMs()},
                {QStringLiteral("error"), error}});
}

} // namespace harlune
