#include "archive/fuzz/fuzz_support.h"
#include "archive/lzma/lzma_decoder.h"

// Input: one properties byte, a little-endian 24-bit output length, then raw LZMA data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    archive::fuzz::expectOnlyArchiveFailures([&] {
        const int properties = data[0] % 225;
        const int64_t length = int64_t(data[1]) | int64_t(data[2]) << 8 | int64_t(data[3] & 0x3F) << 16;
        archive::LzmaDecoder decoder;
        decoder.dictionarySize = 1 << 16;
        decoder.reset(properties % 9, properties / 9 % 5, properties / 45, true);
        archive::InputMemoryStream input(archive::ByteSpan(data + 4, size - 4));
        archive::OutputMemoryStream output;
        // A large length exercises the streaming mode.
        decoder.decode(input, (data[3] & 0x40) ? length * 8 : length, output);
    });
    return 0;
}
