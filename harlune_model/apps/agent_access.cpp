/*
 * Reads an agent's stored limits into optional id sets, where an absent set means no limit and an
 * empty one means nothing is allowed. The two readers treat bad entries differently: fromJson
 * rejects the whole record when one list entry is not a number, while ids skips such entries and
 * keeps the rest.
 */
#include "harlune_model/apps/agent_access.h"

#include "harlune_model/apps/spec_text.h"
#include "platform/json/json_fields.h"

namespace harlune {

namespace {

// The ids of a list that holds only numbers; nullopt when anything else is in it.
std::optional<AgentAccess::Ids> strictIds(const Json& list) {
    AgentAccess::Ids ids;
    for (const Json& entry : list) {
        if (!entry.is_number())
            return std::nullopt;
        ids.insert(platform::fields::truncatedInteger(entry));
    }
    return ids;
}

} // namespace

AgentAccess AgentAccess::nothing() {
    return AgentAccess{Ids{}, Ids{}, Ids{}, Ids{}};
}

std::optional<AgentAccess> AgentAccess::fromJson(const std::optional<QString>& text,
                                                 const QMap<std::int64_t, std::int64_t>& skillSources,
                                                 QString* problem) {
    if (!text || text->isEmpty())
        return std::nullopt;
    // Damaged input returns through here, so a half-filled access never escapes: lists already
    // read are dropped in favour of four empty sets.
    const auto damaged = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return nothing();
    };
    const std::optional<Json> json = platform::parseJson(*text);
    if (!json)
        return damaged(QStringLiteral("not JSON"));
    if (!json->is_object())
        return damaged(QStringLiteral("not a JSON object"));

    AgentAccess access;
    // Pairs each key with the field it fills. With {"tools": [3], "skills": []}, mcpServers
    // becomes {3}, skills an empty set, and docs stays nullopt.
    const std::pair<const char*, std::optional<Ids>*> lists[] = {
        {"tools", &access.mcpServers}, {"skills", &access.skills}, {"docs", &access.docs}};
    for (const auto& [key, field] : lists) {
        const Json& value = platform::fields::member(*json, key);
        // An explicit null reads like an absent key.
        if (value.is_null())
            continue;
        if (!value.is_array())
            return damaged(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
        *field = strictIds(value);
        if (!*field)
            return damaged(
                QStringLiteral("\"%1\" holds something other than numbers").arg(QLatin1String(key)));
    }
    // Runs after the loop because it needs the finished skills set. If skills holds 7 and
    // skillSources maps 7 to 12, skillDocs gains 12; a skill without a source adds nothing.
    if (access.skills)
        for (const std::int64_t skill : *access.skills)
            if (const auto source = skillSources.constFind(skill); source != skillSources.constEnd())
                access.skillDocs.insert(*source);
    return access;
}

std::optional<AgentAccess::Ids> AgentAccess::ids(const Json& access, const char* key) {
    const Json& list = at(access, key);
    if (!list.is_array())
        return std::nullopt;
    Ids ids;
    for (const Json& entry : list)
        if (entry.is_number())
            ids.insert(platform::fields::truncatedInteger(entry));
    return ids;
}

} // namespace harlune
