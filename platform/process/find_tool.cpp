/*
 * Finds a command-line program by trying a list of folders in order, and asks "which" only when
 * none of them holds it. toolSearchFor() builds that list without touching the disk; findTool()
 * does the looking.
 */
#include "platform/process/find_tool.h"

#include "platform/process/run_and_capture.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

constexpr auto kWhichTimeout = std::chrono::seconds(10);

} // namespace

ToolSearch defaultToolSearch() {
    return toolSearchFor(qEnvironmentVariable("PATH"), qEnvironmentVariable("HOME"));
}

ToolSearch toolSearchFor(const QString& pathVariable, const QString& home) {
    ToolSearch search;
#ifdef Q_OS_MACOS
    Q_UNUSED(pathVariable);
#else
    for (const QString& folder : pathVariable.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder) && !search.folders.contains(folder))
            search.folders.append(folder);
    }
#endif
    for (const QString& folder : {QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"),
                                  QStringLiteral("/usr/bin"), home + QStringLiteral("/.local/bin")}) {
        // A folder already taken from PATH keeps its earlier place: off macOS, PATH
        // "/opt/a:/usr/bin" gives /opt/a, /usr/bin, /opt/homebrew/bin, /usr/local/bin, then
        // ~/.local/bin.
        if (!search.folders.contains(folder))
            search.folders.append(folder);
    }
    return search;
}

QCoro::Task<std::optional<QString>> findTool(QString name, ToolSearch search) {
    for (const QString& folder : search.folders) {
        const QFileInfo candidate(folder + u'/' + name);
        // A folder of the same name does not count; the search goes on with the next entry.
        if (candidate.exists() && !candidate.isDir())
            co_return candidate.filePath();
    }
    ProcessCommand which;
    which.program = search.which;
    which.arguments = QStringList{name};
    std::optional<CapturedRun> run;
    try {
        run = co_await runAndCapture(std::move(which), kWhichTimeout, 64 * 1024);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (!run->exit.succeeded())
        co_return std::nullopt;
    // Only the first line is used, and a successful run that left it blank still counts as not
    // found.
    const QString path = QString::fromUtf8(run->standardOutput).section(u'\n', 0, 0).trimmed();
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

} // namespace platform
