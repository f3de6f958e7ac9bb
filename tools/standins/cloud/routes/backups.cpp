// A business's backups ("/api/t/{tenant}/backups", "/{id}/restore", "/{id}/download") and the one-time file
// links they hand out.

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"

namespace cloud_standin {

void addBackupRoutes(CloudRoutes&, CloudState&) {}

} // namespace cloud_standin
