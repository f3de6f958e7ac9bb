#pragma once

#include <QCoroTask>
#include <QQuickItem>
#include <QString>

namespace brenvik {

class CloudApp;
class CloudSession;

// Shows the "Plan & billing" screen over the window of `context`, offering the top-up of `asset` first;
// done when the person closes it. Nothing without a context.
QCoro::Task<void> openBillingPage(QQuickItem* context, CloudSession* session, QString wording, QString asset);

// Connects the billing pages to the cloud root view: coming back to the front reloads the session's
// billing, "Add balance" and the call-credit notices open the "Plan & billing" screen over its page stack,
// and the billing page's "Purchase history" opens the purchase history.
void installBillingHooks(CloudApp& app);

} // namespace brenvik
