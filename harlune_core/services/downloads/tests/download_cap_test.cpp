/*
 * Pins the order in which `downloadCap` picks its limit, with zero and negative sizes counting as
 * unknown, and the units `wentPast` prints.
 */
#include "harlune_core/services/downloads/download_cap.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

constexpr qint64 kMiB = qint64(1) << 20;

TEST(DownloadCap, ALengthElseTheKnownSizeAndItsMarginElseTheMost) {
    // The share of a fiftieth overtakes the least margin above 52,428,800 bytes, so the table has
    // a size on each side of that point.
    const SizeMargin fiftieth{50, kMiB};
    struct Case {
        const char* name;
        qint64 length;
        std::optional<qint64> knownSize;
        qint64 cap;
    };
    const Case cases[] = {
        {"the length, whatever the known size", 9000, 3000, 9000},
        {"the length, past the most", 90'000, std::nullopt, 90'000},
        {"a small size and the least margin", 0, 3000, 3000 + kMiB},
        {"a large size and its share", 0, 100'000'000, 102'000'000},
        {"no length and no size", 0, std::nullopt, 5000},
        {"a size of nothing", 0, 0, 5000},
        {"a size below nothing", 0, -3, 5000},
        {"a length below nothing", -1, 3000, 3000 + kMiB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(downloadCap(c.length, c.knownSize, fiftieth, 5000), c.cap) << c.name;
}

TEST(DownloadCap, WentPastNamesTheCapInDecimalUnits) {
    EXPECT_EQ(wentPast(5000), "went past 5.0 kB without ending");
    // 17.5 MiB is 18,350,080 bytes, which rounds to 18.4 in units of a million; binary units would
    // print 17.5.
    EXPECT_EQ(wentPast(17 * kMiB + kMiB / 2), "went past 18.4 MB without ending");
    EXPECT_EQ(wentPast(64'000'000'000), "went past 64.0 GB without ending");
}

} // namespace
} // namespace harlune
