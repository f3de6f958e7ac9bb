/*
 * Draws a single character on a coloured square and returns it as PNG bytes, built in memory with
 * zlib as the only helper. The character becomes a grid of dots, the dots become strokes, and each
 * pixel is blended between background and ink by its distance from the nearest stroke. The rows
 * are then compressed and wrapped in PNG chunks. The only shared state is the checksum table,
 * filled on first use.
 */
#include "harlune_apps/app_server/app_icons.h"

#include "platform/text/hex_digit.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace harlune {

namespace {

constexpr std::uint32_t kDefaultRgb = 0x2563EB;

// Seven rows from the top, five dots a row with the leftmost in bit 4.
using Glyph = std::array<std::uint8_t, 7>;

struct GlyphEntry {
    char character;
    Glyph rows;
};

constexpr std::array<GlyphEntry, 36> kGlyphs = {{
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
}};

// Only capitals and digits are in the table, so the character is upper-cased first. Empty text, an
// unlisted character, or one whose capital form is longer ("ß" becomes "SS") gives a blank glyph,
// and the icon is then a plain square.
Glyph glyphOf(const QString& character) {
    const QString upper = character.toUpper();
    if (upper.size() == 1) {
        for (const GlyphEntry& entry : kGlyphs) {
            if (upper.front() == QLatin1Char(entry.character))
                return entry.rows;
        }
    }
    return Glyph{};
}

// Cells outside the grid count as unset, which lets `strokesOf` ask about neighbours past the
// edge. The leftmost column is the highest bit: 16 >> (4 - 0) is 1, so a row of 16 has its first
// dot set.
bool dotSet(const Glyph& glyph, int column, int row) {
    if (column < 0 || column > 4 || row < 0 || row > 6)
        return false;
    return (glyph[std::size_t(row)] >> (4 - column)) & 1;
}

struct Segment {
    double x0, y0, x1, y1;
};

// The strokes of a glyph: a dot at every set cell, a line to each set neighbour to the right and below,
// and a diagonal only where no horizontal and vertical pair already turns that corner.
std::vector<Segment> strokesOf(const Glyph& glyph, int size) {
    // The positions are dot centres, so five columns span four cells and seven rows span six. At
    // size 700 a cell is 46, the first column lies at (700 - 184) / 2 = 258 and the last at 442,
    // equally far from the right edge.
    const double cell = size * 0.46 / 7;
    const double left = (size - 4 * cell) / 2;
    const double top = (size - 6 * cell) / 2;
    // Only rightward and downward neighbours are looked at, so each pair of dots is joined once.
    static constexpr std::array<std::array<int, 2>, 4> directions = {{{1, 0}, {0, 1}, {1, 1}, {-1, 1}}};
    std::vector<Segment> segments;
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 5; ++j) {
            if (!dotSet(glyph, j, i))
                continue;
            const double x = left + j * cell;
            const double y = top + i * cell;
            // A stroke of no length, so that a dot without neighbours is drawn too.
            segments.push_back({x, y, x, y});
            for (const auto& [dx, dy] : directions) {
                if (!dotSet(glyph, j + dx, i + dy))
                    continue;
                const bool diagonal = dx != 0 && dy != 0;
                // Both ends are set at this point, so a single shared neighbour already joins them
                // by one horizontal and one vertical stroke.
                if (diagonal && (dotSet(glyph, j + dx, i) || dotSet(glyph, j, i + dy)))
                    continue;
                segments.push_back({x, y, x + dx * cell, y + dy * cell});
            }
        }
    }
    return segments;
}

// Projects the point on the segment and clamps to its ends. For the point (3, 4) and the segment
// from (0, 0) to (10, 0), t is 0.3 and the result 16. A zero-length segment keeps t at 0, which
// avoids dividing by zero. The root is left to the caller, who needs it only for the nearest
// stroke.
double squaredDistance(double px, double py, const Segment& s) {
    const double vx = s.x1 - s.x0;
    const double vy = s.y1 - s.y0;
    const double length = vx * vx + vy * vy;
    double t = 0;
    if (length > 0)
        t = std::clamp(((px - s.x0) * vx + (py - s.y0) * vy) / length, 0.0, 1.0);
    const double ex = px - (s.x0 + t * vx);
    const double ey = py - (s.y0 + t * vy);
    return ex * ex + ey * ey;
}

int channel(std::uint32_t rgb, int shift) {
    return int((rgb >> shift) & 0xFF);
}

// The byte-wise table for the CRC-32 that PNG prescribes, in its bit-reversed form. The static
// local is initialised once, even with several threads.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    return table;
}

QByteArray deflated(const QByteArray& raw) {
    // zlib's upper bound for this input, so the buffer cannot turn out too small. `compress2`
    // replaces it with the length really used, to which the array is then cut.
    uLongf length = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(length), Qt::Uninitialized);
    const int result = compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
                                 reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 9);
    if (result != Z_OK)
        throw std::runtime_error("zlib could not compress an icon");
    packed.truncate(qsizetype(length));
    return packed;
}

} // namespace

// Text that is empty, too long or not hexadecimal gives the default colour instead of an error.
// Sixteen digits are the most a 64-bit value holds, and only the low 24 bits are kept: "#80FF8800"
// gives 0xFF8800.
std::uint32_t AppIcons::rgbOf(const QString& colour) {
    QString hex = colour;
    hex.remove(QLatin1Char('#'));
    if (hex.isEmpty() || hex.size() > 16)
        return kDefaultRgb;
    std::uint64_t value = 0;
    for (const QChar c : hex) {
        // Tested before narrowing to `char`, since U+0130 would otherwise be cut to 0x30 and pass
        // as the digit 0.
        const int digit = c.unicode() < 0x80 ? platform::hexDigitValue(char(c.unicode())) : -1;
        if (digit < 0)
            return kDefaultRgb;
        value = value << 4 | std::uint64_t(digit);
    }
    return std::uint32_t(value & 0xFFFFFF);
}

// Weighted brightness from 0 to 255. Yellow, 0xFFFF00, reaches about 237 and gets dark ink in
// `letterIcon`; red, 0xFF0000, reaches about 54 and gets white.
bool AppIcons::isLight(std::uint32_t rgb) {
    return 0.2126 * channel(rgb, 16) + 0.7152 * channel(rgb, 8) + 0.0722 * channel(rgb, 0) > 170;
}

std::uint32_t AppIcons::crc32(const QByteArray& bytes) {
    const auto& table = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ std::uint8_t(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray AppIcons::bigEndian32(std::uint32_t value) {
    QByteArray bytes(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// The length counts the data alone, while the checksum covers the type and the data. The array of
// five is a four-letter literal with its terminator, which is left out.
QByteArray AppIcons::chunk(const char (&type)[5], const QByteArray& data) {
    QByteArray typed(type, 4);
    typed += data;
    return bigEndian32(std::uint32_t(data.size())) + typed + bigEndian32(crc32(typed));
}

QByteArray AppIcons::letterIcon(int size, const QString& colour, const QString& character) {
    if (size < 1)
        throw std::invalid_argument("an icon is at least one pixel wide");
    const std::uint32_t background = rgbOf(colour);
    const std::uint32_t ink = isLight(background) ? 0x111111u : 0xFFFFFFu;
    const std::vector<Segment> strokes = strokesOf(glyphOf(character), size);
    // Half the stroke's width plus half a pixel for a soft edge. At size 700 it is 0.56 * 46 + 0.5
    // = 26.26, so a pixel 25 from a stroke is full ink, one at 25.76 is half ink and one at 26.26
    // gets none.
    const double reach = 0.56 * (size * 0.46 / 7) + 0.5;
    const std::array<int, 3> from = {channel(background, 16), channel(background, 8), channel(background, 0)};
    const std::array<int, 3> to = {channel(ink, 16), channel(ink, 8), channel(ink, 0)};

    // Pixels farther than the reach from every stroke's box get no ink, so only the glyph's box is measured.
    double inkLeft = INFINITY, inkRight = -INFINITY, inkTop = INFINITY, inkBottom = -INFINITY;
    for (const Segment& segment : strokes) {
        inkLeft = std::min({inkLeft, segment.x0, segment.x1});
        inkRight = std::max({inkRight, segment.x0, segment.x1});
        inkTop = std::min({inkTop, segment.y0, segment.y1});
        inkBottom = std::max({inkBottom, segment.y0, segment.y1});
    }
    QByteArray raw;
    // A filter byte and three colour bytes per pixel for each row: at size 192 that is 192 * 577 =
    // 110784 bytes. The multiplication is done in `qsizetype` because it could overflow an `int`.
    raw.reserve(qsizetype(size) * (1 + 3 * qsizetype(size)));
    for (int py = 0; py < size; ++py) {
        // PNG wants a filter type before every row; zero means the bytes are unfiltered.
        raw.append('\0');
        const double cy = py + 0.5;
        // With no strokes the box keeps its infinite starting values, so this is false for every
        // row and the background shows alone.
        const bool rowInReach = cy > inkTop - reach && cy < inkBottom + reach;
        for (int px = 0; px < size; ++px) {
            const double cx = px + 0.5;
            double coverage = 0;
            if (rowInReach && cx > inkLeft - reach && cx < inkRight + reach) {
                double nearest = INFINITY;
                for (const Segment& segment : strokes)
                    nearest = std::min(nearest, squaredDistance(cx, cy, segment));
                coverage = std::clamp(reach - std::sqrt(nearest), 0.0, 1.0);
            }
            // Coverage is clamped to 0 to 1, so the blend stays within a byte: from 255 to 17 at
            // 0.5 gives 136.
            for (int k = 0; k < 3; ++k)
                raw.append(char(int(std::round(from[k] + (to[k] - from[k]) * coverage))));
        }
    }

    QByteArray header = bigEndian32(std::uint32_t(size)) + bigEndian32(std::uint32_t(size));
    header.append(char(8)); // bit depth
    header.append(char(2)); // truecolour
    header.append(3, '\0'); // deflate, adaptive filters, no interlace
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // PNG requires this order, with the header chunk first and the empty end chunk last.
    return signature + chunk("IHDR", header) + chunk("IDAT", deflated(raw)) + chunk("IEND", QByteArray());
}

} // namespace harlune
