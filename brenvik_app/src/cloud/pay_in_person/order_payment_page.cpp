/*
 * Registers the handler that answers a "take payment" request by showing the order payment overlay
 * above the item that asked. The request's order, tenant, app and title travel to the overlay as
 * QML properties, along with the session and wording found from that item.
 */
#include "brenvik_app/src/cloud/pay_in_person/order_payment_page.h"

#include "brenvik_app/src/cloud/business/orders/take_order_payment.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_above.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

namespace brenvik {

void installOrderPaymentPage() {
    setTakePaymentOpener([](QQuickItem* context, const TakePaymentRequest& request) {
        if (!context)
            return;
        // An order without an app passes an invalid QVariant, which the overlay can tell apart
        // from an app numbered 0.
        QVariantMap properties{
            {QStringLiteral("session"), QVariant::fromValue<QObject*>(sessionAbove(context))},
            {QStringLiteral("wording"), wordingAt(context)},
            {QStringLiteral("tenant"), request.tenant},
            {QStringLiteral("app"), request.appId ? QVariant(*request.appId) : QVariant()},
            {QStringLiteral("order"), QVariant(request.orderId)},
            {QStringLiteral("title"), request.title},
        };
        platform::startGuarded(
            context, harlune::ui::showOverlayDialog(
                         context, QUrl(QStringLiteral("qrc:/Brenvik/PayInPerson/OrderPaymentOverlay.qml")),
                         std::move(properties)));
    });
}

} // namespace brenvik
