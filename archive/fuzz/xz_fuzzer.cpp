/*
 * Decodes the fuzz input as xz, with the parity of its size choosing between a plain memory output
 * and a limited one, so a given input takes the same path on every run.
 */
#include "archive/fuzz/fuzz_support.h"
#include "archive/xz/xz_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archive::fuzz::expectOnlyArchiveFailures([&] {
        archive::InputMemoryStream input(archive::ByteSpan(data, size));
        archive::OutputMemoryStream output;
        if (size % 2 == 0) {
            // The in-place filter path.
            archive::XZDecoder().decodeStream(input, output);
            return;
        }
        archive::LimitedOutputStream limited(output, archive::fuzz::outputCap);
        archive::XZDecoder().decodeStream(input, limited);
    });
    return 0;
}
