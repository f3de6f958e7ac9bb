/*
 * Opens the fuzz input as a zip archive and reads its entries in turn, skipping those that declare
 * more than the output cap.
 */
#include "archive/fuzz/fuzz_support.h"
#include "archive/zip/zip_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archive::fuzz::expectOnlyArchiveFailures([&] {
        archive::Archive archive = archive::ZipDecoder().decodeBytes(archive::ByteSpan(data, size));
        for (const auto& file : archive) {
            auto* entry = dynamic_cast<archive::ZipFile*>(file->source());
            if (entry == nullptr || entry->uncompressedSize > archive::fuzz::outputCap) {
                continue;
            }
            entry->password = "pw";
            // The inner guard keeps one entry's failure from ending the loop over the rest.
            archive::fuzz::expectOnlyArchiveFailures([&] { file->bytes(); });
        }
    });
    return 0;
}
