// The business's AI connector switches ("/api/t/{tenant}/connectors") and the person's connections
// ("/api/me/connectors/{id}").

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"

namespace cloud_standin {

void addConnectorRoutes(CloudRoutes&, CloudState&) {}

} // namespace cloud_standin
