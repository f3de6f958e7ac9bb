#pragma once

#include "harlune_core/services/speech/tool_run.h"

#include <QMap>
#include <QString>

#include <chrono>

namespace harlune {

// Runs Piper ("piper -m VOICE.onnx -f TARGET", the text on its standard input) to speak `text` into the WAV
// file `target`. `environment` is added to the child's. ProcessError when Piper cannot be started;
// platform::CancelledError once `cancel` fires (Piper is killed).
QCoro::Task<ToolRun> runPiper(QString piper, QString text, QString voicePath, QString target,
                              std::chrono::milliseconds timeout, QMap<QString, QString> environment = {},
                              QPointer<platform::CancelSource> cancel = nullptr);

} // namespace harlune
