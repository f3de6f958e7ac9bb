/*
 * Decodes and checks receipt photos sent as base64 or data URLs, keeps them as JPEG files in the
 * receipts folder, and deletes them again. keepPhotos runs first: it decodes, refuses what breaks
 * the limits and makes room, but writes no photo; the bytes and folder it returns are what
 * savePhotos takes to write the files and return their paths. deletePhotos takes such paths back.
 * The used room is measured from the folder on disk, so no counter has to be kept in step with it.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/receipt_limits.h"
#include "platform/text/ecma_text.h"
#include "platform/text/random_base36.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace harlune {
namespace {

constexpr int kReceiptMostPhotos = 6;
// Counts decoded bytes, 1.5 times 1,048,576, so the base64 text of the largest photo allowed has
// 2,097,152 characters.
constexpr qsizetype kReceiptLargestPhoto = 1'572'864;
constexpr qint64 kReceiptMegabyte = 1'048'576;

DeliveryError badReceiptPhoto(const QString& message) {
    return DeliveryError(message, QStringLiteral("bad_photo"));
}

// "r-" and 20 base-36 characters from the system's secure generator.
QString newReceiptPhotoName() {
    // The name has to match the pattern in receiptPhotoNameOf, or deletePhotos would pass the file
    // over.
    return QStringLiteral("r-") + platform::randomBase36(20) + QStringLiteral(".jpg");
}

// The file name a stored path names, when it is one this store made: anything else (a path with
// "..", another folder, another kind of name) names no receipt photo.
std::optional<QString> receiptPhotoNameOf(const QString& path) {
    // \z allows nothing after ".jpg", where "$" would also accept a final line break.
    static const QRegularExpression made(QStringLiteral("^r-[a-z0-9]+\\.jpg\\z"));
    const QString name = path.section(u'/', -1);
    if (!made.match(name).hasMatch())
        return std::nullopt;
    return name;
}

QString receiptPhotoFolder(const QString& filesFolder) {
    return filesFolder + QStringLiteral("/receipts");
}

} // namespace

QList<QByteArray> Deliveries::receiptPhotos(const QStringList& photos) const {
    if (photos.isEmpty())
        throw badReceiptPhoto(QStringLiteral("Add a photo of the receipt."));
    if (photos.size() > kReceiptMostPhotos)
        throw badReceiptPhoto(QStringLiteral("At most 6 photos of one receipt."));
    static const QRegularExpression dataHead(QStringLiteral("^data:[^,]*,"));
    QList<QByteArray> decoded;
    decoded.reserve(photos.size());
    for (const QString& photo : photos) {
        QString text = photo;
        text.remove(dataHead);
        // Strict decoding refuses white space, so line-wrapped base64 would fail without this.
        text.removeIf([](QChar c) { return platform::ecma::isSpace(c); });
        const QByteArray::FromBase64Result bytes =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // toLatin1 turns any character beyond Latin-1 into "?", which no base64 text holds.
        if (!bytes)
            throw badReceiptPhoto(QStringLiteral("A photo couldn’t be read."));
        if (bytes.decoded.size() > kReceiptLargestPhoto)
            throw badReceiptPhoto(
                QStringLiteral("A photo is too big (at most 1.5 MB: make it smaller first)."));
        // The bytes decide, whatever the data URL head said: a JPEG begins with FF D8.
        if (bytes.decoded.size() < 4 || quint8(bytes.decoded[0]) != 0xFF || quint8(bytes.decoded[1]) != 0xD8)
            throw badReceiptPhoto(QStringLiteral("Send the photos as JPEG pictures."));
        decoded.append(bytes.decoded);
    }
    return decoded;
}

QCoro::Task<Deliveries::KeptPhotos> Deliveries::keepPhotos(QStringList photos, QString who) {
    KeptPhotos kept;
    kept.bytes = receiptPhotos(photos);
    if (!_filesDir)
        throw DeliveryError(QStringLiteral("Photos can’t be kept here."));
    ReceiptLimits::shared().check(QStringLiteral("save"), _data.appId(), who);
    qint64 size = 0;
    for (const QByteArray& bytes : kept.bytes)
        size += bytes.size();
    if (receiptBytesUsed() + size > receiptQuotaBytes)
        co_await sweepReceipts();
    // Measured again from the disk, since the sweep may have freed room. Filling the quota exactly
    // is allowed.
    if (receiptBytesUsed() + size > receiptQuotaBytes)
        throw DeliveryError(QStringLiteral("The receipt photos have used their room (") +
                                QString::number(receiptQuotaBytes / kReceiptMegabyte) +
                                QStringLiteral(" MB). Older ones go after 30 days: try again later."),
                            QStringLiteral("quota"));
    kept.dir = *_filesDir;
    co_return kept;
}

qint64 Deliveries::receiptBytesUsed() const {
    if (!_filesDir)
        return 0;
    const QDir folder(receiptPhotoFolder(*_filesDir));
    if (!folder.exists())
        return 0;
    qint64 used = 0;
    // Hidden files count towards the used room; links and anything in subfolders do not.
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files)
        used += std::max<qint64>(file.size(), 0);
    return used;
}

// Saves all the photos or throws. The returned paths begin with "/files/receipts/" and are not
// disk paths: deletePhotos takes the last part of one and joins it to the folder it is given.
QStringList Deliveries::savePhotos(const QString& folder, const QList<QByteArray>& photos) const {
    QStringList paths;
    if (photos.isEmpty())
        return paths;
    const QString receipts = receiptPhotoFolder(folder);
    if (!QDir().mkpath(receipts))
        throw std::runtime_error("The receipts folder " + receipts.toStdString() + " could not be made.");
    for (const QByteArray& bytes : photos) {
        const QString name = newReceiptPhotoName();
        const QString path = QStringLiteral("/files/receipts/") + name;
        QFile file(receipts + u'/' + name);
        // A short write counts as a failure, and flush() brings out errors that buffering would
        // hide. The result is settled before close(), whose own error is tested below.
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                             file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            const std::string reason = file.errorString().toStdString();
            // The part written of this one goes too: a failed save leaves no stray files.
            paths.append(path);
            // The photos already written in this call go as well, since `paths` holds them all.
            deletePhotos(folder, paths);
            throw std::runtime_error("A receipt photo could not be written: " + reason);
        }
        paths.append(path);
    }
    return paths;
}

// A path whose last part does not fit the store's pattern is skipped, and a file that is already
// gone raises no error.
void Deliveries::deletePhotos(const QString& folder, const QStringList& paths) const {
    const QString receipts = receiptPhotoFolder(folder);
    for (const QString& path : paths) {
        if (const std::optional<QString> name = receiptPhotoNameOf(path))
            QFile::remove(receipts + u'/' + *name);
    }
}

} // namespace harlune
