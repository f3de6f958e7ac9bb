/*
 * Hands out one process-wide pair of maps keyed by business and erases a business from both under
 * the same key. Nothing locks the maps, so each access first asserts the UI thread.
 */
#include "brenvik_app/src/cloud/deliveries/pictures/picture_queues.h"

#include <QCoreApplication>
#include <QThread>

namespace brenvik {

namespace {

void assertUiThread() {
    // Without an application object there is no thread to compare with, and the check passes.
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

PictureQueues& PictureQueues::instance() {
    // Never destroyed: pages may still reach it while the process winds down.
    static auto* const queues = new PictureQueues;
    return *queues;
}

// Account "a1" and tenant "t2" give "business:a1/t2". Entries must be stored under this key for
// forgetBusiness() to find them.
QString PictureQueues::businessKey(const QString& accountId, const QString& tenantId) {
    return QStringLiteral("business:") + accountId + QLatin1Char('/') + tenantId;
}

PictureQueues::Kept& PictureQueues::kept() {
    assertUiThread();
    return _kept;
}

PictureQueues::BusinessBooks& PictureQueues::businessBooks() {
    assertUiThread();
    return _businessBooks;
}

void PictureQueues::forgetBusiness(const QString& accountId, const QString& tenantId) {
    assertUiThread();
    const QString key = businessKey(accountId, tenantId);
    // Erasing an absent key does nothing, so a business may be in both maps, one or neither. A
    // queue that is also held elsewhere lives on.
    _kept.erase(key);
    _businessBooks.erase(key);
}

} // namespace brenvik
