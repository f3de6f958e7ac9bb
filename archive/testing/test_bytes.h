#pragma once

#include "archive/model/archive_file.h"
#include "archive/util/input_memory_stream.h"
#include "archive/util/output_stream.h"

#include <cstdint>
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

} // namespace archive::testing
