/*
 * Runs local speech through outside programs: a whisper program for hearing, a synthesiser and a
 * player for speaking. say() makes a clip, plays it and deletes it. _generation, raised by each
 * stop(), tells a resumed coroutine that its clip is no longer wanted, and the shared _alive flag
 * tells it whether the service still exists. After an await in say() or play(), _alive must be
 * read before any member.
 */
#include "harlune_core/services/speech/speech.h"

#include "harlune_core/services/speech/speech_error.h"
#include "harlune_core/services/speech/tool_run.h"
#include "platform/async/timeout_error.h"
#include "platform/process/child_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <memory>

namespace harlune {

namespace {

// A file name from settings or the catalogue: one plain name, never a path.
bool plainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

} // namespace

// HOME wins as soon as it is set, even to an empty value.
QString homeFolder() {
    if (qEnvironmentVariableIsSet("HOME"))
        return qEnvironmentVariable("HOME");
    return qEnvironmentVariable("USERPROFILE");
}

Speech::Speech(QString modelsDir, SpeechTools tools)
    : _modelsDir(std::move(modelsDir))
    , _tools(std::move(tools)) {}

Speech::~Speech() {
    *_alive = false;
    // A clip still playing ends with the service.
    stop();
}

QCoro::Task<std::unique_ptr<Speech>> Speech::create(QString dataFolder, SpeechTools tools) {
    const QString models = QDir(dataFolder).filePath(QStringLiteral("models"));
    QDir().mkpath(QDir(models).filePath(QStringLiteral("stt")));
    QDir().mkpath(QDir(models).filePath(QStringLiteral("tts")));
    co_return std::unique_ptr<Speech>(new Speech(models, std::move(tools)));
}

QCoro::Task<SpeechStatus> Speech::status() {
    // Copied before the first await, so the second search does not touch the members.
    const ToolLocations locations = _tools.locations;
    SpeechStatus status;
    status.whisper = co_await whisperProgram();
    status.piper = co_await locateTool(QStringLiteral("piper"), locations);
    co_return status;
}

QCoro::Task<std::optional<QString>> Speech::whisperProgram() {
    // Copied: the service may go while a search runs.
    const ToolLocations locations = _tools.locations;
    if (std::optional<QString> cli = co_await locateTool(QStringLiteral("whisper-cli"), locations))
        co_return cli;
    co_return co_await locateTool(QStringLiteral("whisper-cpp"), locations);
}

QCoro::Task<QString> Speech::transcribe(QString audioPath, QString language, QString modelPath,
                                        QPointer<platform::CancelSource> cancel) {
    const std::optional<QString> program = co_await whisperProgram();
    if (!program)
        throw SpeechError(QStringLiteral("Hearing engine (whisper.cpp) is not installed."));
    const QString failed = QStringLiteral("Could not transcribe: ");
    const std::chrono::milliseconds timeout = _tools.transcribeTimeout;
    // Built before the await: GCC 12 cannot keep a list of string literals alive across one.
    const QStringList arguments = {QStringLiteral("-m"),  modelPath,
                                   QStringLiteral("-f"),  audioPath,
                                   QStringLiteral("-nt"), QStringLiteral("-np"),
                                   QStringLiteral("-l"),  language};
    ToolRun run;
    try {
        run = co_await runTool(toolCommand(*program, arguments), std::nullopt, timeout, 1024 * 1024,
                               std::move(cancel));
    } catch (const platform::ProcessError& error) {
        throw SpeechError(failed + error.message());
    }
    // Checked before the exit state, so a run that hit its limit is reported as such however it
    // ended. The limit is shown in whole seconds: 90500 ms reads as 90 s.
    if (run.timedOut)
        throw SpeechError(failed +
                          QStringLiteral("the hearing engine took longer than %1 s.")
                              .arg(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()));
    // The tool's own last error line is preferred. Without one the code is shown, negative for a
    // signal: signal 9 gives -9.
    if (!run.exit.succeeded()) {
        const QString line = run.lastErrorLine();
        throw SpeechError(failed + (line.isEmpty()
                                        ? QStringLiteral("the hearing engine ended with exit code %1.")
                                              .arg(run.exit.signalled() ? -run.exit.signal : run.exit.code)
                                        : line));
    }
    // whisper marks sounds and silence in square brackets ("[BLANK_AUDIO]", "[music]").
    static const QRegularExpression markers(QStringLiteral("\\[[^\\]]*\\]"));
    // "[music] Hello [BLANK_AUDIO]" becomes "Hello", and a clip of markers alone gives an empty
    // string, not an error.
    co_return QString::fromUtf8(run.output).remove(markers).trimmed();
}

std::optional<QString> Speech::whisperModelPath(const QString& name) const {
    if (!plainName(name))
        return std::nullopt;
    // The service's own folder comes first, so its model wins over one of the same name in the
    // home folder.
    for (const QString& folder : {QDir(_modelsDir).filePath(QStringLiteral("stt")),
                                  QDir(homeFolder()).filePath(QStringLiteral(".whisper-models"))}) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return std::nullopt;
}

std::optional<QString> Speech::voicePath(const QString& voice) const {
    if (!plainName(voice))
        return std::nullopt;
    // A voice counts only with both files: "amy" needs amy.onnx and amy.onnx.json.
    const QString path = QDir(_modelsDir).filePath(QStringLiteral("tts/") + voice + QStringLiteral(".onnx"));
    if (QFileInfo::exists(path) && QFileInfo::exists(path + QStringLiteral(".json")))
        return path;
    return std::nullopt;
}

QCoro::Task<void> Speech::say(QString text, std::optional<QString> voice,
                              std::optional<QString> piperVoicePath,
                              QPointer<platform::CancelSource> cancel) {
    const std::shared_ptr<bool> alive = _alive;
    // Ends the previous clip and raises the generation, so it has to come before the number is
    // noted. If this call notes 5 and another say() makes it 6 during synthesis, the first clip is
    // deleted unplayed.
    stop();
    const int asked = _generation;
    const std::optional<QString> clip =
        co_await synthesize(std::move(text), std::move(voice), std::move(piperVoicePath), cancel);
    if (!clip)
        co_return;
    if (*alive && _generation == asked) {
        try {
            co_await play(*clip, cancel);
        } catch (...) {
            // The clip is removed on failure and cancellation too, before the error goes on to the
            // caller.
            QFile::remove(*clip);
            throw;
        }
    }
    QFile::remove(*clip);
}

QCoro::Task<void> Speech::play(QString wavPath, QPointer<platform::CancelSource> cancel) {
    if (cancel && cancel->isCancelled())
        throw platform::CancelledError();
    const std::shared_ptr<bool> alive = _alive;
    auto player = std::make_unique<platform::ChildProcess>();
    // A borrowed pointer that lets stop() reach the player; this coroutine keeps the ownership.
    _playing = player.get();
    const int asked = _generation;
    const platform::ProcessCommand command =
        toolCommand(_tools.player, _tools.playerArguments + QStringList{wavPath});
    // Whoever asked for the clip may go while it plays: the player is killed and reaped there and then,
    // which wakes the waits below. Declared after the player, so the connection goes first.
    QObject watch;
    if (cancel)
        QObject::connect(cancel.data(), &platform::CancelSource::cancelled, &watch,
                         [&player] { player.reset(); });
    try {
        co_await player->start(command);
    } catch (...) {
        if (*alive && player && _playing == player.get())
            _playing = nullptr;
        if (!player)
            throw platform::CancelledError();
        throw;
    }
    if (!player)
        throw platform::CancelledError();
    // A stop() (or the service's end) while the player was starting found nothing running to end.
    if (!*alive || _generation != asked)
        player->sendSignal(SIGTERM);
    co_await player->waitForExit();
    if (!player)
        throw platform::CancelledError();
    // A later play() may have put its own player here, so only this one's entry is cleared.
    if (*alive && _playing == player.get())
        _playing = nullptr;
}

// Raising the generation also drops a clip that is still being made, when there is no player to
// signal. SIGTERM only asks the player to end; the play() that owns it waits for the exit.
void Speech::stop() {
    ++_generation;
    if (_playing && _playing->running())
        _playing->sendSignal(SIGTERM);
    _playing = nullptr;
}

} // namespace harlune
