#pragma once

#include "harlune_ui/state/knowledge_api.h"
#include "platform/json/json.h"

namespace brenvik {

class RemoteLink;

// The engine's knowledge base over the link ("knowledge."); its getters mirror the state's "knowledge".
// Picked documents are uploaded first and sent as the upload's reference.
class RemoteKnowledge : public harlune::ui::KnowledgeApi {
public:
    explicit RemoteKnowledge(RemoteLink& link)
        : _link(link) {}

    // The state's "knowledge" value: {"embedError", "canAddFolders", "progress": {source id: {...}}}.
    void applyState(const Json& knowledge);

    std::optional<QString> embedError() const override { return _embedError; }
    bool canAddFolders() const override { return _canAddFolders; }
    QMap<qint64, harlune::IndexProgress> progress() const override { return _progress; }

    QCoro::Task<harlune::KnowledgeSearchResult> search(QString query) override;
    QCoro::Task<QString> readText(QByteArray file, QString name, QString path) override;
    QCoro::Task<qint64> addSource(QString path, QString scope) override;
    QCoro::Task<qint64> addFile(QByteArray file, QString name, QString path, QString scope,
                                std::optional<QString> title = std::nullopt) override;
    QCoro::Task<void> removeSource(qint64 sourceId) override;
    QCoro::Task<void> reindex(qint64 sourceId) override;

    // One hit of "knowledge.search"; RpcFailure when it breaks the answer's rules.
    static harlune::KnowledgeHit readHit(const Json& hit);

private:
    RemoteLink& _link;
    std::optional<QString> _embedError;
    bool _canAddFolders = false;
    QMap<qint64, harlune::IndexProgress> _progress;
};

} // namespace brenvik
