/*
 * Turns an encrypted entry's data into plaintext, with either the three-key PKWARE stream cipher
 * or AES in counter mode plus an HMAC-SHA1 check. decrypt picks the scheme from encryptionMode,
 * then replaces data and clears the mode, so a later call does nothing. The PKWARE path judges a
 * password by a single check byte and falls back on decoding the content through contentCrcOf. The
 * AES path needs no trial decoding, because it authenticates the ciphertext itself.
 */
#include "archive/crypto/aes_ctr.h"
#include "archive/crypto/hmac_sha1.h"
#include "archive/util/archive_exception.h"
#include "archive/util/crc32.h"
#include "archive/zip/zip_file.h"

#include <array>
#include <vector>

namespace archive {
namespace {

// Byte-wise table for the reflected CRC-32 polynomial, built at compile time. For index 128, seven
// shifts bring c to 1 and the eighth step gives 0xEDB88320.
constexpr std::array<uint32_t, 256> crcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        }
        t[i] = c;
    }
    return t;
}
constexpr auto table = crcTable();

// The three keys of traditional PKWARE encryption.
struct PkwareKeys {
    uint32_t k[3] = {0x12345678u, 0x23456789u, 0x34567890u};

    explicit PkwareKeys(const std::string& password) {
        for (const char c : password) {
            update(static_cast<uint8_t>(c));
        }
    }
    void update(uint8_t c) {
        // The order matters: k[1] takes the low byte of the new k[0], and k[2] the top byte of the
        // new k[1].
        k[0] = table[(k[0] ^ c) & 0xFF] ^ (k[0] >> 8);
        k[1] = (k[1] + (k[0] & 0xFF)) * 134775813u + 1;
        k[2] = table[(k[2] ^ (k[1] >> 24)) & 0xFF] ^ (k[2] >> 8);
    }
    // The keys advance on the plaintext byte, so bytes must be decrypted in order from the first,
    // with none skipped.
    uint8_t decrypt(uint8_t c) {
        const uint32_t temp = (k[2] | 2) & 0xFFFF;
        const auto plain = static_cast<uint8_t>(c ^ ((temp * (temp ^ 1)) >> 8));
        update(plain);
        return plain;
    }
};

// Compares without stopping at the first difference.
bool sameBytes(const uint8_t* a, const uint8_t* b, size_t size) {
    uint8_t difference = 0;
    for (size_t i = 0; i < size; ++i) {
        difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    }
    return difference == 0;
}

std::span<const uint8_t> passwordBytes(const std::string& password) {
    return {reinterpret_cast<const uint8_t*>(password.data()), password.size()};
}

} // namespace

void ZipFile::decrypt() {
    if (encryptionMode == ZipEncryptionMode::none) {
        return;
    }
    InputMemoryStream& input = *data;
    if (input.length() <= 0) {
        encryptionMode = ZipEncryptionMode::none;
        return;
    }
    const int64_t saved = input.position;
    Bytes plaintext;
    try {
        plaintext = encryptionMode == ZipEncryptionMode::zipCrypto ? decryptTraditional() : decryptAes();
    } catch (...) {
        // A failed attempt leaves the data, mode and position as they were, so another password
        // can be tried.
        input.position = saved;
        throw;
    }
    data = InputMemoryStream::fromBytes(std::move(plaintext));
    encryptionMode = ZipEncryptionMode::none;
}

std::optional<uint32_t> ZipFile::contentCrcOf(const Bytes& plaintext) {
    // Decode the candidate plaintext as this entry's content, then put the entry back as it was.
    const InputMemoryStream savedData = *data;
    const ZipEncryptionMode savedMode = encryptionMode;
    // contentStream calls decode, which would enter decrypt again if the mode stayed set.
    data = InputMemoryStream(ByteSpan(plaintext));
    encryptionMode = ZipEncryptionMode::none;
    std::optional<uint32_t> crc;
    try {
        const InputMemoryStream content = contentStream();
        crc = getCrc32(content.toBytes());
    } catch (const std::exception&) {
        // Garbage from a wrong password often fails to decompress; that counts as no match, since
        // an empty optional does not equal crc32.
        crc.reset();
    }
    data = savedData;
    encryptionMode = savedMode;
    return crc;
}

Bytes ZipFile::decryptTraditional() {
    std::vector<std::string> candidates;
    if (password) {
        candidates.push_back(*password);
    }
    auto missing = [&]() { return ArchivePasswordException("zip: wrong or missing password for " + name); };
    if (candidates.empty()) {
        throw missing();
    }
    const ByteSpan cipher = data->toBytes();
    // With the right password the last of the 12 header bytes decrypts to this value: the top byte
    // of the CRC, or of the time when flag 8 defers the CRC to a data descriptor. A crc32 of
    // 0xA1B2C3D4 gives 0xA1.
    const uint8_t check =
        (flags & 8) ? static_cast<uint8_t>(lastModTime >> 8) : static_cast<uint8_t>(crc32 >> 24);
    auto decryptWith = [&](const std::string& candidate) {
        PkwareKeys keys(candidate);
        Bytes plain;
        size_t i = 0;
        for (; i < 12 && i < cipher.size(); ++i) {
            // The header's plaintext is dropped, but decrypting it brings the keys to the state
            // the content starts from.
            keys.decrypt(cipher[i]);
        }
        plain.reserve(cipher.size() - i);
        for (; i < cipher.size(); ++i) {
            plain.push_back(keys.decrypt(cipher[i]));
        }
        return plain;
    };
    auto passesCheck = [&](const std::string& candidate) {
        PkwareKeys keys(candidate);
        uint8_t last = 0;
        for (size_t i = 0; i < 12 && i < cipher.size(); ++i) {
            last = keys.decrypt(cipher[i]);
        }
        return cipher.size() >= 12 && last == check;
    };
    std::vector<std::string> kept;
    for (const std::string& candidate : candidates) {
        if (passesCheck(candidate)) {
            kept.push_back(candidate);
        }
    }
    if (kept.size() == 1) {
        return decryptWith(kept[0]);
    }
    // With no match on the check byte, a candidate is still accepted if its decoded content has
    // the recorded CRC.
    const std::vector<std::string>& tried = kept.empty() ? candidates : kept;
    for (const std::string& candidate : tried) {
        Bytes plain = decryptWith(candidate);
        if (contentCrcOf(plain) == crc32) {
            return plain;
        }
    }
    if (!kept.empty()) {
        return decryptWith(kept[0]);
    }
    throw missing();
}

Bytes ZipFile::decryptAes() {
    InputMemoryStream& input = *data;
    const int strength = aesHeader ? aesHeader->strength : 3;
    const size_t keyLength = strength == 1 ? 16 : strength == 2 ? 24 : 32;
    // The salt is half the key: 8 bytes for strength 1, 12 for 2 and 16 otherwise.
    const size_t saltLength = keyLength / 2;
    const int64_t start = input.position;
    const InputMemoryStream salt = input.readBytes(static_cast<int64_t>(saltLength));
    const InputMemoryStream verifier = input.readBytes(2);
    if (input.length() < 10) {
        input.position = start;
        throw ArchiveException("zip: content of " + name + " is truncated");
    }
    const InputMemoryStream encrypted = input.readBytes(input.length() - 10);
    const InputMemoryStream storedMac = input.readBytes(10);
    bool verifierPassed = false;
    std::vector<std::string> candidates;
    if (password) {
        candidates.push_back(*password);
    }
    for (const std::string& candidate : candidates) {
        // The derived bytes are the cipher key, the MAC key and a 2-byte verifier; a 32-byte key
        // needs 66 bytes, split at 32 and 64.
        const Bytes derived = pbkdf2HmacSha1(passwordBytes(candidate), salt.toBytes(), 2 * keyLength + 2);
        if (verifier.viewLength() != 2 || !sameBytes(derived.data() + 2 * keyLength, verifier.data(), 2)) {
            continue;
        }
        verifierPassed = true;
        const ByteSpan cipher = encrypted.toBytes();
        Bytes plain(cipher.begin(), cipher.end());
        HmacSha1 mac(ByteSpan(derived).subspan(keyLength, keyLength));
        // The MAC covers the ciphertext, so it must run before ctr.process overwrites the same
        // buffer with plaintext.
        mac.update(plain.data(), plain.size());
        uint8_t digest[20];
        mac.finish(digest);
        static constexpr uint8_t firstCounter[16] = {1};
        AesCtr ctr(ByteSpan(derived).subspan(0, keyLength), firstCounter);
        ctr.process(plain.data(), plain.size());
        if (sameBytes(digest, storedMac.data(), 10)) {
            return plain;
        }
    }
    input.position = start;
    // A matching verifier with a failing MAC suggests the right password on changed data, so it is
    // reported apart from a password error.
    if (verifierPassed) {
        throw ArchiveMacException("macs don't match");
    }
    throw ArchivePasswordException("password error");
}

} // namespace archive
