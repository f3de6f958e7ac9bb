/*
 * Runs a recording program as a child process that lives from start() to stop(). start() finds the
 * program, launches it and gathers the tail of its error output; stop() takes the child over, ends
 * it and turns a failure into a sentence for the person. Both are coroutines sharing _child and
 * _errors, so what each needs across a co_await is held in its own frame or a shared pointer.
 */
#include "platform/media/sound_recorder_sox.h"

#include "platform/core/user_error.h"
#include "platform/process/child_process.h"
#include "platform/process/find_tool.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <utility>

namespace platform {

namespace {

constexpr qsizetype kKeptErrorBytes = 2048;
constexpr std::chrono::seconds kStopGrace{5};

// The last non-empty line the program wrote on its error output, without SoX's "rec FAIL" prefixes.
QString lastErrorLine(const QByteArray& errors) {
    const QList<QByteArray> lines = errors.split('\n');
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        // For example "rec FAIL formats: can't open input" becomes "can't open input."; the middle
        // part up to the colon is optional.
        static const QRegularExpression prefix(QStringLiteral("^\\S+ FAIL (\\S+: )?"));
        QString text = QString::fromUtf8(*line).trimmed().remove(prefix);
        if (text.isEmpty())
            continue;
        if (!text.endsWith(u'.'))
            text.append(u'.');
        return text;
    }
    return {};
}

} // namespace

SoxSoundRecorder::SoxSoundRecorder(QString program)
    : _program(std::move(program)) {}

SoxSoundRecorder::~SoxSoundRecorder() = default;

bool SoxSoundRecorder::recording() const {
    // _starting covers the time in which the program is still being looked up and no child exists
    // yet.
    return _starting || (_child && _child->running());
}

QCoro::Task<void> SoxSoundRecorder::start(QString wavPath) {
    if (recording())
        throw UserError(alreadyRecording);
    _starting = true;
    // Clears the flag on each way out of start(), exceptions included; otherwise one failed start
    // would block later ones.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{_starting};
    QString program = _program;
    // A slash marks a path, which is checked as it stands; a bare name is looked up.
    if (!program.contains(u'/')) {
        auto finding = findTool(program);
        const std::optional<QString> found = co_await std::move(finding);
        if (!found)
            throw UserError(missingProgram);
        program = *found;
    } else if (!QFileInfo(program).isExecutable()) {
        throw UserError(missingProgram);
    }
    auto child = std::make_unique<ChildProcess>();
    // Its own buffer: the child may outlive this object inside a stop() under way.
    _errors = std::make_shared<QByteArray>();
    child->setOutputHandler([errors = _errors](OutputChannel channel, const QByteArray& piece) {
        if (channel != OutputChannel::standardError)
            return;
        errors->append(piece);
        // Keeps the end, where the last line is: 2000 bytes plus a piece of 100 leave the last
        // 2048.
        if (errors->size() > kKeptErrorBytes)
            *errors = errors->right(kKeptErrorBytes);
    });
    ProcessCommand command;
    command.program = program;
    command.arguments = {
        QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
        QStringLiteral("1"),  QStringLiteral("-b"), QStringLiteral("16"),    wavPath};
    ChildProcess* started = child.get();
    // Stored before the await, so a stop() arriving meanwhile finds the child.
    _child = std::move(child);
    try {
        auto starting = started->start(command);
        co_await std::move(starting);
    } catch (const ProcessError&) {
        _child.reset();
        throw UserError(missingProgram);
    }
}

QCoro::Task<void> SoxSoundRecorder::stop() {
    if (!_child)
        co_return;
    // Moving the child out makes a second stop() return at once and lets a new start() proceed.
    std::unique_ptr<ChildProcess> child = std::move(_child);
    const std::shared_ptr<QByteArray> errors = _errors;
    // Must be read before stop(): afterwards the child has ended either way, and the two cases
    // look alike.
    const bool endedOnItsOwn = !child->running();
    auto stopping = child->stop(kStopGrace);
    const ProcessExit exit = co_await std::move(stopping);
    // Ended by our SIGTERM: SoX closes the file properly and exits; anything else is the program's failure.
    if (endedOnItsOwn && !exit.succeeded()) {
        const QString said = lastErrorLine(*errors);
        throw UserError(said.isEmpty()
                            ? QStringLiteral("The microphone could not be recorded.")
                            : QStringLiteral("The microphone could not be recorded: %1").arg(said));
    }
}

} // namespace platform
