/*
 * Opens two QML pages as overlay dialogs over the caller's view and passes them their starting
 * properties. Each coroutine ends when the awaited overlay task does.
 */
#include "brenvik_app/src/cloud/ui/market_requests_page.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_above.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

namespace brenvik {

QCoro::Task<void> openMarketRequests(QQuickItem* context, std::optional<QString> focusRequestId) {
    // The session travels as a plain QObject pointer, the type the page model's setter takes and
    // casts back. An empty focusRequestId stands for no focus, which the model tests with
    // isEmpty().
    QVariantMap properties{
        {QStringLiteral("session"), QVariant::fromValue<QObject*>(sessionAbove(context))},
        {QStringLiteral("wording"), wordingAt(context)},
        {QStringLiteral("focusRequestId"), focusRequestId.value_or(QString())},
    };
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Cloud/MarketRequestsPage.qml")), std::move(properties));
    co_await std::move(showing);
}

// Session and wording are given by the caller here instead of being looked up from the context
// item.
QCoro::Task<void> openOrderAlerts(QQuickItem* context, CloudSession* session, QString wording) {
    QVariantMap properties{
        {QStringLiteral("session"), QVariant::fromValue<QObject*>(session)},
        {QStringLiteral("wording"), wording},
    };
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Cloud/OrderAlertsOverlay.qml")), std::move(properties));
    co_await std::move(showing);
}

} // namespace brenvik
