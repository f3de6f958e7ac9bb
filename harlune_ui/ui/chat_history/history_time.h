#pragma once

#include "harlune_ui/ui/chat_history/chat_history_labels.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace platform {
class Clock;
}

namespace harlune::ui {

/** @brief Where "now" and the local day come from: the system's clock and zone unless a test sets them. */
struct HistoryClock {
    const platform::Clock* clock{nullptr};
    std::optional<QTimeZone> zone{};

    /** @brief The current time in the local zone. */
    QDateTime now() const;
    /** @brief A time converted to the local zone. */
    QDateTime local(const QDateTime& time) const;
};

/** @brief The date groups of the history, newest first. */
enum class HistoryGroup { today, yesterday, previous7Days, older };

/** @brief The group of a local time against the local now (both already in the same zone). */
HistoryGroup historyGroupOf(const QDateTime& local, const QDateTime& now);
/** @brief The time text of a local time against the local now. */
QString historyTimeTextOf(const QDateTime& local, const QDateTime& now, const ChatHistoryLabels& labels);
/** @brief The group a chat falls in by its local day: a future day counts as today, no time as older. */
HistoryGroup historyGroup(const std::optional<QDateTime>& time, const HistoryClock& clock = {});
/** @brief The group's text in the labels. */
QString groupText(HistoryGroup group, const ChatHistoryLabels& labels);
/** @brief The date-group text of a time. */
QString historyBucket(const std::optional<QDateTime>& time, const ChatHistoryLabels& labels = {},
                      const HistoryClock& clock = {});
/**
 * @brief The time under a chat's title: "09:05" on the same local day, else "Tue 3 Mar" (with the year when
 * it differs from this one); the labels' own formatter when they have one; empty without a time.
 */
QString historyTimeText(const std::optional<QDateTime>& time, const ChatHistoryLabels& labels = {},
                        const HistoryClock& clock = {});

} // namespace harlune::ui
