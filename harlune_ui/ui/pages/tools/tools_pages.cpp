#include "harlune_ui/ui/pages/tools/tools_pages.h"

#include "harlune_ui/ui/shell/page_registry.h"

namespace harlune::ui {

void registerToolsPages() {
    // The server list makes only the panels in sight, so it scrolls itself.
    registerBuiltInPage(
        PageId::tools,
        PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/Tools/ToolsPage.qml")), {}, /*fullHeight=*/true});
}

} // namespace harlune::ui
