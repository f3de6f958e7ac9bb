#pragma once

#include "platform/media/sound_recorder.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform::testing {

// A microphone for tests: a recording "hears" a prepared WAV file, copied to the recording's path when it
// stops. It keeps the paths it recorded to, and can refuse to start with a given sentence.
class WavSoundRecorder final : public SoundRecorder {
public:
    // `source`: the WAV file each recording gives (16-bit PCM, 16 kHz, mono, as the real one writes).
    explicit WavSoundRecorder(QString source = {})
        : _source(std::move(source)) {}

    void setSource(QString source) { _source = std::move(source); }
    // start() fails with platform::UserError(sentence) while set.
    void refuseWith(std::optional<QString> sentence) { _refusal = std::move(sentence); }

    QCoro::Task<void> start(QString wavPath) override;
    // Writes the source file to the recording's path (UserError when it cannot).
    QCoro::Task<void> stop() override;
    bool recording() const override { return !_path.isEmpty(); }

    // Every path a recording was started on, oldest first.
    const QStringList& started() const { return _started; }
    int stops() const { return _stops; }

private:
    QString _source;
    std::optional<QString> _refusal;
    QString _path;
    QStringList _started;
    int _stops = 0;
};

} // namespace platform::testing
