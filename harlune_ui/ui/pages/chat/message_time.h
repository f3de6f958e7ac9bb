#pragma once

#include "harlune_ui/ui/chat_parts/chat_labels.h"

#include <QDateTime>
#include <QString>

namespace harlune::ui {

/**
 * @brief A message's time beside its bubble: "14:05" on the day of `now`, else "3 Mar 14:05" (24-hour clock,
 * English month abbreviations), both in `now`'s time zone. The labels' own formatter decides when it is set.
 */
QString messageTimeText(const QDateTime& time, const QDateTime& now, const ChatLabels& labels = {});

} // namespace harlune::ui
