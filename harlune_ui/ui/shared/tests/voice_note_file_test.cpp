/*
 * Creates real notes on disk and checks what their owner promises: a new, empty, private file
 * under a name that differs each time, deleted when the owning object goes, is replaced or is told
 * to remove it. The file follows the object through moves, and a hostile-looking prefix still ends
 * up inside the private folder.
 */
#include "harlune_ui/ui/shared/voice_note_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace harlune::ui {
namespace {

int modeOf(const QString& path) {
    struct stat info {};
    // The mask leaves the nine permission bits. A path that cannot be read gives -1, which equals
    // no mode, so a missing file fails the comparison.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

TEST(VoiceNoteFile, NotesAreNewPrivateFilesUnderUnguessableNames) {
    VoiceNoteFile first = VoiceNoteFile::create(QStringLiteral("hl_details_1700000000000_"));
    VoiceNoteFile second = VoiceNoteFile::create(QStringLiteral("hl_details_1700000000000_"));
    ASSERT_FALSE(first.isNull());
    EXPECT_NE(first.path(), second.path());
    const QFileInfo info(first.path());
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 0);
    EXPECT_EQ(info.absolutePath(), VoiceNoteFile::folder());
    EXPECT_TRUE(info.fileName().startsWith("hl_details_1700000000000_"));
    EXPECT_TRUE(info.fileName().endsWith(".wav"));
    // The random part is not empty: the same prefix never gives a name known beforehand.
    EXPECT_GT(info.fileName().size(), QStringLiteral("hl_details_1700000000000_.wav").size() + 5);
    EXPECT_EQ(modeOf(first.path()), 0600);
    EXPECT_EQ(modeOf(VoiceNoteFile::folder()), 0700);
    EXPECT_NE(VoiceNoteFile::folder(), QDir::tempPath());
}

TEST(VoiceNoteFile, TheFileGoesWithItsOwnerAndMovesWithIt) {
    QString path;
    {
        VoiceNoteFile note = VoiceNoteFile::create();
        path = note.path();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        file.close();
        VoiceNoteFile moved = std::move(note);
        // Reading the moved-from note is intended: it must be null, or its destructor would delete
        // the file that now belongs to `moved`.
        EXPECT_TRUE(note.isNull());
        EXPECT_EQ(moved.path(), path);
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));

    VoiceNoteFile a = VoiceNoteFile::create();
    const QString replaced = a.path();
    // The second file is made before the first is deleted, since create() runs ahead of the move
    // assignment, which then removes the path it replaces.
    a = VoiceNoteFile::create();
    EXPECT_FALSE(QFile::exists(replaced));
    a.remove();
    EXPECT_TRUE(a.isNull());
    // Removing a note that is already null must do nothing.
    a.remove();
}

TEST(VoiceNoteFile, APrefixCannotLeaveTheFolder) {
    const VoiceNoteFile note = VoiceNoteFile::create(QStringLiteral("../../etc/x y"));
    const QFileInfo info(note.path());
    EXPECT_EQ(info.absolutePath(), VoiceNoteFile::folder());
    // The six characters of "../../" become six underscores, and the later slash and the space one
    // each, so the prefix adds no folder level.
    EXPECT_TRUE(info.fileName().startsWith("______etc_x_y")) << note.path().toStdString();
}

} // namespace
} // namespace harlune::ui
