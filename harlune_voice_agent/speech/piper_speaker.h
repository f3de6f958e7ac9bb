#pragma once

#include "platform/core/user_error.h"
#include "platform/media/media_room.h"
#include "platform/process/find_tool.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>

namespace harlune::voice {

// Piper did not turn a text into sound.
class SpeechRenderError : public platform::UserError {
public:
    using UserError::UserError;
};

// Speaks texts with Piper into sound frames, one Piper run per text, its WAV written to a private temporary
// folder that is gone afterwards.
class PiperSpeaker {
public:
    // `environment` is added to each Piper run's own.
    explicit PiperSpeaker(QString piperProgram, QMap<QString, QString> environment = {});

    // The sound of `text` in the voice `voiceFile` (a ".onnx" with its ".onnx.json"), at the voice's rate.
    // An empty text gives an empty frame without running Piper. SpeechRenderError when Piper fails, writes
    // no readable WAV or takes longer than `timeout` (it is stopped then).
    QCoro::Task<platform::AudioFrame> render(QString text, QString voiceFile,
                                             std::chrono::milliseconds timeout);

    // Where "piper" is installed, else none.
    static QCoro::Task<std::optional<QString>> find(platform::ToolSearch search);

private:
    QString _program;
    QMap<QString, QString> _environment;
};

} // namespace harlune::voice
