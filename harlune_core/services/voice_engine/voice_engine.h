#pragma once

#include "harlune_core/services/voice_engine/engine_part.h"
#include "harlune_core/services/voice_engine/hearing_plan.h"
#include "harlune_core/services/voice_engine/lan_ip.h"
#include "harlune_core/services/voice_engine/phone_ports.h"
#include "harlune_core/services/voice_engine/voice_installers.h"
#include "harlune_core/services/voice_engine/voice_models.h"
#include "harlune_core/services/voice_engine/voice_secrets.h"
#include "platform/async/owned_work.h"
#include "platform/core/notifier.h"
#include "platform/http/http_client.h"
#include "platform/process/find_tool.h"

#include <QCoroTask>
#include <QDir>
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
class SipGatewayClient;
class VoiceStartRun;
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
    using InterfaceList = std::function<QList<InterfaceAddresses>()>;

    // An extra hearing server: no part, no state, known by its port.
    struct ExtraHearing {
        Process process;
        quint16 port = 0;
        // It answered its probes; only such servers are handed to the agent.
        bool answered = false;
    };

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
    // Why the last start failed (a program that could not start, or what is missing); none after a start
    // that went through.
    const std::optional<QString>& lastError() const { return _lastError; }
    // A media access token to join `room` as `identity`, shown to the others as `name`.
    QString token(const QString& identity, const QString& name, const QString& room);
    // This computer's LAN address, looked up once at the first start.
    const std::optional<QString>& host() const { return _host; }
    // The SIP service was configured with TLS.
    bool sipTls() const { return _sipTls; }
    // The media server's API secret, the SIP gateway's credentials and the media access tokens.
    VoiceSecrets& secrets() { return _secrets; }
    // A start run is under way.
    bool starting() const { return bool(_starting); }
    // The live process of a part, null without one.
    Process process(EnginePart part) const;
    // Extra hearing servers: no part, no state; stop ends them.
    const std::vector<ExtraHearing>& extraHearing() const { return _extraHearing; }

    // livekit, whisper and agent all running.
    bool ready() const;
    // ready, and the SIP service running.
    bool canPhone() const;

    // Files in the data folder.
    QString pidFile() const;
    QString logFile() const;
    QString agentScript() const;
    QString pythonPath() const;
    QString livekitConfigFile() const;
    QString sipConfigFile() const;
    QString sipCertFile() const;
    QString sipKeyFile() const;

    // Seams with production defaults: the waits between readiness checks (real timers), the time a
    // process gets between SIGTERM and SIGKILL (5 s) and the "pkill" program.
    void setSleep(Sleep sleep) { _sleep = std::move(sleep); }
    void setStopGrace(std::chrono::milliseconds grace) { _stopGrace = grace; }
    void setPkillProgram(QString program) { _pkill = std::move(program); }
    // The voice agent program the agent's launcher script runs (HL_AGENT_PROGRAM); by default the one
    // shipped beside the application, else the launcher looks for it on the PATH.
    void setAgentProgram(QString program) { _agentProgram = std::move(program); }
    QString agentProgram() const;
    // The voice test caller's program shipped beside the application; empty when it is not there.
    QString callerProgram() const;
    // Where programs are looked for (the usual install folders), the home folder (HOME), the certificate
    // maker ("/usr/bin/openssl"), the public STUN server's host, and the network interface list.
    void setToolSearch(platform::ToolSearch search) {
        _models.setToolSearch(search);
        _toolSearch = std::move(search);
    }
    void setHome(QString home) {
        _models.setHome(home);
        _home = std::move(home);
    }
    void setOpensslProgram(QString program) { _openssl = std::move(program); }
    void setStunServer(QString host) { _stunServer = std::move(host); }
    // Where builds make their temporary folders (the system's temporary folder).
    void setTempDir(QString dir) { _tempDir = std::move(dir); }
    void setInterfaces(InterfaceList list) { _interfaces = std::move(list); }

    // Brings the stack up: cleans up after an earlier run, checks what is installed, writes the
    // configuration files and launches each part that is not running, in order. Callers during a run share
    // it. Fails with the error of a launch that cannot start a program.
    QCoro::Task<void> start();
    // What is missing to run the stack, each with its install hint.
    QCoro::Task<QStringList> missingTools();
    // The SIP service's program: the data folder's, the one Go built in the home folder, else installed.
    QCoro::Task<std::optional<QString>> livekitSipProgram();
    // This computer's LAN IPv4 address, or none.
    std::optional<QString> lanIp() const;
    // The media server's address for other devices: "ws://<host or 127.0.0.1>:7880".
    QString livekitWsUrl() const;
    // Makes the SIP service's self-signed certificate when "sip.crt" or "sip.key" is missing.
    QCoro::Task<void> makeCertificate();
    // Writes "sip.yaml" (owner-only), with the TLS lines when "sip.crt" exists, and sets sipTls.
    void writeSipConfig();

    // The installers of the agent and of phone calling (voice_installers.h), logging to this log;
    // VoiceInstallError names a failed step or what is still to install.
    QCoro::Task<void> installEngine(AgentFiles files);
    QCoro::Task<void> installPhone();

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
    // Stops, and returns once everything the engine set off has ended: the processes being ended, the
    // watches on their exits and a start run under way, which launches nothing more and ends with
    // CancelledError. The engine is not started again afterwards.
    QCoro::Task<void> shutdown();

    // Hearing: the model files, the ports (settings with the usual defaults) and the processor count the
    // thread counts share.
    VoiceModels& models() { return _models; }
    const HearingPorts& hearingPorts() const { return _hearingPorts; }
    void setHearingPorts(HearingPorts ports) { _hearingPorts = ports; }
    void setProcessors(int processors) { _processors = processors; }
    // The main hearing server, then the extra servers that answered (HL_WHISPER_URLS).
    QStringList hearingUrls() const;
    // Launches the main hearing server on the base model and waits until it is ready or failed.
    QCoro::Task<void> launchWhisper();
    // Brings the extra hearing servers to the count for `lines`: surplus ones end, newest first; missing ones
    // are launched while `whisper` runs. A server that does not answer is ended; one that dies leaves the
    // list.
    QCoro::Task<void> startExtraHearing();
    // Launches the hearing server for more languages, fetching its model first when missing.
    QCoro::Task<void> launchAccurate();

    // The SIP gateway and the call bridge: Go programs built from their shipped sources into "bin" and run
    // as the parts `gateway` and `bridge`.
    QString gatewayProgram() const;
    QString gatewaySourceFile() const;
    QString bridgeProgram() const;
    // The owner-only file the bridge reads its line's password from; gone once the bridge is stopped.
    QString bridgePasswordFile() const;
    QString gatewayStoreFile() const;
    const PhonePorts& phonePorts() const { return _phonePorts; }
    void setPhonePorts(PhonePorts ports) { _phonePorts = ports; }
    // Builds "bin/hl-sipgw" from `sources` (relative path to text) and records `fingerprint` beside it.
    // VoiceInstallError: Go missing, a bad source path, or the compiler's complaint.
    QCoro::Task<void> buildGateway(QMap<QString, QString> sources, QString fingerprint);
    // True unless the gateway is built and its recorded fingerprint is `fingerprint`.
    bool gatewayNeedsBuild(const QString& fingerprint) const;
    // What comes before a gateway start: when `sources` are not what the gateway was built from, the
    // running gateway is stopped and the gateway built again; otherwise nothing happens.
    QCoro::Task<void> ensureGatewayBuilt(QMap<QString, QString> sources);
    // The gateway's whole configuration for a start with this control port and token, in a fixed order.
    QList<std::pair<QString, QString>> gatewayEnvironment(quint16 controlPort, const QString& token);
    // Starts the gateway with a new control port and token unless it runs: its client once it answers the
    // health check, else null (not built, or not healthy in time). Callers during a start share it; a port
    // another program takes before the gateway binds it costs a try with a new one, three in all.
    QCoro::Task<std::shared_ptr<SipGatewayClient>> startGateway();
    // Closes the gateway's client and ends the gateway; its part becomes stopped.
    QCoro::Task<void> stopGateway();
    // The running gateway's client, or null.
    const std::shared_ptr<SipGatewayClient>& gateway() const { return _gateway; }
    // Where the gateway's control port comes from: a port the system picks on loopback by default.
    void setControlPortPicker(std::function<quint16()> picker) { _controlPort = std::move(picker); }
    // Builds "bin/hl-sipreg" from `sources` (file name to text); VoiceInstallError as for the gateway.
    QCoro::Task<void> buildBridge(QMap<QString, QString> sources);
    // Launches the bridge for a Twilio line with its HL_REG_DOMAIN, HL_REG_USER, HL_REG_PASS and HL_NUMBER
    // (other keys are ignored; the password reaches it through bridgePasswordFile, never its environment)
    // and waits until it has signed in or failed. Nothing happens when it is not
    // built or already runs for this line; PhoneError while it runs or starts for another line.
    QCoro::Task<void> startBridge(QMap<QString, QString> registration);
    // Ends the bridge; its part becomes stopped.
    QCoro::Task<void> stopBridge();
    // The number (HL_NUMBER) the bridge was last started for; empty before any start.
    QString bridgeNumber() const { return _bridgeLine.value(2); }

protected:
    void setState(EnginePart part, PartState state);

private:
    using RunSlot = std::shared_ptr<VoiceStartRun> VoiceEngine::*;
    // Runs `work` once for every caller that comes while it is under way; `slot` holds the run meanwhile.
    QCoro::Task<void> shareRun(RunSlot slot, std::function<QCoro::Task<void>()> work);
    QCoro::Task<void> driveRun(RunSlot slot, std::shared_ptr<VoiceStartRun> run,
                               std::function<QCoro::Task<void>()> work);
    QCoro::Task<void> startAll();
    QCoro::Task<std::optional<QString>> findProgram(QString name);
    QMap<QString, QString> agentEnvironment();
    ReadyCheck sipListening();
    // True once a line of `tag` containing `text` reached the in-memory log after this call.
    ReadyCheck loggedSinceNow(QString tag, QString text);
    // Ends a part's process (if any) and marks it stopped.
    void stopPart(EnginePart part);
    QCoro::Task<void> launchGateway();
    void closeGateway();
    static quint16 systemFreePort();
    QString apiSecret();
    InstallSetup installSetup();
    void writeConfig(const QString& path, const QByteArray& bytes);
    QCoro::Task<QString> whisperServer();
    QCoro::Task<void> launchHearing(EnginePart part, QString model, quint16 port, QStringList tuning);
    QCoro::Task<void> watchExtraHearing(Process child, quint16 port);
    void endExtraHearing(quint16 port);
    QCoro::Task<void> watchExit(EnginePart part, Process child, std::shared_ptr<PartOutput> output);
    QCoro::Task<void> waitUntilReady(EnginePart part, Process child, ReadyCheck ready);
    void showOutput(EnginePart part, const QList<PartOutputLine>& lines);
    bool owns(EnginePart part, const Process& child) const;
    Process takeProcess(EnginePart part);
    void endInBackground(Process child);
    // CancelledError once shutdown has begun: nothing is launched after it.
    void leaveIfShuttingDown() const;

    QString _llmKey;
    QString _appUrl;
    QString _dataDir;
    platform::Clock* _clock = nullptr;
    int _lines = 3;
    QMap<EnginePart, PartState> _states;
    // In the order the processes were recorded.
    std::vector<std::pair<EnginePart, Process>> _procs;
    std::vector<ExtraHearing> _extraHearing;
    QStringList _log;
    std::optional<QString> _missing;
    std::optional<QString> _lastError;
    std::optional<QString> _host;
    bool _sipTls = false;
    // Lines ever added to the in-memory log, so a check can look only at the lines since some moment.
    qint64 _logCount = 0;
    std::shared_ptr<VoiceStartRun> _starting;
    std::shared_ptr<VoiceStartRun> _gatewayStarting;
    std::shared_ptr<SipGatewayClient> _gateway;
    // The Twilio line (domain, user, number) the bridge was last started for.
    QStringList _bridgeLine;
    platform::http::HttpClient _http;
    VoiceSecrets _secrets;
    VoiceModels _models;
    HearingPorts _hearingPorts;
    int _processors = processorCount();

    Sleep _sleep;
    std::chrono::milliseconds _stopGrace{5000};
    QString _pkill = QStringLiteral("pkill");
    std::optional<QString> _agentProgram;
    platform::ToolSearch _toolSearch = platform::defaultToolSearch();
    QString _home = qEnvironmentVariable("HOME");
    QString _openssl = QStringLiteral("/usr/bin/openssl");
    QString _stunServer = QStringLiteral("global.stun.twilio.com");
    QString _tempDir = QDir::tempPath();
    PhonePorts _phonePorts;
    std::function<quint16()> _controlPort = systemFreePort;
    InterfaceList _interfaces = systemInterfaces;
    // Last: destroyed first, cancelling the work above while what it touches still stands.
    platform::OwnedWork _work;
};

} // namespace harlune
