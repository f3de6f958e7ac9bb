#include "harlune/ui/desktop/talk_page/talk_page_view.h"

#include "harlune_ui/ui/extras/ui_extras.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QVariant>

namespace harlune::desk {

void addTalkPageView(harlune::ui::UiExtras& extras, QQmlEngine& engine) {
    auto* component =
        new QQmlComponent(&engine, QUrl(QStringLiteral("qrc:/Harlune/Desk/TalkPage/TalkPage.qml")), &extras);
    extras.pages.insert(QStringLiteral("talk"), QVariant::fromValue<QObject*>(component));
    // The page scrolls itself: the conversation keeps its own list.
    extras.fullHeightPages.append(QStringLiteral("talk"));
}

} // namespace harlune::desk
