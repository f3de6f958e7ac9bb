/*
 * Checks LoopedSound as a read-only device: it hands out its bytes once or round after round,
 * whatever the size of the pieces read.
 */
#include "platform/media/looped_sound.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Everything the sound gives when read in pieces of `piece` bytes, up to `limit` bytes.
QByteArray readInPieces(LoopedSound& sound, qint64 piece, qsizetype limit) {
    QByteArray read;
    // The limit ends the reading of a looped sound, which never gives an empty piece. The result
    // may pass it by up to piece - 1 bytes.
    while (read.size() < limit) {
        const QByteArray part = sound.read(piece);
        if (part.isEmpty())
            break;
        read += part;
    }
    return read;
}

TEST(LoopedSoundTest, ASoundPlayedOnceEndsAfterItsLastByte) {
    LoopedSound sound(QByteArray("abcdefgh"), false);
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    EXPECT_EQ(sound.bytesAvailable(), 8);
    // Read as 3, 3 and 2 bytes: the last piece is short, and the next one is empty.
    EXPECT_EQ(readInPieces(sound, 3, 100), "abcdefgh");
    EXPECT_TRUE(sound.atEnd());
    EXPECT_EQ(sound.bytesAvailable(), 0);
    EXPECT_TRUE(sound.read(4).isEmpty());
}

TEST(LoopedSoundTest, ALoopedSoundStartsOverWithNoGap) {
    LoopedSound sound(QByteArray("abcd"), true);
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    // Pieces that cross the end of a round, and one longer than the sound itself.
    EXPECT_EQ(sound.read(3), "abc");
    // One byte, "d", is left of the first round; the other two come from the second.
    EXPECT_EQ(sound.read(3), "dab");
    EXPECT_EQ(sound.read(10), "cdabcdabcd");
    EXPECT_FALSE(sound.atEnd());
    // 4000 is a multiple of 5, so the size comes out exact.
    EXPECT_EQ(readInPieces(sound, 5, 4000).size(), 4000);
}

TEST(LoopedSoundTest, AnEmptySoundGivesNothingEvenLooped) {
    // Looping over no bytes must end too, rather than wrap around forever.
    for (const bool loop : {false, true}) {
        LoopedSound sound(QByteArray(), loop);
        ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
        EXPECT_TRUE(sound.atEnd()) << loop;
        EXPECT_EQ(sound.bytesAvailable(), 0) << loop;
        EXPECT_TRUE(sound.read(16).isEmpty()) << loop;
    }
}

TEST(LoopedSoundTest, NothingCanBeWrittenIntoIt) {
    LoopedSound sound(QByteArray("abcd"), true);
    // Opened for writing as well, so that the refusal comes from the sound itself and not from the
    // open mode.
    ASSERT_TRUE(sound.open(QIODevice::ReadWrite));
    EXPECT_EQ(sound.write("xy", 2), -1);
    // The refused write has neither changed the bytes nor moved the position.
    EXPECT_EQ(sound.read(4), "abcd");
}

} // namespace
} // namespace platform
