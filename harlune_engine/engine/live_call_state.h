#pragma once

#include "harlune_model/llm/live_line.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>

namespace harlune {

// What one live call's two sides are doing, as the call pages show it.
struct LiveCallState {
    // The AI side: "listening", "speaking", "ringing" or the voice agent's own word.
    QString agent;
    // When this state was written, ms since 1970; a room is stale 120 s after it.
    qint64 at = 0;
    // The caller side: "listening", "speaking" or the voice agent's own word.
    QString caller;
    QString name;
    // The caller's number, or empty.
    QString number;

    Json toJson() const;
};

// A call that just ended, with its transcript, as the recent list keeps it.
struct EndedCall {
    qint64 ended = 0;
    QList<LiveLine> lines;
    QString number;
    QString room;

    Json toJson() const;
};

// A call ringing the owner's devices.
struct RingRecord {
    // The line's label and number.
    QString line;
    QString number;
    // When the ring gives up, ms since 1970.
    qint64 until = 0;

    Json toJson() const;
};

// A transcript line as the pages and the remote view receive it; times in ms since 1970.
Json liveLineJson(const LiveLine& line);

} // namespace harlune
