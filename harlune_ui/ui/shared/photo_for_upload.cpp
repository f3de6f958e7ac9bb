#include "harlune_ui/ui/shared/photo_for_upload.h"

#include "harlune_ui/ui/shared/picture_codec.h"
#include "platform/async/off_loop.h"

#include <algorithm>
#include <array>

namespace harlune::ui {

namespace {

constexpr qsizetype kJpegAsIsBytes = 1'500'000;
constexpr qsizetype kPngEnoughBytes = 2'500'000;
constexpr int kLastWidth = 900;
// zlib's level 4: about a third of the default level's time on photos, for some 7% more bytes.
constexpr int kPngQuality = 50;

// Decoded upright at most `width` wide; null when it cannot be.
QImage uprightAt(const QByteArray& bytes, QSize size, int width) {
    PictureDecode how;
    how.size = fitWidth(size, width);
    how.upright = true;
    return decodePicture(bytes, how);
}

QImage narrowed(const QImage& image, int width) {
    return image.width() <= width ? image : image.scaledToWidth(width, Qt::SmoothTransformation);
}

QString shrunkOnly(const QByteArray& bytes, int width) {
    const QSize size = pictureSize(bytes);
    // Only a picture known to be wider is decoded; anything else goes as picked.
    if (!size.isValid() || size.width() <= width)
        return base64Text(bytes);
    const QByteArray png = encodePicture(uprightAt(bytes, size, width), "PNG", kPngQuality);
    return base64Text(png.isEmpty() ? bytes : png);
}

QString fitForUpload(const QByteArray& bytes, int width) {
    const QSize size = pictureSize(bytes);
    if (startsAsJpeg(bytes) && size.isValid() && size.width() <= width && bytes.size() <= kJpegAsIsBytes)
        return base64Text(bytes);
    // Decoded once at the first width; the fallbacks are made from it, never wider than the caller allows.
    const QImage image = uprightAt(bytes, size, width);
    if (image.isNull())
        return base64Text(bytes);
    QByteArray png;
    int encodedWidth = -1;
    for (const int target : std::array<int, 3>{width, 1100, kLastWidth}) {
        const QImage step = narrowed(image, target);
        // A picture already narrower than a target would only be encoded the same again.
        if (step.width() != encodedWidth) {
            png = encodePicture(step, "PNG", kPngQuality);
            encodedWidth = step.width();
        }
        if (!png.isEmpty() && (png.size() <= kPngEnoughBytes || target == kLastWidth))
            return base64Text(png);
    }
    return base64Text(bytes);
}

} // namespace

QString photoForUploadNow(const QByteArray& bytes, int width, bool shrinkOnly) {
    width = std::max(1, width);
    return shrinkOnly ? shrunkOnly(bytes, width) : fitForUpload(bytes, width);
}

QCoro::Task<QString> photoForUpload(QByteArray bytes, int width, bool shrinkOnly) {
    auto task = platform::runOffLoop([bytes = std::move(bytes), width, shrinkOnly] {
        return photoForUploadNow(bytes, width, shrinkOnly);
    });
    QString result = co_await std::move(task);
    co_return result;
}

} // namespace harlune::ui
