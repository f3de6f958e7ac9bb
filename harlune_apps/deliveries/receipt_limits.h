#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace platform {
class Clock;
}

namespace harlune {

// The hourly limits on reading and on saving receipts: 120 per site and 30 per person in any hour, each
// kind counted apart. One instance serves the whole process (`shared`), so every Deliveries of every
// site counts against the same hits; tests may give it their own clock or make their own instance.
class ReceiptLimits {
public:
    static constexpr int kPerSite = 120;
    static constexpr int kPerPerson = 30;
    static constexpr qint64 kWindowMs = 3600 * 1000;
    // Past this many keys, the keys of quiet sites are dropped.
    static constexpr qsizetype kPruneAbove = 5000;

    explicit ReceiptLimits(const platform::Clock& clock);

    // The process-wide limits, on the system clock until useClock says otherwise.
    static ReceiptLimits& shared();

    // Records one more of `kind` ("read" or "save") for the site and the person `who` when both allow it;
    // otherwise DeliveryError too_many and nothing is recorded. Never waits.
    void check(const QString& kind, qint64 appId, const QString& who);

    // The clock must outlive its use here.
    void useClock(const platform::Clock& clock) { _clock = &clock; }
    // Forgets every hit, as a restart would.
    void clear() { _hits.clear(); }
    qsizetype keyCount() const { return _hits.size(); }

private:
    const platform::Clock* _clock = nullptr;
    // Key to the times of its hits of the last hour, oldest first.
    QHash<QString, QList<qint64>> _hits;
};

} // namespace harlune
