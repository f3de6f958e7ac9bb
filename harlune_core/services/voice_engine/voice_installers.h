#pragma once

#include "platform/process/find_tool.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

// What the installers work with, handed over by the voice engine.
struct InstallSetup {
    QString dataDir;
    // The voice engine's log: every command line and every piece of its output goes there.
    std::function<void(const QString&)> logLine;
    // Where "uv", "python3", "pkg-config", "redis-server" and "go" are looked for.
    platform::ToolSearch toolSearch = platform::defaultToolSearch();
    // The agent's interpreter in its environment and the agent script.
    QString pythonPath;
    QString agentScript;
    // The agent program the script runs (HL_AGENT_PROGRAM); empty: the script looks on the PATH.
    QString agentProgram;
    // Fetches the natural voice's files; its error ends the engine install.
    std::function<QCoro::Task<void>()> ensureNaturalVoice;
    // The SIP service's program where the voice engine looks for it, or none.
    std::function<QCoro::Task<std::optional<QString>>()> sipService;
};

// The voice agent's files as they ship with the application.
struct AgentFiles {
    QString agentScript;
    QString offlineVoice;
    QString requirements;
    QString policy;
};

// Sets up the voice agent: its files under "engine", a Python environment (made by "uv" for Python 3.12,
// else by the system's "python3 -m venv"; kept when it exists), its packages and its own model files, then
// the natural voice. VoiceInstallError names the step that failed, or what to install first.
QCoro::Task<void> installEngine(InstallSetup setup, AgentFiles files);

// Checks what phone calling takes: the key-value store and Go, and LiveKit's SIP service. Nothing is
// installed or built here (that takes the administrator, and the SIP service is not built on this
// platform): VoiceInstallError says in one sentence what is missing and how to get it.
QCoro::Task<void> installPhone(InstallSetup setup);

} // namespace harlune
