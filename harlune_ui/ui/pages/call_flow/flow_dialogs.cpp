/*
 * Shows a choice dialog over the window and turns the value it closes with into an optional index.
 */
#include "harlune_ui/ui/pages/call_flow/flow_dialogs.h"

#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QUrl>

namespace harlune::ui {

QCoro::Task<std::optional<int>> chooseOption(QQuickItem* opener, QString title, QVariantList options) {
    auto showing =
        showOverlayDialog(opener, QUrl(QStringLiteral("qrc:/Harlune/Ui/CallFlow/ChoiceDialog.qml")),
                          {{QStringLiteral("title"), title}, {QStringLiteral("options"), options}});
    const QVariant given = co_await std::move(showing);
    // The dialog gives -1 when it was dismissed.
    bool ok = false;
    const int index = given.toInt(&ok);
    // An invalid value, one that is no number and a negative one all count as no choice, while 0
    // is a real one.
    if (!given.isValid() || !ok || index < 0)
        co_return std::nullopt;
    co_return index;
}

} // namespace harlune::ui
