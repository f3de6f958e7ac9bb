/*
 * Builds test input by appending pieces of random kind and length until the requested size is
 * reached. One generator drives the choice of kind, the length and the contents, so an added or
 * removed draw changes all that follows it. Of ten equally likely kinds, four give text, two CSV
 * lines, two code-like bytes, one a copy of earlier output and one noise.
 */
#include "archive/testing/sample_data.h"

#include <string>

namespace archive::testing {
namespace {

struct Random {
    uint64_t state;
    uint32_t next() {
        // A linear congruential step modulo 2^64. The low bits of such a state repeat after short
        // periods, so the result takes the top 31 bits.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

const char* const words[] = {"the",     "order",  "delivery", "kitchen", "table",   "archive", "receipt",
                             "payment", "driver", "customer", "menu",    "basket",  "reward",  "stamp",
                             "is",      "was",    "and",      "of",      "to",      "a",       "in",
                             "for",     "with",   "on",       "paid",    "waiting", "Brenvik", "Harlune",
                             "soup",    "bread",  "coffee",   "tea",     "salad",   "pizza",   "noodles"};

} // namespace

std::vector<uint8_t> sampleData(size_t size, uint32_t seed) {
    // The 64-bit multiplier widens the seed and spreads neighbouring seeds far apart; seed 0
    // starts at state 7.
    Random random{seed * 0x9E3779B97F4A7C15ull + 7};
    std::vector<uint8_t> out;
    out.reserve(size + 4096);
    while (out.size() < size) {
        const uint32_t kind = random.below(10);
        // A piece aims at 512 to 8703 bytes; kinds that append several bytes at a time may run a
        // little past `end`.
        const size_t piece = 512 + random.below(8192);
        const size_t end = out.size() + piece;
        if (kind < 4) {
            while (out.size() < end) {
                const std::string word = words[random.below(sizeof(words) / sizeof(words[0]))];
                out.insert(out.end(), word.begin(), word.end());
                out.push_back(random.below(12) == 0 ? '.' : ' ');
                if (random.below(16) == 0) {
                    out.push_back('\n');
                }
            }
        } else if (kind < 6) {
            while (out.size() < end) {
                // Draws from the first 20 words, so the table must keep at least that many.
                const std::string line = std::to_string(random.below(100000)) + "," +
                                         words[random.below(20)] + "," + std::to_string(random.below(5000)) +
                                         ".99,GBP\n";
                out.insert(out.end(), line.begin(), line.end());
            }
        } else if (kind < 8) {
            // Code-like bytes with relative calls and jumps.
            while (out.size() < end) {
                const uint32_t op = random.below(6);
                if (op == 0) {
                    out.push_back(random.below(2) ? 0xE8 : 0xE9);
                    // The subtraction wraps to a 32-bit two's complement offset from -32768 to
                    // 32767, stored lowest byte first: a draw of 0 gives 0xFFFF8000, written as 00
                    // 80 FF FF.
                    const uint32_t target = random.below(65536) - 32768;
                    for (int i = 0; i < 4; ++i) {
                        out.push_back(static_cast<uint8_t>(target >> (8 * i)));
                    }
                } else {
                    static const uint8_t ops[][3] = {{0x48, 0x89, 0xE5},
                                                     {0x48, 0x83, 0xEC},
                                                     {0x8B, 0x45, 0xFC},
                                                     {0x89, 0x7D, 0xEC},
                                                     {0x0F, 0xB6, 0xC0}};
                    const auto& o = ops[random.below(5)];
                    out.insert(out.end(), o, o + 3);
                    out.push_back(static_cast<uint8_t>(random.below(32)));
                }
            }
        } else if (kind < 9) {
            // Records repeated with small changes: long matches at varied distances.
            const size_t from = out.size() > 65536 ? out.size() - 1 - random.below(65536) : 0;
            // The source may overlap what is being written: at distance 1 each step copies the
            // byte just appended, changes aside. `from + i` stays inside because `out` grows along
            // with `i`; only an empty `out` stops the loop at once and leaves the piece to the
            // loop below.
            for (size_t i = 0; out.size() < end && from + i < out.size(); ++i) {
                uint8_t b = out[from + i];
                if (random.below(64) == 0) {
                    b = static_cast<uint8_t>(random.next());
                }
                out.push_back(b);
            }
            while (out.size() < end) {
                out.push_back(static_cast<uint8_t>(random.below(4)));
            }
        } else {
            while (out.size() < end) {
                out.push_back(static_cast<uint8_t>(random.next()));
            }
        }
    }
    // Cuts the overshoot of the last piece. `size` decides only where to stop, so a smaller size
    // gives a prefix of a larger one with the same seed.
    out.resize(size);
    return out;
}

} // namespace archive::testing
