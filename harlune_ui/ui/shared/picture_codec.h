#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace harlune::ui {

// The one place pictures are read and written: Qt's image readers (with the image-format plug-ins for WebP)
// and libheif for HEIC. Every function here is CPU-heavy and meant to run off the event loop; none throws.

// Starts with a JPEG start-of-image marker (and has at least one byte after it).
bool startsAsJpeg(const QByteArray& bytes);
// A HEIF/HEIC file: an "ftyp" box of an image brand.
bool isHeic(const QByteArray& bytes);

// The width and height from the header alone; invalid when unreadable.
QSize pictureSize(const QByteArray& bytes);

struct PictureDecode {
    // Read at this size when valid (JPEG readers scale while reading); otherwise at the picture's own size.
    QSize size;
    // Stand the picture upright by its EXIF orientation.
    bool upright = false;
    // Pictures whose reading would hold more pixels than this are refused before any pixel is read, so a
    // huge or lying header cannot take the memory.
    qint64 maxPixels = 100'000'000;
    // Resize by nearest-neighbour sampling (a JPEG reader first drops whole eighths while decoding, with its
    // fast transform) rather than smoothly.
    bool nearest = false;
};

enum class PictureFailure {
    None,
    // No reader knows the bytes, or its header cannot be read.
    Unknown,
    // Over the pixel budget: refused before any pixel is read.
    Refused,
    // A known kind whose data fails to decode.
    Damaged,
};

struct DecodedPicture {
    QImage image;
    PictureFailure failure = PictureFailure::None;
};

// The first frame, or why there is none.
DecodedPicture readPicture(const QByteArray& bytes, const PictureDecode& how = {});

// The first frame; null when the bytes are no picture, are refused or fail to decode.
QImage decodePicture(const QByteArray& bytes, const PictureDecode& how = {});

// `size` scaled to at most `width` pixels wide, keeping its proportions; never larger than it was.
QSize fitWidth(QSize size, int width);
// `size` scaled so that its longer side is at most `side`, keeping its proportions; never larger.
QSize fitLongSide(QSize size, int side);

// The image as "PNG" or "JPEG" (quality -1 is the encoder's default); empty when the encoder fails.
QByteArray encodePicture(const QImage& image, const char* format, int quality = -1);

// The standard base64 text of the bytes.
QString base64Text(const QByteArray& bytes);

} // namespace harlune::ui
