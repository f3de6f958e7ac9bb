// A member's notification mute ("/api/t/{tenant}/notifications"), website management links
// ("/sites/{id}/manage-link"), domains ("/domains", "/{id}/move") and hand-overs ("/handovers/{id}").

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"

namespace cloud_standin {

void addSiteSettingsRoutes(CloudRoutes&, CloudState&) {}

} // namespace cloud_standin
