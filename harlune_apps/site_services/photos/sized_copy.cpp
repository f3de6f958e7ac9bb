#include "harlune_apps/site_services/photos/sized_copy.h"

#include "platform/async/off_loop.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace harlune {

namespace {

// Qt's PNG writer takes a ratio of 0 to 100 and hands zlib ratio × 9 / 91: 67 is zlib's level 6.
constexpr int pngCompressionRatio = 67;
constexpr int jpegQuality = 82;
// Enough for the largest accepted picture in 16-bit colour with alpha; Qt's own default is lower and
// would refuse ordinary large photos.
constexpr int decodeLimitMegabytes = int(maxPhotoPixels * 8 / (1024 * 1024)) + 1;

[[noreturn]] void failPhotoCopy(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// The orientation tag applied to the pixels, as QImageReader's own auto-transform does (which in Qt 6.4
// also drops the colour profile, so it is not used).
QImage uprightPhoto(QImage image, QImageIOHandler::Transformations turn) {
    if (turn == QImageIOHandler::TransformationNone)
        return image;
    if (turn == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = image.mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                           turn.testFlag(QImageIOHandler::TransformationFlip));
    if (turn.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// The same pixels with no text fields: QImage::setText cannot remove a key, and copies keep them all.
QImage bareCopyOf(const QImage& image) {
    const QImage borrowed(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                          image.format());
    QImage bare = borrowed.copy();
    bare.setColorTable(image.colorTable());
    bare.setDotsPerMeterX(image.dotsPerMeterX());
    bare.setDotsPerMeterY(image.dotsPerMeterY());
    return bare;
}

// JPEG has no transparency: see-through parts become white (left to the encoder they turn black).
QImage flatOnWhite(const QImage& image) {
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage flat(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < flat.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(flat.scanLine(y));
        for (int x = 0; x < flat.width(); ++x) {
            const int gap = 255 - qAlpha(in[x]);
            out[x] = qRgb(qRed(in[x]) + gap, qGreen(in[x]) + gap, qBlue(in[x]) + gap);
        }
    }
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    return flat;
}

} // namespace

QCoro::Task<bool> resizePhoto(QString upload, QString copy, std::optional<int> width) {
    return platform::runOffLoop([upload = std::move(upload), copy = std::move(copy), width] {
        return writeSizedCopy(upload, copy, width);
    });
}

bool writeSizedCopy(const QString& upload, const QString& copy, std::optional<int> width) {
    // Taken before reading: an upload changed while it is converted is newer than its copy.
    const QDateTime uploadModified = QFileInfo(upload).lastModified();
    QFile source(upload);
    if (!source.open(QIODevice::ReadOnly))
        failPhotoCopy(QStringLiteral("cannot read %1: %2").arg(upload, source.errorString()));
    QByteArray bytes = source.readAll();
    source.close();

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(decodeLimitMegabytes);
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > maxPhotoPixels)
        return false;
    const QImageIOHandler::Transformations turn = reader.transformation();
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    const QColorSpace profile = image.colorSpace();

    image = uprightPhoto(std::move(image), turn);
    if (width && *width > 0 && *width < image.width())
        image = image.scaledToWidth(*width, Qt::SmoothTransformation);

    const bool png = copy.endsWith(QLatin1String(".png"));
    QImage clean = !png && image.hasAlphaChannel() ? flatOnWhite(image) : bareCopyOf(image);
    clean.setColorSpace(profile);

    const QString folder = QFileInfo(copy).absolutePath();
    if (!QDir().mkpath(folder))
        failPhotoCopy(QStringLiteral("cannot make the folder %1").arg(folder));

    const QString part = copy + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failPhotoCopy(QStringLiteral("cannot write %1: %2").arg(part, out.errorString()));
    QImageWriter writer(&out, png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    if (png)
        writer.setCompression(pngCompressionRatio);
    else
        writer.setQuality(jpegQuality);
    const bool encoded = writer.write(clean);
    const bool flushed = encoded && out.flush();
    // A copy counts as current while it is no older than its upload; an upload dated ahead of this clock
    // would otherwise have its copy made again on every request.
    if (flushed && uploadModified.isValid() && uploadModified > QFileInfo(part).lastModified())
        out.setFileTime(uploadModified, QFileDevice::FileModificationTime);
    out.close();
    if (!encoded || !flushed || out.error() != QFileDevice::NoError) {
        const QString why = encoded ? out.errorString() : writer.errorString();
        QFile::remove(part);
        failPhotoCopy(QStringLiteral("cannot write %1: %2").arg(part, why));
    }

    // Replaces an older copy in one step, so a reader finds the old file or the new one, never a mix.
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(copy).toStdString(),
                            renameError);
    if (renameError) {
        QFile::remove(part);
        failPhotoCopy(QStringLiteral("cannot move %1 into place: %2")
                          .arg(part, QString::fromStdString(renameError.message())));
    }
    return true;
}

} // namespace harlune
