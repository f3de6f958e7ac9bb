#include "harlune_ui/ui/pages/engine_pages.h"

#include "harlune_ui/ui/builder/builder_pages.h"
#include "harlune_ui/ui/pages/call_flow/call_flow_pages.h"
#include "harlune_ui/ui/pages/calls/calls_pages.h"
#include "harlune_ui/ui/pages/lines/lines_pages.h"

namespace harlune::ui {

void registerEnginePages() {
    registerBuilderPages();
    registerCallsPages();
    registerLinesPages();
    registerCallFlowPages();
}

} // namespace harlune::ui
