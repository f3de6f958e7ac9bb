#include "harlune_ui/ui/pages/calls/calls_dialogs.h"

#include "harlune_ui/ui/pages/calls/call_detail_model.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace harlune::ui {

namespace {

QUrl dialogSource(const char* file) {
    return QUrl(QStringLiteral("qrc:/Harlune/Ui/Calls/") + QLatin1String(file));
}

} // namespace

QCoro::Task<void> showCallDetail(QQuickItem* context, AppModel* model, Json row) {
    auto* detail = new CallDetailModel(model, std::move(row));
    auto showing =
        showOverlayDialog(context, dialogSource("CallDetailDialog.qml"),
                          {{QStringLiteral("detail"), QVariant::fromValue<QObject*>(detail)}}, detail);
    co_await std::move(showing);
}

QCoro::Task<void> showTextAlert(QQuickItem* context, QString text) {
    auto showing = showOverlayDialog(context, dialogSource("TextAlertDialog.qml"),
                                     {{QStringLiteral("text"), std::move(text)}});
    co_await std::move(showing);
}

} // namespace harlune::ui
