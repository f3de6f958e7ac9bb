/*
 * Takes one snapshot of the process tree from /proc, chooses candidates from it and signals those
 * that still pass a second look. With a parent id the candidates are all its descendants; without
 * one they are the runners whose environment carries the private address while their parent's does
 * not. The snapshot may be stale by the time a signal is sent, so command line and parent are read
 * afresh for each candidate.
 */
#include "harlune_core/services/knowledge/stray_runners.h"

#include "platform/process/process_ids.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <csignal>

namespace harlune {

namespace {

// The parent id from /proc/<pid>/stat; 0 when the process is gone or unreadable.
qint64 parentOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.read(4096);
    // "pid (name) S ppid ...": the name may hold spaces and parentheses, the fields follow the last ")".
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    // Skipping the parenthesis and the space puts the state at index 0 and the parent at index 1:
    // "42 (a) b) S 7 1" leaves "S 7 1" and gives 7.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

// The entries are separated by null bytes and compared whole, so an address that merely begins
// with the wanted one does not match.
bool environmentHas(qint64 pid, const QByteArray& entry) {
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = environ.read(1024 * 1024);
    for (const QByteArray& variable : all.split('\0')) {
        if (variable == entry)
            return true;
    }
    return false;
}

bool isRunner(const QStringList& commandLine) {
    return commandLine.join(u' ').contains(QStringLiteral("llama-server"));
}

QHash<qint64, qint64> parentsOfAll() {
    QHash<qint64, qint64> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (isNumber && pid >= 2)
            parents.insert(pid, parentOf(pid));
    }
    return parents;
}

// Walks down from the root: with 20 under 10 and 30 under 20, root 10 gives 20 and 30. The set
// also stops the walk should ids reused during the snapshot form a loop.
QSet<qint64> descendantsOf(qint64 root, const QHash<qint64, qint64>& parents) {
    QSet<qint64> found;
    QList<qint64> frontier{root};
    while (!frontier.isEmpty()) {
        const qint64 next = frontier.takeLast();
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (it.value() == next && !found.contains(it.key())) {
                found.insert(it.key());
                frontier.append(it.key());
            }
        }
    }
    return found;
}

} // namespace

QList<qint64> endStrayRunners(std::optional<qint64> parentPid, const QString& privateHost) {
    const QHash<qint64, qint64> parents = parentsOfAll();
    const QByteArray marker = "OLLAMA_HOST=" + privateHost.toUtf8();
    QList<qint64> candidates;
    if (parentPid) {
        // Id 0 would match every process whose parent could not be read, and id 1 is the system's
        // first process.
        if (*parentPid < 2)
            return {};
        // Not filtered by command line yet; the check made when signalling drops descendants that
        // are no runners.
        for (qint64 pid : descendantsOf(*parentPid, parents))
            candidates.append(pid);
    } else {
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            // A runner whose private server still lives has a parent with the same marker and is
            // passed over. When that server dies, the system gives the runner another parent, and
            // the marker is then found on the runner alone.
            if (isRunner(platform::processCommandLine(it.key())) && environmentHas(it.key(), marker) &&
                !environmentHas(it.value(), marker))
                candidates.append(it.key());
        }
    }
    QList<qint64> signalled;
    for (qint64 pid : candidates) {
        const qint64 parent = parents.value(pid);
        // Checked again on the process the signal will reach: still a runner, still under the same parent.
        const platform::CommandLineMatch stillOurs = [pid, parent](const QStringList& commandLine) {
            return isRunner(commandLine) && parentOf(pid) == parent;
        };
        if (platform::signalOurProcess(pid, SIGTERM, stillOurs))
            signalled.append(pid);
    }
    return signalled;
}

} // namespace harlune
