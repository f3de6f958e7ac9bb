#pragma once

#include "brenvik_app/src/claims/handover/evidence_index.h"

#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "platform/async/once_result.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class CloudSession;
class ControlApi;

// A driver's hand-over photos, kept on the device first and uploaded later, one at a time, as delivery
// proofs of kind "evidence". One outbox is registered per API client; its queue is stored in the data
// folder under the API base and the account (none before the account is known), so it survives a restart
// and never mixes two servers or two accounts. Photos older than 7 days are dropped unsent.
class EvidenceOutbox : public std::enable_shared_from_this<EvidenceOutbox> {
public:
    static constexpr qint64 kKeepMs = 604'800'000;

    // Where the outboxes keep their folders. Replaceable (tests); by default the application's local data
    // folder + "/evidence-outbox".
    static std::function<QString()> dataFolder;

    // The registered outbox of the client; a new one without an account when none is.
    static std::shared_ptr<EvidenceOutbox> forAccount(ControlApi& api);
    // Registers an outbox of that account in place of one of another account (or none), then starts an
    // upload run. The new outbox takes over the photos kept before the account was known.
    static void bindAccount(ControlApi& api, QString accountId);
    // Leaves no outbox registered for the client.
    static void forget(ControlApi& api);

    ~EvidenceOutbox();
    EvidenceOutbox(const EvidenceOutbox&) = delete;
    EvidenceOutbox& operator=(const EvidenceOutbox&) = delete;

    const std::optional<QString>& account() const { return _account; }
    // Oldest first.
    const std::vector<claims::EvidenceItem>& items() const { return _items; }
    bool running() const { return _running && !_running->done(); }
    // The folder of an outbox key: made only of hashes of the API base and the account.
    static QString folderOf(const QString& apiBase, const std::optional<QString>& account);

    // The one load of the stored queue; a failure stays for this outbox.
    QCoro::Task<void> loaded();
    // Keeps the photo (once per tenant, app, order and photo) and starts an upload run without waiting for
    // it. Throws EvidenceStoreError when it cannot be stored, or the load's failure.
    QCoro::Task<void> add(QString tenant, qint64 app, Json order, QByteArray photo);
    // Waits for the upload run, starting one unless one is in progress. Never throws.
    QCoro::Task<void> flush();

private:
    EvidenceOutbox(ControlApi& api, std::optional<QString> account);
    bool registered() const;
    bool apiAlive() const;
    static QCoro::Task<void> load(std::shared_ptr<EvidenceOutbox> self,
                                  std::shared_ptr<platform::OnceResult> done);
    static QCoro::Task<void> upload(std::shared_ptr<EvidenceOutbox> self,
                                    std::shared_ptr<platform::OnceResult> done);
    static QCoro::Task<void> uploadItems(std::shared_ptr<EvidenceOutbox> self);
    QCoro::Task<void> adoptSignedOutPhotos();
    void dropExpired();

    ControlApi* _api = nullptr;
    std::weak_ptr<const int> _apiLife;
    quint64 _apiSerial = 0;
    QString _apiBase;
    std::optional<QString> _account;
    std::vector<claims::EvidenceItem> _items;
    std::unique_ptr<claims::EvidenceIndex> _index;
    std::shared_ptr<platform::OnceResult> _loading;
    std::shared_ptr<platform::OnceResult> _running;
    // The outbox without an account this one replaced: its run ends before its photos are taken over.
    std::shared_ptr<EvidenceOutbox> _replaced;
};

// Points the session's outbox seam at the outboxes (bindAccount when the person is loaded, forget when the
// workspace is reset), and the hand-over photo hooks at them: a kept photo goes to the client's outbox, and
// each flush (every board load, every opened hand-over) starts an upload run. Call once per session.
void installEvidenceOutbox(CloudSession& session);

} // namespace brenvik
