#pragma once

#include "tools/standins/whisper/whisper_args.h"

#include <QByteArray>

#include <optional>

namespace standin {

// One line (or any bytes) to the error output, at once.
void printError(const QByteArray& text);

// Carries out the faults that act before a program does its work: ignoring SIGTERM, odd bytes, garbage,
// exiting. Returns the exit code when the program is to end now.
std::optional<int> startFaults(const WhisperFaults& faults);

} // namespace standin
