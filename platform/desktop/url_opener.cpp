/*
 * Hands addresses to QDesktopServices and passes its success flag back.
 */
#include "platform/desktop/url_opener.h"

#include <QDesktopServices>

namespace platform {

UrlOpener systemUrlOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

} // namespace platform
