#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace harlune {

// The energy of raw audio (signed 16-bit little-endian samples): the sum of the samples' squares, kept in
// integers so that a threshold can be compared without rounding.
struct SpeechEnergy {
    quint64 squares = 0;
    qsizetype samples = 0;
};

SpeechEnergy speechEnergy(QByteArrayView pcm);

// Root-mean-square level of raw audio, samples scaled by 1/32768; 0 for less than one sample.
double speechLevel(QByteArrayView pcm);

} // namespace harlune
