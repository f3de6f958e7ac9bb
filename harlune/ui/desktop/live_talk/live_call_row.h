#pragma once

#include "harlune/ui/desktop/live_talk/live_transcript.h"
#include "harlune_core/data/db_row.h"

#include <QList>
#include <QString>

#include <optional>

namespace harlune::desk {

// What a finished live conversation leaves in the call list.
struct LiveCallFacts {
    // "owner" or "caller".
    QString mode{};
    // The voice language code, such as "auto".
    QString language{};
    // When it became live; none counts as `endedMs`.
    std::optional<qint64> startedMs{};
    qint64 endedMs = 0;
    QList<LiveLine> lines{};
};

// The `calls` row of a conversation, or none when the person said nothing but blanks.
std::optional<DbRow> liveCallRow(const LiveCallFacts& facts);

} // namespace harlune::desk
