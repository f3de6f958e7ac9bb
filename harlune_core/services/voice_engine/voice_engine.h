#pragma once

#include "harlune_core/services/voice_engine/engine_part.h"
#include "platform/core/notifier.h"
#include "platform/http/http_client.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class ChildProcess;
class Clock;
} // namespace platform

namespace harlune {

class PartOutput;
struct PartOutputLine;

// The engine's real-time voice stack run as supervised child processes: launching each part and waiting
// until it is ready, its output in the log file and the in-memory log, the pid file, stopping, and ending
// what an earlier run left behind.
class VoiceEngine : public platform::Notifier {
    Q_OBJECT
public:
    using ReadyCheck = std::function<QCoro::Task<bool>()>;
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    using Process = std::shared_ptr<platform::ChildProcess>;

    static constexpr int kLogLines = 300;

    VoiceEngine(QString llmKey, QString appUrl, QString dataDir, platform::Clock& clock,
                QObject* parent = nullptr);
    ~VoiceEngine() override;

    const QString& dataDir() const { return _dataDir; }
    const QString& appUrl() const { return _appUrl; }
    const QString& llmKey() const { return _llmKey; }
    int lines() const { return _lines; }
    void setLines(int lines) { _lines = lines; }
    PartState state(EnginePart part) const { return _states.value(part, PartState::stopped); }
    const QMap<EnginePart, PartState>& states() const { return _states; }
    const QStringList& log() const { return _log; }
    const std::optional<QString>& missing() const { return _missing; }
    // The live process of a part, null without one.
    Process process(EnginePart part) const;
    // Extra hearing servers: no part, no state; stop ends them.
    std::vector<Process>& extraHearing() { return _extraHearing; }

    // livekit, whisper and agent all running.
    bool ready() const;
    // ready, and the SIP service running.
    bool canPhone() const;

    // Files in the data folder.
    QString pidFile() const;
    QString logFile() const;
    QString agentScript() const;
    QString pythonPath() const;

    // Seams with production defaults: the waits between readiness checks (real timers), the time a
    // process gets between SIGTERM and SIGKILL (5 s) and the "pkill" program.
    void setSleep(Sleep sleep) { _sleep = std::move(sleep); }
    void setStopGrace(std::chrono::milliseconds grace) { _stopGrace = grace; }
    void setPkillProgram(QString program) { _pkill = std::move(program); }

    // Launches one part and waits until it is ready (up to 60 checks 500 ms apart) or failed. An earlier
    // process of the part that still runs is ended first; with `port` given and taken by another program,
    // the part fails without a launch. ProcessError when the program cannot be started.
    QCoro::Task<void> spawnPart(EnginePart part, QString executable, QStringList arguments, ReadyCheck ready,
                                QMap<QString, QString> env = {}, std::optional<quint16> port = std::nullopt);
    // Appends "hh:mm:ss text" to the in-memory log, keeping the newest 300 lines; notifies.
    void logLine(const QString& text);
    // The ids of the part processes (in launch order), then of the extra hearing servers.
    void writePids();
    // Ends processes of an earlier run (pid file, then "pkill" for this user); only while none of ours runs.
    QCoro::Task<void> killStale();
    // True when a GET answers within 1 s with a status below 500.
    QCoro::Task<bool> probeHttp(QUrl url);
    // SIGTERM to every process (SIGKILL after the grace for one that ignores it), all parts stopped, the
    // pid file gone. Does not wait for the processes to end.
    void stop();

protected:
    void setState(EnginePart part, PartState state);

private:
    QCoro::Task<void> watchExit(EnginePart part, Process child, std::shared_ptr<PartOutput> output);
    QCoro::Task<void> waitUntilReady(EnginePart part, Process child, ReadyCheck ready);
    void showOutput(EnginePart part, const QList<PartOutputLine>& lines);
    bool owns(EnginePart part, const Process& child) const;
    Process takeProcess(EnginePart part);
    void endInBackground(Process child);

    QString _llmKey;
    QString _appUrl;
    QString _dataDir;
    platform::Clock* _clock = nullptr;
    int _lines = 3;
    QMap<EnginePart, PartState> _states;
    // In the order the processes were recorded.
    std::vector<std::pair<EnginePart, Process>> _procs;
    std::vector<Process> _extraHearing;
    QStringList _log;
    std::optional<QString> _missing;
    platform::http::HttpClient _http;

    Sleep _sleep;
    std::chrono::milliseconds _stopGrace{5000};
    QString _pkill = QStringLiteral("pkill");
};

} // namespace harlune
