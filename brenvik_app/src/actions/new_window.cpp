/*
 * Checks a trimmed address and hands it to the desktop only when every condition holds.
 */
#include "brenvik_app/src/actions/new_window.h"

#include "brenvik_app/src/actions/actions_log.h"

#include <QDesktopServices>
#include <QUrl>

namespace brenvik {

bool openInNewWindow(const QString& address) {
    // Strict parsing makes a malformed address invalid instead of repairing it, so it is refused
    // below.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        // The address itself may carry a token: never logged.
        qCWarning(lcActions) << "refused to open an address that is not a web address";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace brenvik
