#include "archive/fuzz/fuzz_support.h"
#include "archive/zstd/zstd_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archive::fuzz::expectOnlyArchiveFailures([&] {
        archive::InputMemoryStream input(archive::ByteSpan(data, size));
        archive::OutputMemoryStream output;
        archive::LimitedOutputStream limited(output, archive::fuzz::outputCap);
        archive::ZstdDecoder().decodeStream(input, limited);
    });
    return 0;
}
