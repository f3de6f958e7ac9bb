/*
 * Runs the same bytes through the one-call zlib decoder and then the incremental stream, each
 * under its own guard so a failure in the first still lets the second run.
 */
#include "archive/fuzz/fuzz_support.h"
#include "archive/zlib/input_decode_stream.h"
#include "archive/zlib/zlib_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const archive::ByteSpan bytes(data, size);
    archive::fuzz::expectOnlyArchiveFailures(
        [&] { archive::ZLibDecoder::decodeBytes(bytes, archive::fuzz::outputCap); });
    archive::fuzz::expectOnlyArchiveFailures([&] {
        archive::InputDecodeStream root = archive::InputDecodeStream::open(archive::InputMemoryStream(bytes));
        // Asks for at most 64 * 4096 bytes, 256 KiB.
        for (int row = 0; row < 64 && !root.isEOS(); ++row) {
            root.readBytes(4096).toBytes();
        }
        root.close();
    });
    return 0;
}
