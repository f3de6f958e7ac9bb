#pragma once

#include "archive/model/archive_file.h"
#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"

#include <cstdint>
#include <optional>
#include <string>

namespace archive::testing {

inline Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes bytesOf(ArchiveFile& file) {
    const ByteSpan content = file.bytes();
    return Bytes(content.begin(), content.end());
}

// Deflate without a zlib header, as zip entries hold it.
Bytes rawDeflate(const Bytes& data, int level = 6);

// An output that is neither a memory stream nor a limit: decoders that work in place in memory outputs
// fall back to their own buffers for it.
class ByteSink : public OutputStream {
public:
    void writeByte(uint8_t value) override { bytes.push_back(value); }
    void writeBytes(const uint8_t* data, size_t count) override {
        bytes.insert(bytes.end(), data, data + count);
    }
    using OutputStream::writeBytes;
    int64_t length() const override { return static_cast<int64_t>(bytes.size()); }

    Bytes bytes;
};

// A whole stream decoded into memory by one of the stream decoders (XZDecoder, ZstdDecoder).
template <typename Decoder>
Bytes decodeWith(const Bytes& compressed) {
    InputMemoryStream input{ByteSpan(compressed)};
    OutputMemoryStream output;
    Decoder().decodeStream(input, output);
    return output.takeBytes();
}

// The same through a limited output, which takes the decoders' streaming path.
template <typename Decoder>
Bytes decodeWithLimit(const Bytes& compressed, int64_t limit) {
    InputMemoryStream input{ByteSpan(compressed)};
    OutputMemoryStream output;
    LimitedOutputStream limited(output, limit);
    Decoder().decodeStream(input, limited);
    return output.takeBytes();
}

// The same through an output the decoder cannot write in place, optionally behind a limit.
template <typename Decoder>
Bytes decodeWithSink(const Bytes& compressed, std::optional<int64_t> limit = std::nullopt) {
    InputMemoryStream input{ByteSpan(compressed)};
    ByteSink sink;
    if (limit) {
        LimitedOutputStream limited(sink, *limit);
        Decoder().decodeStream(input, limited);
    } else {
        Decoder().decodeStream(input, sink);
    }
    return std::move(sink.bytes);
}

} // namespace archive::testing
