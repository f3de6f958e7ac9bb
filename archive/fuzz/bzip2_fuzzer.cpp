/*
 * Feeds the raw fuzz input to the bzip2 decoder with capped output, tolerating ArchiveException
 * and letting any other exception escape.
 */
#include "archive/bzip2/bzip2_decoder.h"
#include "archive/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archive::fuzz::expectOnlyArchiveFailures([&] {
        archive::InputMemoryStream input(archive::ByteSpan(data, size));
        archive::OutputMemoryStream output;
        archive::BZip2Decoder().decodeStream(input, output, archive::fuzz::outputCap);
    });
    return 0;
}
