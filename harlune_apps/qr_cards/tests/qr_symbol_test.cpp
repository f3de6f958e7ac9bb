/*
 * Tests QrSymbol::encode() from the outside: which version it picks, how its modules are laid out,
 * and whether a barcode reader gets the same bytes back. Links of an exact length come from one
 * helper, a second paints the symbol's bits into a grey image, and ZXing reads that image with two
 * binarisers. The capacity limits are found by bisection over encode() itself and then compared
 * with fixed numbers. Refusals come in two kinds: QrCardError with a sentence for texts that
 * cannot be encoded, std::invalid_argument for a level other than those accepted. The last test
 * runs encode() on several threads at once and compares the results with a single-threaded run.
 */
#include "harlune_apps/qr_cards/qr_symbol.h"

#include "harlune_apps/qr_cards/qr_card_error.h"

#include <QImage>
#include <QString>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace harlune::testing::qr_symbol_test {
namespace {

constexpr int kQuiet = 4;
const QString kTooLong = QStringLiteral("That link is too long for a QR code: shorten it and try again.");

// A link of exactly `length` characters (all ASCII, so as many bytes).
QString linkOfLength(int length) {
    // This prefix is 28 characters long. For a shorter length the loop adds nothing and left()
    // cuts the prefix itself, so length 7 gives "https:/", which is no real link but still 7
    // bytes.
    QString link = QStringLiteral("https://example.com/order?t=");
    const QString filler = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-_");
    for (int i = 0; link.size() < length; ++i) {
        link += filler.at(i % filler.size());
    }
    return link.left(length);
}

// The module matrix drawn from the bits string alone, with its quiet zone, black on white.
QImage drawn(const QrSymbol& symbol, int pixelsPerModule = 4) {
    const int n = symbol.n();
    // Version 1 with 4 pixels a module gives (21 + 8) * 4 = 116 pixels a side.
    const int side = (n + 2 * kQuiet) * pixelsPerModule;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    const QByteArray& bits = symbol.bits();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (bits.at(qsizetype(r) * n + c) != '1') {
                continue;
            }
            for (int y = 0; y < pixelsPerModule; ++y) {
                uchar* line = image.scanLine((kQuiet + r) * pixelsPerModule + y);
                for (int x = 0; x < pixelsPerModule; ++x) {
                    line[(kQuiet + c) * pixelsPerModule + x] = 0;
                }
            }
        }
    }
    return image;
}

// What one read attempt gave. The raw bytes are kept rather than decoded text, so the comparison
// does not depend on which character set the reader assumes.
struct Reading {
    bool valid = false;
    ZXing::BarcodeFormat format = ZXing::BarcodeFormat::None;
    QByteArray bytes;
};

Reading read(const QImage& image, ZXing::Binarizer binarizer) {
    // The view only points at the image's pixels, so the image has to outlive the read. The row
    // stride is passed because QImage pads each row to a multiple of four bytes, which can make a
    // row longer than its width.
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(image.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setBinarizer(binarizer);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Reading reading;
    reading.valid = result.isValid();
    reading.format = result.format();
    const ZXing::ByteArray& bytes = result.bytes();
    // Copies the bytes, since the ZXing result goes away when this function returns.
    reading.bytes =
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return reading;
}

// Both binarisers the scan check uses must read the drawn symbol back to exactly the text's bytes.
void expectReadsBack(const QString& text, const QrSymbol& symbol) {
    const QImage image = drawn(symbol);
    for (const ZXing::Binarizer binarizer :
         {ZXing::Binarizer::LocalAverage, ZXing::Binarizer::GlobalHistogram}) {
        SCOPED_TRACE(binarizer == ZXing::Binarizer::LocalAverage ? "hybrid binariser" : "global histogram");
        const Reading reading = read(image, binarizer);
        // ASSERT leaves this helper only, not the calling test: a failed read skips the other
        // binariser for this symbol, and the caller carries on with its next case.
        ASSERT_TRUE(reading.valid);
        EXPECT_EQ(reading.format, ZXing::BarcodeFormat::QRCode);
        EXPECT_EQ(reading.bytes, text.toUtf8());
    }
}

// Checks what holds for a symbol of any version: the side is 17 + 4 * version, so 21 for version 1
// and 177 for version 40, and the bits are n * n characters. Counting '0' and '1' together against
// the size shows that no other character is in the string.
void expectWellFormed(const QrSymbol& symbol) {
    ASSERT_GE(symbol.version(), 1);
    ASSERT_LE(symbol.version(), 40);
    EXPECT_EQ(symbol.n(), 17 + 4 * symbol.version());
    ASSERT_EQ(symbol.bits().size(), qsizetype(symbol.n()) * symbol.n());
    EXPECT_EQ(symbol.bits().count('0') + symbol.bits().count('1'), symbol.bits().size());
}

// Only QrCardError counts as "does not fit". An exception of another type passes through and fails
// the test, so it cannot be taken for a capacity limit.
bool fits(int length, char level) {
    try {
        QrSymbol::encode(linkOfLength(length), level);
        return true;
    } catch (const QrCardError&) {
        return false;
    }
}

// The longest link that still fits at the level, found by bisection between a length that fits and one
// that does not.
int longestLink(char level) {
    // The loop keeps one rule: `fitting` fits and `failing` does not. The two expectations check
    // this for the starting values, and each round moves one end to the middle until they are
    // neighbours. From 1 and 4000 the first middle is 2000, and at most 12 rounds are needed. The
    // result is the true limit only if every length below a fitting one fits too.
    int fitting = 1;
    int failing = 4000;
    EXPECT_TRUE(fits(fitting, level));
    EXPECT_FALSE(fits(failing, level));
    while (failing - fitting > 1) {
        const int middle = (fitting + failing) / 2;
        (fits(middle, level) ? fitting : failing) = middle;
    }
    return fitting;
}

TEST(QrSymbolTest, LongestLinkIsTheByteCapacityOfTheLargestSymbol) {
    struct Case {
        char level;
        int capacity; // bytes a version 40 symbol holds in byte mode at this level
    };
    // Version 40 has 2334 data codewords at M and 1276 at H. The 4-bit mode and 16-bit byte count
    // take 20 bits, which costs three of them: 2334 - 3 = 2331 and 1276 - 3 = 1273.
    for (const Case& c : {Case{'M', 2331}, Case{'H', 1273}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        const int longest = longestLink(c.level);
        EXPECT_EQ(longest, c.capacity);
        const QrSymbol symbol = QrSymbol::encode(linkOfLength(longest), c.level);
        EXPECT_EQ(symbol.version(), 40);
        EXPECT_EQ(symbol.n(), 177);
        EXPECT_EQ(symbol.level(), c.level);
    }
}

TEST(QrSymbolTest, LinksOfEveryLengthReadBackExactly) {
    for (const char level : {'M', 'H'}) {
        const int longest = longestLink(level);
        // The fixed lengths stay below 1273, the limit at H, so the same list serves both levels.
        for (const int length : {1, 20, 100, 500, 1000, longest}) {
            SCOPED_TRACE(::testing::Message() << "level " << level << ", length " << length);
            const QString link = linkOfLength(length);
            const QrSymbol symbol = QrSymbol::encode(link, level);
            expectWellFormed(symbol);
            EXPECT_EQ(symbol.level(), level);
            expectReadsBack(link, symbol);
        }
        SCOPED_TRACE(::testing::Message() << "level " << level << ", one past the longest");
        try {
            QrSymbol::encode(linkOfLength(longest + 1), level);
            ADD_FAILURE() << "a link one byte too long was encoded";
        } catch (const QrCardError& error) {
            EXPECT_EQ(error.message(), kTooLong);
        }
    }
}

TEST(QrSymbolTest, TheSmallestVersionThatHoldsTheBytesIsChosen) {
    struct Case {
        const char* name;
        QString text;
        char level;
        int version;
    };
    const QString fifteenDigits = QStringLiteral("123456789012345");
    // The cases come in pairs on both sides of a capacity limit. Version 1 at M has 16 data
    // codewords, and the mode and an 8-bit count take 12 bits, which leaves 14 whole bytes. From
    // version 10 on the count takes 16 bits: 216 codewords are 1728 bits, less 20 is 1708, or 213
    // whole bytes. Reckoned with an 8-bit count, 214 bytes would wrongly seem to fit.
    const std::vector<Case> cases = {
        {"M, full version 1", linkOfLength(14), 'M', 1},
        {"M, one byte over version 1", linkOfLength(15), 'M', 2},
        {"M, full version 2", linkOfLength(26), 'M', 2},
        {"M, one byte over version 2", linkOfLength(27), 'M', 3},
        {"M, full version 10", linkOfLength(213), 'M', 10},
        {"M, one byte over version 10", linkOfLength(214), 'M', 11},
        {"H, full version 1", linkOfLength(7), 'H', 1},
        {"H, one byte over version 1", linkOfLength(8), 'H', 2},
        {"H, full version 10", linkOfLength(119), 'H', 10},
        {"H, one byte over version 10", linkOfLength(120), 'H', 11},
        // Digits stay bytes: a numeric segment would fit version 1.
        {"M, digits in byte mode", fifteenDigits, 'M', 2},
        // Two bytes per Persian letter: seven letters fill version 1 at M, eight do not.
        {"M, Persian letters counted as bytes", QString(7, QChar(0x0645)), 'M', 1},
        {"M, one Persian letter over version 1", QString(8, QChar(0x0645)), 'M', 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QrSymbol symbol = QrSymbol::encode(c.text, c.level);
        EXPECT_EQ(symbol.version(), c.version);
        EXPECT_EQ(symbol.n(), 17 + 4 * c.version);
        expectReadsBack(c.text, symbol);
    }
}

TEST(QrSymbolTest, LevelHNeverTakesASmallerSymbolThanLevelM) {
    const QrSymbol shortAtM = QrSymbol::encode(QStringLiteral("https://hk.example/m"), 'M');
    EXPECT_TRUE(shortAtM.version() == 1 || shortAtM.version() == 2) << shortAtM.version();
    EXPECT_TRUE(shortAtM.n() == 21 || shortAtM.n() == 25) << shortAtM.n();
    // The list ends at 1273 bytes because a longer link throws at H. Equal versions are allowed: a
    // single byte takes version 1 at both levels.
    for (const int length : {1, 20, 60, 100, 300, 500, 1000, 1273}) {
        SCOPED_TRACE(length);
        const QString link = linkOfLength(length);
        const QrSymbol atM = QrSymbol::encode(link, 'M');
        const QrSymbol atH = QrSymbol::encode(link, 'H');
        EXPECT_GE(atH.version(), atM.version());
        EXPECT_EQ(atM.level(), 'M');
        EXPECT_EQ(atH.level(), 'H');
    }
    // More error correction costs room: a link that fills version 2 at M needs more at H.
    EXPECT_GT(QrSymbol::encode(linkOfLength(26), 'H').version(),
              QrSymbol::encode(linkOfLength(26), 'M').version());
}

// The three finder patterns, the timing row and the always-dark module sit where a reader looks for
// them only when rows run from the top and columns from the left.
TEST(QrSymbolTest, BitsRunRowByRowFromTheTop) {
    // At M, 10 bytes give version 1 (21 modules) and 150 bytes give version 8 (49 modules), so the
    // layout is checked with and without alignment patterns.
    for (const int length : {10, 150}) {
        const QrSymbol symbol = QrSymbol::encode(linkOfLength(length), 'M');
        const int n = symbol.n();
        SCOPED_TRACE(n);
        // Compares a 7 by 7 area with a finder pattern: a dark outer ring, a light ring inside it
        // and a dark 3 by 3 centre. The light modules count as much as the dark ones.
        const auto finderAt = [&](int top, int left) {
            for (int r = 0; r < 7; ++r) {
                for (int c = 0; c < 7; ++c) {
                    const bool ring = r == 0 || r == 6 || c == 0 || c == 6;
                    const bool centre = r >= 2 && r <= 4 && c >= 2 && c <= 4;
                    if (symbol.dark(top + r, left + c) != (ring || centre)) {
                        return false;
                    }
                }
            }
            return true;
        };
        EXPECT_TRUE(finderAt(0, 0));
        EXPECT_TRUE(finderAt(0, n - 7));
        EXPECT_TRUE(finderAt(n - 7, 0));
        // The missing fourth finder tells a turned or mirrored matrix from an upright one. A
        // transposed matrix would still pass, since swapping rows and columns only exchanges two
        // of the finders.
        EXPECT_FALSE(finderAt(n - 7, n - 7));
        // Columns 0 to 7 and the last eight belong to the finders and their light borders. In
        // version 8 an alignment pattern crosses this row around column 24, but its modules there
        // follow the same alternation.
        for (int c = 8; c < n - 8; ++c) {
            EXPECT_EQ(symbol.dark(6, c), c % 2 == 0) << "timing row, column " << c;
        }
        // The dark module beside the lower-left finder: transposed bits would put it at (8, n - 8).
        EXPECT_TRUE(symbol.dark(n - 8, 8));
        // Row 7 here is the light border below the upper-right finder, whatever the text.
        EXPECT_FALSE(symbol.dark(7, n - 8));
        // dark() reads the same matrix as bits(), and the quiet zone around it is light.
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                ASSERT_EQ(symbol.dark(r, c), symbol.bits().at(qsizetype(r) * n + c) == '1') << r << "," << c;
            }
        }
        // Positions just outside need a range check of their own: index r * n + c for (0, n) is
        // the index of (1, 0), a dark module of the upper-left finder.
        for (const auto& [r, c] :
             std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {n, 0}, {0, n}, {n, n}}) {
            EXPECT_FALSE(symbol.dark(r, c)) << r << "," << c;
        }
    }
}

TEST(QrSymbolTest, TextsInOtherScriptsTravelAsUtf8Bytes) {
    struct Case {
        const char* name;
        QString text;
    };
    QString loneSurrogate = QStringLiteral("https://example.com/x");
    // A high surrogate without its low half has no UTF-8 form, so toUtf8() puts a substitute in
    // its place. The reading is compared with that same conversion, not with the original
    // character.
    loneSurrogate += QChar(0xD83C);
    const std::vector<Case> cases = {
        {"Persian path and query", QStringLiteral("https://example.com/منو?میز=۵&نام=کافه")},
        {"right-to-left text only", QStringLiteral("سفارش از منوی ما")},
        {"emoji as surrogate pairs and joiners",
         QStringLiteral("https://example.com/🍕?for=👨‍👩‍👧&rate=⭐⭐⭐")},
        {"a lone surrogate", loneSurrogate},
        {"long Persian text", QString(1000, QChar(0x0633))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char level : {'M', 'H'}) {
            // The 1000 Persian letters are 2000 bytes: within the 2331 of level M but over the
            // 1273 of level H, where encode() would throw.
            if (c.text.toUtf8().size() > 1273 && level == 'H') {
                continue;
            }
            const QrSymbol symbol = QrSymbol::encode(c.text, level);
            expectWellFormed(symbol);
            expectReadsBack(c.text, symbol);
        }
    }
}

TEST(QrSymbolTest, TextsThatCannotBeEncodedAreRefusedWithASentence) {
    struct Case {
        const char* name;
        QString text;
        char level;
        QString message;
    };
    // Sizes count in UTF-8 bytes: 400 pizza emoji at 4 bytes each are 1600, over the 1273 of level
    // H. 2954 is one more than the 2953 bytes a version 40 symbol holds at L, the roomiest level.
    const std::vector<Case> cases = {
        {"empty", QString(), 'M',
         QStringLiteral("There is no link to put in the QR code: add one and try again.")},
        // 1,200 characters but 2,400 bytes: over the limit at M although the character count is not.
        {"Persian, too many bytes at M", QString(1200, QChar(0x0633)), 'M', kTooLong},
        {"emoji, too many bytes at H", QString::fromUcs4(std::u32string(400, U'\U0001F355').data(), 400), 'H',
         kTooLong},
        {"a huge paste", QString(10'000'000, QLatin1Char('a')), 'M', kTooLong},
        {"just past the largest symbol at any level", linkOfLength(2954), 'M', kTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            QrSymbol::encode(c.text, c.level);
            ADD_FAILURE() << "encoded";
        } catch (const QrCardError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    // A wrong level is a mistake in the calling code, not in the user's text, hence the other
    // exception type. Levels are case-sensitive, and 'L' is refused although the QR standard has
    // it.
    EXPECT_THROW(QrSymbol::encode(QStringLiteral("https://example.com"), 'L'), std::invalid_argument);
    EXPECT_THROW(QrSymbol::encode(QStringLiteral("https://example.com"), 'm'), std::invalid_argument);
}

TEST(QrSymbolTest, EncodingsOnSeveralThreadsAgreeWithOneThread) {
    std::vector<QString> links;
    for (int i = 0; i < 24; ++i) {
        // The lengths run from 40 to 40 + 37 * 23 = 891 bytes, all within the limit at H.
        links.push_back(linkOfLength(40 + 37 * i));
    }
    std::vector<QByteArray> alone;
    for (const QString& link : links) {
        alone.push_back(QrSymbol::encode(link, 'H').bits());
    }
    constexpr int kThreads = 6;
    // Every slot exists before the first thread starts, and thread t appends to slot t alone, so
    // no lock is needed. Resizing the outer vector while threads run would break this. `t` is
    // captured by value because the loop goes on changing it.
    std::vector<std::vector<QByteArray>> together(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&links, &together, t] {
            for (int round = 0; round < 4; ++round) {
                for (const QString& link : links) {
                    together[t].push_back(QrSymbol::encode(link, 'H').bits());
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        // The results may be read only after every thread has been joined.
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(together[t].size(), 4 * links.size());
        // Each thread went through the links four times in order, so result i belongs to link i %
        // 24.
        for (size_t i = 0; i < together[t].size(); ++i) {
            ASSERT_EQ(together[t][i], alone[i % links.size()])
                << "thread " << t << ", link " << i % links.size();
        }
    }
}

} // namespace
} // namespace harlune::testing::qr_symbol_test
