/*
 * Connects the phone lines page to the shell by filling the shared default dialogs and registering
 * the QML page under PageId::lines.
 */
#include "harlune_ui/ui/pages/lines/lines_pages.h"

#include "harlune_ui/ui/pages/lines/landline_dialog.h"
#include "harlune_ui/ui/pages/lines/line_dialog.h"
#include "harlune_ui/ui/pages/lines/lines_page_model.h"
#include "harlune_ui/ui/shell/page_registry.h"

namespace harlune::ui {

void registerLinesPages() {
    // Set before the page is registered, so that a page opened afterwards finds its dialogs.
    defaultLinesDialogs() = LinesDialogs{showLineDialog, showLandlineDialog};
    registerBuiltInPage(PageId::lines, PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/Lines/LinesPage.qml")),
                                                {},
                                                /*fullHeight=*/false});
}

} // namespace harlune::ui
