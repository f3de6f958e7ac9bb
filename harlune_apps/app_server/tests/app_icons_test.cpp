#include "harlune_apps/app_server/app_icons.h"

#include <QImage>
#include <QRect>
#include <QSet>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace harlune::testing::app_icons_test {
namespace {

QImage imageOf(const QByteArray& png) {
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

std::uint32_t rgbAt(const QImage& image, double x, double y) {
    return image.pixel(int(std::floor(x)), int(std::floor(y))) & 0xFFFFFFu;
}

QSet<std::uint32_t> coloursOf(const QImage& image) {
    QSet<std::uint32_t> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFFu);
    return colours;
}

// Where the glyph's dots sit: seven cells make 0.46 of the height, the dot centres centred on the icon.
struct Grid {
    double cell;
    double left;
    double top;

    explicit Grid(int size)
        : cell(size * 0.46 / 7)
        , left((size - 4 * cell) / 2)
        , top((size - 6 * cell) / 2) {}
    double x(double column) const { return left + column * cell; }
    double y(double row) const { return top + row * cell; }
    // How far from a stroke's centre line a pixel still takes some ink.
    double reach() const { return 0.56 * cell + 0.5; }
};

// The dots of a drawn glyph read back at the dot centres: '#' inked, '.' bare, one text per row.
std::vector<std::string> dotsOf(const QImage& image, std::uint32_t ink) {
    const Grid grid(image.width());
    std::vector<std::string> rows;
    for (int i = 0; i < 7; ++i) {
        std::string row;
        for (int j = 0; j < 5; ++j)
            row += rgbAt(image, grid.x(j), grid.y(i)) == ink ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

struct Chunk {
    std::string type;
    QByteArray data;
    std::uint32_t crc = 0;
    QByteArray typeAndData;
};

std::uint32_t readBigEndian(const QByteArray& bytes, qsizetype at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// The chunks after the signature; a cut or overlong chunk fails the test.
std::vector<Chunk> chunksOf(const QByteArray& png) {
    std::vector<Chunk> chunks;
    qsizetype at = 8;
    while (at < png.size()) {
        EXPECT_LE(at + 12, png.size());
        if (at + 12 > png.size())
            break;
        const std::uint32_t length = readBigEndian(png, at);
        EXPECT_LE(at + 12 + qsizetype(length), png.size());
        if (at + 12 + qsizetype(length) > png.size())
            break;
        Chunk chunk;
        chunk.typeAndData = png.mid(at + 4, 4 + qsizetype(length));
        chunk.type = chunk.typeAndData.left(4).toStdString();
        chunk.data = chunk.typeAndData.mid(4);
        chunk.crc = readBigEndian(png, at + 8 + qsizetype(length));
        chunks.push_back(chunk);
        at += 12 + qsizetype(length);
    }
    return chunks;
}

std::uint32_t zlibCrc(const QByteArray& bytes) {
    return std::uint32_t(::crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

QByteArray inflated(const QByteArray& stream, qsizetype expected) {
    QByteArray raw(expected + 1, '\0');
    uLongf length = uLongf(raw.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &length,
                         reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())),
              Z_OK);
    raw.truncate(qsizetype(length));
    return raw;
}

TEST(AppIcons, WritesAWholePngOfTruecolourRowsInOneLevelNineStream) {
    for (const int size : {180, 192, 512, 1}) {
        SCOPED_TRACE(size);
        const QByteArray png = AppIcons::letterIcon(size, QStringLiteral("#1A5C3A"), QStringLiteral("B"));
        ASSERT_TRUE(png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
        const std::vector<Chunk> chunks = chunksOf(png);
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        EXPECT_TRUE(chunks[2].data.isEmpty());
        for (const Chunk& chunk : chunks)
            EXPECT_EQ(chunk.crc, zlibCrc(chunk.typeAndData)) << chunk.type;

        QByteArray side;
        for (const int shift : {24, 16, 8, 0})
            side.append(char((size >> shift) & 0xFF));
        EXPECT_EQ(chunks[0].data, side + side + QByteArray("\x08\x02\x00\x00\x00", 5));
        // A zlib header of deflate with a 32 KiB window whose level field says "maximum compression".
        const QByteArray& stream = chunks[1].data;
        ASSERT_GE(stream.size(), 2);
        EXPECT_EQ(std::uint8_t(stream[0]), 0x78);
        EXPECT_EQ(std::uint8_t(stream[1]) >> 6, 3);
        const qsizetype rowBytes = 1 + 3 * qsizetype(size);
        const QByteArray raw = inflated(stream, rowBytes * size);
        ASSERT_EQ(raw.size(), rowBytes * size);
        for (int row = 0; row < size; ++row)
            EXPECT_EQ(raw[row * rowBytes], '\0') << "row " << row;

        const QImage image = imageOf(png);
        EXPECT_EQ(image.size(), QSize(size, size));
        // A one-pixel icon is all stroke edge.
        if (size > 1) {
            EXPECT_EQ(rgbAt(image, 0, 0), 0x1A5C3Au);
        }
    }
    // The 180-pixel icon's header as the pages' touch icon carries it, CRC included.
    const QByteArray touch = AppIcons::letterIcon(180, QStringLiteral("#000000"), QStringLiteral("Z"));
    EXPECT_EQ(touch.mid(8, 25).toHex(),
              QByteArray("0000000d49484452000000b4000000b40802000000") +
                  QByteArray::number(zlibCrc(touch.mid(12, 17)), 16).rightJustified(8, '0'));
    EXPECT_THROW(AppIcons::letterIcon(0, QStringLiteral("#000000"), QStringLiteral("Z")),
                 std::invalid_argument);
}

TEST(AppIcons, CrcAndChunksMatchZlibAndThePngLayout) {
    QByteArray everyByte;
    for (int i = 0; i < 1024; ++i)
        everyByte.append(char(i * 7 % 256));
    for (const QByteArray& bytes : {QByteArray(), QByteArray("123456789"), QByteArray("IEND"), everyByte}) {
        SCOPED_TRACE(bytes.left(12).toHex().toStdString());
        EXPECT_EQ(AppIcons::crc32(bytes), zlibCrc(bytes));
    }
    // The standard check values: "123456789" and the empty IEND chunk every PNG ends with.
    EXPECT_EQ(AppIcons::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(AppIcons::chunk("IEND", QByteArray()).toHex(), "0000000049454e44ae426082");
    EXPECT_EQ(AppIcons::chunk("tEXt", QByteArray("ab")).toHex(),
              "0000000274455874" + QByteArray("6162") +
                  QByteArray::number(zlibCrc("tEXtab"), 16).rightJustified(8, '0'));
    EXPECT_EQ(AppIcons::bigEndian32(0x01020304u).toHex(), "01020304");
    EXPECT_EQ(AppIcons::bigEndian32(0xFFFFFFFEu).toHex(), "fffffffe");
    EXPECT_EQ(AppIcons::bigEndian32(300).toHex(), "0000012c");
}

TEST(AppIcons, ColoursReadAsHexWithTheInkThatContrasts) {
    struct Case {
        const char* colour;
        std::uint32_t background;
        bool light;
    };
    const Case cases[] = {
        {"#ffffff", 0xFFFFFF, true},   {"#000000", 0x000000, false},
        {"blue", 0x2563EB, false}, // unreadable: the default, whose luminance is under 170
        {"2563eb", 0x2563EB, false},   {"#1A1A2E", 0x1A1A2E, false},
        {"#F5F5DC", 0xF5F5DC, true},   {"#ABABAB", 0xABABAB, true},     // luminance 171
        {"#A9A9A9", 0xA9A9A9, false},                                   // 169
        {"#00FF00", 0x00FF00, true},                                    // green alone weighs 182
        {"#FF0000", 0xFF0000, false},  {"##12#34#56", 0x123456, false}, // every "#" goes
        {"#FFFFFFFF", 0xFFFFFF, true}, // a readable number: its low 24 bits are the colour
        {"", 0x2563EB, false},         {"#", 0x2563EB, false},
        {"#12345g", 0x2563EB, false},  {"12 34 56", 0x2563EB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        const QString colour = QString::fromLatin1(c.colour);
        EXPECT_EQ(AppIcons::rgbOf(colour), c.background);
        EXPECT_EQ(AppIcons::isLight(c.background), c.light);
        const std::uint32_t ink = c.light ? 0x111111u : 0xFFFFFFu;
        const int size = 192;
        const QImage image = imageOf(AppIcons::letterIcon(size, colour, QStringLiteral("E")));
        const Grid grid(size);
        EXPECT_EQ(rgbAt(image, 0, 0), c.background);
        EXPECT_EQ(rgbAt(image, size - 1, size / 2.0), c.background);
        // The centre of E's top-left dot and of its middle bar, and the bare dot right of the bar.
        EXPECT_EQ(rgbAt(image, grid.x(0), grid.y(0)), ink);
        EXPECT_EQ(rgbAt(image, grid.x(1.5), grid.y(3)), ink);
        EXPECT_EQ(rgbAt(image, grid.x(4), grid.y(3)), c.background);
    }
}

TEST(AppIcons, StrokeEdgesBlendByTheirDistance) {
    // Straight above T's top bar, away from its stem, the nearest stroke is the bar itself: the distance
    // is the vertical gap to the bar's centre line.
    const int size = 192;
    const Grid grid(size);
    const std::uint32_t background = 0x1A1A2E;
    const QImage image = imageOf(AppIcons::letterIcon(size, QStringLiteral("#1A1A2E"), QStringLiteral("t")));
    const int px = int(std::floor(grid.x(1)));
    int blended = 0;
    for (int py = int(std::floor(grid.y(0) - grid.reach())) - 1; py <= int(grid.y(0)); ++py) {
        const double coverage = std::clamp(grid.reach() - std::abs(grid.y(0) - (py + 0.5)), 0.0, 1.0);
        std::uint32_t expected = 0;
        for (const int shift : {16, 8, 0}) {
            const int from = int((background >> shift) & 0xFF);
            expected |= std::uint32_t(std::lround(from + (255 - from) * coverage)) << shift;
        }
        EXPECT_EQ(image.pixel(px, py) & 0xFFFFFFu, expected) << "row " << py << ", coverage " << coverage;
        if (coverage > 0 && coverage < 1)
            ++blended;
    }
    EXPECT_EQ(blended, 1);
}

TEST(AppIcons, GlyphsAreTheFontsDotsUpperCased) {
    const std::uint32_t ink = 0xFFFFFF;
    struct Case {
        const char* character;
        std::vector<std::string> dots;
    };
    const Case cases[] = {
        {"D", {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {"y", {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {"Q", {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
        {"4", {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
        {"g", {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        const QImage image =
            imageOf(AppIcons::letterIcon(512, QStringLiteral("#102030"), QString::fromLatin1(c.character)));
        EXPECT_EQ(dotsOf(image, ink), c.dots);
    }
    EXPECT_EQ(AppIcons::letterIcon(192, QStringLiteral("#1A1A2E"), QStringLiteral("a")),
              AppIcons::letterIcon(192, QStringLiteral("#1A1A2E"), QStringLiteral("A")));
    EXPECT_NE(AppIcons::letterIcon(192, QStringLiteral("#1A1A2E"), QStringLiteral("B")),
              AppIcons::letterIcon(192, QStringLiteral("#1A1A2E"), QStringLiteral("8")));
}

TEST(AppIcons, ACharacterOutsideTheFontGivesAPlainSquare) {
    // "ß" upper-cases to two letters; the pizza is two UTF-16 units.
    for (const QString& character :
         {QStringLiteral("é"), QStringLiteral("&"), QString(), QStringLiteral("ب"), QStringLiteral("ß"),
          QStringLiteral("AB"), QStringLiteral(" "), QString::fromUtf8("\xF0\x9F\x8D\x95")}) {
        SCOPED_TRACE(character.toStdString());
        const QByteArray png = AppIcons::letterIcon(180, QStringLiteral("#1A5C3A"), character);
        const QImage image = imageOf(png);
        EXPECT_EQ(image.size(), QSize(180, 180));
        EXPECT_EQ(coloursOf(image), QSet<std::uint32_t>{0x1A5C3A});
        for (const Chunk& chunk : chunksOf(png))
            EXPECT_EQ(chunk.crc, zlibCrc(chunk.typeAndData)) << chunk.type;
    }
}

TEST(AppIcons, DiagonalsRoundOnlyTheCornersNoPairTurns) {
    const int size = 512;
    const Grid grid(size);
    const std::uint32_t background = 0x102030;
    const std::uint32_t ink = 0xFFFFFF;
    // L: the dot above the corner and the dot right of it are both inked, and so is the corner between
    // them, so no diagonal cuts across: half a cell out from their midpoint, away from the corner, is bare.
    const QImage l = imageOf(AppIcons::letterIcon(size, QStringLiteral("#102030"), QStringLiteral("L")));
    EXPECT_EQ(rgbAt(l, grid.x(0), grid.y(6)), ink);
    const double out = 0.5 / std::sqrt(2.0);
    EXPECT_EQ(rgbAt(l, grid.x(0.5 + out), grid.y(5.5 - out)), background);
    // O: its corner cells are bare, so each rounded corner is a diagonal between the two dots beside it.
    const QImage o = imageOf(AppIcons::letterIcon(size, QStringLiteral("#102030"), QStringLiteral("O")));
    const struct {
        double column, row; // the bare corner cell
        double midX, midY;  // the midpoint of the diagonal beside it
    } corners[] = {{0, 0, 0.5, 0.5}, {4, 0, 3.5, 0.5}, {0, 6, 0.5, 5.5}, {4, 6, 3.5, 5.5}};
    for (const auto& corner : corners) {
        SCOPED_TRACE(corner.column * 10 + corner.row);
        EXPECT_EQ(rgbAt(o, grid.x(corner.column), grid.y(corner.row)), background);
        EXPECT_EQ(rgbAt(o, grid.x(corner.midX), grid.y(corner.midY)), ink);
    }
    // Between O's two sides, where no stroke runs, the square stays bare.
    EXPECT_EQ(rgbAt(o, grid.x(2), grid.y(3)), background);
}

TEST(AppIcons, TheGlyphIsCentredAtJustUnderHalfTheHeight) {
    for (const int size : {180, 192, 512}) {
        SCOPED_TRACE(size);
        // E inks the top and bottom rows and the left column of the grid.
        const QImage image =
            imageOf(AppIcons::letterIcon(size, QStringLiteral("#333333"), QStringLiteral("E")));
        const std::uint32_t background = 0x333333;
        QRect box;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if ((image.pixel(x, y) & 0xFFFFFFu) != background)
                    box |= QRect(x, y, 1, 1);
        const Grid grid(size);
        EXPECT_NEAR(box.height(), 6 * grid.cell + 2 * grid.reach(), 1.5);
        EXPECT_NEAR(box.width(), 4 * grid.cell + 2 * grid.reach(), 1.5);
        EXPECT_NEAR(box.left() + box.width() / 2.0, size / 2.0, 1.0);
        EXPECT_NEAR(box.top() + box.height() / 2.0, size / 2.0, 1.0);
    }
}

} // namespace
} // namespace harlune::testing::app_icons_test
