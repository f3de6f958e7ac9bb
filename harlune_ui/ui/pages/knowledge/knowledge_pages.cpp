/*
 * Ties two page ids to the resource URLs of their QML files, so both must match a file in the
 * resource system.
 */
#include "harlune_ui/ui/pages/knowledge/knowledge_pages.h"

#include "harlune_ui/ui/shell/page_registry.h"

namespace harlune::ui {

void registerKnowledgePages() {
    registerBuiltInPage(
        PageId::knowledge,
        PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/Knowledge/KnowledgePage.qml")), {}, false});
    registerBuiltInPage(
        PageId::assistant,
        PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/Knowledge/AssistantPage.qml")), {}, false});
}

} // namespace harlune::ui
