#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>

namespace brenvik {

// Asks the native Sign in with Apple sheet (channel "com.brenvik/apple_sign_in", method "authorize") for
// the person's sign-in and answers the native side's texts. Throws platform::PlatformException: the
// native side's own error, "apple_failed" for a null answer, or "apple_unavailable" where no native side
// answers the channel.
QCoro::Task<QMap<QString, QString>> appleAuthorize(QString nonce, QString state);

} // namespace brenvik
