/*
 * Counts receipt hits in a sliding one-hour window, under one key for the site and a longer one
 * for the person at that site. A check first prunes both lists, then tests both limits, and only
 * then records the hit in both.
 */
#include "harlune_apps/deliveries/receipt_limits.h"

#include "harlune_apps/deliveries/delivery_error.h"
#include "platform/async/clock.h"

namespace harlune {
namespace {

// Drops the times of one key older than the hour before now, creating the key when missing.
void receiptPruneHits(QHash<QString, QList<qint64>>& hits, const QString& key, qint64 now) {
    QList<qint64>& times = hits[key];
    qsizetype old = 0;
    // Hits are appended in time order, so the stale ones sit at the front. One exactly 3,600,000
    // ms old still counts.
    while (old < times.size() && times[old] < now - ReceiptLimits::kWindowMs)
        ++old;
    times.remove(0, old);
}

} // namespace

ReceiptLimits::ReceiptLimits(const platform::Clock& clock)
    : _clock(&clock) {}

ReceiptLimits& ReceiptLimits::shared() {
    static ReceiptLimits limits(platform::systemClock());
    return limits;
}

void ReceiptLimits::check(const QString& kind, qint64 appId, const QString& who) {
    const qint64 now = _clock->nowMs();
    // The last time is the newest, so one recent hit keeps a key.
    if (_hits.size() > kPruneAbove) {
        _hits.removeIf([now](const QHash<QString, QList<qint64>>::iterator& entry) {
            return entry.value().isEmpty() || entry.value().last() < now - kWindowMs;
        });
    }
    const QString siteKey = kind + u':' + QString::number(appId);
    const QString personKey = siteKey + u':' + who;
    receiptPruneHits(_hits, siteKey, now);
    receiptPruneHits(_hits, personKey, now);
    // Looked up again once both exist: an insertion may move the other's list.
    QList<qint64>& site = _hits[siteKey];
    QList<qint64>& person = _hits[personKey];
    if (site.size() >= kPerSite)
        throw DeliveryError(QStringLiteral("That’s a lot of receipts for one hour: try again later."),
                            QStringLiteral("too_many"));
    if (person.size() >= kPerPerson)
        throw DeliveryError(
            QStringLiteral("That’s a lot of receipts from you for one hour: try again later."),
            QStringLiteral("too_many"));
    // Reached only when neither limit threw, so a refused try does not lengthen the wait.
    site.append(now);
    person.append(now);
}

} // namespace harlune
