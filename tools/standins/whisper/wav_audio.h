#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace standin {

// Audio longer than this is refused, as a bound on the stand-ins' memory and time.
constexpr int maxAudioSeconds = 600;

// The samples of a WAV file (16-bit PCM, mono or stereo, any rate from 8 to 48 kHz) as 16 kHz mono,
// or nullopt with `problem` saying why the bytes are not such a file.
std::optional<std::vector<int16_t>> readWav(const QByteArray& bytes, QString& problem);

} // namespace standin
