#pragma once

#include <QImage>
#include <QString>

#include <ZXing/ReadBarcode.h>

namespace brenvik::testing {

// The text of the QR code in `picture` as ZXing-cpp reads it; empty when it finds none.
inline QString readQr(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

} // namespace brenvik::testing
