#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <exception>
#include <functional>

namespace brenvik {

class CloudSession;

// An ApiException whose code is "wallet_exhausted" or "ai_cap_reached": more balance lets it go through.
bool needsTopUp(const std::exception_ptr& failure);
// "Add balance" in the wording ("en", "fa", "faDigits").
QString addBalanceLabel(const QString& wording);

// What becomes of a failed action of the screen at `context`, its snack-bar host looked up now (the screen
// may be gone when the failure comes): the shown bar is replaced by one with the failure's message (an
// ApiException's, else the failure's own text), offering "Add balance" (plan and billing on the wallet)
// when the failure needs a top-up, the context is still there and a session is known. Without a host the
// failure is logged, its code and status only, so it does not vanish.
std::function<void(std::exception_ptr)> failureShower(QPointer<QQuickItem> context,
                                                      QPointer<CloudSession> session, QString wording);

} // namespace brenvik
