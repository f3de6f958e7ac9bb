/*
 * Fakes a recording as a path held between start() and stop(); the sound is copied from the source
 * file only at the stop.
 */
#include "platform/testing/wav_sound_recorder.h"

#include "platform/core/user_error.h"

#include <QFile>

namespace platform::testing {

QCoro::Task<void> WavSoundRecorder::start(QString wavPath) {
    if (_refusal)
        throw UserError(*_refusal);
    if (recording())
        throw UserError(QStringLiteral("A recording is already running."));
    _started.append(wavPath);
    _path = std::move(wavPath);
    co_return;
}

QCoro::Task<void> WavSoundRecorder::stop() {
    if (!recording())
        co_return;
    // The path is cleared before the copy, so recording() turns false and the stop counts even
    // when writing then throws.
    const QString path = std::exchange(_path, QString());
    ++_stops;
    QFile source(_source);
    QFile target(path);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        target.write(source.readAll()) != source.size())
        throw UserError(QStringLiteral("The recording could not be written."));
}

} // namespace platform::testing
