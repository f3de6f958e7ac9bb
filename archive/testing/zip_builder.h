#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive::testing {

// One entry of a hand-made zip archive; the data is stored exactly as given.
struct ZipEntrySpec {
    std::string rawName;
    uint16_t method = 0;
    std::vector<uint8_t> data;
    uint32_t crc = 0;
    uint32_t uncompressedSize = 0;
    uint16_t flags = 0;
    std::vector<uint8_t> localExtra;
    std::vector<uint8_t> centralExtra;
    uint32_t externalAttributes = 0;
    uint16_t versionMadeBy = 0x031E;
    std::vector<uint8_t> afterData; // for example a data descriptor
    bool writeLocalHeader = true;
};

// A zip archive of the entries, after `prefix` (offsets are not adjusted for it, as in a self-extracting
// stub), with `comment` after the end record.
std::vector<uint8_t> buildZip(const std::vector<ZipEntrySpec>& entries,
                              const std::vector<uint8_t>& prefix = {}, const std::string& comment = {});

// An entry holding `content` stored, with its CRC and size filled in.
ZipEntrySpec storedEntry(const std::string& name, const std::vector<uint8_t>& content);

} // namespace archive::testing
