#pragma once

#include <QString>

namespace brenvik {

// Opens a web address in the system browser, where it gets a window of its own. Only "http" and "https"
// addresses with a host are opened: the address may come from a page, and must never start a file or
// another scheme's handler. False when it was refused or no browser started.
bool openInNewWindow(const QString& address);

} // namespace brenvik
