#pragma once

#include "platform/desktop/url_opener.h"

#include <QUrl>

namespace brenvik {

// Opens a link the cloud service issued (a checkout, a signed-in purchase page, a portal) in the external
// browser, remembering a card checkout in it first so the return from the browser is recognised. Only
// https links open, and plain http only to this computer (the development stand-in); anything else, or a
// browser that did not start, answers false.
bool openInBrowser(const QUrl& link);

// What openInBrowser hands the link to: the system browser unless set (tests put a fetching browser here).
// Returns the opener it had; an empty one goes back to the system browser.
platform::UrlOpener setBrowserOpener(platform::UrlOpener opener);

} // namespace brenvik
