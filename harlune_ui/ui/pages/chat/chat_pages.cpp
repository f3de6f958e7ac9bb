#include "harlune_ui/ui/pages/chat/chat_pages.h"

#include "harlune_ui/ui/shell/page_registry.h"

namespace harlune::ui {

void registerChatPages() {
    // The chat's message list makes only the rows in sight, so the page scrolls itself.
    registerBuiltInPage(
        PageId::chat,
        PageView{QUrl(QStringLiteral("qrc:/Harlune/Ui/Chat/ChatPage.qml")), {}, /*fullHeight=*/true});
}

} // namespace harlune::ui
