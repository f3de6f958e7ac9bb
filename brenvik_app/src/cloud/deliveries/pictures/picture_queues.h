#pragma once

#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_app/src/cloud/deliveries/pictures/picture_queue.h"

#include <QString>

#include <map>
#include <memory>

namespace brenvik {

/**
 * @brief The process-wide registries of per-business picture objects, keyed "business:" + account id + "/" +
 * tenant id: the kept picture queues and the businesses' receipt books. Empty on first use, alive for the
 * whole process; the business history forgets a business the driver has left. UI thread only.
 *
 * A receipt book is the page's api, which the page owns and which reaches the cloud session's remote model:
 * the registry only watches it, so a book kept here can never outlive the session it calls through.
 */
class PictureQueues {
public:
    using Kept = std::map<QString, std::shared_ptr<PictureQueue>>;
    using BusinessBooks = std::map<QString, std::weak_ptr<ReceiptBook>>;

    static PictureQueues& instance();

    static QString businessKey(const QString& accountId, const QString& tenantId);

    Kept& kept();
    BusinessBooks& businessBooks();
    // Drops the business's key from both registries.
    void forgetBusiness(const QString& accountId, const QString& tenantId);

private:
    PictureQueues() = default;

    Kept _kept;
    BusinessBooks _businessBooks;
};

} // namespace brenvik
