/*
 * Opens the billing screen as an overlay and connects the app's billing entry points to it.
 * installBillingHooks() fills function slots that other code calls later: one on the app itself,
 * one on the credit navigator and one static on BillingPageState. The slot outside the app that
 * needs the app holds it weakly, so a call after the app is gone shows nothing.
 */
#include "brenvik_app/src/cloud/pages/billing/billing_hooks.h"

#include "brenvik_app/src/cloud/call_credit.h"
#include "brenvik_app/src/cloud/pages/billing/billing_page.h"
#include "brenvik_app/src/cloud/purchase/history/purchase_history_page.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QVariantMap>

namespace brenvik {

QCoro::Task<void> openBillingPage(QQuickItem* context, CloudSession* session, QString wording,
                                  QString asset) {
    if (!context)
        co_return;
    // The session travels as a plain QObject pointer, the form in which QML takes it as an object
    // property.
    QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(session)},
                           {QStringLiteral("wording"), std::move(wording)},
                           {QStringLiteral("focusAsset"), std::move(asset)}};
    QCoro::Task<QVariant> showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Money/BillingScreen.qml")), std::move(properties));
    co_await std::move(showing);
}

void installBillingHooks(CloudApp& app) {
    app.refreshBilling = [](CloudSession& session) { return session.refreshBilling(); };
    // The navigator's slot is not a member of the app and may be called after it, hence the weak
    // pointer.
    const QPointer<CloudApp> shown(&app);
    creditNavigator().openPlanAndBilling = [shown](CloudSession& session, QString asset) {
        // With the app gone the stack is null and openBillingPage() returns at once; "en" only
        // fills the argument then.
        QQuickItem* stack = shown ? shown->pageStack() : nullptr;
        const QString wording = shown ? shown->locale() : QStringLiteral("en");
        return openBillingPage(stack, &session, wording, std::move(asset));
    };
    // This slot is static, so installing it once serves all billing pages, and a second install
    // replaces the first. Inside the lambda the name means the free function, not the slot.
    BillingPageState::openPurchaseHistory = [](QQuickItem* context, CloudSession* session, QString wording) {
        openPurchaseHistory(context, session, std::move(wording));
    };
}

} // namespace brenvik
