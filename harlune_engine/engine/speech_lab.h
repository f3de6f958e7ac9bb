#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform::http {
class HttpClient;
}

namespace harlune {

class VoiceEngine;

// Where the speech lab listens and how patiently the engine waits for it.
struct SpeechLabOptions {
    quint16 port = 8920;
    std::chrono::milliseconds healthTimeout{1000};
    // Between health checks while a started lab loads its voices, and after ending an older lab.
    std::chrono::milliseconds pause{1000};
    int tries = 90;
    std::chrono::milliseconds synthesizeTimeout{45'000};
};

// What the speech lab uses of the engine.
struct SpeechLabDeps {
    // The engine's data folder: the scripts go to its "engine" folder, the voices live under "models".
    QString dataDir;
    // The speech service's model folder.
    QString speechModelsDir;
    // Null until the host side started the voice engine.
    std::function<VoiceEngine*()> voiceEngine;
    // A text asset of the engine's package.
    std::function<QCoro::Task<QString>(QString path)> packageAssetText;
    std::function<QString()> ttsVoice;
    std::function<QString()> voiceLanguage;
    // An activity-log line.
    std::function<QCoro::Task<void>(QString what)> log;
};

// The natural voice: a Python renderer shipped with the application that the engine starts on this
// computer and keeps running detached, so later requests and later runs of the application reuse it.
class SpeechLab {
public:
    // The renderer a running lab must report to be reused; an older one is ended and started again.
    static constexpr int renderer = 2;

    explicit SpeechLab(SpeechLabDeps deps, SpeechLabOptions options = {});
    ~SpeechLab();
    SpeechLab(const SpeechLab&) = delete;
    SpeechLab& operator=(const SpeechLab&) = delete;

    QString baseUrl() const;
    // Whether the lab answers its health check.
    QCoro::Task<bool> up() const;
    // The base URL of a running lab, starting it when needed; none when it cannot run.
    QCoro::Task<std::optional<QString>> startSpeechLab();
    // Audio of the text in the voice (the voice in use when none); none when the lab cannot run or refuses.
    // TimeoutError when it does not answer within the time limit.
    QCoro::Task<std::optional<QByteArray>> speakNatural(QString text, std::optional<QString> voice);
    // Ends the labs on this port that this user started, found by their command line; never anyone else's.
    QCoro::Task<void> endOldLab() const;

private:
    QCoro::Task<std::optional<int>> runningRenderer() const;
    // Writes the scripts and starts the lab detached with the voice settings in its environment.
    QCoro::Task<void> launch(QString python, QStringList hearingUrls);
    QCoro::Task<void> writeScripts(const QString& folder);
    QCoro::Task<void> pause() const;

    SpeechLabDeps _deps;
    SpeechLabOptions _options;
    std::unique_ptr<platform::http::HttpClient> _http;
};

} // namespace harlune
