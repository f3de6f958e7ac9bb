#pragma once

#include <QUrl>

#include <functional>

namespace platform {

// Opens a web address in the external browser; false when no browser could be started.
using UrlOpener = std::function<bool(const QUrl&)>;

// The desktop's default browser.
UrlOpener systemUrlOpener();

} // namespace platform
