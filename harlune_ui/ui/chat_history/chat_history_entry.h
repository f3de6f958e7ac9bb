#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace harlune::ui {

/** @brief One stored chat as the history shows it; the caller turns its own key into `id`. */
struct ChatHistoryEntry {
    QString id{};
    QString title{};
    /** @brief Last change; decides the date group and the time text (none: Older, no time). */
    std::optional<QDateTime> updatedAt{};

    bool operator==(const ChatHistoryEntry&) const = default;
};

} // namespace harlune::ui
