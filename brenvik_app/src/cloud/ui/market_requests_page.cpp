#include "brenvik_app/src/cloud/ui/market_requests_page.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

namespace brenvik {
namespace {

// The cloud session of the nearest view at or above `item` that holds one in its `session` property.
CloudSession* sessionAt(const QQuickItem* item) {
    for (const QQuickItem* node = item; node; node = node->parentItem()) {
        if (auto* session = qobject_cast<CloudSession*>(node->property("session").value<QObject*>()))
            return session;
    }
    return nullptr;
}

} // namespace

QCoro::Task<void> openMarketRequests(QQuickItem* context, std::optional<QString> focusRequestId) {
    QVariantMap properties{
        {QStringLiteral("session"), QVariant::fromValue<QObject*>(sessionAt(context))},
        {QStringLiteral("wording"), wordingAt(context)},
        {QStringLiteral("focusRequestId"), focusRequestId.value_or(QString())},
    };
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Cloud/MarketRequestsPage.qml")), std::move(properties));
    co_await std::move(showing);
}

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
