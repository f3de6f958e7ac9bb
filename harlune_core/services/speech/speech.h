#pragma once

#include "harlune_core/services/speech/locate_tool.h"
#include "harlune_core/services/speech/speech_status.h"
#include "harlune_model/models/speech_entry.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class CancelSource;
class ChildProcess;
} // namespace platform

namespace harlune {

// The programs Speech runs besides whisper.cpp and Piper, and its time limits. The defaults are this
// platform's: espeak-ng speaks (22,050 Hz, 16-bit) and aplay plays.
struct SpeechTools {
    ToolLocations locations;
    // The system's speech command; it reads the text on its standard input and writes a WAV file to the
    // path that follows its arguments.
    QString systemVoice = QStringLiteral("espeak-ng");
    QStringList systemVoiceArguments = {QStringLiteral("--stdin"), QStringLiteral("-w")};
    // The player, given the WAV path after its arguments.
    QString player = QStringLiteral("aplay");
    QStringList playerArguments = {QStringLiteral("-q")};
    // The folder for synthesised clips; empty: the system's temporary folder.
    QString clipFolder;
    std::chrono::milliseconds transcribeTimeout{std::chrono::minutes(10)};
    std::chrono::milliseconds synthesizeTimeout{std::chrono::minutes(2)};
};

// The engine's speech service outside live calls: transcribes clips with whisper.cpp's command-line
// tool, speaks texts on this computer (the engine's natural voice, else Piper, else the system's speech
// command), makes WAV replies for paired devices, and keeps and downloads the Whisper models and Piper
// voices. At most one clip plays at a time: every say() stops the one before.
class Speech {
public:
    // The engine's natural-voice renderer: WAV bytes for a text in a voice, or nullopt.
    using NaturalVoice = std::function<QCoro::Task<std::optional<QByteArray>>(QString text, QString voice)>;
    using ProgressFn = std::function<void(double fraction)>;

    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // The service for a data folder (created when missing) with its "models/stt" and "models/tts".
    static QCoro::Task<std::unique_ptr<Speech>> create(QString dataFolder, SpeechTools tools = {});

    const QString& modelsDir() const { return _modelsDir; }
    NaturalVoice naturalVoice;
    std::function<void(const QString&)> notice;
    // Raised by every stop(): a text plays only when no stop came after it was asked for.
    int generation() const { return _generation; }

    QCoro::Task<SpeechStatus> status();
    // "whisper-cli", else "whisper-cpp", else nullopt.
    QCoro::Task<std::optional<QString>> whisperProgram();
    // The text heard in an audio file; language "en", "auto" or a language code. Fails with SpeechError;
    // once `cancel` fires the hearing engine is killed and it fails with platform::CancelledError.
    QCoro::Task<QString> transcribe(QString audioPath, QString language, QString modelPath,
                                    QPointer<platform::CancelSource> cancel = nullptr);
    // A Whisper model in the data folder, else in the home folder's ".whisper-models"; nullopt when neither.
    std::optional<QString> whisperModelPath(const QString& name) const;
    // A downloaded Piper voice (its ".onnx" with the ".json" beside it), else nullopt.
    std::optional<QString> voicePath(const QString& voice) const;

    // A new WAV file (the caller's to delete) holding the spoken text, or nullopt when nothing could
    // speak it or there is nothing to say. Once `cancel` fires the speech tool is killed, the file removed
    // and it fails with platform::CancelledError; so do say() and play() with theirs.
    QCoro::Task<std::optional<QString>> synthesize(QString text, std::optional<QString> voice,
                                                   std::optional<QString> piperVoicePath,
                                                   QPointer<platform::CancelSource> cancel = nullptr);
    // Speaks the text here; completes when it has played or was stopped.
    QCoro::Task<void> say(QString text, std::optional<QString> voice, std::optional<QString> piperVoicePath,
                          QPointer<platform::CancelSource> cancel = nullptr);
    // Plays a WAV file; completes when the player ends. ProcessError when the player cannot start.
    QCoro::Task<void> play(QString wavPath, QPointer<platform::CancelSource> cancel = nullptr);
    // Stops what plays and keeps any say() still synthesising from playing.
    void stop();

    // Downloads a Piper voice (its ".onnx" and ".json") or a Whisper model into the models folder through
    // ".part" files. `onProgress` sees the first file's fraction after each piece and 1 at the end.
    // HttpStatusError-style failures end it with "Download failed (<status>) for <name>"; cancelling
    // stops it after the current piece (platform::CancelledError), leaving the ".part" file.
    QCoro::Task<void> download(SpeechEntry entry, bool voice, ProgressFn onProgress = {},
                               QPointer<platform::CancelSource> cancel = nullptr);

private:
    Speech(QString modelsDir, SpeechTools tools);
    QCoro::Task<bool> naturalClip(QString text, QString voice, QString target);
    QCoro::Task<bool> piperClip(QString text, QString voicePath, QString target,
                                QPointer<platform::CancelSource> cancel);
    QCoro::Task<bool> systemClip(QString text, QString target, QPointer<platform::CancelSource> cancel);

    QString _modelsDir;
    SpeechTools _tools;
    int _generation = 0;
    QPointer<platform::ChildProcess> _playing;
    // False once the service is gone; coroutines still under way hold it and touch nothing after that.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The home folder: HOME, else USERPROFILE, else empty.
QString homeFolder();

} // namespace harlune
