#pragma once

#include <QString>

namespace harlune {

// A text's QR code (level M, smallest version) as one line of SVG: a white square with a quiet zone of
// four modules on every side and one black path of unit squares, drawn with crisp edges so it scans at any
// size. A text too long for any QR code is a QrCardError.
QString qrSvg(const QString& text);

} // namespace harlune
