/*
 * Inflates raw deflate data, either into a byte vector or piece by piece into an output stream,
 * and also compresses bytes to the zlib format. Both decoding paths feed a RawInflater and then
 * close it, which is where truncated data is noticed. With a size limit, decodeBytes goes through
 * decodeStream, whose writes pass through the stream supplied by withOutputLimit.
 */
#include "archive/zlib/zlib_decoder.h"

#include "archive/util/archive_exception.h"
#include "archive/util/decode_guard.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace archive {
namespace {

constexpr size_t pieceSize = 65536;

std::string zlibMessage(const z_stream& stream, int code) {
    if (stream.msg != nullptr) {
        return stream.msg;
    }
    return zError(code);
}

// A raw inflater fed piece by piece, writing what it inflates to an output stream.
class RawInflater {
public:
    RawInflater() {
        // Negative window bits tell zlib to expect bare deflate data with a 32 KB window, without
        // the zlib header or check value. Nothing here compares a checksum, so that is left to the
        // caller.
        if (inflateInit2(&_stream, -15) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~RawInflater() { inflateEnd(&_stream); }
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    void feed(const uint8_t* data, size_t size, OutputStream& output) {
        _stream.next_in = const_cast<Bytef*>(data);
        _stream.avail_in = static_cast<uInt>(size);
        // A chunk filled to the brim may mean that inflate still holds output, so the loop goes on
        // without input. If exactly 65536 bytes came out and nothing is left, the extra round
        // returns Z_BUF_ERROR and ends the loop.
        while (!_ended && (_stream.avail_in > 0 || _pendingOutput)) {
            _stream.next_out = _chunk;
            _stream.avail_out = sizeof(_chunk);
            const int result = inflate(&_stream, Z_NO_FLUSH);
            const size_t produced = sizeof(_chunk) - _stream.avail_out;
            _pendingOutput = _stream.avail_out == 0;
            if (produced > 0) {
                output.writeBytes(_chunk, produced);
            }
            if (result == Z_STREAM_END) {
                _ended = true;
            } else if (result == Z_BUF_ERROR) {
                break;
            } else if (result != Z_OK) {
                throw ArchiveException("Invalid zlib data: " + zlibMessage(_stream, result));
            }
        }
    }

    void close(OutputStream& output) {
        feed(nullptr, 0, output);
        // _ended is set only when the final deflate block is complete, so empty or cut-off input
        // raises here.
        if (!_ended) {
            throw ArchiveException("Invalid zlib data: unexpected end of data");
        }
    }

private:
    z_stream _stream{};
    uint8_t _chunk[pieceSize];
    bool _ended = false;
    bool _pendingOutput = false;
};

} // namespace

Bytes ZLibDecoder::decodeBytes(ByteSpan bytes, std::optional<int64_t> maxOutputSize) {
    if (!maxOutputSize) {
        OutputMemoryStream output;
        guardDecode("zlib", false, true, [&]() {
            // Allocated on the heap because the object contains its 64 KB output chunk, which
            // would weigh on the stack.
            auto inflater = std::make_unique<RawInflater>();
            inflater->feed(bytes.data(), bytes.size(), output);
            inflater->close(output);
            return true;
        });
        return compactBytes(output.takeBytes());
    }
    OutputMemoryStream output;
    InputMemoryStream input(bytes);
    decodeStream(input, output, maxOutputSize);
    return output.takeBytes();
}

bool ZLibDecoder::decodeStream(InputMemoryStream& input, OutputStream& output,
                               std::optional<int64_t> maxOutputSize) {
    return withOutputLimit(output, maxOutputSize, [&](OutputStream& out) {
        return guardDecode("zlib", false, true, [&]() {
            auto inflater = std::make_unique<RawInflater>();
            // Runs until the input is used up, even if the deflate data ends sooner; feed ignores
            // the bytes after that end. The input is therefore not left just behind the compressed
            // data.
            while (input.length() > 0) {
                const InputMemoryStream piece = input.readBytes(static_cast<int64_t>(pieceSize));
                // Without this, an input that reports a length but yields no bytes would loop
                // forever.
                if (piece.viewLength() == 0) {
                    break;
                }
                inflater->feed(piece.data(), static_cast<size_t>(piece.viewLength()), out);
            }
            inflater->close(out);
            return true;
        });
    });
}

Bytes zlibEncodeBytes(ByteSpan bytes) {
    // compressBound gives the largest size the result can have, so compress does not run out of
    // room. It then overwrites size with the real length, to which the vector is cut. The output
    // has a zlib header and trailer, so inflateBytes can read it but the raw inflater above
    // cannot.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes out(size);
    if (compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK) {
        throw std::bad_alloc();
    }
    out.resize(size);
    return out;
}

} // namespace archive
