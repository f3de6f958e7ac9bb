#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::testing {

// A knowledge store over a real database in a fresh data folder, with a folder of documents to index.
// The embedding model is unreachable unless a test points the embedder elsewhere: chunks are stored
// without vectors, as when the model is down.
class KnowledgeStoreTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        ASSERT_TRUE(_docs.isValid());
        db = Db::open();
        db->setClock(clock);
        service = std::make_unique<KnowledgeService>(*db, clock);
        EmbedderSettings settings;
        settings.ollamaUrl = QStringLiteral("http://127.0.0.1:1");
        settings.privateUrl = QStringLiteral("http://127.0.0.1:1");
        service->embedder().setSettings(settings);
    }

    void TearDown() override {
        if (service)
            platform::testing::runTask(service->stop(), std::chrono::seconds(20));
        service.reset();
        db.reset();
        DataFolderTest::TearDown();
    }

    QString docPath(const QString& relative) const { return _docs.filePath(relative); }
    QString docsFolder() const { return _docs.path(); }

    QString write(const QString& relative, const QByteArray& content) {
        const QString path = docPath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    // Runs the queue until the worker has nothing left.
    template <typename Start>
    void runQueue(Start start) {
        QSignalSpy finished(service.get(), &KnowledgeService::queueFinished);
        start();
        ASSERT_TRUE(platform::testing::waitForSignals(finished, 1, std::chrono::seconds(30)));
    }

    qint64 addAndIndex(const QString& path) {
        qint64 id = 0;
        runQueue([&] { id = platform::testing::runTask(service->addSource(path, QStringLiteral("all"))); });
        return id;
    }

    void reindex(qint64 id) {
        runQueue([&] { service->queueSource(id); });
    }

    DbRow source(qint64 id) {
        const QList<DbRow> rows = db->query(QStringLiteral("knowledge"), {QStringLiteral("id = ?"), {id}});
        return rows.isEmpty() ? DbRow() : rows.first();
    }

    // The source's file rows by path relative to the documents folder.
    QMap<QString, DbRow> files(qint64 id) {
        QMap<QString, DbRow> out;
        for (const DbRow& row :
             db->query(QStringLiteral("kn_files"), {QStringLiteral("source_id = ?"), {id}}))
            out.insert(QDir(docsFolder()).relativeFilePath(row.text(QStringLiteral("path"))), row);
        return out;
    }

    qint64 count(const QString& sql, const QVariantList& args = {}) {
        return db->select(sql, args).first().columns().first().second.toLongLong();
    }
    qint64 chunkCount(qint64 sourceId) {
        return count(QStringLiteral("SELECT COUNT(*) FROM kn_chunks WHERE source_id = ?"), {sourceId});
    }
    // Full-text rows of the source's chunks, and full-text rows with no chunk at all.
    qint64 ftsCount(qint64 sourceId) {
        return count(QStringLiteral("SELECT COUNT(*) FROM kn_fts WHERE rowid IN "
                                    "(SELECT id FROM kn_chunks WHERE source_id = ?)"),
                     {sourceId});
    }
    qint64 orphanFtsRows() {
        return count(
            QStringLiteral("SELECT COUNT(*) FROM kn_fts WHERE rowid NOT IN (SELECT id FROM kn_chunks)"));
    }

    platform::ManualClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<KnowledgeService> service;

private:
    QTemporaryDir _docs;
};

} // namespace harlune::testing
