/*
 * Turns a text into a WAV clip by trying the natural voice, then Piper, then the system's speech
 * command, until one succeeds. synthesize() first creates an empty clip file, hands its path to
 * each attempt and removes it when it gives up or is cancelled. The clip helpers answer false for
 * a failure, which gives the next voice its turn. Since the service may be destroyed during a
 * co_await, synthesize() checks the shared flag before it touches members again.
 */
#include "harlune_core/services/speech/speech.h"

#include "harlune_core/services/speech/piper_run.h"
#include "harlune_core/services/speech/tool_run.h"
#include "platform/async/timeout_error.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace harlune {

namespace {

// More than a bare WAV header: the natural voice's answer holds sound.
constexpr qsizetype leastNaturalClipBytes = 45;

// Markdown marks the speaker would read out.
QString speakable(QString text) {
    // The marks go wherever they stand, inside words too: "**Hi** my_file" becomes "Hi myfile". A
    // text of marks alone ends up empty, and synthesize() then creates no file.
    text.remove(u'*').remove(u'_').remove(u'#').remove(u'`');
    return text.trimmed();
}

// A new, empty clip file of our own: created exclusively with a random part and readable by us alone, so
// nobody sharing the temporary folder can guess the name first or plant a link where a tool will write.
std::optional<QString> newClipFile(const QString& folder) {
    const QString base = folder.isEmpty() ? QDir::tempPath() : folder;
    QTemporaryFile file(QDir(base).filePath(
        QStringLiteral("hl_out_%1_XXXXXX.wav").arg(QDateTime::currentMSecsSinceEpoch() * 1000)));
    // Otherwise the QTemporaryFile would delete the clip as it goes out of scope, and the returned
    // path would name nothing.
    file.setAutoRemove(false);
    if (!file.open())
        return std::nullopt;
    return file.fileName();
}

bool holdsSound(const QString& path) {
    // The clip file exists, empty, before a tool runs, so only its size can tell that something
    // was written. A missing file also counts as size 0.
    return QFileInfo(path).size() > 0;
}

} // namespace

QCoro::Task<std::optional<QString>> Speech::synthesize(QString text, std::optional<QString> voice,
                                                       std::optional<QString> piperVoicePath,
                                                       QPointer<platform::CancelSource> cancel) {
    // The service may go while a voice renders (the engine shut down): nothing of it is touched then.
    const std::shared_ptr<bool> alive = _alive;
    const QString words = speakable(std::move(text));
    if (words.isEmpty())
        co_return std::nullopt;
    const std::optional<QString> target = newClipFile(_tools.clipFolder);
    if (!target)
        co_return std::nullopt;
    if (naturalVoice) {
        const bool rendered = co_await naturalClip(words, voice.value_or(QString()), *target);
        // The natural voice is given no cancel source, so a cancel shows only after it has
        // finished; even a clip that rendered well is then thrown away.
        if (cancel && cancel->isCancelled()) {
            QFile::remove(*target);
            throw platform::CancelledError();
        }
        if (rendered)
            co_return target;
        // Has to come before `notice` and the helpers below, which belong to the service.
        if (!*alive) {
            QFile::remove(*target);
            co_return std::nullopt;
        }
        if (notice)
            notice(QStringLiteral("Call voice unavailable. Using a lower-quality offline fallback."));
    }
    if (piperVoicePath) {
        bool rendered = false;
        try {
            rendered = co_await piperClip(words, *piperVoicePath, *target, cancel);
        } catch (const platform::CancelledError&) {
            QFile::remove(*target);
            throw;
        }
        if (rendered)
            co_return target;
        if (!*alive) {
            QFile::remove(*target);
            co_return std::nullopt;
        }
    }
    bool spoken = false;
    try {
        spoken = co_await systemClip(words, *target, cancel);
    } catch (const platform::CancelledError&) {
        QFile::remove(*target);
        throw;
    }
    if (spoken)
        co_return target;
    QFile::remove(*target);
    co_return std::nullopt;
}

QCoro::Task<bool> Speech::naturalClip(QString text, QString voice, QString target) {
    try {
        const std::optional<QByteArray> clip = co_await naturalVoice(std::move(text), std::move(voice));
        if (!clip || clip->size() < leastNaturalClipBytes)
            co_return false;
        QFile file(target);
        // write() may only fill the file's buffer; flush() brings out a failed disk write while
        // false can still be answered.
        co_return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            file.write(*clip) == clip->size() && file.flush();
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<bool> Speech::piperClip(QString text, QString voicePath, QString target,
                                    QPointer<platform::CancelSource> cancel) {
    try {
        // Copied before the first co_await, because `_tools` may be gone when the coroutine
        // resumes.
        const std::chrono::milliseconds timeout = _tools.synthesizeTimeout;
        const std::optional<QString> piper = co_await locateTool(QStringLiteral("piper"), _tools.locations);
        if (!piper)
            co_return false;
        const QString program = *piper;
        const QMap<QString, QString> environment;
        const ToolRun run = co_await runPiper(program, text, voicePath, target, timeout, environment, cancel);
        co_return run.succeeded() && holdsSound(target);
    } catch (const platform::CancelledError&) {
        // Passed on, unlike other failures: answering false would make synthesize() start the
        // system voice after a cancel.
        throw;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<bool> Speech::systemClip(QString text, QString target, QPointer<platform::CancelSource> cancel) {
    try {
        const QStringList voiceArguments = _tools.systemVoiceArguments;
        const std::chrono::milliseconds timeout = _tools.synthesizeTimeout;
        std::optional<QString> program = _tools.systemVoice;
        // A command with a slash is taken as a path and used as it stands; a bare name such as
        // "espeak-ng" is looked up first.
        if (!_tools.systemVoice.contains(u'/'))
            program = co_await locateTool(_tools.systemVoice, _tools.locations);
        if (!program)
            co_return false;
        // The text goes in on standard input: as an argument, one starting with "-" would be an option.
        const platform::ProcessCommand command = toolCommand(*program, voiceArguments + QStringList{target});
        const ToolRun run = co_await runTool(command, text.toUtf8(), timeout, 64 * 1024, cancel);
        co_return run.succeeded() && holdsSound(target);
    } catch (const platform::CancelledError&) {
        throw;
    } catch (const std::exception&) {
        co_return false;
    }
}

} // namespace harlune
