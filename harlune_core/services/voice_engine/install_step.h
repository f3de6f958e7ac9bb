#pragma once

#include "platform/process/process_command.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

// Runs one install command to its end, passing every piece of its output (decoded, trimmed, empty pieces
// skipped) to `log` as it arrives. Returns its standard output (at most a mebibyte) when it exits with
// code 0, else nullopt; a program that cannot be started is logged and counts as failed.
QCoro::Task<std::optional<QByteArray>> runInstallStep(platform::ProcessCommand command,
                                                      std::function<void(const QString&)> log);

} // namespace harlune
