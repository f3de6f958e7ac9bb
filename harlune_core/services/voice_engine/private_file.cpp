/*
 * Replaces a file through a temporary one beside it, or tightens the mode of one that exists. Both
 * report failure by value rather than by exception, so each keeps errno from the step that failed
 * before further calls can change it.
 */
#include "harlune_core/services/voice_engine/private_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harlune {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A write may accept only part of the data: if 60 of 100 bytes go through, the next turn offers
// the other 40 from offset 60.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so one is supplied for the caller to report.
        if (wrote == 0)
            errno = ENOSPC;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

} // namespace

QString writePrivateFile(const QString& path, const QByteArray& bytes) {
    // A random name created exclusively: nobody can have placed a file or link there for us to write into.
    const QString temporary =
        path + QStringLiteral(".tmp-") + QString::number(QRandomGenerator::system()->generate64(), 36);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const int fd =
        ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return systemReason(errno);
    // The umask can only take bits away from 600; set it exactly all the same.
    bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    // The descriptor is closed either way, but a close error counts only when no earlier step
    // failed.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // Both names share a directory, so the rename swaps the file in one step.
    if (written && ::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporaryName.constData());
        return systemReason(error);
    }
    return {};
}

bool chmod600(const QString& path, const std::function<void(const QString&)>& log) {
    if (::chmod(QFile::encodeName(path).constData(), 0600) == 0)
        return true;
    const int error = errno;
    if (log)
        log(QStringLiteral("Could not make %1 private to this user: %2.")
                .arg(QFileInfo(path).fileName(), systemReason(error)));
    return false;
}

} // namespace harlune
