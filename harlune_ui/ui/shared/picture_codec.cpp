#include "harlune_ui/ui/shared/picture_codec.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QList>
#include <QString>

#include <libheif/heif.h>

#include <algorithm>
#include <memory>

namespace harlune::ui {

namespace {

struct HeifContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
using HeifContext = std::unique_ptr<heif_context, HeifContextFree>;
using HeifHandle = std::unique_ptr<heif_image_handle, HeifHandleFree>;

// The primary image of a HEIF file; null when libheif cannot read it. The context reads the bytes in place,
// so they must outlive it.
HeifHandle heifPrimary(heif_context* context, const QByteArray& bytes) {
    heif_image_handle* handle = nullptr;
    if (heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr)
                .code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
        return nullptr;
    return HeifHandle(handle);
}

// libheif turns the picture by its own orientation boxes while decoding, so it always comes upright.
DecodedPicture decodeHeic(const QByteArray& bytes, const PictureDecode& how) {
    HeifContext context(heif_context_alloc());
    HeifHandle handle = heifPrimary(context.get(), bytes);
    if (!handle)
        return {{}, PictureFailure::Unknown};
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0)
        return {{}, PictureFailure::Unknown};
    if (qint64(width) * height > how.maxPixels)
        return {{}, PictureFailure::Refused};
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code != heif_error_Ok)
        return {{}, PictureFailure::Damaged};
    std::unique_ptr<heif_image, HeifImageFree> image(decoded);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane)
        return {{}, PictureFailure::Damaged};
    // The plane belongs to libheif: copy it before the image goes.
    const QImage full = QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
    if (!how.size.isValid() || how.size == full.size())
        return {full, PictureFailure::None};
    return {full.scaled(how.size, Qt::IgnoreAspectRatio,
                        how.nearest ? Qt::FastTransformation : Qt::SmoothTransformation),
            PictureFailure::None};
}

// The pixels a reader holds for `how`: all of them, except that a JPEG reader asked for a smaller size
// decodes at the nearest eighth of each side at or above it.
qint64 heldPixels(const QSize& full, const QByteArray& format, const PictureDecode& how) {
    const qint64 all = qint64(full.width()) * full.height();
    if (format != "jpeg" || !how.size.isValid() || how.size.width() >= full.width())
        return all;
    const qint64 width = how.size.width() + full.width() / 8 + 1;
    const qint64 height = how.size.height() + full.height() / 8 + 1;
    return std::min(all, width * height);
}

} // namespace

bool startsAsJpeg(const QByteArray& bytes) {
    return bytes.size() >= 3 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8;
}

bool isHeic(const QByteArray& bytes) {
    if (bytes.size() < 12 || bytes.mid(4, 4) != "ftyp")
        return false;
    static const QList<QByteArray> brands{"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"};
    return brands.contains(bytes.mid(8, 4));
}

QSize pictureSize(const QByteArray& bytes) {
    if (isHeic(bytes)) {
        HeifContext context(heif_context_alloc());
        HeifHandle handle = heifPrimary(context.get(), bytes);
        if (!handle)
            return {};
        return {heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

DecodedPicture readPicture(const QByteArray& bytes, const PictureDecode& how) {
    if (isHeic(bytes))
        return decodeHeic(bytes, how);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty())
        return {{}, PictureFailure::Unknown};
    const QByteArray format = reader.format();
    if (heldPixels(full, format, how) > how.maxPixels)
        return {{}, PictureFailure::Refused};
    // The pixel count is checked above; Qt's own 256 MB cap would refuse large but allowed pictures.
    reader.setAllocationLimit(0);
    reader.setAutoTransform(how.upright);
    const bool resize = how.size.isValid() && how.size != full;
    // Below quality 50 Qt's JPEG reader scales by whole eighths in the decoder and samples the rest by
    // nearest neighbour; other readers hold the whole picture, which is then sampled here.
    const bool readerScales = resize && (!how.nearest || format == "jpeg");
    if (readerScales) {
        reader.setScaledSize(how.size);
        if (how.nearest)
            reader.setQuality(49);
    }
    QImage image;
    if (!reader.read(&image))
        return {{}, PictureFailure::Damaged};
    if (resize && !readerScales) {
        // Turned by its orientation already: the asked size is in stored order, so it turns as well.
        const QSize upright = image.size() == full ? how.size : how.size.transposed();
        image = image.scaled(upright, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return {image, PictureFailure::None};
}

QImage decodePicture(const QByteArray& bytes, const PictureDecode& how) {
    return readPicture(bytes, how).image;
}

QSize fitWidth(QSize size, int width) {
    if (!size.isValid() || size.isEmpty() || size.width() <= width || width <= 0)
        return size;
    return {width, std::max(1, int(qint64(size.height()) * width / size.width()))};
}

QSize fitLongSide(QSize size, int side) {
    const int longer = std::max(size.width(), size.height());
    if (!size.isValid() || size.isEmpty() || side <= 0 || longer <= side)
        return size;
    // Each side to the nearest pixel, so that the longer one lands on `side` exactly.
    const auto scaled = [&](int length) {
        return std::max(1, int((qint64(length) * side + longer / 2) / longer));
    };
    return {scaled(size.width()), scaled(size.height())};
}

QByteArray encodePicture(const QImage& image, const char* format, int quality) {
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return bytes;
}

QString base64Text(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace harlune::ui
