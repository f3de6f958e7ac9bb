#pragma once

#include <QByteArray>

namespace harlune {

// The browser painter of card documents and their print files, as the app server serves it
// ("/qr-paint.js"): a classic script that sets window.QRP.
QByteArray qrPaintScript();

} // namespace harlune
