#pragma once

#include "platform/json/json.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>

namespace harlune {

// What one agent may use in a turn, read from the JSON object in its row's access column. A missing
// list means no limit for that kind; an empty one allows none.
struct AgentAccess {
    using Ids = std::set<std::int64_t>;

    // Connected systems (mcp_servers ids), from "tools".
    std::optional<Ids> mcpServers;
    // Skills ids, from "skills".
    std::optional<Ids> skills;
    // Knowledge source ids, from "docs".
    std::optional<Ids> docs;
    // The knowledge sources that the allowed skills keep their documents in; empty when skills has no limit.
    Ids skillDocs;

    bool operator==(const AgentAccess&) const = default;

    // Access that allows no connected system, skill or document.
    static AgentAccess nothing();

    // The access stored as `text`, given the knowledge source of each skill that has one. Null or empty
    // text means no limits (nullopt). Text that is not a JSON object, a list holding something other
    // than numbers, or a non-list under "tools", "skills" or "docs" is damaged: a hand edit or a bad
    // write must not open every system to the agent, so it allows nothing, and `problem` (when given)
    // says what was wrong.
    static std::optional<AgentAccess> fromJson(const std::optional<QString>& text,
                                               const QMap<std::int64_t, std::int64_t>& skillSources,
                                               QString* problem = nullptr);

    // The ids an access record lists under key ("skills", "tools", "docs"): nullopt when the value is not
    // a list. Numbers are cut to whole numbers; entries that are not numbers are skipped, so a damaged
    // list names fewer ids and never reads as "no limits".
    static std::optional<Ids> ids(const Json& access, const char* key);
};

} // namespace harlune
