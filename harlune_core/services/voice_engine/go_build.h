#pragma once

#include "platform/process/find_tool.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace harlune {

class VoiceEngine;

// A Go program built from sources the application ships: they are written to a fresh temporary folder,
// "go" runs there, and the folder is removed whatever happens.
struct GoBuild {
    // The "go" tool found on this computer.
    QString go;
    // The build arguments after "go", for example build -o <program> ./cmd/x.
    QStringList arguments;
    // Relative path to file text. A path with ".." or an absolute path refuses the whole build.
    QMap<QString, QString> sources;
    // Where the temporary folder goes and how its name starts (the time in milliseconds follows).
    QString tempDir;
    QString folderPrefix;
    // Added to the inherited environment.
    QMap<QString, QString> environment;
    // What a failure says first, before the compiler's standard error.
    QString failurePrefix;
    // The voice engine's log: the command line goes there.
    std::function<void(const QString&)> logLine;
    // Called once the sources are in place, just before go runs.
    std::function<void()> beforeRun;
};

// A fresh folder name in `tempDir`: `prefix` and the time in milliseconds, passing over names already
// taken (even by a link) so nothing lands in a folder somebody else prepared.
QString freshFolder(const QString& tempDir, const QString& prefix);

// A build with "go" found through `search`, its temporary folder in `tempDir` and its command logged to
// `log`; VoiceInstallError `missingGo` without Go.
QCoro::Task<GoBuild> prepareGoBuild(platform::ToolSearch search, QString tempDir, QString missingGo,
                                    std::function<void(const QString&)> log);

// Writes to the engine's log for as long as the engine lives.
std::function<void(const QString&)> engineLog(VoiceEngine* engine);

// Runs the build; VoiceInstallError with "bad source path <p>", the failure prefix and go's standard error,
// or the reason go could not run.
QCoro::Task<void> buildGoProgram(GoBuild build);

} // namespace harlune
