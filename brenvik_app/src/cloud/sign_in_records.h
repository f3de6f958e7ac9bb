#pragma once

#include "brenvik_app/src/prefs.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The small sign-in records this device keeps in the region-scoped preferences. The trusted-device tokens
// are AccountStore's (AccountStore::trustedDeviceKey), the device sign-in records DeviceSignIn's.
namespace brenvik {

// The e-mail address last used to sign in.
std::optional<QString> lastEmail(const Prefs& prefs);
// None (or an empty address) removes it.
QCoro::Task<void> saveLastEmail(Prefs prefs, std::optional<QString> email);
// The provider of a browser sign-in, stored when it starts; none removes it.
QCoro::Task<void> saveSignInVia(Prefs prefs, std::optional<QString> provider);
// Forgets the remembered e-mail address.
QCoro::Task<void> forgetLastEmail(Prefs prefs);
// The provider of a browser sign-in that started and has not ended.
std::optional<QString> signInVia(const Prefs& prefs);
// The way the person last signed in ("email", "phone" or a provider name).
QCoro::Task<void> saveLastSignInMethod(Prefs prefs, QString method);
std::optional<QString> lastSignInMethod(const Prefs& prefs);

} // namespace brenvik
