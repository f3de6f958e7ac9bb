#pragma once

#include "platform/media/sound_recorder.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform {

class ChildProcess;

// Records the microphone with SoX's "rec" (rec -q -r 16000 -c 1 -b 16 <file>) as a child process; stop()
// ends it with SIGTERM, on which SoX finishes the WAV file, and waits for it to end.
class SoxSoundRecorder final : public SoundRecorder {
public:
    static inline const QString missingProgram =
        QStringLiteral("Recording needs the program “rec” of SoX, which is not installed here. Install SoX, "
                       "then try again.");
    static inline const QString alreadyRecording = QStringLiteral("A recording is already running.");

    // `program`: a path, or a name looked up among the installed programs.
    explicit SoxSoundRecorder(QString program = QStringLiteral("rec"));
    ~SoxSoundRecorder() override;

    QCoro::Task<void> start(QString wavPath) override;
    // Fails with what the program said when it ended on its own with an error (no microphone, say).
    QCoro::Task<void> stop() override;
    bool recording() const override;

private:
    QString _program;
    std::unique_ptr<ChildProcess> _child;
    // The end of what the program wrote on its error output, for the failure's sentence.
    std::shared_ptr<QByteArray> _errors = std::make_shared<QByteArray>();
    bool _starting = false;
};

} // namespace platform
