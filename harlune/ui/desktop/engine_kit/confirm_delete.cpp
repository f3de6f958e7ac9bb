/*
 * Shows the delete question as an overlay dialog over the given item and suspends until it is
 * answered; an item that is already gone counts as a refusal.
 */
#include "harlune/ui/desktop/engine_kit/confirm_delete.h"

#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariant>

#include <utility>

namespace harlune::desk {

QCoro::Task<bool> confirmDelete(QPointer<QQuickItem> context, QString title, QString body) {
    if (!context)
        co_return false;
    const QUrl source(QStringLiteral("qrc:/Harlune/Desk/EngineKit/ConfirmDeleteDialog.qml"));
    QVariantMap properties{{QStringLiteral("title"), title}, {QStringLiteral("text"), body}};
    auto asking = harlune::ui::showOverlayDialog(context.data(), source, std::move(properties));
    const QVariant answer = co_await std::move(asking);
    // Only a real boolean true counts, since toBool() would also turn other values, such as most
    // non-empty strings, into true.
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

} // namespace harlune::desk
