/*
 * Turns a finished live conversation into a row for the call list in one pass over its lines,
 * which builds the transcript and picks the summary.
 */
#include "harlune/ui/desktop/live_talk/live_call_row.h"

#include "platform/json/json.h"

#include <algorithm>

namespace harlune::desk {

std::optional<DbRow> liveCallRow(const LiveCallFacts& facts) {
    Json transcript = Json::array();
    std::optional<QString> firstSaid;
    for (const LiveLine& line : facts.lines) {
        // Blank lines are left out of the transcript and can't become the summary; other text is
        // kept untrimmed.
        if (line.text.trimmed().isEmpty())
            continue;
        // Only the person's first line counts. Without one there is no row, however much the other
        // side said.
        if (line.who == QStringLiteral("you") && !firstSaid)
            firstSaid = line.text;
        transcript.push_back(Json{{"who", line.who.toStdString()}, {"text", line.text.toStdString()}});
    }
    if (!firstSaid)
        return std::nullopt;
    const qint64 started = facts.startedMs.value_or(facts.endedMs);
    // Whole seconds, rounded down: 1000 to 5900 ms gives 4. An end before the start gives 0, as
    // does a missing start.
    const qint64 duration = std::max<qint64>(0, (facts.endedMs - started) / 1000);
    return DbRow{
        {QStringLiteral("direction"), QStringLiteral("test")},
        {QStringLiteral("name"), facts.mode == QStringLiteral("caller")
                                     ? QStringLiteral("Live test call")
                                     : QStringLiteral("Live instructions")},
        {QStringLiteral("number"), QString()},
        {QStringLiteral("line"), QString::fromUtf8("This computer · ") + facts.language},
        {QStringLiteral("started_at"), started},
        {QStringLiteral("duration_s"), duration},
        {QStringLiteral("outcome"), QStringLiteral("Test")},
        {QStringLiteral("summary"), *firstSaid},
        {QStringLiteral("transcript"), platform::dumpJsonQ(transcript)},
    };
}

} // namespace harlune::desk
