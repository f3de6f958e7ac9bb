#include "harlune_ui/ui/shared/photo_for_upload.h"

#include "platform/async/off_loop.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>

namespace harlune::ui {
namespace {

constexpr qsizetype jpegAsIsBytes = 1'500'000;
constexpr qsizetype pngEnoughBytes = 2'500'000;

QString base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

bool isJpeg(const QByteArray& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

QByteArray png(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Decodes straight at the wanted width where the format allows it, so a very large photo never needs its
// full size in memory.
QImage decode(const QByteArray& bytes, int maxWidth, QSize& original) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    original = reader.size();
    if (original.isValid() && original.width() > maxWidth && maxWidth > 0) {
        const int height = std::max(
            1, static_cast<int>(static_cast<qint64>(original.height()) * maxWidth / original.width()));
        reader.setScaledSize(QSize(maxWidth, height));
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (!original.isValid())
        original = image.size();
    if (image.width() > maxWidth && maxWidth > 0)
        image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    return image;
}

QImage atWidth(const QImage& image, int width) {
    if (image.width() <= width)
        return image;
    return image.scaledToWidth(width, Qt::SmoothTransformation);
}

} // namespace

QString photoForUploadNow(const QByteArray& bytes, int width, bool shrinkOnly) {
    width = std::max(1, width);
    if (shrinkOnly) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        const QSize size = QImageReader(&buffer).size();
        // Only a picture known to be wider is decoded; anything else goes as picked.
        if (!size.isValid() || size.width() <= width)
            return base64(bytes);
        QSize original;
        const QImage image = decode(bytes, width, original);
        if (image.isNull())
            return base64(bytes);
        return base64(png(image));
    }
    if (isJpeg(bytes) && bytes.size() <= jpegAsIsBytes) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        const QSize size = QImageReader(&buffer).size();
        if (size.isValid() && size.width() <= width)
            return base64(bytes);
    }
    QSize original;
    const QImage image = decode(bytes, width, original);
    if (image.isNull())
        return base64(bytes);
    const std::array<int, 3> widths{width, 1100, 900};
    QByteArray encoded;
    int last = -1;
    for (int candidate : widths) {
        const int w = std::min(candidate, image.width());
        if (w == last)
            continue;
        last = w;
        encoded = png(atWidth(image, w));
        if (encoded.size() <= pngEnoughBytes)
            break;
    }
    return base64(encoded);
}

QCoro::Task<QString> photoForUpload(QByteArray bytes, int width, bool shrinkOnly) {
    auto task = platform::runOffLoop([bytes = std::move(bytes), width, shrinkOnly] {
        return photoForUploadNow(bytes, width, shrinkOnly);
    });
    QString result = co_await std::move(task);
    co_return result;
}

} // namespace harlune::ui
