#include "archive/fuzz/fuzz_support.h"
#include "archive/testing/test_bytes.h"
#include "archive/zstd/zstd_decoder.h"

#include <cstdlib>
#include <optional>

namespace {

// Decodes into a memory output (in place) or into a sink (through the decoder's own window); nothing
// when the decoder refuses the input.
std::optional<archive::Bytes> decode(const uint8_t* data, size_t size, bool inPlace) {
    std::optional<archive::Bytes> result;
    archive::fuzz::expectOnlyArchiveFailures([&] {
        archive::InputMemoryStream input(archive::ByteSpan(data, size));
        archive::OutputMemoryStream memory;
        archive::testing::ByteSink sink;
        archive::OutputStream& inner = inPlace ? static_cast<archive::OutputStream&>(memory) : sink;
        archive::LimitedOutputStream limited(inner, archive::fuzz::outputCap);
        archive::ZstdDecoder().decodeStream(input, limited);
        result = inPlace ? memory.takeBytes() : std::move(sink.bytes);
    });
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<archive::Bytes> inPlace = decode(data, size, true);
    const std::optional<archive::Bytes> windowed = decode(data, size, false);
    // Both ways of keeping the history must give the same bytes.
    if (inPlace && windowed && *inPlace != *windowed) {
        std::abort();
    }
    return 0;
}
