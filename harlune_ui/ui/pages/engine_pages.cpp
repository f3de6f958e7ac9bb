/*
 * Registers the pages by calling the registration function of each page group in turn; a new group
 * needs its include and its call added here, or its pages stay unregistered.
 */
#include "harlune_ui/ui/pages/engine_pages.h"

#include "harlune_ui/ui/builder/builder_pages.h"
#include "harlune_ui/ui/pages/admin/admin_pages.h"
#include "harlune_ui/ui/pages/call_flow/call_flow_pages.h"
#include "harlune_ui/ui/pages/calls/calls_pages.h"
#include "harlune_ui/ui/pages/chat/chat_pages.h"
#include "harlune_ui/ui/pages/knowledge/knowledge_pages.h"
#include "harlune_ui/ui/pages/lines/lines_pages.h"
#include "harlune_ui/ui/pages/tools/tools_pages.h"

namespace harlune::ui {

void registerEnginePages() {
    registerBuilderPages();
    registerCallsPages();
    registerLinesPages();
    registerCallFlowPages();
    registerKnowledgePages();
    registerAdminPages();
    registerToolsPages();
    registerChatPages();
}

} // namespace harlune::ui
