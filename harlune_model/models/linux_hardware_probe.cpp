/*
 * Answers the probe's questions by reading small system files or by running uname and df. The
 * virtual methods fetch the text and the static ...From functions parse it, so the parsing works
 * on any text without touching the system. A file that cannot be read flows through as empty text,
 * which gives an empty brand or memory but the name "Linux" for the system.
 */
#include "harlune_model/models/linux_hardware_probe.h"

#include "platform/json/json_fields.h"
#include "platform/process/end_with_application.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <limits>

namespace harlune {

namespace {

constexpr int commandTimeoutMs = 10'000;

QString readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Reads at most 1 MiB; text beyond that is dropped.
    return QString::fromUtf8(file.read(1 << 20));
}

// The value after the first "key:" line of a /proc style file.
QString procValue(const QString& text, const QString& key) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // The key must be non-empty, and the value runs from the first colon to the line's end, so
        // later colons stay part of it.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && platform::fields::trimmed(line.left(colon)) == key)
            return platform::fields::trimmed(line.mid(colon + 1));
    }
    return QString();
}

} // namespace

QString LinuxHardwareProbe::cpuBrandFrom(const QString& cpuinfo) {
    // x86 names the brand "model name"; ARM boards give "Model" or "Hardware" instead.
    for (const char* key : {"model name", "Model", "Hardware"}) {
        // The whole text is searched for one key before the next is tried, so "Model" counts only
        // when "model name" is absent or its first line has no value. The match is case sensitive.
        const QString value = procValue(cpuinfo, QLatin1String(key));
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString LinuxHardwareProbe::memoryBytesFrom(const QString& meminfo) {
    // The multiline option lets ^ and $ match at each line, so MemTotal need not be the first line
    // of the text.
    static const QRegularExpression total(QStringLiteral("^MemTotal:[ \\t]*([0-9]+)[ \\t]*kB[ \\t]*$"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = total.match(meminfo);
    if (!match.hasMatch())
        return QString();
    const std::optional<qint64> kib = platform::fields::parseInteger(match.captured(1));
    // Checked before multiplying, because the product must fit a qint64: the largest accepted
    // count is 9007199254740991 KiB.
    if (!kib || *kib > std::numeric_limits<qint64>::max() / 1024)
        return QString();
    return QString::number(*kib * 1024);
}

QString LinuxHardwareProbe::osNameFrom(const QString& osRelease) {
    QString pretty;
    QString name;
    QString version;
    for (const QString& line : osRelease.split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        // Quotes are removed only as a matching pair: "12" in double quotes becomes 12, while a
        // single lone quote stays, since the size must be at least 2.
        if (value.size() >= 2 &&
            (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
            value.endsWith(value.at(0)))
            value = value.mid(1, value.size() - 2);
        // The loop reads to the end, so a repeated key keeps its last value, and the order of the
        // keys in the file does not matter.
        if (key == QLatin1String("PRETTY_NAME"))
            pretty = value;
        else if (key == QLatin1String("NAME"))
            name = value;
        else if (key == QLatin1String("VERSION_ID"))
            version = value;
    }
    // The choice goes from PRETTY_NAME to NAME with VERSION_ID, then NAME alone, then "Linux". An
    // empty value counts as absent.
    if (!pretty.isEmpty())
        return pretty;
    if (!name.isEmpty())
        return version.isEmpty() ? name : name + QLatin1Char(' ') + version;
    return QStringLiteral("Linux");
}

// Blocks the calling thread, for about 21 seconds at worst: 10 to start, 10 to finish and 1 after
// the kill. Call it away from the event loop.
QString LinuxHardwareProbe::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // This thread waits for the probe to end, so the probe cannot outlive the thread it is tied to.
    platform::endWithApplication(process);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(commandTimeoutMs))
        return QString();
    if (!process.waitForFinished(commandTimeoutMs)) {
        process.kill();
        // Gives the killed process up to a second to end before the QProcess goes out of scope.
        process.waitForFinished(1000);
        return QString();
    }
    // The exit code has a meaning only after a normal exit, so a crash is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return platform::fields::trimmed(QString::fromUtf8(process.readAllStandardOutput()));
}

QString LinuxHardwareProbe::cpuBrand() {
    return cpuBrandFrom(readSmallFile(QStringLiteral("/proc/cpuinfo")));
}

QString LinuxHardwareProbe::memoryBytes() {
    return memoryBytesFrom(readSmallFile(QStringLiteral("/proc/meminfo")));
}

QString LinuxHardwareProbe::machine() {
    return run(QStringLiteral("uname"), {QStringLiteral("-m")});
}

QString LinuxHardwareProbe::osName() {
    QString text = readSmallFile(QStringLiteral("/etc/os-release"));
    if (text.isEmpty())
        text = readSmallFile(QStringLiteral("/usr/lib/os-release"));
    return osNameFrom(text);
}

QString LinuxHardwareProbe::diskFreeReport() {
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QStringLiteral("/");
    // -P keeps each file system on one line, whatever the length of its name.
    return run(QStringLiteral("df"),
               {QStringLiteral("-k"), QStringLiteral("-P"), QStringLiteral("--"), home});
}

int LinuxHardwareProbe::cores() {
    return QThread::idealThreadCount();
}

} // namespace harlune
