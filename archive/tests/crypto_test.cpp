/*
 * Checks SHA-1, SHA-256, HMAC-SHA1, PBKDF2 and AES in counter mode against fixed hex results. The
 * helpers turn hex into bytes and run one whole update and finish cycle, so a test only compares
 * byte vectors. Some tests keep one hasher or MAC object for several messages and so depend on
 * finish leaving it ready for the next. The last test checks that bad AES arguments are refused
 * with the right name and text.
 */
#include "archive/crypto/aes_ctr.h"
#include "archive/crypto/hmac_sha1.h"
#include "archive/crypto/sha1.h"
#include "archive/crypto/sha256.h"
#include "archive/testing/test_bytes.h"
#include "archive/util/archive_exception.h"
#include "archive/util/input_memory_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace archive {
namespace {

using testing::text;

// Takes two digits at a time, so "a9" gives the byte 169. An odd last digit is dropped, because a
// pair needs i + 1 to be inside the string.
Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Gives 1, 8, 15 and so on, wrapping at 256: index 37 would be 260 and becomes 4. As 7 is odd, no
// value repeats within 256 bytes, so a swapped or lost byte in a block changes the digest.
Bytes counting(size_t size) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) {
        out[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    return out;
}

Bytes sha1Of(const Bytes& message) {
    Sha1 sha;
    sha.update(message.data(), message.size());
    // finish gets a bare pointer and cannot check the room, so the vector needs its full 20 bytes
    // beforehand.
    Bytes digest(20);
    sha.finish(digest.data());
    return digest;
}

Bytes sha256Of(const Bytes& message) {
    Sha256 sha;
    sha.update(message.data(), message.size());
    Bytes digest(32);
    sha.finish(digest.data());
    return digest;
}

// Takes the MAC object by reference so that a caller can send several messages through the same
// key. That works only while finish restores the keyed starting state.
Bytes macOf(HmacSha1& hmac, const Bytes& message) {
    hmac.update(message.data(), message.size());
    Bytes mac(20);
    hmac.finish(mac.data());
    return mac;
}

// Both hashes share their block buffering and padding. Lengths around the padding boundary: 55 bytes pad
// into one block, 56 to 64 need a second.
TEST(Sha, KnownDigests) {
    struct Case {
        const char* name;
        Bytes message;
        const char* sha1;
        const char* sha256;
    };
    const std::vector<Case> cases = {
        {"empty",
         {},
         "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", text("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"fips56", text("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"bytes55", counting(55), "04bb34aef4880b625e6b1564a014abd25fc02bfe",
         "16fa57a0a3423a715d594516339f36189d6b5f93754a9714fef202616a9fabfe"},
        {"bytes56", counting(56), "83b9fcb6d3e3b20f376ab989a1b6353bcc6c0f44",
         "c37b44e5f1b18554b36966f4f8e08bfbf3164c4b6c10374d12d89850892073c5"},
        {"bytes63", counting(63), "ab15090e8dbe512f3733350f9623ab11f9b5165b",
         "bbba992d2c85af960fb2987a1fd05e0aa82a3db3c740dd8982a9e273b75e36a3"},
        {"bytes64", counting(64), "54305ee7e4c7bc5a96afc6d1994fc52d9bcb665f",
         "66bd4633ed6f71c4ecfa4763bf7ba1c8ec7612de9aa6c0578a7b675207c71e0b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sha1Of(c.message), fromHex(c.sha1)) << c.name;
        EXPECT_EQ(sha256Of(c.message), fromHex(c.sha256)) << c.name;
    }
}

TEST(Sha1, LongMessageInPiecesThenAfresh) {
    const Bytes million(1000000, 'a');
    Sha1 sha;
    // 997 shares no factor with the 64-byte block, so the pieces start at shifting places in the
    // block buffer. 1003 pieces cover 999991 bytes, and the minimum cuts the last one to 9.
    for (size_t at = 0; at < million.size(); at += 997) {
        sha.update(million.data() + at, std::min<size_t>(997, million.size() - at));
    }
    Bytes digest(20);
    sha.finish(digest.data());
    EXPECT_EQ(digest, fromHex("34aa973cd4c4daa4f61eeb2bdbad27316534016f"));
    // The same object goes on without a reset call. If finish left the old state behind, this
    // digest would not be that of "abc" alone.
    sha.update(reinterpret_cast<const uint8_t*>("abc"), 3);
    sha.finish(digest.data());
    EXPECT_EQ(digest, fromHex("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

TEST(HmacSha1, KeysLongerThanABlockAreHashedFirst) {
    // RFC 2202, test cases 6 and 7: an 80-byte key; one object serves both messages in turn.
    HmacSha1 rfc(Bytes(80, 0xAA));
    EXPECT_EQ(macOf(rfc, text("Test Using Larger Than Block-Size Key - Hash Key First")),
              fromHex("aa4ae5e15272d00e95705637ce8a3b55ed402112"));
    EXPECT_EQ(macOf(rfc, text("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data")),
              fromHex("e8e99d0f45237d786d6bbaa7965c7808bbff1a91"));

    const Bytes longKey = counting(100);
    // A 100-byte key exceeds the 64-byte block, so HMAC uses its SHA-1 digest instead. Passing
    // that 20-byte digest as the key must give the same MAC, while the key's first 64 bytes must
    // not.
    HmacSha1 withKey(longKey);
    HmacSha1 withDigest(sha1Of(longKey));
    HmacSha1 withCut(Bytes(longKey.begin(), longKey.begin() + 64));
    const Bytes message = text("message under a long key");
    const Bytes mac = macOf(withKey, message);
    EXPECT_EQ(mac, macOf(withDigest, message));
    EXPECT_NE(mac, macOf(withCut, message));
}

TEST(Pbkdf2HmacSha1, ThousandIterationsOverTwoBlocks) {
    // 40 bytes are two SHA-1 outputs, so the second derived block is covered too. The call names
    // no iteration count, so the expected bytes pin the one built into the function.
    EXPECT_EQ(pbkdf2HmacSha1(text("password"), text("salt"), 40),
              fromHex("6e88be8bad7eae9d9e10aa061224034fed48d03fcbad968b56006784539d5214ce970d912ec2049b"));
}

// The first keystream block is the AES encryption of the counter block (FIPS-197, appendix C).
TEST(AesCtr, KeystreamStartsWithTheCipherOfTheCounter) {
    const Bytes counter = fromHex("00112233445566778899aabbccddeeff");
    const std::vector<std::pair<size_t, const char*>> cases = {
        {16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {32, "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& [keyLength, cipher] : cases) {
        Bytes key(keyLength);
        for (size_t i = 0; i < keyLength; ++i) {
            key[i] = static_cast<uint8_t>(i);
        }
        AesCtr ctr(key, counter);
        // Counter mode XORs its keystream into the buffer in place, so sixteen zero bytes come out
        // as the keystream itself.
        Bytes block(16, 0);
        ctr.process(block.data(), block.size());
        EXPECT_EQ(block, fromHex(cipher)) << keyLength;
    }
}

TEST(AesCtr, RejectsWrongKeyAndCounterLengths) {
    struct Case {
        size_t key;
        size_t counter;
        const char* name;
        const char* message;
    };
    // Each row has one wrong length and one right one, so the reported argument name can only come
    // from the wrong one.
    const std::vector<Case> cases = {
        {20, 16, "key", "Must be 16, 24 or 32 bytes"},
        {16, 12, "iv", "Must be 16 bytes"},
    };
    for (const Case& c : cases) {
        try {
            AesCtr(Bytes(c.key), Bytes(c.counter));
            // Reached when the constructor accepts the lengths. This failure does not end the
            // test, so the next row still runs.
            ADD_FAILURE() << c.name;
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.name(), c.name);
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

} // namespace
} // namespace archive
