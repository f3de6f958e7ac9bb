// A business's AI provider ("/api/t/{tenant}/ai") and its AI usage this month ("/api/t/{tenant}/billing/ai").

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"

namespace cloud_standin {

void addAiSettingsRoutes(CloudRoutes&, CloudState&) {}

} // namespace cloud_standin
