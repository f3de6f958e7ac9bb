/*
 * Checks the ESC/POS decoder against stored ticket fixtures, against streams made by the EscPos
 * encoder, and against hand-written byte sequences. The small helpers build those streams and the
 * expected rows; each test then feeds a fresh decoder and looks at the copies it returns and at
 * its error, pending bytes and open-copy state. The split and pending tests matter beyond the
 * decoder, since a reader of a network stream gets commands in arbitrary pieces. Error offsets are
 * counted from the first byte fed to a decoder, so changing the length of a shared prefix such as
 * kInit shifts many expected numbers.
 */
#include "harlune_model/print/testing/esc_pos_decoder.h"

#include "harlune_model/print/esc_pos.h"
#include "harlune_model/print/tests/kitchen_ticket.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune::testing::esc_pos_decoder_test {
namespace {

using kitchen_ticket::hexFixture;
using kitchen_ticket::kitchenTicket;

// Takes ints so that values above 0x7F need no cast at the call, and appends one by one so that
// NUL bytes are kept.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// Five bytes, two for the initialise and three for the code table, which is why so many expected
// error offsets below are 5.
const QByteArray kInit = bytes({0x1B, 0x40, 0x1B, 0x74, 0x00});
const QByteArray kCut = bytes({0x1D, 0x56, 0x42, 0x03});

// Eight bytes, with the width in bytes (not dots) and the row count each stored low byte first:
// 129 rows become 81 00, and 4097 bytes per row become 01 10.
QByteArray bandHeader(int perRow, int rows) {
    return bytes({0x1D, 0x76, 0x30, 0x00, perRow & 0xFF, perRow >> 8, rows & 0xFF, rows >> 8});
}

// Fills the gap between a label and its time on the 48-column ticket: "Placed" takes 6, the gap 31
// and "7 Mar 18:05" 11.
QString spaces(int count) {
    return QString(count, QLatin1Char(' '));
}

// The defaults describe a plain row, so an expectation names just the styles that differ, yet the
// comparison covers text, alignment, weight and size together.
DecodedRow row(const QString& text, TicketAlign align = TicketAlign::left, bool bold = false,
               TicketSize size = TicketSize::normal) {
    return DecodedRow{.text = text, .align = align, .bold = bold, .size = size};
}

// Reads a stored byte stream instead of calling the encoder, so an error made alike in encoder and
// decoder cannot cancel itself out here.
TEST(EscPosDecoder, TheKitchenTicketReadsBackAsItsRows) {
    const QString dashes(48, QLatin1Char('-'));
    const std::vector<DecodedRow> rows = {
        row(QStringLiteral("DELIVEROO"), TicketAlign::center, true, TicketSize::tall),
        row(QStringLiteral("ORDER #42"), TicketAlign::center, true, TicketSize::big),
        row(QStringLiteral("COLLECTION"), TicketAlign::center, true, TicketSize::big),
        row(QString()),
        row(QStringLiteral("Placed") + spaces(31) + QStringLiteral("7 Mar 18:05")),
        row(QStringLiteral("Collect at") + spaces(27) + QStringLiteral("7 Mar 18:30"), TicketAlign::left,
            true, TicketSize::tall),
        row(dashes),
        row(QStringLiteral("Zoë Brontë"), TicketAlign::left, true, TicketSize::tall),
        row(dashes),
        row(QStringLiteral("2 x Margherita pizza"), TicketAlign::left, true),
        row(QStringLiteral("    - Large")),
        row(QStringLiteral("    - No olives - extra basil")),
        row(QStringLiteral("1 x Garlic bread with mozzarella and rocket"), TicketAlign::left, true),
        row(QStringLiteral("12 x Jalapeño poppers"), TicketAlign::left, true),
        row(QStringLiteral("     - Dip: \"sour cream\"")),
        row(dashes),
        row(QStringLiteral("NOTE: Ring the bell twice, the door code is 4721"), TicketAlign::left, true),
        row(QStringLiteral("and the flat is on the 3rd floor"), TicketAlign::left, true),
        row(QString(48, QLatin1Char('='))),
        row(QStringLiteral("Printed 7 Mar 18:06"), TicketAlign::center),
    };
    EscPosDecoder decoder;
    const std::vector<DecodedTicket> copies =
        decoder.feed(hexFixture(QStringLiteral("kitchen_ticket_80mm.hex")));
    ASSERT_FALSE(decoder.error()) << decoder.error()->reason.toStdString();
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(copies[0].rows, rows);
    EXPECT_EQ(copies[0].initialises, 1);
    EXPECT_EQ(copies[0].rasterHeight, 0);
    EXPECT_TRUE(decoder.startedWithInitialise());
    EXPECT_FALSE(decoder.copyOpen());
    EXPECT_EQ(decoder.pendingBytes(), 0);

    EscPosDecoder narrow;
    const std::vector<DecodedTicket> small =
        narrow.feed(hexFixture(QStringLiteral("kitchen_ticket_58mm.hex")));
    ASSERT_EQ(small.size(), 1U);
    // Index 11 is the same row as in the wide ticket. The next item has 43 characters, which fit
    // in 48 columns but not in 32, so it breaks after "mozzarella" (exactly 32) and continues
    // under the item name, indented by 4.
    EXPECT_EQ(small[0].texts().mid(11, 3), (QStringList{QStringLiteral("    - No olives - extra basil"),
                                                        QStringLiteral("1 x Garlic bread with mozzarella"),
                                                        QStringLiteral("    and rocket")}));
    // The wide ticket has 20 rows; the broken garlic bread item accounts for one of the two extra
    // ones.
    EXPECT_EQ(small[0].rows.size(), 22U);
}

// Sends each text through the encoder and back, so the expected side shows the encoder's
// substitutions: the euro sign becomes EUR, curly quotes become straight, and a zero-width space
// becomes a plain space. In the fourth case ó survives while Ł and ź lose their marks.
TEST(EscPosDecoder, EncodedTextsReadBackInTheirPrintedForm) {
    struct Case {
        QString text;
        QString printed;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Café £5"), QStringLiteral("Café £5")},
        {QStringLiteral("€5…"), QStringLiteral("EUR5...")},
        {QStringLiteral("‘a’ “b” – • x\u200By"), QStringLiteral("'a' \"b\" - * x y")},
        {QStringLiteral("Łódź"), QStringLiteral("Lódz")},
        {QStringLiteral("\u00B5 ½ ░ ■ ÿ"), QStringLiteral("\u00B5 ½ ░ ■ ÿ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EscPosDecoder decoder;
        const std::vector<DecodedTicket> copies = decoder.feed(
            EscPos::ticket(Ticket{.lines = {TicketText{.text = c.text, .bold = true}}}, Paper::of(80), 1));
        ASSERT_EQ(copies.size(), 1U);
        EXPECT_EQ(copies[0].rows, std::vector<DecodedRow>{row(c.printed, TicketAlign::left, true)});
    }
}

// The encoder initialises once per job, so the second copy reports 0 initialises. Its rows must
// still match, which shows that no style left over from the end of the first copy leaks into it.
TEST(EscPosDecoder, EachCopyOfATextJobIsItsOwnTicket) {
    const QByteArray job = EscPos::ticket(kitchenTicket(), Paper::of(58), 2);
    EscPosDecoder decoder;
    const std::vector<DecodedTicket> copies = decoder.feed(job);
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(copies[0].initialises, 1);
    EXPECT_EQ(copies[1].initialises, 0);
    EXPECT_EQ(copies[0].rows, copies[1].rows);
    EXPECT_EQ(copies[1].rows.front(),
              row(QStringLiteral("DELIVEROO"), TicketAlign::center, true, TicketSize::tall));
}

// The value depends on both the row and the byte position, so shifted, swapped or missing rows
// change the result. Row 1 starts 7, 20, 33.
QByteArray patternedImage(int perRow, int height) {
    QByteArray image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < perRow; ++x)
            image.append(char((y * 7 + x * 13) & 0xFF));
    return image;
}

// The image must hold height rows of one bit per dot, so 576 dots need 72 bytes per row. As in a
// text job, the initialise is written once and each copy ends in its own cut.
QByteArray rasterJob(const Paper& paper, const QByteArray& image, int height, int copies) {
    EscPos job(paper);
    job.init();
    for (int copy = 0; copy < copies; ++copy) {
        job.raster(image, paper.dots, height);
        job.cut();
    }
    return job.bytes();
}

TEST(EscPosDecoder, RasterBandsJoinIntoOnePicture) {
    const Paper paper = Paper::of(80);
    const QByteArray image = patternedImage(72, 300);
    EscPosDecoder decoder;
    const std::vector<DecodedTicket> copies = decoder.feed(rasterJob(paper, image, 300, 1));
    ASSERT_FALSE(decoder.error());
    ASSERT_EQ(copies.size(), 1U);
    const DecodedTicket& picture = copies[0];
    EXPECT_EQ(picture.rasterWidth, 576);
    EXPECT_EQ(picture.rasterHeight, 300);
    // The 300 rows are sent in bands of at most 128: 128 + 128 + 44.
    EXPECT_EQ(picture.bandHeights, (std::vector<int>{128, 128, 44}));
    EXPECT_EQ(picture.raster, image);
    EXPECT_TRUE(picture.rows.empty());

    // Row 1, byte 0 is 7 (00000111): dots 5, 6 and 7 are black.
    EXPECT_FALSE(picture.black(4, 1));
    EXPECT_TRUE(picture.black(5, 1));
    EXPECT_TRUE(picture.black(7, 1));
    // Dots run from 0 to 575, so this one lies past the right edge and must read as white.
    EXPECT_FALSE(picture.black(576, 1));
    // Dot 7 is the lowest bit of byte 0, whose value is y * 7, so the column is black on odd rows
    // and white on even ones.
    const std::vector<bool> column = picture.column(7);
    ASSERT_EQ(column.size(), 300U);
    for (int y = 0; y < 300; ++y)
        ASSERT_EQ(column[std::size_t(y)], ((y * 7) & 1) != 0) << y;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ticket.png"));
    ASSERT_TRUE(picture.savePng(path));
    const QImage read(path);
    ASSERT_EQ(read.size(), QSize(576, 300));
    EXPECT_EQ(read.pixelColor(5, 1), QColor(Qt::black));
    EXPECT_EQ(read.pixelColor(4, 1), QColor(Qt::white));
    // The last pixel is in the third band: row 299, byte 71 gives (2093 + 923) & 0xFF = 200, whose
    // lowest bit is 0, so it is white.
    EXPECT_EQ(read.pixelColor(575, 299), picture.black(575, 299) ? QColor(Qt::black) : QColor(Qt::white));

    // A picture of exactly 128 rows is one band.
    EscPosDecoder one;
    const std::vector<DecodedTicket> single = one.feed(rasterJob(paper, image, 128, 1));
    ASSERT_EQ(single.size(), 1U);
    EXPECT_EQ(single[0].bandHeights, std::vector<int>{128});
}

TEST(EscPosDecoder, AnySplitOfTheStreamDecodesTheSame) {
    // 130 rows make two bands per copy, so the splits also fall on the border between bands. Every
    // split decodes the whole job again, and the image alone is 12,480 bytes over both copies, so
    // a larger picture slows the test quadratically.
    const QByteArray raster = rasterJob(Paper::of(58), patternedImage(48, 130), 130, 2);
    const std::vector<std::pair<const char*, QByteArray>> jobs = {
        {"80 mm text", hexFixture(QStringLiteral("kitchen_ticket_80mm.hex"))},
        {"58 mm text, two copies", EscPos::ticket(kitchenTicket(), Paper::of(58), 2)},
        {"raster, two copies", raster},
    };
    for (const auto& [name, job] : jobs) {
        SCOPED_TRACE(name);
        EscPosDecoder whole;
        const std::vector<DecodedTicket> expected = whole.feed(job);
        ASSERT_FALSE(whole.error());
        // Without this, a decoder that returned nothing at all would pass every comparison below.
        ASSERT_FALSE(expected.empty());
        // Both ends are included, so an empty first or second part is covered as well.
        for (qsizetype at = 0; at <= job.size(); ++at) {
            EscPosDecoder decoder;
            std::vector<DecodedTicket> got = decoder.feed(job.left(at));
            for (DecodedTicket& more : decoder.feed(job.mid(at)))
                got.push_back(std::move(more));
            ASSERT_FALSE(decoder.error()) << at;
            ASSERT_EQ(got, expected) << "split at " << at;
        }
        // One byte per call interrupts each command at all of its inner positions, which a single
        // split cannot do.
        EscPosDecoder bytewise;
        std::vector<DecodedTicket> got;
        for (char b : job)
            for (DecodedTicket& more : bytewise.feed(QByteArray(1, b)))
                got.push_back(std::move(more));
        EXPECT_EQ(got, expected);
    }
}

TEST(EscPosDecoder, AHalfArrivedCommandIsHeldUntilItsRest) {
    EscPosDecoder decoder;
    EXPECT_TRUE(decoder.feed(kInit + bytes({0x1B})).empty());
    EXPECT_EQ(decoder.pendingBytes(), 1);
    EXPECT_TRUE(decoder.feed(bytes({0x61})).empty());
    EXPECT_EQ(decoder.pendingBytes(), 2);
    EXPECT_TRUE(decoder.feed(bytes({0x01}) + "Hi").empty());
    // Only an incomplete command counts as pending. The text "Hi" has been taken in although its
    // row has no line feed yet, and copyOpen() is what reveals it.
    EXPECT_EQ(decoder.pendingBytes(), 0);
    EXPECT_TRUE(decoder.copyOpen());
    const std::vector<DecodedTicket> copies = decoder.feed(QByteArray("\n") + kCut);
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(copies[0].rows, std::vector<DecodedRow>{row(QStringLiteral("Hi"), TicketAlign::center)});
    EXPECT_FALSE(decoder.copyOpen());
}

// The band needs 8 header bytes and 48 * 2 = 96 data bytes. After 10 of those, 18 bytes are
// pending, and the 86 that remain complete it.
TEST(EscPosDecoder, BandBytesInFlightCountAsPending) {
    EscPosDecoder decoder;
    decoder.feed(kInit + bandHeader(48, 2) + QByteArray(10, '\x01'));
    EXPECT_FALSE(decoder.error());
    EXPECT_EQ(decoder.pendingBytes(), 18);
    const std::vector<DecodedTicket> copies = decoder.feed(QByteArray(86, '\x01') + kCut);
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(copies[0].rasterHeight, 2);
    EXPECT_EQ(copies[0].raster, QByteArray(96, '\x01'));
    EXPECT_EQ(decoder.pendingBytes(), 0);
}

// The offset names the first byte of the offending command, not the byte that gave it away.
// Reasons are matched by fragment, so the wording around them may change.
TEST(EscPosDecoder, AnythingTheEncoderNeverWritesIsRejectedWithItsOffset) {
    struct Case {
        const char* name;
        QByteArray stream;
        qint64 offset;
        const char* reason;
    };
    const QByteArray text = kInit + bytes({0x1B, 0x61, 0x00}) + "ab"; // 10 bytes
    // Offsets follow from the prefix: 5 after kInit, 10 after text, and 14 for the second band,
    // after 5 + 8 header bytes + 1 data byte. An endless row fails at its 4097th character, offset
    // 5 + 4096.
    const std::vector<Case> cases = {
        {"cash drawer pulse", kInit + bytes({0x1B, 0x70, 0x00, 0x19, 0xFA}), 5, "unknown command ESC p"},
        {"unknown GS command", text + bytes({0x1D, 0x28, 0x6B}), 10, "unknown command GS ("},
        {"alignment 3", kInit + bytes({0x1B, 0x61, 0x03}), 5, "alignment 3"},
        {"bold 2", kInit + bytes({0x1B, 0x45, 0x02}), 5, "bold 2"},
        {"double width only", kInit + bytes({0x1D, 0x21, 0x10}), 5, "size 0x10"},
        {"another code table", bytes({0x1B, 0x40, 0x1B, 0x74, 0x10}), 2, "code table 16"},
        {"carriage return", text + bytes({0x0D, 0x0A}), 10, "control byte 0x0d"},
        {"a NUL byte", bytes({0x00}), 0, "control byte 0x00"},
        {"raster in another mode", kInit + bytes({0x1D, 0x76, 0x30, 0x01, 0x01, 0x00, 0x01, 0x00, 0xFF}), 5,
         "mode 1"},
        {"not a raster band", kInit + bytes({0x1D, 0x76, 0x31}), 5, "not a raster band"},
        {"full cut", kInit + bytes({0x1D, 0x56, 0x41, 0x03}), 5, "mode 65"},
        {"cut without feed", kInit + bytes({0x1D, 0x56, 0x42, 0x00}), 5, "feed 0"},
        {"cut after unfinished text", text + kCut, 10, "without a line feed"},
        {"raster after unfinished text", text + bandHeader(1, 1) + bytes({0}), 10, "without a line feed"},
        {"band taller than 128 rows", kInit + bandHeader(1, 129), 5, "129 rows"},
        {"band wider than 4096 bytes", kInit + bandHeader(4097, 1), 5, "4097 bytes per row"},
        {"empty band", kInit + bandHeader(48, 0), 5, "empty raster band"},
        {"bands of two widths", kInit + bandHeader(1, 1) + bytes({0}) + bandHeader(2, 1), 14, "16 dots wide"},
        {"a row without end", kInit + QByteArray(5000, 'a'), 5 + 4096, "longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscPosDecoder decoder;
        EXPECT_TRUE(decoder.feed(c.stream).empty());
        ASSERT_TRUE(decoder.error());
        EXPECT_EQ(decoder.error()->offset, c.offset);
        EXPECT_TRUE(decoder.error()->reason.contains(QString::fromLatin1(c.reason)))
            << decoder.error()->reason.toStdString();
        // Nothing more is decoded after an error.
        EXPECT_TRUE(decoder.feed(kInit + bytes({'\n'}) + kCut).empty());
        // The bytes just fed form a valid copy, so this also shows that the first error stays in
        // place.
        EXPECT_EQ(decoder.error()->offset, c.offset);
    }
}

// The bad command starts right behind the cut, so its offset equals the job's length. The copy
// finished earlier in the same feed() call must not be lost with it.
TEST(EscPosDecoder, CopiesFinishedBeforeAnErrorAreStillReported) {
    EscPosDecoder decoder;
    const QByteArray job = EscPos::ticket(Ticket{.lines = {TicketGap{}}}, Paper::of(80), 1);
    const std::vector<DecodedTicket> copies = decoder.feed(job + bytes({0x1B, 0x70}));
    EXPECT_EQ(copies.size(), 1U);
    ASSERT_TRUE(decoder.error());
    EXPECT_EQ(decoder.error()->offset, job.size());
}

TEST(EscPosDecoder, EndlessInputIsRefusedAtItsBounds) {
    EscPosDecoder rows;
    rows.feed(kInit + QByteArray(EscPosDecoder::kMaxRowsPerCopy + 1, '\n'));
    ASSERT_TRUE(rows.error());
    // The first kMaxRowsPerCopy line feeds are accepted; the one after them is refused, at its own
    // position behind the five bytes of kInit.
    EXPECT_EQ(rows.error()->offset, 5 + EscPosDecoder::kMaxRowsPerCopy);

    // Bands of the largest size until one copy holds more raster than allowed.
    const QByteArray band =
        bandHeader(EscPosDecoder::kMaxBandBytesPerRow, EscPosDecoder::kMaxBandRows) +
        QByteArray(EscPosDecoder::kMaxBandBytesPerRow * EscPosDecoder::kMaxBandRows, '\0');
    // The number of full-size bands that one copy may hold, rounded down. The loop feeds one more
    // than that, with no cut between them to start a new copy.
    const qint64 fit = EscPosDecoder::kMaxRasterBytesPerCopy /
                       (qint64(EscPosDecoder::kMaxBandBytesPerRow) * EscPosDecoder::kMaxBandRows);
    EscPosDecoder raster;
    for (qint64 i = 0; i <= fit && !raster.error(); ++i)
        raster.feed(band);
    ASSERT_TRUE(raster.error());
    // This stream has no kInit, so the refused band starts after exactly fit whole bands, headers
    // included.
    EXPECT_EQ(raster.error()->offset, fit * band.size());
    EXPECT_TRUE(raster.error()->reason.contains(QStringLiteral("raster of more than")));
}

// Text without an initialise is still valid input, as the first case shows. An initialise counts
// only as the very first command; one that follows an alignment command does not.
TEST(EscPosDecoder, KnowsWhetherAnInitialiseStartedTheStream) {
    EscPosDecoder plain;
    plain.feed(QByteArray("Hi\n") + kCut);
    EXPECT_FALSE(plain.error());
    EXPECT_FALSE(plain.startedWithInitialise());
    EscPosDecoder late;
    late.feed(bytes({0x1B, 0x61, 0x01}) + kInit);
    EXPECT_FALSE(late.startedWithInitialise());
    EscPosDecoder job;
    job.feed(kInit);
    EXPECT_TRUE(job.startedWithInitialise());
}

} // namespace
} // namespace harlune::testing::esc_pos_decoder_test
