#pragma once

#include "harlune_ui/state/knowledge_api.h"

namespace harlune {
class KnowledgeService;
}

namespace harlune::ui {

// The knowledge base of the engine in this process. The picked document is read from its path when that
// is a file here, else taken from its bytes.
class LocalKnowledge : public KnowledgeApi {
public:
    explicit LocalKnowledge(KnowledgeService& knowledge, bool canAddFolders = true)
        : _knowledge(knowledge)
        , _canAddFolders(canAddFolders) {}

    std::optional<QString> embedError() const override;
    bool canAddFolders() const override { return _canAddFolders; }
    QMap<qint64, IndexProgress> progress() const override;

    QCoro::Task<KnowledgeSearchResult> search(QString query) override;
    QCoro::Task<QString> readText(QByteArray file, QString name, QString path) override;
    QCoro::Task<qint64> addSource(QString path, QString scope) override;
    QCoro::Task<qint64> addFile(QByteArray file, QString name, QString path, QString scope,
                                std::optional<QString> title = std::nullopt) override;
    QCoro::Task<void> removeSource(qint64 sourceId) override;
    QCoro::Task<void> reindex(qint64 sourceId) override;

private:
    KnowledgeService& _knowledge;
    bool _canAddFolders = true;
};

} // namespace harlune::ui
