#pragma once

#include "archive/model/file_content.h"
#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace archive {

enum class CompressionType { none, deflate, bzip2, lzma, zstd, xz };
enum class ZipEncryptionMode { none, zipCrypto, aes };

// The compression type of a zip method number, or nothing when the method is not supported.
std::optional<CompressionType> compressionTypeOf(int method);

struct ZipAesHeader {
    int vendorVersion = 0;
    int strength = 0;
    int compressionMethod = 0;
};

class ZipFileHeader;

// One entry of a zip archive as read from its local header; decodes its content on demand.
class ZipFile : public FileContent {
public:
    static constexpr int64_t largeDeflate = 524288000;

    // Reads the local header at the input's position.
    static std::shared_ptr<ZipFile> read(InputMemoryStream& input, bool strict, const ZipFileHeader& header);

    // The decoded content; empty when a lenient decode failed. Password, limit and authentication
    // failures always raise.
    InputMemoryStream contentStream() override;
    // Decryption and decompression.
    InputMemoryStream decode();
    // Number of stored bytes left.
    int64_t length() const { return data ? data->length() : 0; }

    int flags = 0;
    CompressionType compressionType = CompressionType::none;
    int lastModTime = 0;
    int lastModDate = 0;
    uint32_t crc32 = 0;
    int64_t compressedSize = 0;
    int64_t uncompressedSize = 0;
    std::string name;
    Bytes extraField;
    uint32_t headerCrc32 = 0;
    bool verify = false;
    bool strict = false;
    std::optional<int> unsupportedMethod;
    std::optional<InputMemoryStream> data;
    ZipEncryptionMode encryptionMode = ZipEncryptionMode::none;
    std::optional<ZipAesHeader> aesHeader;
    std::optional<std::string> password;

private:
    void decrypt();
    Bytes decryptTraditional();
    Bytes decryptAes();
    void decodeLzma(OutputStream& output);
    // The CRC-32 of the content decoded from `plaintext`, or nothing when that decode fails.
    std::optional<uint32_t> contentCrcOf(const Bytes& plaintext);

    uint32_t _keys[3] = {0, 0, 0};
};

} // namespace archive
