#pragma once

#include "brenvik_app/src/cloud/signed_in.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QQuickItem;

namespace brenvik {

class ControlApi;

// The pages the sign-in screen pushes over the window of `context`.

// "Sign in with your phone": a code by text message; answers the SignedIn it ended with, none when the page
// was left without one. `api` outlives the page.
QCoro::Task<std::optional<SignedIn>> showPhoneSignIn(QQuickItem* context, ControlApi& api, QString locale);

// Password recovery for `email` (may be empty), by e-mail or text message. `api` outlives the page.
void openPasswordRecovery(QQuickItem* context, ControlApi& api, QString email, QString locale);

} // namespace brenvik
