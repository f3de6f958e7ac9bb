// A business's device accounts ("/api/t/{tenant}/device-accounts") and the page a device signs in on with its
// setup link or code ("/device").

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"

namespace cloud_standin {

void addDeviceAccountRoutes(CloudRoutes&, CloudState&) {}

} // namespace cloud_standin
