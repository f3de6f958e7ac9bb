/*
 * Shows the two dialogs of the tools page, each as a coroutine that starts an overlay from a QML
 * resource and waits for its end. One hands QML a model object and deletes it afterwards; the
 * other hands over plain texts and turns the dialog's answer into a bool. Both find their QML file
 * through dialogSource, so the files must lie in that one resource folder.
 */
#include "harlune_ui/ui/pages/tools/tools_dialogs.h"

#include "harlune_ui/ui/pages/tools/mcp_dialog_model.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

namespace harlune::ui {

namespace {

QUrl dialogSource(const char* file) {
    return QUrl(QStringLiteral("qrc:/Harlune/Ui/Tools/") + QLatin1String(file));
}

} // namespace

QCoro::Task<void> openMcpDialog(QQuickItem* context, AppModel* model, std::optional<McpServer> existing) {
    // The dialog's fields live as long as the dialog; a save that goes on connecting holds no reference to
    // them.
    QPointer<McpDialogModel> dialog = new McpDialogModel(model, std::move(existing), context);
    auto showing =
        showOverlayDialog(context, dialogSource("McpDialog.qml"),
                          {{QStringLiteral("dialog"), QVariant::fromValue<QObject*>(dialog.data())}});
    co_await std::move(showing);
    // The QPointer is null by now if the object was destroyed while the dialog showed; without
    // this test the call would go through a dangling pointer.
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<bool> askPutOnline(QQuickItem* context, bool team) {
    const QString title = team ? QStringLiteral("Put your team’s tools on the internet?")
                               : QStringLiteral("Put your website’s tools on the internet?");
    const QString text =
        team ? QStringLiteral(
                   "Your team can then connect ChatGPT, Claude or another AI assistant to your business. "
                   "Each person signs in with their own account and gets only what they have on the "
                   "manager page. Nothing can be deleted this way.")
             : QStringLiteral(
                   "Your customers can then connect ChatGPT, Claude or another AI assistant to your "
                   "website and book or order through it. They sign in with an account on your website "
                   "and only ever see their own bookings and orders. Card payments are only made on the "
                   "secure payment page.");
    auto showing = showOverlayDialog(context, dialogSource("OnlineConfirmDialog.qml"),
                                     {{QStringLiteral("title"), title}, {QStringLiteral("text"), text}});
    const QVariant given = co_await std::move(showing);
    // Only a real bool counts as consent. An invalid variant gives false, and so does a string
    // such as "true", which toBool() alone would turn into true.
    co_return given.typeId() == QMetaType::Bool&& given.toBool();
}

} // namespace harlune::ui
