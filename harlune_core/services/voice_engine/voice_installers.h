#pragma once

#include "platform/process/find_tool.h"

#include <QCoroTask>
#include <QDir>
#include <QString>

#include <functional>

namespace harlune {

// What the installers work with, handed over by the voice engine.
struct InstallSetup {
    QString dataDir;
    // The voice engine's log: every command line and every piece of its output goes there.
    std::function<void(const QString&)> logLine;
    // Where "uv", "brew" and "go" are looked for.
    platform::ToolSearch toolSearch = platform::defaultToolSearch();
    // The agent's interpreter in its environment and the agent script.
    QString pythonPath;
    QString agentScript;
    // The agent program the script runs (HL_AGENT_PROGRAM); empty: the script looks on the PATH.
    QString agentProgram;
    // Fetches the natural voice's files; its error ends the engine install.
    std::function<QCoro::Task<void>()> ensureNaturalVoice;
    // Where the SIP service is built.
    QString tempDir = QDir::tempPath();
    // System programs the phone install runs.
    QString cpProgram = QStringLiteral("/bin/cp");
    QString chmodProgram = QStringLiteral("/bin/chmod");
    QString patchProgram = QStringLiteral("/usr/bin/patch");
};

// The voice agent's files as they ship with the application.
struct AgentFiles {
    QString agentScript;
    QString offlineVoice;
    QString requirements;
    QString policy;
};

// Sets up the voice agent: its files under "engine", a Python 3.12 environment made by "uv" (kept when
// it exists), its packages and its own model files, then the natural voice. VoiceInstallError names the
// step that failed.
QCoro::Task<void> installEngine(InstallSetup setup, AgentFiles files);

// Installs the phone libraries and the key-value store with Homebrew and builds the LiveKit SIP service
// from its Go module with `patch` applied, into "bin/livekit-sip". VoiceInstallError names the step that
// failed; the build folder is then left for a look.
QCoro::Task<void> installPhone(InstallSetup setup, QString patch);

// Whether the SIP service in the data folder was built without `patch` (false when there is none).
bool livekitSipNeedsBuild(const QString& dataDir, const QString& patch);

} // namespace harlune
