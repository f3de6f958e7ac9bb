#pragma once

#include "harlune_core/services/knowledge/knowledge_hit.h"
#include "harlune_model/knowledge/index_progress.h"

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

namespace harlune::ui {

// The engine's knowledge base: its sources, how far indexing has got, and search. A document is given as
// the file the person picked on this device: its bytes, its name and its local path (an engine in this
// process reads the path; a remote one gets the bytes).
class KnowledgeApi {
public:
    static constexpr int searchHits = 5;

    virtual ~KnowledgeApi() = default;

    // Why meaning search is unavailable, or none.
    virtual std::optional<QString> embedError() const = 0;
    // Whether folders of the engine's computer may be added as sources.
    virtual bool canAddFolders() const = 0;
    // Sources being indexed, by source id.
    virtual QMap<qint64, IndexProgress> progress() const = 0;

    // At most `searchHits` passages.
    [[nodiscard]] virtual QCoro::Task<KnowledgeSearchResult> search(QString query) = 0;
    // The document's text; nothing is stored.
    [[nodiscard]] virtual QCoro::Task<QString> readText(QByteArray file, QString name, QString path) = 0;
    // A file or folder on the engine's computer; the new source's id.
    [[nodiscard]] virtual QCoro::Task<qint64> addSource(QString path, QString scope) = 0;
    // A picked document as a new source; its id.
    [[nodiscard]] virtual QCoro::Task<qint64> addFile(QByteArray file, QString name, QString path,
                                                      QString scope,
                                                      std::optional<QString> title = std::nullopt) = 0;
    [[nodiscard]] virtual QCoro::Task<void> removeSource(qint64 sourceId) = 0;
    [[nodiscard]] virtual QCoro::Task<void> reindex(qint64 sourceId) = 0;
};

} // namespace harlune::ui
