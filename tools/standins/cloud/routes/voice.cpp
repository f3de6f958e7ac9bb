// A business's call voice ("/api/t/{tenant}/voice", "/preview") and the voice catalogue
// ("/api/voice-catalog", "/{id}/sample").

#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"

namespace cloud_standin {

void addVoiceRoutes(CloudRoutes&, CloudState&) {}

} // namespace cloud_standin
