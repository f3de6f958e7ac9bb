#pragma once

#include <QString>

#include <cstdio>

namespace harlune::voice {

// The caller's log: steps on standard output, failures on standard error, each line flushed at once so
// that the engine's log file follows the call as it goes. Lines never hold a secret.
inline void callerLog(const QString& line) {
    std::fprintf(stdout, "INFO %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

inline void callerError(const QString& line) {
    std::fprintf(stderr, "ERROR %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace harlune::voice
