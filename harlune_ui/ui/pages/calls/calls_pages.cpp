#include "harlune_ui/ui/pages/calls/calls_pages.h"

#include "harlune_ui/ui/shell/page_registry.h"

namespace harlune::ui {

void registerCallsPages() {
    // The call log is a list view that makes only the rows in sight, so it scrolls itself.
    registerBuiltInPage(
        PageId::calls,
        PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/Calls/CallsPage.qml")), {}, /*fullHeight=*/true});
    registerBuiltInPage(PageId::home,
                        PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/Calls/HomePage.qml")), {}});
    registerBuiltInPage(PageId::outbound,
                        PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/Calls/OutboundPage.qml")), {}, false});
}

} // namespace harlune::ui
