#include "harlune_ui/ui/pages/call_flow/call_flow_pages.h"

#include "harlune_ui/ui/pages/call_flow/call_flow_model.h"
#include "harlune_ui/ui/pages/call_flow/team_flows.h"
#include "harlune_ui/ui/shell/page_registry.h"

namespace harlune::ui {

void registerCallFlowPages() {
    useAgentEditorActions(defaultFlowActions());
    // The page scrolls with the shell; the canvas pans and zooms inside its own box.
    registerBuiltInPage(PageId::agents,
                        PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/CallFlow/CallFlowPage.qml")),
                                 {},
                                 /*fullHeight=*/false});
}

} // namespace harlune::ui
