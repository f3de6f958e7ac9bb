/*
 * Compiles Go sources held in memory into a program. prepareGoBuild finds the go tool and fills in
 * what builds have in common; its caller adds the arguments, the sources and the texts, then hands
 * the result to buildGoProgram. That writes the sources to a fresh temporary folder, runs go there
 * and throws VoiceInstallError when a step fails.
 */
#include "harlune_core/services/voice_engine/go_build.h"

#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_core/services/voice_engine/voice_install_error.h"
#include "platform/process/child_process.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <memory>

namespace harlune {

namespace {

// Enough of a compiler's complaint for a person; the rest is dropped rather than held.
constexpr qsizetype kMaxErrorBytes = 64 * 1024;

// Keeps sources inside the build folder: "cmd/sipgw/main.go" passes, "../main.go" and "/main.go"
// do not. The test for ".." is a plain text search, so "a..b.go" is refused as well.
bool badSourcePath(const QString& path) {
    return path.isEmpty() || path.contains(QStringLiteral("..")) || QDir::isAbsolutePath(path) ||
           path.startsWith(u'/') || path.startsWith(u'\\') || path.contains(u'\0');
}

// Removes the temporary folder when the build ends, however it ends.
class FolderGuard {
public:
    explicit FolderGuard(QString path)
        : _path(std::move(path)) {}
    ~FolderGuard() { QDir(_path).removeRecursively(); }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    QString _path;
};

} // namespace

// Only picks a name; the caller creates the folder. If the names for stamps 1000 and 1001 are
// taken, it returns the one for 1002. The link test is needed because exists() follows links and
// is false for one whose target is gone.
QString freshFolder(const QString& tempDir, const QString& prefix) {
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    QString path;
    do {
        path = QDir(tempDir).filePath(prefix + QString::number(stamp++));
    } while (QFileInfo(path).exists() || QFileInfo(path).isSymLink());
    return path;
}

std::function<void(const QString&)> engineLog(VoiceEngine* engine) {
    return [self = QPointer<VoiceEngine>(engine)](const QString& line) {
        if (self)
            self->logLine(line);
    };
}

QCoro::Task<GoBuild> prepareGoBuild(platform::ToolSearch search, QString tempDir, QString missingGo,
                                    std::function<void(const QString&)> log) {
    const std::optional<QString> go = co_await platform::findTool(QStringLiteral("go"), std::move(search));
    if (!go)
        throw VoiceInstallError(missingGo);
    GoBuild build;
    build.go = *go;
    build.tempDir = std::move(tempDir);
    build.logLine = std::move(log);
    co_return build;
}

QCoro::Task<void> buildGoProgram(GoBuild build) {
    // Checked before anything is written, so a refused build leaves nothing behind.
    for (auto it = build.sources.cbegin(); it != build.sources.cend(); ++it) {
        if (badSourcePath(it.key()))
            throw VoiceInstallError(QStringLiteral("bad source path ") + it.key());
    }
    const QString folder = freshFolder(build.tempDir, build.folderPrefix);
    if (!QDir().mkpath(folder))
        throw VoiceInstallError(build.failurePrefix + QStringLiteral("could not create ") + folder);
    // Set up once the folder exists and before the child is declared, so on the way out the child
    // is destroyed first and its working folder after it.
    FolderGuard guard(folder);
    const QDir root(folder);
    for (auto it = build.sources.cbegin(); it != build.sources.cend(); ++it) {
        const QString path = root.filePath(it.key());
        QSaveFile file(path);
        const QByteArray bytes = it.value().toUtf8();
        // A key such as "cmd/sipgw/main.go" needs its subfolders made first, as QSaveFile does not
        // create them.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size() || !file.commit())
            throw VoiceInstallError(build.failurePrefix + QStringLiteral("could not write ") + it.key());
    }

    platform::ProcessCommand command;
    command.program = build.go;
    command.arguments = build.arguments;
    // Relative packages in the arguments, such as "." or "./cmd/sipgw", are resolved from here.
    command.workingDirectory = folder;
    command.environment = build.environment;
    if (build.beforeRun)
        build.beforeRun();
    if (build.logLine)
        build.logLine(QStringLiteral("$ go ") + build.arguments.join(u' '));

    auto errors = std::make_shared<QByteArray>();
    platform::ChildProcess child;
    // With 65000 bytes held, a piece of 1000 adds only its first 536, which reaches the limit of
    // 65536.
    child.setOutputHandler([errors](platform::OutputChannel channel, const QByteArray& piece) {
        if (channel == platform::OutputChannel::standardError && errors->size() < kMaxErrorBytes)
            errors->append(piece.left(kMaxErrorBytes - errors->size()));
    });
    try {
        co_await child.start(command);
    } catch (const platform::ProcessError& error) {
        throw VoiceInstallError(build.failurePrefix + error.message());
    }
    const platform::ProcessExit exit = co_await child.waitForExit();
    // go prints its compile errors to standard error, so the text gathered there becomes the
    // message.
    if (!exit.succeeded())
        throw VoiceInstallError(build.failurePrefix + QString::fromUtf8(*errors).trimmed());
}

} // namespace harlune
