#pragma once

// Pictures made in the tests, so that every fixture is known to the pixel and no file is kept.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>

#include <libheif/heif.h>

#include <algorithm>

namespace harlune::ui::test_pictures {

// Noise does not compress: the size of a file follows its pixel count. Seeded, so every run makes the same.
inline QImage noise(int width, int height, quint32 seed = 7) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

// A gradient: compresses well in every format.
inline QImage smooth(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(int(qint64(x) * 255 / width), int(qint64(y) * 255 / height), 128);
    }
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// The JPEG with an EXIF block whose orientation tag is `orientation` (6: taken turned a quarter to the
// left, to be shown turned a quarter clockwise), as cameras write it. Qt's writer turns the pixels instead.
inline QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation) {
    QByteArray exif("\xFF\xE1\x00\x22"
                    "Exif\0\0"
                    "MM\x00\x2A\x00\x00\x00\x08"        // big-endian TIFF header, first directory at 8
                    "\x00\x01"                          // one entry
                    "\x01\x12\x00\x03\x00\x00\x00\x01", // orientation, a SHORT, one of it
                    28);
    exif += char(orientation >> 8);
    exif += char(orientation & 0xFF);
    exif += QByteArray(6, '\0'); // padding of the value, then no next directory
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// The JPEG made exactly `size` bytes long by comment segments after its start, as camera metadata makes a
// file heavy; the pixels stay the same. The JPEG must be smaller than `size` by at least 4 bytes.
inline QByteArray paddedJpeg(const QByteArray& jpeg, qsizetype size) {
    QByteArray padded = jpeg.left(2);
    qsizetype missing = size - jpeg.size();
    while (missing > 0) {
        // A segment is its marker (2), its length field (2) and up to 65,533 bytes.
        qsizetype body = std::min<qsizetype>(missing - 4, 65'531);
        // Never leave less than a whole empty segment for the next round.
        if (const qsizetype rest = missing - 4 - body; rest > 0 && rest < 4)
            body -= 4;
        const qsizetype length = body + 2;
        padded += QByteArray("\xFF\xFE", 2);
        padded += char(length >> 8);
        padded += char(length & 0xFF);
        padded += QByteArray(body, 'm');
        missing -= body + 4;
    }
    return padded + jpeg.mid(2);
}

struct ReadBack {
    QByteArray format;
    QSize size;
};
inline ReadBack readBack(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return {reader.format(), reader.size()};
}

// A HEIC file made with libheif's HEVC encoder; empty when this libheif has none.
inline QByteArray heic(int width, int height, QColor colour) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    QByteArray out;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok) {
        heif_image* image = nullptr;
        heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
        heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                plane[y * stride + 3 * x] = uint8_t(colour.red());
                plane[y * stride + 3 * x + 1] = uint8_t(colour.green());
                plane[y * stride + 3 * x + 2] = uint8_t(colour.blue());
            }
        heif_encoder_set_lossy_quality(encoder, 90);
        if (heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok) {
            heif_writer writer{};
            writer.writer_api_version = 1;
            writer.write = [](heif_context*, const void* data, size_t size, void* target) {
                static_cast<QByteArray*>(target)->append(static_cast<const char*>(data), qsizetype(size));
                return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
            };
            heif_context_write(context, &writer, &out);
        }
        heif_image_release(image);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return out;
}

// A PNG whose header claims `width` by `height` pixels, followed by a scrap of image data: what a cut
// download or a forged file looks like.
inline QByteArray pngClaiming(int width, int height) {
    QByteArray real = encoded(smooth(16, 16), "PNG");
    // The width and height are the first two fields of the header chunk, at bytes 16 to 23; its checksum
    // follows, so the chunk is written again with a checksum of its own.
    QByteArray header = real.mid(12, 17);
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = char((quint32(width) >> (24 - 8 * i)) & 0xFF);
        header[8 + i] = char((quint32(height) >> (24 - 8 * i)) & 0xFF);
    }
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : header) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    QByteArray out = real.left(12) + header;
    for (int i = 0; i < 4; ++i)
        out += char((crc >> (24 - 8 * i)) & 0xFF);
    return out + real.mid(33, 40);
}

} // namespace harlune::ui::test_pictures
