#pragma once

#include "platform/media/media_room.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace platform {

// The frame as a 16-bit mono RIFF WAV file.
QByteArray wavOf(const AudioFrame& frame);

// The sound of a RIFF WAV file holding 16-bit PCM, mono or stereo (mixed down to mono); chunks in any order,
// odd-sized ones padded, and a last data chunk of unknown length (written to a pipe) up to the end. None for
// anything else: truncated, another encoding or sample size, sizes that claim more than is there.
std::optional<AudioFrame> readWav(const QByteArray& bytes);

// The frame at another sample rate: by linear interpolation going up, by the mean of the samples each new
// one covers going down; the frame itself when the rates match (or the rate asked for is not a rate).
AudioFrame resampled(const AudioFrame& frame, int rate);

} // namespace platform
