/*
 * Puts text on the clipboard, and hands a file to another program by way of a temporary folder.
 * shareFile makes the folder on first use, cleans the name through safeFileName, writes the bytes,
 * narrows the permissions and only then calls the opener. A failed write or a failed opening
 * reaches the caller as a ShareError.
 */
#include "brenvik_app/src/views/desktop_share_target.h"

#include "brenvik_app/src/views/share_error.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

namespace brenvik {
namespace {

const QString notSaved = QStringLiteral("The file to share could not be saved on this computer.");

} // namespace

DesktopShareTarget::DesktopShareTarget(Opener opener, QString parentFolder)
    : _opener(opener ? std::move(opener)
                     : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
    , _parentFolder(parentFolder.isEmpty() ? QDir::tempPath() : std::move(parentFolder)) {}

// Destroying _folder deletes the directory together with the files shared through it.
DesktopShareTarget::~DesktopShareTarget() = default;

void DesktopShareTarget::shareText(const QString& text, const QString& /*subject*/,
                                   std::optional<QRectF> /*anchor*/) {
    // A subject only means something to a mail program; pasted, the text stands alone.
    QGuiApplication::clipboard()->setText(text);
}

QString DesktopShareTarget::folder() const {
    return _folder ? _folder->path() : QString();
}

QString DesktopShareTarget::safeFileName(const QString& name) {
    // Backslashes become slashes first, as QFileInfo splits on them only on Windows: "..\a\b.txt"
    // gives "b.txt", while "a/" gives an empty name.
    QString base = QFileInfo(QString(name).replace(u'\\', u'/')).fileName();
    // Stripping comes before the checks, so two dots with a control character between them are
    // still caught as "..".
    base.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    base = base.trimmed();
    if (base.isEmpty() || base == QStringLiteral(".") || base == QStringLiteral(".."))
        return QStringLiteral("shared-file");
    return base;
}

void DesktopShareTarget::shareFile(const QByteArray& bytes, const QString& fileName,
                                   const QString& /*mimeType*/, std::optional<QRectF> /*anchor*/) {
    // One private folder for the program's run (made owner-only by QTemporaryDir), gone when it ends.
    if (!_folder || !_folder->isValid())
        _folder = std::make_unique<QTemporaryDir>(_parentFolder + QStringLiteral("/brenvik-share-XXXXXX"));
    // QTemporaryDir reports failure through isValid, not an exception; the next share then tries a
    // new folder.
    if (!_folder->isValid())
        throw ShareError(notSaved);
    const QString path = QDir(_folder->path()).filePath(safeFileName(fileName));
    QSaveFile file(path);
    // QSaveFile puts the content in place only on commit, so a failed write leaves an earlier file
    // of the same name whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ShareError(notSaved);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!_opener(QUrl::fromLocalFile(path)))
        throw ShareError(QStringLiteral("No program on this computer could open the shared file."));
}

} // namespace brenvik
