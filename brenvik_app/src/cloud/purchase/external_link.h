#pragma once

#include "platform/desktop/url_opener.h"

#include <QString>

namespace brenvik {

// Opens an outside link with the system (the browser, or the app for mail, phone and text links). A card
// checkout link is remembered first, so that coming back from the payment page can be confirmed. Returns
// once the system was asked; whether it opened the link is not reported. Throws a platform::UserError for
// a text that is no link, or a link of another kind (a file, a script), which is never handed on.
void openExternalLink(const QString& link);

// What openExternalLink hands links to: the system's opener unless set (tests note the links instead).
// Returns the one it had; an empty one goes back to the system's.
platform::UrlOpener setExternalLinkOpener(platform::UrlOpener opener);

} // namespace brenvik
