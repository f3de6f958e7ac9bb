#include "harlune_ui/ui/pages/lines/dialog_host.h"

#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

namespace harlune::ui {

QCoro::Task<void> showLinesDialog(QQuickItem* opener, QString file, QObject* state) {
    QPointer<QObject> owned(state);
    if (state)
        QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    auto showing = showOverlayDialog(opener, QUrl(QStringLiteral("qrc:/Harlune/Ui/Lines/") + file),
                                     {{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)}});
    co_await std::move(showing);
    // After the dialog, which is deleted later too and may still read the state until then.
    if (owned)
        owned->deleteLater();
}

} // namespace harlune::ui
