#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QFile;

namespace platform {
class ChildProcess;
}

namespace harlune {

class AppEngine;

// The spoken test calls: each one a voice caller program that joins the media server as a pretend customer
// with a persona, run by the voice engine's Python as a child process with a control port of its own. The
// running callers are kept by port until they exit.
class VoiceTestCallers : public QObject {
    Q_OBJECT
public:
    using Toast = std::function<void(QString text)>;
    // A text asset of the application by its path.
    using AssetText = std::function<QCoro::Task<QString>(QString path)>;
    using Process = std::shared_ptr<platform::ChildProcess>;

    static constexpr quint16 firstPort = 8925;
    static constexpr quint16 lastPort = 8944;
    static inline const QString kProgramAsset = QStringLiteral("assets/engine/voice_caller.py");
    static inline const QString kPersonasAsset = QStringLiteral("assets/engine/voice_personas.json");

    // Messages go to `toast`, else to the engine's; assets come from `assetText`, else the engine's reader.
    explicit VoiceTestCallers(AppEngine& engine, Toast toast = {}, AssetText assetText = {},
                              QObject* parent = nullptr);
    // Ends every caller still running.
    ~VoiceTestCallers() override;

    // Starts one caller with a persona of the persona file, routed to the agent when one is given. Completes
    // once it was started or refused (the reason shown); it does not wait for the call.
    QCoro::Task<void> startVoiceTestCaller(QString persona, std::optional<qint64> agentId);

    // The running callers by control port.
    const std::map<quint16, Process>& callers() const { return _callers; }
    QList<quint16> ports() const;
    // Ends every running caller (SIGTERM, then SIGKILL); each leaves the map when it has exited.
    void stopAll();

    // "YYYY-MM-DDTHH-MM-SS" of a local time.
    static QString stamp(qint64 ms);

private:
    std::optional<quint16> freePort() const;
    void show(const QString& text) const;
    // Until the caller exits: then it leaves the map, and an exit that is no success is shown.
    QCoro::Task<void> watch(Process child, quint16 port, QString logName, std::shared_ptr<QFile> log);

    QPointer<AppEngine> _engine;
    Toast _toast;
    AssetText _assetText;
    std::map<quint16, Process> _callers;
    // Callers this object ended: their end is no failure.
    QList<platform::ChildProcess*> _ending;
};

} // namespace harlune
