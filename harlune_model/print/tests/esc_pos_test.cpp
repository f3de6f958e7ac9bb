/*
 * Checks the byte stream that EscPos builds for receipt printers, from single characters up to
 * whole jobs. The encoding tests go through cp437, spell, fold and encode, then ask canEncode
 * which tickets may go out as text. The job tests compare the output of rows, ticket and raster
 * with streams put together from the constants and helpers at the top. Whole byte arrays are
 * compared, so a changed, missing or extra command anywhere in a job fails its test. The expected
 * bytes of the full kitchen ticket come from hex fixtures, one for each paper width tried.
 */
#include "harlune_model/print/esc_pos.h"

#include "harlune_model/print/tests/kitchen_ticket.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace harlune::testing::esc_pos_test {
namespace {

using kitchen_ticket::hexFixture;
using kitchen_ticket::kitchenTicket;

// Takes ints so that a call can mix hex codes, character literals and computed values; a braced
// list of char would refuse 0x9C as narrowing where char is signed. Each value is cut to its low
// byte.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// ESC @ clears the printer's settings, then ESC t 0 selects character table 0, code page 437,
// which the encoded text relies on. The order matters, as ESC @ would undo a selection made before
// it.
const QByteArray kInit = bytes({0x1B, 0x40, 0x1B, 0x74, 0x00});
// Left aligned, bold off and normal size: the same nine bytes as look(0, 0, 0), so the look of a
// copy's last row doesn't carry over into what is printed next.
const QByteArray kReset = bytes({0x1B, 0x61, 0x00, 0x1B, 0x45, 0x00, 0x1D, 0x21, 0x00});
// GS V in its form that feeds the paper to the cutter before cutting, with 3 as the extra feed.
const QByteArray kCut = bytes({0x1D, 0x56, 0x42, 0x03});

// align is 0 for left, 1 for centre and 2 for right. size holds the width step in its high four
// bits and the height step in the low four: 0x11 doubles both, 0x01 only the height.
QByteArray look(int align, int bold, int size) {
    return bytes({0x1B, 0x61, align, 0x1B, 0x45, bold, 0x1D, 0x21, size});
}

TEST(EscPosEncode, TheCodePagesUpperHalfAgreesWithThePlatformsConverter) {
    QByteArray upper;
    for (int b = 128; b < 256; ++b)
        upper.append(char(b));
    QStringDecoder decoder("IBM437");
    // IBM437 isn't among Qt's built-in encodings, so the decoder is valid only where Qt was built
    // with ICU. Without it the test fails here instead of comparing wrong characters.
    ASSERT_TRUE(decoder.isValid());
    const QString characters = decoder(upper);
    // One UTF-16 unit for each byte, which is what lets at(i) below stand for byte 128 + i.
    ASSERT_EQ(characters.size(), 128);
    for (int i = 0; i < 128; ++i) {
        const int byte = 128 + i;
        SCOPED_TRACE(byte);
        // The converter reads 0xE6 as the Greek mu; the code page's chart has the micro sign there.
        const char32_t ch = byte == 0xE6 ? U'\u00B5' : characters.at(i).unicode();
        EXPECT_EQ(EscPos::cp437(ch), std::optional<quint8>(quint8(byte)));
        EXPECT_EQ(EscPos::encode(QString::fromUcs4(&ch, 1)), bytes({byte}));
        // Letters the code page has are never folded.
        EXPECT_EQ(EscPos::fold(ch), std::nullopt);
    }
    // The Greek mu itself has no byte, so 0xE6 is reached from the micro sign alone.
    EXPECT_EQ(EscPos::cp437(U'\u03BC'), std::nullopt);
    EXPECT_EQ(EscPos::cp437(U'\u00A0'), std::optional<quint8>(0xFF));
}

TEST(EscPosEncode, CharactersToBytes) {
    struct Case {
        const char* name;
        QString text;
        QByteArray encoded;
    };
    // A character ends as its code page byte, its spelled form, its folded letter or '?'. In ÀÉØşİ
    // only É has a byte, 0x90; the others fold to A, O, s and I. Control characters become one
    // space each, so c, DEL, newline and GS end as c and three spaces, and an ESC inside a name
    // can't start a command.
    const std::vector<Case> cases = {
        {"code page letters and symbols", QStringLiteral("Café £5"),
         bytes({'C', 'a', 'f', 0x82, ' ', 0x9C, '5'})},
        {"spelled forms", QStringLiteral("€5…"), QByteArray("EUR5...")},
        {"the other spelled forms", QStringLiteral("™©®×"), QByteArray("TM(c)(R)x")},
        {"quotation marks and primes", QStringLiteral("‘a’ “b” ‚c„ 1′ 2″"),
         QByteArray("'a' \"b\" 'c\" 1' 2\"")},
        {"dashes, minus and bullet", QStringLiteral("a–b—c−d •"), QByteArray("a-b-c-d *")},
        {"zero-width characters", QStringLiteral("x\u200By\u200Cz\u200D!\uFEFF"), QByteArray("x y z ! ")},
        {"a folded letter around a code page letter", QStringLiteral("Łódź"), bytes({'L', 0xA2, 'd', 'z'})},
        {"accents the code page lacks", QStringLiteral("ÀÉØşİ"), bytes({'A', 0x90, 'O', 's', 'I'})},
        {"no-break space", QStringLiteral("1\u00A02"), bytes({'1', 0xFF, '2'})},
        {"a character nothing covers", QStringLiteral("中a"), QByteArray("?a")},
        {"a surrogate pair is one character", QStringLiteral("a😀b"), QByteArray("a?b")},
        {"a lone surrogate", QString(QChar(0xD83D)) + u'a', QByteArray("?a")},
        {"control characters never reach the printer as commands", QStringLiteral("a\x1B@b\tc\x7F\n\x1D"),
         QByteArray("a @b c   ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscPos::encode(c.text), c.encoded);
    }
}

TEST(EscPosEncode, SpellWritesOutWordsOnlyForItsSixCharacters) {
    EXPECT_EQ(EscPos::spell(QStringLiteral("5€ … ™ © ® ×")), QStringLiteral("5EUR ... TM (c) (R) x"));
    // spell does less than encode: the curly quotes and the Ł, which encode would fold, stay as
    // they are.
    EXPECT_EQ(EscPos::spell(QStringLiteral("Café “£5” Łódź")), QStringLiteral("Café “£5” Łódź"));
    EXPECT_EQ(EscPos::spelled(U'\u20AC'), QByteArray("EUR"));
    // An empty array means that there is no spelled form.
    EXPECT_EQ(EscPos::spelled(U'E'), QByteArray());
}

TEST(EscPosEncode, FoldingTable) {
    struct Case {
        char32_t character;
        char byte;
    };
    const std::vector<Case> folded = {
        {0x2018, '\''}, {0x201A, '\''}, {0x2032, '\''}, {0x201E, '"'}, {0x2033, '"'}, {0x2212, '-'},
        {0x2022, '*'},  {0xFEFF, ' '},  {0x00C3, 'A'},  {0x0104, 'A'}, {0x011A, 'E'}, {0x00CB, 'E'},
        {0x0130, 'I'},  {0x00CF, 'I'},  {0x00D8, 'O'},  {0x0150, 'O'}, {0x014C, 'O'}, {0x016E, 'U'},
        {0x0170, 'U'},  {0x00DD, 'Y'},  {0x00E3, 'a'},  {0x011B, 'e'}, {0x0131, 'i'}, {0x00F8, 'o'},
        {0x0151, 'o'},  {0x016F, 'u'},  {0x00FD, 'y'},  {0x013D, 'L'}, {0x013E, 'l'}, {0x015E, 'S'},
        {0x0161, 's'},  {0x017B, 'Z'},  {0x017A, 'z'},  {0x010C, 'C'}, {0x0107, 'c'}, {0x0147, 'N'},
        {0x0144, 'n'},  {0x0158, 'R'},  {0x0159, 'r'},  {0x0164, 'T'}, {0x0165, 't'}, {0x010E, 'D'},
        {0x010F, 'd'},  {0x011E, 'G'},  {0x011F, 'g'},
    };
    for (const Case& c : folded) {
        // Cast to a number because C++20 deletes the output of char32_t to a narrow stream.
        SCOPED_TRACE(quint32(c.character));
        EXPECT_EQ(EscPos::fold(c.character), std::optional<quint8>(quint8(c.byte)));
    }
    // fold says nothing for characters handled another way, such as é with its own byte or € with
    // its spelled form, nor for those without a Latin base letter.
    for (char32_t none : {U'A', U'\u00E9', U'\u20AC', U'\u0633', U'\u4E2D', U'\U0001F600'}) {
        SCOPED_TRACE(quint32(none));
        EXPECT_EQ(EscPos::fold(none), std::nullopt);
    }
}

// canEncode is stricter than encode: encode turns 中 into '?', while here one such character makes
// the whole ticket unfit for text mode. The cases put it in a text, on either side of a pair and
// in an item's note.
TEST(EscPosEncode, TextModeOnlyForTicketsItCanPrint) {
    struct Case {
        const char* name;
        TicketLine line;
        bool encodable;
    };
    const std::vector<Case> cases = {
        {"Latin, code page symbols and the folded and spelled characters",
         TicketText{.text = QStringLiteral("Café £5 ½ ±1° “Łódź” – €3… ™ ©")}, true},
        {"the realistic kitchen ticket's kinds",
         TicketItem{.name = QStringLiteral("Jalapeño"), .price = QStringLiteral("€2")}, true},
        {"a Persian word in a text", TicketText{.text = QStringLiteral("Order سلام")}, false},
        {"a Persian amount label in a pair",
         TicketPair{.left = QStringLiteral("جمع"), .right = QStringLiteral("£5")}, false},
        {"Persian in an item's note",
         TicketItem{.name = QStringLiteral("Tea"), .notes = {QStringLiteral("بدون شکر")}}, false},
        {"Hebrew", TicketText{.text = QStringLiteral("שלום")}, false},
        {"a Chinese character", TicketText{.text = QStringLiteral("Tea 中")}, false},
        {"an emoji", TicketPair{.left = QStringLiteral("Tea"), .right = QStringLiteral("😀")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The gap in front checks that a line without text does no harm and that lines after the
        // first are looked at.
        EXPECT_EQ(EscPos::canEncode(Ticket{.lines = {TicketGap{}, c.line}}), c.encodable);
    }
}

TEST(EscPosJob, EachRowCarriesItsLookAndTheRowsEndWithAReset) {
    const Ticket ticket{
        .lines = {
            TicketText{.text = QStringLiteral("BIG"),
                       .align = TicketAlign::center,
                       .bold = true,
                       .size = TicketSize::big},
            TicketText{.text = QStringLiteral("Tall"), .align = TicketAlign::right, .size = TicketSize::tall},
            TicketPair{.left = QStringLiteral("Total"), .right = QStringLiteral("€5…")},
        }};
    EscPos job(Paper::of(58));
    // Each row sets all three parts of its look, so the bold and double width of BIG are gone at
    // Tall with no reset between them. rows writes neither kInit nor kCut.
    job.rows(ticket);
    // The spelled amount "EUR5..." takes seven columns: 32 - 5 - 7 = 20 spaces.
    EXPECT_EQ(job.bytes(), look(1, 1, 0x11) + "BIG\n" + look(2, 0, 0x01) + "Tall\n" + look(0, 0, 0) +
                               "Total" + QByteArray(20, ' ') + "EUR5...\n" + kReset);
}

TEST(EscPosJob, TwoCopiesInTextModeInitialiseOnceAndCutEachCopy) {
    const Ticket ticket{.lines = {TicketText{.text = QStringLiteral("Hi")}}};
    const QByteArray copy = look(0, 0, 0) + "Hi\n" + kReset + kCut;
    EXPECT_EQ(EscPos::ticket(ticket, Paper::of(80), 2), kInit + copy + copy);
    // A ticket without lines still gives a complete job.
    EXPECT_EQ(EscPos::ticket(Ticket{}, Paper::of(80), 1), kInit + kReset + kCut);
}

TEST(EscPosJob, TheKitchenTicketInTextMode) {
    for (const auto& [mm, fixture] :
         {std::pair{80, "kitchen_ticket_80mm.hex"}, std::pair{58, "kitchen_ticket_58mm.hex"}}) {
        SCOPED_TRACE(fixture);
        const QByteArray expected = hexFixture(QString::fromLatin1(fixture));
        // hexFixture returns an empty array for a file it can't open; stopping here tells that
        // apart from a wrong print.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_TRUE(EscPos::canEncode(kitchenTicket()));
        EXPECT_EQ(EscPos::ticket(kitchenTicket(), Paper::of(mm), 1).toHex(' '), expected.toHex(' '));
    }
}

// A picture whose every byte names its row and column, so a band taken from the wrong place shows.
QByteArray patterned(int perRow, int height) {
    // The byte is y * 7 + x cut to eight bits: row 128 starts with 896 & 0xFF = 128 and row 0 with
    // 0, so a second band that repeated the first would differ.
    QByteArray image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < perRow; ++x)
            image.append(char((y * 7 + x) & 0xFF));
    return image;
}

// GS v 0 in mode 0, then the width in bytes and the height in rows, each as two bytes with the low
// one first. perRow counts bytes, not dots: 72 bytes are 576 dots.
QByteArray bandHeader(int perRow, int rows) {
    return bytes({0x1D, 0x76, 0x30, 0x00, perRow & 0xFF, perRow >> 8, rows & 0xFF, rows >> 8});
}

TEST(EscPosRaster, APictureGoesOutInBandsOfAtMost128Rows) {
    const Paper paper = Paper::of(80);
    const int perRow = paper.dots / 8;
    ASSERT_EQ(perRow, 72);
    // 300 rows make bands of 128, 128 and 44, each with a header of its own.
    const QByteArray image = patterned(perRow, 300);
    EscPos tall(paper);
    tall.raster(image, paper.dots, 300);
    EXPECT_EQ(tall.bytes(), bandHeader(72, 128) + image.mid(0, 128 * 72) + bandHeader(72, 128) +
                                image.mid(128 * 72, 128 * 72) + bandHeader(72, 44) + image.mid(256 * 72));
    // The size bytes written out by hand, so that a mistake in bandHeader can't hide behind
    // itself.
    EXPECT_EQ(tall.bytes().mid(4, 4), bytes({0x48, 0x00, 0x80, 0x00}));

    // Exactly one full band must not be followed by an empty one.
    EscPos exact(paper);
    exact.raster(image.left(128 * 72), paper.dots, 128);
    EXPECT_EQ(exact.bytes(), bandHeader(72, 128) + image.left(128 * 72));

    // On 58 mm paper a row is 48 bytes; a width that is no multiple of 8 drops the partial byte.
    EscPos narrow(Paper::of(58));
    narrow.raster(patterned(48, 2), 389, 2);
    EXPECT_EQ(narrow.bytes(), bandHeader(48, 2) + patterned(48, 2));
}

TEST(EscPosRaster, AShortImageIsPaddedWhiteAndNothingIsReadPastIt) {
    EscPos job(Paper::of(58));
    // Three rows of 48 bytes need 144 and the image has 70: the first row is whole, the second has
    // 22 bytes, and 74 zero bytes fill the rest. A zero bit leaves its dot unprinted.
    job.raster(QByteArray(70, char(0xFF)), 384, 3);
    EXPECT_EQ(job.bytes(), bandHeader(48, 3) + QByteArray(70, char(0xFF)) + QByteArray(3 * 48 - 70, '\0'));
    EscPos none(Paper::of(58));
    // No rows means no output at all, not even a header.
    none.raster(QByteArray(), 384, 0);
    EXPECT_TRUE(none.bytes().isEmpty());
}

TEST(EscPosRaster, ARasterJobInitialisesOnceAndCutsEachCopy) {
    EscPos job(Paper::of(58));
    // raster writes only bands, so the caller has to call init once and cut after each copy.
    // Unlike a text job, no kReset is expected.
    job.init();
    for (int copy = 0; copy < 2; ++copy) {
        job.raster(patterned(48, 1), 384, 1);
        job.cut();
    }
    EXPECT_EQ(job.bytes(), kInit + bandHeader(48, 1) + patterned(48, 1) + kCut + bandHeader(48, 1) +
                               patterned(48, 1) + kCut);
}

} // namespace
} // namespace harlune::testing::esc_pos_test
