/*
 * Shows one of the module's QML dialogs and waits until it has closed.
 */
#include "brenvik_app/src/cloud/pay_in_person/amounts_dialog.h"

#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace brenvik {

// The strings come by value, so the coroutine holds its own copies while it waits.
// "TipAmountDialog.qml" becomes "qrc:/Brenvik/PayInPerson/TipAmountDialog.qml".
QCoro::Task<void> showAmountsDialog(QQuickItem* context, QString file, QObject* state, QString wording) {
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), std::move(wording)}};
    // Built apart from the await: g++ 12 mishandles temporaries inside an awaited call.
    const QUrl source(QStringLiteral("qrc:/Brenvik/PayInPerson/") + file);
    auto showing = harlune::ui::showOverlayDialog(context, source, std::move(properties));
    co_await std::move(showing);
}

} // namespace brenvik
