#include "harlune_ui/ui/pages/lines/dialog_host.h"

#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

namespace harlune::ui {

QCoro::Task<void> showLinesDialog(QQuickItem* opener, QString file, QObject* state) {
    if (state)
        QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    // The dialog owns the state: it reads it until it goes itself.
    auto showing =
        showOverlayDialog(opener, QUrl(QStringLiteral("qrc:/Harlune/Ui/Lines/") + file),
                          {{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)}}, state);
    co_await std::move(showing);
}

} // namespace harlune::ui
