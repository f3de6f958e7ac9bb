#include "harlune_ui/ui/builder/builder_pages.h"

#include "harlune_ui/ui/shell/page_registry.h"

namespace harlune::ui {

void registerBuilderPages() {
    // The engine's own desktop page: with its heading and the wizard; the shell gives it the model.
    registerBuiltInPage(
        PageId::builder,
        PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/Builder/BuilderPage.qml")),
                 {{QStringLiteral("showHead"), true}, {QStringLiteral("allowDescribe"), true}},
                 /*fullHeight=*/true});
}

} // namespace harlune::ui
