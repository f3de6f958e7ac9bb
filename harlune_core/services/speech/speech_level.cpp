/*
 * Adds up the squares of 16-bit samples in integers and takes the root-mean-square level from that
 * sum.
 */
#include "harlune_core/services/speech/speech_level.h"

#include <QtEndian>

#include <cmath>

namespace harlune {

SpeechEnergy speechEnergy(QByteArrayView pcm) {
    SpeechEnergy energy;
    // Rounds down, so a stray last byte is left out: 5 bytes give 2 samples.
    energy.samples = pcm.size() / 2;
    const char* data = pcm.data();
    for (qsizetype i = 0; i < energy.samples; ++i) {
        const qint64 sample = qFromLittleEndian<qint16>(data + 2 * i);
        energy.squares += quint64(sample * sample);
    }
    return energy;
}

double speechLevel(QByteArrayView pcm) {
    const SpeechEnergy energy = speechEnergy(pcm);
    if (energy.samples == 0)
        return 0.0;
    return std::sqrt(double(energy.squares) / double(energy.samples)) / 32768.0;
}

} // namespace harlune
