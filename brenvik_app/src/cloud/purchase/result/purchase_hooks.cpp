/*
 * Connects the checkout result page to the cloud root and lets a development build replace the
 * checkout domain. The hooks are stored in the app and run later, while the domain is set at once
 * when its function is called.
 */
#include "brenvik_app/src/cloud/purchase/result/purchase_hooks.h"

#include "brenvik_app/src/cloud/purchase/checkout_return.h"
#include "brenvik_app/src/cloud/purchase/result/purchase_result_page.h"
#include "brenvik_app/src/cloud/ui/cloud_app.h"
#include "brenvik_environment/server_region.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

inline constexpr char kDevCheckoutDomainVariable[] = "BRENVIK_DEV_CHECKOUT_DOMAIN";

} // namespace

void installPurchaseHooks(CloudApp& app) {
    app.takePendingCheckout = [](const QUrl& apiBase) { return takePendingCheckout(apiBase); };
    // The hook is a copyable function object, so it holds a guarded pointer and does nothing once
    // the app is gone. Session and locale are read when the page opens, not when the hook is
    // installed.
    const QPointer<CloudApp> shown(&app);
    app.openPurchaseResult = [shown](QQuickItem* pageStack, const QString& checkout) {
        if (shown)
            openPurchaseResult(pageStack, shown->session(), checkout, shown->locale());
    };
}

void useDevelopmentCheckoutDomain() {
    if (!devApiBase())
        return;
    const QString domain = qEnvironmentVariable(kDevCheckoutDomainVariable).trimmed();
    // A host name or address only: anything with a scheme, a path or a port is not a domain.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    // The pattern needs at least one character, so an unset or blank variable changes nothing.
    // "localhost" matches; "localhost:8080" does not, because of the colon.
    if (host.match(domain).hasMatch())
        setCheckoutDomain(domain);
}

} // namespace brenvik
