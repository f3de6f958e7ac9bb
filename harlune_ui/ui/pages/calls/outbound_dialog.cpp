/*
 * Shows the connect-a-line question as an overlay dialog, with its texts passed in as properties,
 * and turns the value it closes with into a yes or no.
 */
#include "harlune_ui/ui/pages/calls/outbound_dialog.h"

#include "harlune_ui/ui/pages/calls/outbound_words.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QUrl>

namespace harlune::ui {

QCoro::Task<bool> askConnectLine(QQuickItem* context) {
    auto showing =
        showOverlayDialog(context, QUrl(QStringLiteral("qrc:/Harlune/Ui/Calls/OutboundLineDialog.qml")),
                          {{QStringLiteral("title"), outbound_words::lineTitle},
                           {QStringLiteral("text"), outbound_words::lineText},
                           {QStringLiteral("keepLabel"), outbound_words::keepInQueue},
                           {QStringLiteral("connectLabel"), outbound_words::connectLine}});
    const QVariant given = co_await std::move(showing);
    // The type is tested first because toBool() alone would also read a string such as "keep" as
    // true.
    co_return given.typeId() == QMetaType::Bool&& given.toBool();
}

} // namespace harlune::ui
