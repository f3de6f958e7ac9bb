/*
 * Parses .xz streams and checks their structure while decoding. decode loops over streams;
 * readStream takes one through its header, blocks, index and footer, strictly in that order. Each
 * block's header sets up the filters and the LZMA2 decoder, and its measured sizes go into
 * _blocks, which the index must later repeat exactly. _streamStart, _streamFlags and _indexSize
 * carry what later parts are compared with or aligned to. A mismatch in structure raises
 * XzFailure, and a wrong block check raises ArchiveChecksumException.
 */
#include "archive/xz/xz_stream_decoder.h"

#include "archive/crypto/sha256.h"
#include "archive/util/archive_exception.h"
#include "archive/util/crc32.h"
#include "archive/xz/bcj_x86.h"

#include <cstring>

namespace archive {
namespace {

[[noreturn]] void fail(const std::string& message) {
    throw XzFailure(message);
}

uint32_t readLe32(const uint8_t* p) {
    // The casts keep the shifts unsigned; a byte of 0x80 or more shifted by 24 as an int would
    // reach the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t readBe16(InputMemoryStream& input) {
    // Read in a statement of its own because the operands of | have no fixed evaluation order, and
    // the high byte must be taken first.
    const uint32_t high = input.readByte();
    return high << 8 | input.readByte();
}

size_t checkSize(int type) {
    // Types that BlockCheck does not compute still have a size here, so their stored field can be
    // stepped over: type 2 takes 4 bytes.
    static constexpr size_t sizes[16] = {0, 4, 4, 4, 8, 8, 8, 16, 16, 16, 32, 32, 32, 64, 64, 64};
    return sizes[type & 15];
}

// The running check value of one block's output.
class BlockCheck {
public:
    explicit BlockCheck(int type)
        : _type(type) {}

    void update(const uint8_t* data, size_t size) {
        switch (_type) {
        case 1:
            // The previous value goes back in, so a block can be added in several pieces.
            _crc32 = getCrc32(data, size, _crc32);
            break;
        case 4:
            _crc64 = getCrc64(data, size, _crc64);
            break;
        case 10:
            _sha256.update(data, size);
            break;
        default:
            break;
        }
    }

    // Compares with the stored check field; reserved types are not checked.
    void verify(const uint8_t* stored) {
        switch (_type) {
        case 1:
            if (readLe32(stored) != _crc32) {
                throw ArchiveChecksumException("Invalid XZ archive: CRC32 check failed");
            }
            break;
        case 4: {
            uint64_t value = 0;
            // The field is little-endian, so building the value starts with byte 7, the most
            // significant.
            for (int i = 7; i >= 0; --i) {
                value = value << 8 | stored[i];
            }
            if (value != _crc64) {
                throw ArchiveChecksumException("Invalid XZ archive: CRC64 check failed");
            }
            break;
        }
        case 10: {
            uint8_t digest[32];
            // The digest is finished here, so verify belongs after the block's last update.
            _sha256.finish(digest);
            if (std::memcmp(digest, stored, 32) != 0) {
                throw ArchiveChecksumException("Invalid XZ archive: SHA-256 check failed");
            }
            break;
        }
        default:
            break;
        }
    }

private:
    int _type = 0;
    uint32_t _crc32 = 0;
    uint64_t _crc64 = 0;
    Sha256 _sha256;
};

// Hands bytes on while adding them to the block check.
class CheckingOutputStream : public OutputStream {
public:
    CheckingOutputStream(OutputStream& downstream, BlockCheck& check)
        : _downstream(downstream)
        , _check(check) {}
    void writeByte(uint8_t value) override { writeBytes(&value, 1); }
    void writeBytes(const uint8_t* data, size_t count) override {
        // Downstream comes first: if it throws, for instance at an output limit, the check has not
        // counted bytes that were not delivered.
        _downstream.writeBytes(data, count);
        _check.update(data, count);
    }
    using OutputStream::writeBytes;
    int64_t length() const override { return _downstream.length(); }
    void finish() override { _downstream.finish(); }

private:
    OutputStream& _downstream;
    BlockCheck& _check;
};

} // namespace

// Reads a variable-length integer, seven bits per byte with the lowest group first; a set top bit
// means another byte follows. 80 01 gives 0 | 1 << 7 = 128. Nine bytes at most limit the value to
// 63 bits. On failure the bytes read so far stay consumed.
std::optional<uint64_t> readXzVli(InputMemoryStream& input) {
    uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (input.length() <= 0) {
            return std::nullopt;
        }
        const uint8_t b = input.readByte();
        value |= uint64_t(b & 0x7F) << (7 * i);
        if (b < 0x80) {
            // A final zero byte adds nothing, so 80 00 is refused as a longer spelling of 0.
            if (b == 0 && i > 0) {
                return std::nullopt;
            }
            return value;
        }
    }
    return std::nullopt;
}

// Decodes at least one stream, so empty input fails in the stream header. Zero bytes after a
// stream count as padding and must come in fours, also at the end of the input; whatever follows
// them has to be another stream header.
void XZStreamDecoder::decode(InputMemoryStream& input, OutputStream& output) {
    while (true) {
        readStream(input, output);
        int64_t zeros = 0;
        while (input.length() > 0 && input[0] == 0) {
            ++zeros;
            input.skip(1);
        }
        if (zeros % 4 != 0) {
            fail("Stream padding is not a multiple of four bytes");
        }
        if (input.length() <= 0) {
            return;
        }
    }
}

void XZStreamDecoder::readStream(InputMemoryStream& input, OutputStream& output) {
    // Padding is aligned relative to this position, as the input need not begin at position 0.
    _streamStart = input.position;
    _blocks.clear();
    // One _lzma object serves all streams of the input, so its sizes and state are cleared before
    // each stream.
    _lzma.dictionarySize = 0;
    _lzma.bufferLimit = 0;
    _lzma.reset({}, {}, {}, true);
    readStreamHeader(input);
    while (true) {
        if (input.length() <= 0) {
            fail("Stream ended without a footer");
        }
        // A block header's size byte is not zero, so a zero marks the start of the index. It is
        // only looked at here; readIndex consumes it.
        if (input[0] == 0) {
            break;
        }
        decodeBlock(input, output);
    }
    readIndex(input);
    readStreamFooter(input);
}

void XZStreamDecoder::readStreamHeader(InputMemoryStream& input) {
    static constexpr uint8_t magic[6] = {0xFD, '7', 'z', 'X', 'Z', 0};
    if (input.length() < 12) {
        fail("Truncated stream header");
    }
    const InputMemoryStream header = input.readBytes(12);
    const uint8_t* p = header.data();
    if (std::memcmp(p, magic, 6) != 0) {
        fail("Invalid XZ stream header signature");
    }
    if (p[6] != 0 || (p[7] & 0xF0) != 0) {
        fail("Invalid stream flags");
    }
    _streamFlags = p[7];
    // The CRC covers just the two flag bytes; the signature was compared directly.
    if (getCrc32(p + 6, 2) != readLe32(p + 8)) {
        fail("Invalid stream header CRC checksum");
    }
}

void XZStreamDecoder::readBlockHeader(InputMemoryStream& input) {
    // The size byte counts four-byte units less one and includes itself and the CRC: 2 means 12
    // bytes, and 255 means 1024. The byte is not consumed, so the header view below starts with
    // it.
    const int64_t headerSize = (int64_t(input[0]) + 1) * 4;
    if (input.length() < headerSize) {
        fail("Truncated block header");
    }
    const InputMemoryStream header = input.readBytes(headerSize);
    // Leaves out the trailing CRC, so that no field can be read from its four bytes.
    InputMemoryStream body = header.subset(0, headerSize - 4);
    body.skip(1);
    const uint8_t flags = body.readByte();
    if (flags & 0x3C) {
        fail("Reserved bit is set in the block flags");
    }
    // Both sizes are optional; clearing them keeps a previous block's values from being compared
    // with this block.
    _compressedSize.reset();
    _uncompressedSize.reset();
    if (flags & 0x40) {
        _compressedSize = readXzVli(body);
        if (!_compressedSize) {
            fail("Invalid compressed length in block header");
        }
    }
    if (flags & 0x80) {
        _uncompressedSize = readXzVli(body);
        if (!_uncompressedSize) {
            fail("Invalid uncompressed length in block header");
        }
    }
    std::vector<uint64_t> ids;
    uint64_t dictionarySize = 0;
    _x86Start = 0;
    // The low two bits hold the filter count less one, so one to four filters are read.
    for (int f = 0; f < (flags & 3) + 1; ++f) {
        const auto id = readXzVli(body);
        const auto size = id ? readXzVli(body) : std::nullopt;
        // The size is compared as unsigned before the cast to int64_t, so a huge value is refused
        // instead of turning negative.
        if (!id || !size || *size > static_cast<uint64_t>(body.length())) {
            fail("Invalid filter in block header");
        }
        const InputMemoryStream properties = body.readBytes(static_cast<int64_t>(*size));
        ids.push_back(*id);
        // A delta filter's properties are checked here, but a chain that contains one is still
        // refused below.
        if (*id == 3) {
            if (*size != 1) {
                fail("Invalid delta filter distance");
            }
        } else if (*id == 4) {
            if (*size != 0 && *size != 4) {
                fail("Invalid x86 filter start offset");
            }
            _x86Start = *size == 4 ? readLe32(properties.data()) : 0;
        } else if (*id == 0x21) {
            if (*size != 1 || properties[0] > 40) {
                fail("Invalid LZMA dictionary size");
            }
            const uint32_t b = properties[0];
            // Sizes alternate between 2 and 3 times a power of two: b = 0 gives 2 << 11 = 4096, b
            // = 1 gives 3 << 11 = 6144, and b = 24 gives 2 << 23 = 16 MiB. The value 40 is special
            // and means one byte less than 4 GiB.
            dictionarySize = b == 40 ? 0xFFFFFFFFull : uint64_t(2 + (b & 1)) << (b / 2 + 11);
            if (dictionarySize > static_cast<uint64_t>(_maxDictionarySize)) {
                // XZDecoder recognises this failure by the first words of the message and reports
                // it as a limit error.
                fail("LZMA dictionary size " + std::to_string(dictionarySize) +
                     " exceeds maxDictionarySize " + std::to_string(_maxDictionarySize));
            }
        }
    }
    _dictionarySize = dictionarySize;
    _lzma.dictionarySize = static_cast<int64_t>(dictionarySize);
    // The limit is the dictionary plus a quarter and a fixed amount: 16 MiB gives 16777216 +
    // 4194304 + 2097168 = 23068688. It is 0 when there is no dictionary size or when that size is
    // 1 GiB or more.
    _lzma.bufferLimit = dictionarySize > 0 && dictionarySize < (uint64_t(1) << 30)
                            ? static_cast<int64_t>(dictionarySize + dictionarySize / 4 + 2097168)
                            : 0;
    while (body.position % 4 != 0 && body.length() > 0) {
        if (body.readByte() != 0) {
            fail("Invalid block header padding");
        }
    }
    const uint8_t* p = header.data();
    // Covers everything from the size byte up to the CRC itself. It is compared after the fields
    // are parsed, so a damaged header may be reported as an invalid field first.
    if (getCrc32(p, static_cast<size_t>(headerSize - 4)) != readLe32(p + headerSize - 4)) {
        fail("Invalid block header CRC checksum");
    }
    const bool lzma2Only = ids.size() == 1 && ids[0] == 0x21;
    // Filters are listed in encoding order, so LZMA2 stands last; decoding undoes it first and the
    // x86 filter after it.
    const bool x86Lzma2 = ids.size() == 2 && ids[0] == 4 && ids[1] == 0x21;
    if (!lzma2Only && !x86Lzma2) {
        fail("Unsupported filter chain; only LZMA2, optionally behind the x86 BCJ filter, is supported");
    }
    _hasX86 = x86Lzma2;
}

void XZStreamDecoder::decodeBlock(InputMemoryStream& input, OutputStream& output) {
    const int64_t headerStart = input.position;
    readBlockHeader(input);
    // The header's compressed size counts from here, while the index counts from headerStart.
    const int64_t dataStart = input.position;
    const int64_t outputStart = output.length();
    BlockCheck check(_streamFlags & 0x0F);
    // With an in-memory output the decoder writes straight into the buffer, and the filter and the
    // check run over the finished block. Other outputs get a chain of streams that does the same
    // work piece by piece.
    if (auto* memory = dynamic_cast<OutputMemoryStream*>(&output)) {
        // The filter converts the block's bytes in place, in the output's own buffer.
        auto convert = [&]() {
            const auto start = static_cast<size_t>(outputStart);
            // A new filter for each block, started at outputStart, leaves the bytes of earlier
            // blocks untouched.
            BcjX86Decoder filter(_x86Start);
            return start + filter.decode(memory->mutableData() + start, memory->getBytes().size() - start);
        };
        try {
            decodeLzma2(input, output);
        } catch (...) {
            if (_hasX86) {
                // Keeps what was decoded before the failure but cuts it to the bytes the filter
                // finished: if it finished 97 of 100, the output ends at start + 97.
                memory->truncate(convert());
            }
            throw;
        }
        if (_hasX86) {
            // The result is not needed on success: the last few unfinished bytes belong to the
            // data as they are, as flush treats them in the other branch.
            convert();
        }
        const auto start = static_cast<size_t>(outputStart);
        // The stored check is over the final data, so this has to follow the conversion.
        check.update(memory->getBytes().data() + start, memory->getBytes().size() - start);
    } else {
        CheckingOutputStream checking(output, check);
        if (_hasX86) {
            // Bytes go from LZMA2 through the filter to the check and then the output, so the
            // check sees converted data here too.
            BcjX86OutputStream filter(checking, _x86Start);
            decodeLzma2(input, filter);
            // Without this, the held-back bytes would be absent from the output, the check and the
            // produced size below.
            filter.flush();
        } else {
            decodeLzma2(input, checking);
        }
    }
    // Taken before the padding is read, because neither the block header's size nor the index
    // counts padding.
    const int64_t dataEnd = input.position;
    if (_compressedSize && *_compressedSize != static_cast<uint64_t>(dataEnd - dataStart)) {
        fail("Compressed data doesn't match the length in the block header");
    }
    const auto produced = static_cast<uint64_t>(output.length() - outputStart);
    if (_uncompressedSize && *_uncompressedSize != produced) {
        fail("Uncompressed data doesn't match the length in the block header");
    }
    // Padding reaches the next multiple of four from the stream's start, with zero to three bytes
    // that must be 0.
    while ((input.position - _streamStart) % 4 != 0) {
        if (input.length() <= 0 || input.readByte() != 0) {
            fail("Invalid block padding");
        }
    }
    const size_t size = checkSize(_streamFlags & 0x0F);
    if (input.length() < static_cast<int64_t>(size)) {
        fail("Block check is truncated");
    }
    const InputMemoryStream stored = input.readBytes(static_cast<int64_t>(size));
    check.verify(stored.data());
    // The index's size for a block covers header, data and check, but not padding: a 12-byte
    // header, 50 bytes of data and a CRC-32 give 66, although 68 bytes were read.
    _blocks.push_back({static_cast<uint64_t>(dataEnd - headerStart) + size, produced});
}

void XZStreamDecoder::decodeLzma2(InputMemoryStream& input, OutputStream& output) {
    // Each block starts afresh: its first data chunk must reset the dictionary, and its first LZMA
    // chunk must bring properties.
    _firstChunk = true;
    _needProperties = true;
    while (true) {
        if (input.length() <= 0) {
            fail("LZMA2 data ended without an end marker");
        }
        if (!decodeLzma2Chunk(input, output)) {
            return;
        }
    }
}

// Decodes one chunk and returns false at the end marker. The control byte selects the kind: 0 ends
// the data, 1 and 2 are stored bytes with and without a dictionary reset, and 0x80 and above is
// LZMA data, where bits 5 and 6 say how much is reset.
bool XZStreamDecoder::decodeLzma2Chunk(InputMemoryStream& input, OutputStream& output) {
    if (input.length() < 1) {
        fail("Truncated LZMA2 chunk");
    }
    const uint32_t control = input.readByte();
    if (control != 0) {
        // True for 1 and for 0xE0 to 0xFF. An end marker skips this test, so a block may hold no
        // data at all.
        const bool reset = control == 1 || (control >= 0x80 && (control & 0x60) == 0x60);
        if (_firstChunk && !reset) {
            fail("The first LZMA2 chunk does not reset the dictionary");
        }
        _firstChunk = false;
        if (reset) {
            // Stays set after a stored chunk with a reset, so the next LZMA chunk must bring
            // properties; a 0xE0 chunk clears it again below.
            _needProperties = true;
        }
    }
    // Counts the bytes after the control byte: a stored size takes 2, LZMA sizes take 4 plus the
    // first data byte, and from 0xC0 on a properties byte is added. The look at input[0] below
    // relies on that data byte.
    const int64_t needed = control == 0 ? 0 : control < 0x80 ? 2 : control < 0xC0 ? 5 : 6;
    if (input.length() < needed) {
        fail("Truncated LZMA2 chunk");
    }
    if (control >= 0x80) {
        const uint32_t mode = (control >> 5) & 3;
        if (mode < 2 && _needProperties) {
            fail("LZMA2 chunk does not set new properties after a dictionary reset");
        }
        // The control byte supplies the top five of 21 size bits, and sizes are stored less one:
        // control 0x81 followed by 00 00 means 65537 bytes.
        const int64_t uncompressed = int64_t((control & 0x1F) << 16 | readBe16(input)) + 1;
        const int64_t compressed = int64_t(readBe16(input)) + 1;
        std::optional<int> lc;
        std::optional<int> lp;
        std::optional<int> pb;
        if (mode >= 2) {
            const int p = input.readByte();
            // The byte packs (pb * 5 + lp) * 9 + lc with pb at most 4, so 224 is the largest
            // value. 93 unpacks to lc 3, lp 0 and pb 2.
            if (p > 224) {
                fail("Invalid LZMA properties byte");
            }
            lc = p % 45 % 9;
            lp = p % 45 / 9;
            pb = p / 45;
            if (*lc + *lp > 4) {
                fail("Invalid LZMA literal context and position bits");
            }
            _needProperties = false;
        }
        // Mode 0 carries on with the current state. Mode 1 resets it with no properties given,
        // mode 2 brings new ones, and mode 3 also passes the dictionary reset.
        if (mode >= 1) {
            _lzma.reset(lc, lp, pb, mode == 3);
        }
        if (input[0] != 0) {
            fail("LZMA2 range coder does not start with 0");
        }
        InputMemoryStream chunk = input.readBytes(compressed);
        _lzma.decode(chunk, uncompressed, output);
        // A chunk ends by its stated size, so an end marker inside it, or a range coder that does
        // not finish at 0, means damaged data.
        if (_lzma.endMarker() || _lzma.finishedCode() != 0) {
            fail("LZMA data is corrupt");
        }
    } else if (control == 0) {
        _lzma.reset({}, {}, {}, true);
        return false;
    } else if (control == 1 || control == 2) {
        if (control == 1) {
            _lzma.reset({}, {}, {}, true);
        }
        const int64_t size = int64_t(readBe16(input)) + 1;
        const InputMemoryStream stored = input.readBytes(size);
        // Stored bytes go through _lzma and not straight to the output, because later chunks may
        // copy from them.
        _lzma.appendStored(stored.data(), static_cast<size_t>(stored.viewLength()), output);
    } else {
        fail("Unknown LZMA2 control code " + std::to_string(control));
    }
    if (_dictionarySize > 0) {
        _lzma.trimDictionary(_dictionarySize);
    }
    return true;
}

// Compares the index with the blocks decoded, in the same order, so a missing, extra or changed
// entry fails. The position must be at the zero byte that readStream found.
void XZStreamDecoder::readIndex(InputMemoryStream& input) {
    const int64_t indexStart = input.position;
    input.skip(1);
    const auto count = readXzVli(input);
    if (!count || *count != _blocks.size()) {
        fail("Stream index block count mismatch");
    }
    for (const BlockSize& block : _blocks) {
        const auto unpadded = readXzVli(input);
        if (!unpadded || *unpadded != block.unpaddedSize) {
            fail("Stream index compressed length mismatch");
        }
        const auto uncompressed = readXzVli(input);
        if (!uncompressed || *uncompressed != block.uncompressedSize) {
            fail("Stream index uncompressed length mismatch");
        }
    }
    while ((input.position - _streamStart) % 4 != 0) {
        if (input.length() <= 0 || input.readByte() != 0) {
            fail("Invalid stream index padding");
        }
    }
    if (input.length() < 4) {
        fail("Truncated stream index");
    }
    const ByteSpan all = input.view();
    // The CRC covers the raw bytes from the zero byte through the padding, so it is taken from the
    // whole view and before readUint32 moves the position past the stored value.
    const uint32_t crc = getCrc32(all.data() + indexStart, static_cast<size_t>(input.position - indexStart));
    if (crc != input.readUint32()) {
        fail("Invalid stream index CRC checksum");
    }
    // Includes the four CRC bytes, as the footer's size does.
    _indexSize = input.position - indexStart;
}

void XZStreamDecoder::readStreamFooter(InputMemoryStream& input) {
    if (input.length() < 12) {
        fail("Truncated stream footer");
    }
    const InputMemoryStream footer = input.readBytes(12);
    const uint8_t* p = footer.data();
    const uint32_t backwardSize = readLe32(p + 4);
    // The footer stores the index size in four-byte units less one: a stored 1 means 8 bytes.
    if (_indexSize != (int64_t(backwardSize) + 1) * 4) {
        fail("Stream footer has invalid index size");
    }
    if (p[8] != 0) {
        fail("Invalid stream footer flags");
    }
    if (p[9] != _streamFlags) {
        fail("Stream footer flags don't match the header flags");
    }
    // Covers the six bytes of index size and flags, which lie between this CRC and the closing
    // signature.
    if (getCrc32(p + 4, 6) != readLe32(p)) {
        fail("Invalid stream footer CRC checksum");
    }
    if (p[10] != 'Y' || p[11] != 'Z') {
        fail("Invalid XZ stream footer signature");
    }
}

} // namespace archive
