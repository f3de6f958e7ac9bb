#include "harlune_model/apps/agent_access.h"

#include "harlune_model/apps/spec_text.h"
#include "platform/json/json_fields.h"

namespace harlune::AgentAccess {

std::optional<std::set<std::int64_t>> ids(const Json& access, const char* key) {
    const Json& list = at(access, key);
    if (!list.is_array())
        return std::nullopt;
    std::set<std::int64_t> ids;
    for (const Json& entry : list)
        if (entry.is_number())
            ids.insert(platform::fields::truncatedInteger(entry));
    return ids;
}

} // namespace harlune::AgentAccess
