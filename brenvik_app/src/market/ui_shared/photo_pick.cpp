/*
 * Reads a chosen picture file, shrinks it when its long side passes the limit, and reports the
 * outcome by signal. accept() runs the file through pickedPhotoBytes() and emits picked or failed.
 * Bytes that are neither JPEG nor PNG still go out by picked, so the receiver has to ask
 * problemOf() before sending them. The stored wording sets the language of the messages.
 */
#include "brenvik_app/src/market/ui_shared/photo_pick.h"

#include "brenvik_app/src/market/ui_shared/market_shared_words.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(photoPickLog, "brenvik.market.photo_pick")

bool photoPickIsPng(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayLiteral("\x89PNG"));
}

} // namespace

bool isJpegOrPng(const QByteArray& bytes) {
    // Four bytes or fewer are refused even when they match, so a bare PNG signature does not count
    // as a picture.
    if (bytes.size() <= 4)
        return false;
    return bytes.startsWith(QByteArrayLiteral("\xFF\xD8")) || photoPickIsPng(bytes);
}

std::optional<QString> photoProblem(const QByteArray& bytes, const QString& wording) {
    // The kind is tested before the size, so a huge text file is called no picture rather than too
    // big. Exactly 3,000,000 bytes still pass.
    if (!isJpegOrPng(bytes))
        return marketSharedWord(QStringLiteral("notPicture"), wording);
    if (bytes.size() > photoLargestBytes)
        return marketSharedWord(QStringLiteral("tooBig"), wording);
    return std::nullopt;
}

std::optional<QByteArray> pickedPhotoBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!isJpegOrPng(bytes))
        return bytes; // the check words the problem
    // The format comes from the bytes, never from the file's name.
    const QByteArray format = photoPickIsPng(bytes) ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg");
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input, format);
    // Turns the pixels as the photo's orientation tag says; the scaled copy is made from the
    // pixels alone and could otherwise lie on its side.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Tested after decoding, so a damaged small picture gives none as well. 1280x700 keeps its
    // bytes, 2560x1000 becomes 1280x500.
    if (std::max(image.width(), image.height()) <= photoLargestSide)
        return bytes;
    const QImage scaled =
        image.scaled(photoLargestSide, photoLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, format);
    writer.setQuality(photoQuality);
    if (!writer.write(scaled))
        return std::nullopt;
    return encoded;
}

void PhotoPick::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit wordingChanged();
}

void PhotoPick::accept(const QUrl& file) {
    try {
        // An address that is no local file gives an empty path, which cannot be opened, so it ends
        // in failed().
        const std::optional<QByteArray> bytes =
            pickedPhotoBytes(file.isLocalFile() ? file.toLocalFile() : QString());
        if (!bytes) {
            qCWarning(photoPickLog) << "The chosen photo could not be opened.";
            emit failed(marketSharedWord(QStringLiteral("pickFailed"), _wording));
            return;
        }
        emit picked(*bytes);
    } catch (const std::exception& error) {
        qCWarning(photoPickLog) << error.what();
        emit failed(marketSharedWord(QStringLiteral("pickFailed"), _wording));
    }
}

void PhotoPick::cancel() {
    emit cancelled();
}

QString PhotoPick::problemOf(const QByteArray& bytes) const {
    return photoProblem(bytes, _wording).value_or(QString());
}

} // namespace brenvik

#include "moc_photo_pick.cpp"
