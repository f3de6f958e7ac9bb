/*
 * Derives a file name and MIME type from a picture's address and writes the picture into a folder
 * under a name not yet taken. The name is checked before any folder is created, and each failure
 * is thrown as a UserError inside the task, so it reaches the caller at its co_await.
 */
#include "brenvik_app/src/cloud/business/photos/picture_share.h"

#include "platform/core/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace brenvik {

// An address ending in "/" gives an empty name, which DownloadsPictureShare::share() refuses.
QString galleryFileName(const QString& url) {
    return url.section(u'/', -1);
}

QString galleryMimeType(const QString& name) {
    const QString lower = name.toLower();
    if (lower.endsWith(u".jpg") || lower.endsWith(u".jpeg"))
        return QStringLiteral("image/jpeg");
    if (lower.endsWith(u".webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("image/png");
}

QCoro::Task<void> DownloadsPictureShare::share(QByteArray bytes, QString name, QString mimeType,
                                               QRectF anchor) {
    Q_UNUSED(mimeType);
    Q_UNUSED(anchor);
    // The name comes from the engine: never a path of its own.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0)))
        throw platform::UserError(QStringLiteral("The picture has no usable file name."));
    QString folder = _folder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw platform::UserError(QStringLiteral("There’s no folder to save the picture in."));
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    QString path = QDir(folder).filePath(name);
    // Counts up from 2 until a name is free: with "dish.png" and "dish (2).png" present, the file
    // becomes "dish (3).png".
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves no half picture under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw platform::UserError(QStringLiteral("The picture couldn’t be saved."));
    _lastPath = path;
    co_return;
}

} // namespace brenvik
