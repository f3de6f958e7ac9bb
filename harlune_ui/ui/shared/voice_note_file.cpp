/*
 * Keeps recordings in one private temporary folder per process and ties each file to the object
 * that owns it. create() gets the folder, cleans the prefix, lets QTemporaryFile make the file and
 * passes the bare path to the new note. From then on the path is the whole ownership: an empty one
 * means there is nothing to delete, and a move empties the source.
 */
#include "harlune_ui/ui/shared/voice_note_file.h"

#include "platform/core/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>
#include <utility>

namespace harlune::ui {

namespace {

const QString kCannotRecord = QStringLiteral("There is no private place to keep the recording.");

// mkdtemp makes the folder with mode 0700 and a random name; it is removed with its contents at exit.
QString privateFolder() {
    static QMutex guard;
    static std::unique_ptr<QTemporaryDir> folder;
    // Held through the check and the creation; otherwise two threads could each make a folder, and
    // the second would replace the first and delete it.
    QMutexLocker lock(&guard);
    // Checked on every call, because the folder can be deleted from outside while the process
    // runs. A new one with another name then takes its place.
    if (!folder || !folder->isValid() || !QFileInfo::exists(folder->path())) {
        folder = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("hl_notes_XXXXXX")));
        if (!folder->isValid())
            throw platform::UserError(kCannotRecord);
        // Explicit, whatever the umask made of it.
        QFile::setPermissions(folder->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder->path();
}

QString safePrefix(const QString& prefix) {
    QString safe;
    safe.reserve(prefix.size());
    // isLetterOrNumber() alone would let through letters such as 'é', hence the limit of 128.
    // Replacement is one for one, so the length stays the same.
    for (const QChar c : prefix)
        safe.append((c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' || c == u'-' ? c : QChar(u'_'));
    return safe;
}

} // namespace

QString VoiceNoteFile::folder() {
    return privateFolder();
}

VoiceNoteFile VoiceNoteFile::create(const QString& prefix) {
    // QTemporaryFile opens with O_CREAT | O_EXCL and mode 0600, under a random name.
    QTemporaryFile file(QDir(privateFolder()).filePath(safePrefix(prefix) + QStringLiteral("XXXXXXXX.wav")));
    // Otherwise the file would be deleted when `file` goes out of scope at the end of this
    // function. The returned note does that job instead.
    file.setAutoRemove(false);
    if (!file.open())
        throw platform::UserError(kCannotRecord);
    // The name is read after open(), which is what replaces the X's with the random part.
    QString path = file.fileName();
    file.close();
    return VoiceNoteFile(std::move(path));
}

VoiceNoteFile::VoiceNoteFile(VoiceNoteFile&& other) noexcept
    : _path(std::exchange(other._path, QString())) {}

VoiceNoteFile& VoiceNoteFile::operator=(VoiceNoteFile&& other) noexcept {
    // Without this test a self-assignment would delete the file the note still owns.
    if (this != &other) {
        remove();
        _path = std::exchange(other._path, QString());
    }
    return *this;
}

VoiceNoteFile::~VoiceNoteFile() {
    remove();
}

void VoiceNoteFile::remove() {
    if (_path.isEmpty())
        return;
    QFile::remove(_path);
    _path.clear();
}

} // namespace harlune::ui
