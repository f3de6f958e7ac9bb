/*
 * Reads an entry's local header, bounds its data and decodes that data on request. read merges
 * local and central values and settles encryption, compression type and data descriptor.
 * contentStream then runs decode, which decrypts once, decompresses under a size limit and leaves
 * the stream position unchanged, and it checks what comes back. Central sizes take precedence over
 * local ones, while the CRCs from both sides are kept for the check. In strict mode, header
 * mismatches raise instead of being read around.
 */
#include "archive/zip/zip_file.h"

#include "archive/bzip2/bzip2_decoder.h"
#include "archive/lzma/lzma_decoder.h"
#include "archive/util/archive_exception.h"
#include "archive/util/crc32.h"
#include "archive/util/decode_guard.h"
#include "archive/xz/xz_decoder.h"
#include "archive/zip/zip_file_header.h"
#include "archive/zip/zip_signatures.h"
#include "archive/zlib/zlib_decoder.h"
#include "archive/zstd/zstd_decoder.h"

#include <algorithm>

namespace archive {
namespace {

// Looks for extra record id 1, the zip64 record; read uses its presence to choose 8-byte instead
// of 4-byte sizes in the data descriptor. The 4-byte minimum covers a record's id and size.
bool hasZip64Record(const Bytes& extra) {
    InputMemoryStream records{ByteSpan(extra)};
    while (records.length() >= 4) {
        const int id = records.readUint16();
        const int size = records.readUint16();
        if (id == 1) {
            return true;
        }
        records.skip(size);
    }
    return false;
}

// Wider than the header's 32-bit fields, because a zip64 record may replace their values.
struct LocalSizes {
    int64_t compressed = 0;
    int64_t uncompressed = 0;
};

// Whether the sizes a local header records differ from the central header's. Sizes held back for a
// data descriptor, or marked for zip64 without the record that holds them, are not compared.
bool localSizesDisagree(LocalSizes local, int flags, const Bytes& localExtra, const ZipFileHeader& header) {
    if (flags & 8) {
        return false;
    }
    InputMemoryStream records{ByteSpan(localExtra)};
    while (records.length() >= 4) {
        const int id = records.readUint16();
        const int size = records.readUint16();
        InputMemoryStream record = records.readBytes(size);
        if (id == 1) {
            // The record holds 64-bit values for the fields marked 0xFFFFFFFF, uncompressed size
            // first. If just the compressed size is marked, its value is the first 8 bytes, so
            // these two tests must keep their order.
            if (record.length() >= 8 && local.uncompressed == 0xFFFFFFFF) {
                local.uncompressed = record.readUint64();
            }
            if (record.length() >= 8 && local.compressed == 0xFFFFFFFF) {
                local.compressed = record.readUint64();
            }
            break;
        }
    }
    const auto differs = [](int64_t localValue, int64_t centralValue) {
        return localValue != 0xFFFFFFFF && localValue != centralValue;
    };
    return differs(local.compressed, header.compressedSize) ||
           differs(local.uncompressed, header.uncompressedSize);
}

InputMemoryStream ownedStream(Bytes bytes) {
    return InputMemoryStream::fromBytes(compactBytes(std::move(bytes)));
}

// Restores a stream's position when the scope ends, however it ends.
class PositionGuard {
public:
    // Keeps a reference, so the stream must outlive the guard.
    explicit PositionGuard(InputMemoryStream& stream)
        : _stream(stream)
        , _position(stream.position) {}
    ~PositionGuard() { _stream.position = _position; }
    // A copy would reset the position a second time, at the end of its own scope.
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    InputMemoryStream& _stream;
    int64_t _position;
};

} // namespace

// Maps zip method numbers to decoders. For an empty result, read falls back on type none but also
// sets unsupportedMethod, so that decode raises instead of passing compressed bytes off as
// content.
std::optional<CompressionType> compressionTypeOf(int method) {
    switch (method) {
    case 0:
        return CompressionType::none;
    case 8:
        return CompressionType::deflate;
    case 12:
        return CompressionType::bzip2;
    case 14:
        return CompressionType::lzma;
    case 93:
        return CompressionType::zstd;
    case 95:
        return CompressionType::xz;
    default:
        return std::nullopt;
    }
}

// Expects input to stand at the local header, and moves it past the content and any data
// descriptor it reads.
std::shared_ptr<ZipFile> ZipFile::read(InputMemoryStream& input, bool strict, const ZipFileHeader& header) {
    auto file = std::make_shared<ZipFile>();
    // Kept apart from crc32, which comes from the local header or the data descriptor;
    // contentStream requires the content to match both.
    file->headerCrc32 = header.crc32;
    // 30 bytes is the fixed part of a local header. Without a valid one, a lenient read fills the
    // entry from the central header and returns without setting data, a case decode answers with
    // empty content.
    if (input.length() < 30 || readLe32(input.toBytes(), 0) != zip_signatures::localFileHeader) {
        if (strict) {
            throw ArchiveException("zip: local header of " + header.name + " is damaged");
        }
        file->name = header.name;
        file->crc32 = header.crc32;
        file->compressedSize = header.compressedSize;
        file->uncompressedSize = header.uncompressedSize;
        file->lastModTime = header.lastModTime;
        file->lastModDate = header.lastModDate;
        file->flags = header.flags;
        return file;
    }
    input.skip(4 + 2);
    file->flags = input.readUint16();
    const int method = input.readUint16();
    file->compressionType = compressionTypeOf(method).value_or(CompressionType::none);
    file->lastModTime = input.readUint16();
    file->lastModDate = input.readUint16();
    file->crc32 = input.readUint32();
    LocalSizes localSizes;
    localSizes.compressed = input.readUint32();
    localSizes.uncompressed = input.readUint32();
    const int nameLength = input.readUint16();
    const int extraLength = input.readUint16();
    file->name = header.name;
    if (strict && input.length() < nameLength + extraLength) {
        throw ArchiveException("zip: local header of " + header.name + " is damaged");
    }
    const ByteSpan localName = input.readBytes(nameLength).toBytes();
    const ByteSpan extra = input.readBytes(extraLength).toBytes();
    file->extraField.assign(extra.begin(), extra.end());
    // A bit flipped in a central header can shift its name or sizes while the directory still parses.
    if (strict &&
        (!std::equal(localName.begin(), localName.end(), header.rawName.begin(), header.rawName.end()) ||
         localSizesDisagree(localSizes, file->flags, file->extraField, header))) {
        throw ArchiveException("zip: central directory header is damaged");
    }
    // The local header may hold zeros when a data descriptor follows, so the central sizes bound
    // the content.
    file->compressedSize = header.compressedSize;
    file->uncompressedSize = header.uncompressedSize;
    if (strict &&
        (file->compressedSize < 0 || file->uncompressedSize < 0 || input.length() < file->compressedSize)) {
        throw ArchiveException("zip: content of " + file->name + " is truncated");
    }
    file->encryptionMode = (file->flags & 1) ? ZipEncryptionMode::zipCrypto : ZipEncryptionMode::none;
    file->data = input.readBytes(file->compressedSize);

    // An AES entry names its real compression method in record 0x9901, so the type and encryption
    // mode taken from the header are replaced here.
    if (file->encryptionMode != ZipEncryptionMode::none && file->extraField.size() > 2) {
        InputMemoryStream records{ByteSpan(file->extraField)};
        while (records.length() >= 4) {
            const int id = records.readUint16();
            const int size = records.readUint16();
            // A record that claims more bytes than remain ends the scan; whatever was set before
            // it stands.
            if (size > records.length()) {
                break;
            }
            InputMemoryStream record = records.readBytes(size);
            // The fields need 7 bytes: version 2, vendor id 2, strength 1 and method 2.
            if (id == 0x9901 && size > 6) {
                ZipAesHeader aes;
                aes.vendorVersion = record.readUint16();
                record.skip(2);
                aes.strength = record.readByte();
                aes.compressionMethod = record.readUint16();
                file->encryptionMode = ZipEncryptionMode::aes;
                file->aesHeader = aes;
                file->compressionType =
                    compressionTypeOf(aes.compressionMethod).value_or(CompressionType::none);
            }
        }
    }
    const int actualMethod = file->aesHeader ? file->aesHeader->compressionMethod : method;
    if (!compressionTypeOf(actualMethod)) {
        file->unsupportedMethod = actualMethod;
    }

    if (file->flags & 8) {
        // The shortest descriptor takes 12 bytes: a CRC and two 4-byte sizes, with no signature.
        // If fewer are left, a lenient read keeps the header values.
        if (input.length() < 12) {
            if (strict) {
                throw ArchiveException("zip: data descriptor of " + file->name + " is damaged");
            }
        } else {
            const uint32_t first = input.readUint32();
            const bool zip64 = hasZip64Record(file->extraField);
            const int64_t sizesLength = zip64 ? 16 : 8;
            bool signature = first == zip_signatures::dataDescriptor;
            // Without a signature the sizes follow at once, while after one the CRC comes first.
            // Comparing the next 8 or 16 bytes with the known sizes therefore settles which case
            // this is.
            if (signature && first == header.crc32) {
                // The value may be the CRC itself, when the sizes right after it are the entry's.
                InputMemoryStream ahead = input.peekBytes(sizesLength);
                if (ahead.viewLength() == sizesLength) {
                    const int64_t c = zip64 ? ahead.readUint64() : int64_t(ahead.readUint32());
                    const int64_t u = zip64 ? ahead.readUint64() : int64_t(ahead.readUint32());
                    if (c == file->compressedSize && u == file->uncompressedSize) {
                        signature = false;
                    }
                }
            }
            // The first 4 bytes are already consumed. A zip64 descriptor with a signature still
            // needs 4 + 16 = 20 bytes, and one without needs 16.
            if (strict && input.length() < (signature ? 4 : 0) + sizesLength) {
                throw ArchiveException("zip: data descriptor of " + file->name + " is damaged");
            }
            file->crc32 = signature ? input.readUint32() : first;
            const int64_t c = zip64 ? input.readUint64() : int64_t(input.readUint32());
            const int64_t u = zip64 ? input.readUint64() : int64_t(input.readUint32());
            // Nonzero central sizes stand; the descriptor just fills in zeros.
            if (header.compressedSize == 0) {
                file->compressedSize = c;
            }
            if (header.uncompressedSize == 0) {
                file->uncompressedSize = u;
            }
        }
    }
    return file;
}

InputMemoryStream ZipFile::contentStream() {
    InputMemoryStream result = InputMemoryStream::fromBytes({});
    guardDecode("zip", verify, strict, [&]() {
        InputMemoryStream decoded = decode();
        // Strict mode checks the size even with verify off, which is how ZipDecoder sets up its
        // files.
        if ((verify || strict) && decoded.length() != uncompressedSize) {
            throw ArchiveException("zip: uncompressed size of " + name + " does not match");
        }
        // Version 2 AES entries do not store a usable CRC and rely on the MAC tested in
        // decryptAes, so a comparison would refuse good content.
        const bool aesVersion2 = aesHeader && aesHeader->vendorVersion == 2;
        if (verify && !aesVersion2) {
            const uint32_t crc = getCrc32(decoded.toBytes());
            if (crc != crc32 || crc != headerCrc32) {
                throw ArchiveChecksumException("zip: CRC32 of " + name + " does not match");
            }
        }
        // Only content that passed the checks becomes the result.
        result = decoded;
        return true;
    });
    return result;
}

InputMemoryStream ZipFile::decode() {
    if (!data) {
        return InputMemoryStream::fromBytes({});
    }
    // Decryption must precede decompression, and it changes the entry: data becomes plaintext and
    // the mode is cleared, so later reads skip this step.
    if (encryptionMode != ZipEncryptionMode::none) {
        if (data->length() > 0) {
            decrypt();
        } else {
            encryptionMode = ZipEncryptionMode::none;
        }
    }
    // Tested after decrypting, so a wrong password is reported ahead of an unsupported method.
    if (unsupportedMethod) {
        throw ArchiveException("zip: unsupported compression method for " + name);
    }
    const std::optional<int64_t> limit =
        uncompressedSize >= 0 ? std::optional<int64_t>(uncompressedSize) : std::nullopt;
    InputMemoryStream& input = *data;
    // Created after decrypt, which replaces the stream, so the saved position belongs to the
    // plaintext. Restoring it lets the content be decoded again.
    PositionGuard restore(input);
    // Output buffers never grow past the limit: writes beyond it are refused before they arrive.
    auto makeOutput = [&](int64_t size) {
        // The starting size is capped as well: a size of 4096 with a limit of 100 becomes 100, and
        // a limit of 0 becomes 1.
        OutputMemoryStream output(limit ? std::min<int64_t>(size, std::max<int64_t>(*limit, 1)) : size);
        if (limit) {
            output.limitGrowth(static_cast<size_t>(*limit));
        }
        return output;
    };
    switch (compressionType) {
    case CompressionType::deflate: {
        if (input.length() <= largeDeflate) {
            return ownedStream(ZLibDecoder::decodeBytes(input.toBytes(), limit));
        }
        // Deflate expands by at most about 1032 times, so 1,000 input bytes could yield no more
        // than about 1,032,000, whatever size the header claims. The starting buffer is also
        // capped at largeDeflate, and a zero or negative size selects the default.
        int64_t size = std::min<int64_t>(uncompressedSize, 1032 * input.length());
        size = std::min<int64_t>(size, largeDeflate);
        OutputMemoryStream output = makeOutput(size > 0 ? size : OutputMemoryStream::defaultSize);
        ZLibDecoder::decodeStream(input, output, limit);
        return ownedStream(output.takeBytes());
    }
    case CompressionType::bzip2: {
        OutputMemoryStream output = makeOutput(OutputMemoryStream::defaultSize);
        // The decoder can report failure by returning false; raising here keeps partial output
        // from being returned as content.
        if (!BZip2Decoder().decodeStream(input, output, limit)) {
            throw ArchiveException("Invalid bzip2 data for " + name);
        }
        return ownedStream(output.takeBytes());
    }
    case CompressionType::lzma: {
        OutputMemoryStream output = makeOutput(OutputMemoryStream::defaultSize);
        decodeLzma(output);
        return ownedStream(output.takeBytes());
    }
    case CompressionType::zstd:
    case CompressionType::xz: {
        OutputMemoryStream output = makeOutput(OutputMemoryStream::defaultSize);
        withOutputLimit(output, limit, [&](OutputStream& out) {
            return compressionType == CompressionType::zstd ? ZstdDecoder().decodeStream(input, out)
                                                            : XZDecoder().decodeStream(input, out);
        });
        return ownedStream(output.takeBytes());
    }
    case CompressionType::none:
    default:
        // Stored data does not pass through makeOutput's limit, so strict mode compares the sizes
        // here. A lenient read returns all remaining bytes.
        if (strict && limit && *limit < input.length()) {
            throw ArchiveException("The decoded data is larger than the " + std::to_string(*limit) +
                                   " bytes allowed");
        }
        return input.subset(input.position);
    }
}

void ZipFile::decodeLzma(OutputStream& output) {
    InputMemoryStream& input = *data;
    PositionGuard restore(input);
    try {
        // In zip, a 2-byte version and a 2-byte properties length precede the LZMA properties.
        input.skip(2);
        const int propertiesSize = input.readUint16();
        const InputMemoryStream properties = input.readBytes(propertiesSize);
        // The first byte must be below 9 * 5 * 5 = 225, and 4 bytes of dictionary size follow it,
        // hence the minimum of 5.
        if (properties.viewLength() < 5 || properties[0] >= 225) {
            throw ArchiveException("Invalid LZMA properties for " + name);
        }
        const int d = properties[0];
        uint32_t dictionary = 0;
        for (int i = 0; i < 4; ++i) {
            // The lowest byte comes first: 00 00 80 00 gives 0x00800000, or 8 MiB.
            dictionary |= uint32_t(properties[1 + i]) << (8 * i);
        }
        LzmaDecoder decoder;
        // Smaller recorded sizes are raised to 4096, the smallest dictionary LZMA uses.
        decoder.dictionarySize = std::max<uint32_t>(dictionary, 4096);
        // The byte packs three values as low + 9 * (middle + 5 * high); 93 unpacks to 3, 0 and 2.
        decoder.reset(d % 9, d / 9 % 5, d / 45, true);
        decoder.decode(input, uncompressedSize, output);
    } catch (const ArchiveException&) {
        // Handlers are tried in order, so the properties error above leaves with its own text
        // instead of being wrapped below.
        throw;
    } catch (const FormatError& error) {
        throw ArchiveException("Invalid LZMA data for " + name + ": " + describeError(error));
    } catch (const std::out_of_range& error) {
        // Running out of range while decoding is treated as bad data and gets the entry's name,
        // like a format error.
        throw ArchiveException("Invalid LZMA data for " + name + ": " + describeError(error));
    }
}

} // namespace archive
