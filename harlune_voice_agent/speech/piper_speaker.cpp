#include "harlune_voice_agent/speech/piper_speaker.h"

#include "harlune_core/services/speech/piper_run.h"
#include "platform/media/pcm_audio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace harlune::voice {

namespace {

// A rendered sentence is a few seconds of sound; more than this is not a WAV Piper wrote for one.
constexpr qint64 largestRenderBytes = 64 * 1024 * 1024;

std::optional<QByteArray> renderedBytes(const QString& path) {
    QFile file(path);
    if (file.size() > largestRenderBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

PiperSpeaker::PiperSpeaker(QString piperProgram, QMap<QString, QString> environment)
    : _program(std::move(piperProgram))
    , _environment(std::move(environment)) {}

QCoro::Task<std::optional<QString>> PiperSpeaker::find(platform::ToolSearch search) {
    const QString name = QStringLiteral("piper");
    co_return co_await platform::findTool(name, std::move(search));
}

QCoro::Task<platform::AudioFrame> PiperSpeaker::render(QString text, QString voiceFile,
                                                       std::chrono::milliseconds timeout) {
    const QString words = text.trimmed();
    if (words.isEmpty())
        co_return platform::AudioFrame{};
    // A folder of our own (readable by us alone, random name) rather than a guessable file in the shared
    // temporary folder, where someone could plant a link for Piper to write through.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("hl_voice_XXXXXX")));
    if (!folder.isValid())
        throw SpeechRenderError(QStringLiteral("No temporary folder could be made for the spoken reply."));
    const QString target = folder.filePath(QStringLiteral("reply.wav"));
    const QString program = _program;
    const QMap<QString, QString> environment = _environment;
    ToolRun run;
    try {
        run = co_await runPiper(program, words, voiceFile, target, timeout, environment);
    } catch (const platform::ProcessError&) {
        throw SpeechRenderError(QStringLiteral("Piper could not be started."));
    }
    if (run.timedOut)
        throw SpeechRenderError(QStringLiteral("Piper took too long to speak the reply."));
    if (!run.exit.succeeded())
        throw SpeechRenderError(QStringLiteral("Piper failed to speak the reply."));
    const std::optional<QByteArray> bytes = renderedBytes(target);
    if (!bytes)
        throw SpeechRenderError(QStringLiteral("Piper wrote no sound for the reply."));
    std::optional<platform::AudioFrame> frame = platform::readWav(*bytes);
    if (!frame)
        throw SpeechRenderError(QStringLiteral("Piper wrote sound that could not be read."));
    platform::AudioFrame sound = std::move(*frame);
    co_return sound;
}

} // namespace harlune::voice
