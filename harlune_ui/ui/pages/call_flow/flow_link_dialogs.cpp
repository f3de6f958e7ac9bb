/*
 * Opens the two link dialogs of the call flow canvas and turns what they close with into typed
 * answers. Both go through showLinkDialog, a coroutine that suspends until the dialog's value
 * arrives, so callers await an answer without blocking the event loop.
 */
#include "harlune_ui/ui/pages/call_flow/flow_link_dialogs.h"

#include "harlune_ui/ui/pages/call_flow/flow_words.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QUrl>

namespace harlune::ui {

namespace {

// Opens a dialog of this module in the window's overlay and gives what it closed with.
QCoro::Task<QVariant> showLinkDialog(QQuickItem* view, QString file, QVariantMap properties) {
    auto showing = showOverlayDialog(view, QUrl(QStringLiteral("qrc:/Harlune/Ui/CallFlow/") + file),
                                     std::move(properties));
    QVariant value = co_await std::move(showing);
    co_return value;
}

} // namespace

QCoro::Task<bool> confirmRemoveLink(QQuickItem* view, QString text) {
    auto showing = showLinkDialog(view, QStringLiteral("RemoveLinkDialog.qml"),
                                  {{QStringLiteral("title"), flow_words::removeTitle},
                                   {QStringLiteral("text"), text},
                                   {QStringLiteral("keepLabel"), flow_words::keep},
                                   {QStringLiteral("removeLabel"), flow_words::remove}});
    const QVariant value = co_await std::move(showing);
    // A dialog that closes without a value gives an invalid variant, which toBool turns into
    // false, the same as keeping the link.
    co_return value.toBool();
}

QCoro::Task<std::optional<qint64>> pickFlowAgent(QQuickItem* view, QVariantList agents) {
    auto showing =
        showLinkDialog(view, QStringLiteral("FindAgentDialog.qml"),
                       {{QStringLiteral("title"), flow_words::find}, {QStringLiteral("agents"), agents}});
    const QVariant value = co_await std::move(showing);
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    // Tells no answer apart from a given id, so 0 passes as an id rather than as none.
    if (!value.isValid() || !ok)
        co_return std::nullopt;
    co_return id;
}

} // namespace harlune::ui
