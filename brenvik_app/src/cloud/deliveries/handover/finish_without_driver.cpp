/*
 * Completes a delivery from its card without a driver, but only after collectHandover has answered
 * true. The completion then goes through the page's run(), which reports its own failures. Both
 * steps suspend, so a QPointer to the page's notifier shows whether the page is still there.
 */
#include "brenvik_app/src/cloud/deliveries/handover/finish_without_driver.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_page_host.h"
#include "brenvik_app/src/cloud/deliveries/handover/collect_handover.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcFinish, "brenvik.deliveries.handover")

} // namespace

QCoro::Task<void> finishWithoutDriver(DeliveriesPageHost& host, QPointer<QQuickItem> context,
                                      Delivery delivery) {
    DeliveriesPageHost* const page = &host;
    const QPointer<QObject> shown = host.notifier();
    try {
        CloudSession* const session = host.session();
        if (!session || !session->workspace() || !host.board()) {
            if (context)
                harlune::ui::showSnack(context.data(),
                                       handoverWord(QStringLiteral("check-failed"), host.wording()));
            co_return;
        }
        // The tenant, app and order id are copied before the wait, because the delivery is moved
        // into the check and the session or board may change meanwhile.
        const QString tenant = session->workspace()->id;
        const qint64 app = host.board()->app;
        const Json order = delivery.id;
        // The page owns the engine's client: a doorstep report kept for later dies with it.
        auto checking =
            collectHandover(context, session->api(), app, host.api(), std::move(delivery), tenant, shown);
        const bool handedOver = co_await std::move(checking);
        // The order of these tests matters: page is a raw pointer, so alive() may be called only
        // once the notifier is known to exist.
        if (!handedOver || !shown || !page->alive())
            co_return;
        DeliveriesApi* const api = &page->api();
        auto running = page->run([api, order]() { return api->complete(order); });
        co_await std::move(running);
    } catch (const std::exception& failure) {
        // run() shows a change's own failure; anything else is a fault here.
        qCWarning(lcFinish) << "Finishing a delivery without a driver failed:" << failure.what();
    }
}

} // namespace brenvik
