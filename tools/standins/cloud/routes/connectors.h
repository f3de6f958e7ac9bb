#pragma once

#include "platform/json/json.h"

#include <QString>

namespace cloud_standin {

class CloudState;

// What GET "/api/me/connectors" tells about the person's own connections: {"connections": [{"id",
// "client_name", "audience", "created_at", "last_used_at", "scopes"}], "business_ceiling": {area: level}},
// the ceiling being the highest level the person's most trusted role gives in each business area.
Json connectorConnectionsAnswer(CloudState& state, const QString& account);

} // namespace cloud_standin
