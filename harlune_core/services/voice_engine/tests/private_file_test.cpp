/*
 * Checks, on real files in a temporary folder, the two helpers that keep a file to its owner
 * alone. writePrivateFile() puts a whole new file in place of whatever bears the name and returns
 * an empty string on success or a reason on failure. chmod600() narrows a file that is already
 * there, returns whether it worked and reports a failure through the callback.
 */
#include "harlune_core/services/voice_engine/private_file.h"
#include "harlune_core/services/voice_engine/tests/file_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune {
namespace {

using testing::fileBytes;
using testing::fileMode;

// Restores the process umask when a test that loosened it ends.
struct UmaskGuard {
    explicit UmaskGuard(mode_t mask)
        : old(::umask(mask)) {}
    // The umask belongs to the whole process, so one left open would change the modes of files
    // made by later tests.
    ~UmaskGuard() { ::umask(old); }
    mode_t old;
};

TEST(PrivateFile, WritesOwnerOnlyEvenUnderAnOpenUmaskAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("voice-engine.secret");
    // With a mask of 0 nothing is taken off a requested mode, so the 0600 has to come from
    // writePrivateFile() itself.
    UmaskGuard open(0);
    EXPECT_EQ(writePrivateFile(path, "abc"), QString());
    EXPECT_EQ(fileBytes(path), QByteArray("abc"));
    EXPECT_EQ(fileMode(path), 0600);
    // Hidden entries are listed too, so a leftover with a leading dot would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"voice-engine.secret"});
}

TEST(PrivateFile, ReplacesAReadableFileWithAPrivateOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sip.yaml");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than "new", so a write that only overwrote the beginning would leave a tail behind.
    old.write("an older and longer content\n");
    old.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    EXPECT_EQ(writePrivateFile(path, "new"), QString());
    EXPECT_EQ(fileBytes(path), QByteArray("new"));
    EXPECT_EQ(fileMode(path), 0600);
}

// A link planted at the name is replaced, never followed: the file it points to keeps its content.
TEST(PrivateFile, ReplacesALinkInsteadOfWritingThroughIt) {
    QTemporaryDir dir;
    const QString target = dir.filePath("elsewhere");
    QFile other(target);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("keep");
    other.close();
    const QString path = dir.filePath("sipgw.secret");
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_EQ(writePrivateFile(path, "secret"), QString());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(fileBytes(path), QByteArray("secret"));
    EXPECT_EQ(fileBytes(target), QByteArray("keep"));
}

TEST(PrivateFile, AMissingFolderIsReportedAndNothingIsWritten) {
    QTemporaryDir dir;
    const QString reason = writePrivateFile(dir.filePath("gone/voice-engine.secret"), "abc");
    EXPECT_FALSE(reason.isEmpty());
    // The missing parent folder is not created on the way to the failure.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone")));
}

TEST(PrivateFile, Chmod600RestrictsAFileAndLogsAFailureByFileName) {
    QTemporaryDir dir;
    const QString path = dir.filePath("livekit.yaml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    QStringList logged;
    const auto log = [&](const QString& line) { logged.append(line); };
    EXPECT_TRUE(chmod600(path, log));
    EXPECT_EQ(fileMode(path), 0600);
    EXPECT_TRUE(logged.isEmpty());

    // The logged line names the file without its folder and gives the system's own error text.
    EXPECT_FALSE(chmod600(dir.filePath("missing.yaml"), log));
    EXPECT_EQ(logged,
              QStringList{"Could not make missing.yaml private to this user: No such file or directory."});
}

} // namespace
} // namespace harlune
