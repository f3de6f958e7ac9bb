/*
 * Compares speechLevel with hand-computed levels of little-endian 16-bit samples, from empty input
 * up to full scale.
 */
#include "harlune_core/services/speech/speech_level.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace harlune {
namespace {

QByteArray levelPcmOf(const std::vector<qint16>& samples) {
    QByteArray pcm(qsizetype(samples.size()) * 2, Qt::Uninitialized);
    for (std::size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples[i], pcm.data() + 2 * i);
    return pcm;
}

TEST(SpeechLevelTest, TheLevelIsTheRootMeanSquareOfTheScaledSamples) {
    // With no whole sample there is no mean to take; the level must be 0.0, not the NaN of 0 / 0.
    EXPECT_EQ(speechLevel(QByteArray()), 0.0);
    EXPECT_EQ(speechLevel(QByteArray("x")), 0.0);
    EXPECT_EQ(speechLevel(levelPcmOf({0, 0, 0})), 0.0);
    EXPECT_DOUBLE_EQ(speechLevel(levelPcmOf({16384, -16384})), 0.5);
    // Full scale is reached only on the negative side: 32767 / 32768 stays just under 1.0.
    EXPECT_DOUBLE_EQ(speechLevel(levelPcmOf({-32768})), 1.0);
    EXPECT_DOUBLE_EQ(speechLevel(levelPcmOf({3000, 4000})), std::sqrt((9e6 + 16e6) / 2) / 32768.0);
    // A byte left over is not a sample.
    EXPECT_DOUBLE_EQ(speechLevel(levelPcmOf({16384}) + 'z'), 0.5);
}

} // namespace
} // namespace harlune
