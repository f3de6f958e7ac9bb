/*
 * Adapts KnowledgeService to the interface the pages use. Searches, reading and source changes
 * start a service task and await it, so its result or exception passes through to the caller,
 * while the error and progress getters answer at once.
 */
#include "harlune_ui/state/local_knowledge.h"

#include "harlune_core/services/knowledge/knowledge_service.h"

namespace harlune::ui {

std::optional<QString> LocalKnowledge::embedError() const {
    const QString error = _knowledge.embedError();
    // Null means no error; an empty but non-null text would still be returned as one.
    if (error.isNull())
        return std::nullopt;
    return error;
}

QMap<qint64, IndexProgress> LocalKnowledge::progress() const {
    return _knowledge.progress();
}

QCoro::Task<KnowledgeSearchResult> LocalKnowledge::search(QString query) {
    auto task = _knowledge.search(std::move(query), searchHits);
    co_return co_await std::move(task);
}

QCoro::Task<QString> LocalKnowledge::readText(QByteArray file, QString name, QString path) {
    // The fields go in as name, path, bytes, unlike the parameter order; name and path are both
    // QStrings, so the compiler would not catch a swap.
    PickedDocument document{std::move(name), std::move(path), std::move(file)};
    auto task = _knowledge.readText(std::move(document));
    co_return co_await std::move(task);
}

QCoro::Task<qint64> LocalKnowledge::addSource(QString path, QString scope) {
    auto task = _knowledge.addSource(std::move(path), std::move(scope));
    co_return co_await std::move(task);
}

QCoro::Task<qint64> LocalKnowledge::addFile(QByteArray file, QString name, QString path, QString scope,
                                            std::optional<QString> title) {
    PickedDocument document{std::move(name), std::move(path), std::move(file)};
    auto task = _knowledge.addUpload(std::move(document), std::move(scope), std::move(title));
    co_return co_await std::move(task);
}

QCoro::Task<void> LocalKnowledge::removeSource(qint64 sourceId) {
    auto task = _knowledge.removeSource(sourceId);
    co_await std::move(task);
}

QCoro::Task<void> LocalKnowledge::reindex(qint64 sourceId) {
    // Nothing is awaited, so this task finishes as soon as the service call returns.
    _knowledge.reindex(sourceId);
    co_return;
}

} // namespace harlune::ui
