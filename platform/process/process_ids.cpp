#include "platform/process/process_ids.h"

#include <QCoroTimer>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);

QByteArray procPath(qint64 pid, const char* entry) {
    return "/proc/" + QByteArray::number(pid) + "/" + entry;
}

bool isZombie(qint64 pid) {
    QFile stat(QString::fromLatin1(procPath(pid, "stat")));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // "pid (name) S ...": the name may hold spaces and parentheses, the state follows the last ")".
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.size() < close + 3 || line.at(close + 2) == 'Z' || line.at(close + 2) == 'X';
}

bool ownedByUs(qint64 pid) {
    struct stat info {};
    if (::stat(procPath(pid, "").constData(), &info) != 0)
        return false;
    return info.st_uid == ::getuid();
}

// A handle on one process (pidfd) so that a signal cannot reach a newcomer that took over its id.
class ProcessHandle {
public:
    explicit ProcessHandle(qint64 pid)
        : _pid(pid) {
#ifdef SYS_pidfd_open
        _fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
        _gone = _fd < 0 && errno == ESRCH;
#endif
    }
    ~ProcessHandle() {
        if (_fd >= 0)
            ::close(_fd);
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    // False when the process was already gone when the handle was taken.
    bool valid() const {
        return !_gone;
    }

    bool send(int signal) const {
#ifdef SYS_pidfd_send_signal
        if (_fd >= 0)
            return ::syscall(SYS_pidfd_send_signal, _fd, signal, nullptr, 0) == 0;
#endif
        return ::kill(pid_t(_pid), signal) == 0;
    }

private:
    qint64 _pid = 0;
    int _fd = -1;
    bool _gone = false;
};

} // namespace

QStringList processCommandLine(qint64 pid) {
    if (pid < 1 || isZombie(pid))
        return {};
    QFile file(QString::fromLatin1(procPath(pid, "cmdline")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray raw = file.readAll();
    if (raw.endsWith('\0'))
        raw.chop(1);
    if (raw.isEmpty())
        return {};
    QStringList arguments;
    for (const QByteArray& part : raw.split('\0'))
        arguments.append(QString::fromLocal8Bit(part));
    return arguments;
}

bool isOurProcess(qint64 pid, const CommandLineMatch& matches) {
    if (pid < 2 || !ownedByUs(pid))
        return false;
    const QStringList commandLine = processCommandLine(pid);
    return !commandLine.isEmpty() && matches && matches(commandLine);
}

bool signalOurProcess(qint64 pid, int signal, const CommandLineMatch& matches) {
    if (pid < 2)
        return false;
    ProcessHandle handle(pid);
    // Checked after taking the handle: the handle then names the process that passed the check.
    if (!handle.valid() || !isOurProcess(pid, matches))
        return false;
    return handle.send(signal);
}

QCoro::Task<bool> endOurProcess(qint64 pid, CommandLineMatch matches, std::chrono::milliseconds grace) {
    if (!signalOurProcess(pid, SIGTERM, matches))
        co_return false;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    QTimer pause;
    pause.setSingleShot(true);
    while (isOurProcess(pid, matches)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            signalOurProcess(pid, SIGKILL, matches);
            break;
        }
        pause.start(kPollInterval);
        co_await pause;
    }
    // After SIGKILL the process is gone as soon as the kernel has torn it down.
    for (int i = 0; i < 100 && isOurProcess(pid, matches); ++i) {
        pause.start(kPollInterval);
        co_await pause;
    }
    co_return !isOurProcess(pid, matches);
}

} // namespace platform
