/*
 * Checks the bytes sent to a ticket printer by decoding them back into copies of text rows or a
 * raster. A ticket runs through bytesOf, which waits for the task, and then decode, which also
 * checks that the stream is well formed; the tests judge the decoded copies and, where framing
 * matters, the raw bytes. Tickets that the text mode can spell must arrive as rows, and those with
 * Persian or Hebrew as one picture. Pictures are compared with golden files and read back by OCR,
 * so the OCR tests need the tesseract program with its Persian data.
 */
#include "harlune_model/print/ticket_bytes.h"

#include "harlune_model/print/testing/esc_pos_decoder.h"
#include "harlune_model/print/ticket_picture.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace harlune::testing::ticket_bytes_test {
namespace {

using platform::testing::runTask;

// Id, name and address are filler here; the tests vary just the paper width and the number of
// copies.
PrinterSetup printerOf(int paperMm, int copies = 1) {
    PrinterSetup printer;
    printer.id = QStringLiteral("p1");
    printer.name = QStringLiteral("Kitchen");
    printer.address = QStringLiteral("192.168.1.50");
    printer.paper = paperMm;
    printer.copies = copies;
    return printer;
}

// Runs the task to its end and gives it 30 seconds, so a task that hangs fails the test instead of
// blocking the run.
QByteArray bytesOf(const Ticket& ticket, const PrinterSetup& printer) {
    return runTask(ticketBytes(ticket, printer), std::chrono::seconds(30));
}

// Returns one entry for each copy that ended with a cut. The checks on the stream are EXPECTs and
// do not stop the caller, so a test must assert the number of copies before it indexes into the
// result.
std::vector<DecodedTicket> decode(const QByteArray& bytes) {
    EscPosDecoder decoder;
    std::vector<DecodedTicket> copies = decoder.feed(bytes);
    EXPECT_FALSE(decoder.error()) << (decoder.error() ? decoder.error()->reason.toStdString() : "");
    EXPECT_FALSE(decoder.copyOpen()) << "bytes after the last cut";
    EXPECT_TRUE(decoder.startedWithInitialise());
    return copies;
}

Ticket ticketOf(std::vector<TicketLine> lines) {
    Ticket ticket;
    ticket.lines = std::move(lines);
    return ticket;
}

// A Persian kitchen ticket; its pair's value is in Latin digits.
Ticket persianKitchen() {
    // Both kitchen goldens and the raster tests are drawn from these lines. After a change of
    // text, size or order here the goldens have to be written anew.
    return ticketOf({
        TicketText{"آشپزخانه", TicketAlign::center, true, TicketSize::big},
        TicketText{"سفارش ۱۰۴۲", TicketAlign::center, false, TicketSize::tall},
        TicketPair{"زمان تحویل", "18:45", true},
        TicketRule{true},
        TicketItem{2, "پیتزا مارگاریتا", std::nullopt, {"بدون ریحان"}},
        TicketItem{1, "نوشابه", std::nullopt, {}},
        TicketRule{},
        TicketText{"لطفا سریع آماده شود"},
    });
}

// A receipt in English with Persian lines among them.
Ticket mixedReceipt() {
    // English and Persian lines alternate, and notes of both kinds hang under one item, so the
    // goldens show left-to-right and right-to-left text in the same picture. These lines too are
    // tied to their goldens.
    return ticketOf({
        TicketText{"Harlune Pizza", TicketAlign::center, true, TicketSize::big},
        TicketText{"رسید سفارش", TicketAlign::center, false, TicketSize::tall},
        TicketText{"12 High Street, London", TicketAlign::center},
        TicketRule{true},
        TicketItem{2, "Margherita pizza", "£19.00", {"بدون پیاز", "extra basil"}},
        TicketItem{1, "نوشابه", "£2.50", {}},
        TicketRule{},
        TicketPair{"جمع کل", "£21.50", true},
        TicketPair{"Paid by card", "£21.50"},
        TicketGap{},
        TicketText{"Thank you — متشکریم", TicketAlign::center},
    });
}

TEST(TicketBytes, EnglishTicketGoesOutInTextModeOncePerCopy) {
    // The accented letter and the pound sign are there on purpose: neither may push the ticket out
    // of text mode.
    const Ticket ticket = ticketOf(
        {TicketText{"Kitchen", TicketAlign::center, true}, TicketItem{2, "Café latte", "£5.00", {}}});
    const QByteArray bytes = bytesOf(ticket, printerOf(80, 2));
    const std::vector<DecodedTicket> copies = decode(bytes);
    ASSERT_EQ(copies.size(), 2u);
    // The initialise belongs to the job and not to the copy: with two copies the first holds it
    // and the second has none.
    EXPECT_EQ(copies[0].initialises, 1);
    EXPECT_EQ(copies[1].initialises, 0);
    for (const DecodedTicket& copy : copies) {
        EXPECT_TRUE(copy.raster.isEmpty());
        ASSERT_EQ(copy.rows.size(), 2u);
        EXPECT_EQ(copy.rows[0], (DecodedRow{"Kitchen", TicketAlign::center, true, TicketSize::normal}));
        // The padding between name and price depends on the paper's columns, which the layout
        // tests cover, so just the two ends of the row are checked.
        EXPECT_TRUE(copy.rows[1].text.startsWith("2 x Café latte"));
        EXPECT_TRUE(copy.rows[1].text.endsWith("£5.00"));
    }
    // ESC @ initialises and ESC t 0 picks the code page. The length 5 is given because the last
    // byte is zero, and a plain C string would end before it.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x1b\x40\x1b\x74\x00", 5)));
    EXPECT_EQ(bytes.count(QByteArray("\x1b\x40", 2)), 1);
}

// Even an empty ticket must give one complete copy: no rows and no raster, but a closing cut,
// without which decode would return no copy.
TEST(TicketBytes, TicketWithNoLinesIsATextModeCut) {
    const std::vector<DecodedTicket> copies = decode(bytesOf(Ticket{}, printerOf(58)));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].rows.empty());
    EXPECT_TRUE(copies[0].raster.isEmpty());
}

TEST(TicketBytes, OnePersianWordAnywhereSendsThePicture) {
    struct Case {
        const char* name;
        Ticket ticket;
    };
    // The right-to-left word hides in a different place each time: a note below an English item,
    // the value of a pair with an English label, and a lone text in another script. A check that
    // looked at the main texts alone would miss the first two.
    const Case cases[] = {
        {"in a note", ticketOf({TicketText{"Table 4"}, TicketItem{1, "Tea", "£2.00", {"بدون شکر"}}})},
        {"as a pair's value", ticketOf({TicketPair{"Name", "مریم"}})},
        {"Hebrew", ticketOf({TicketText{"שלום"}})},
    };
    for (const Case& c : cases) {
        const std::vector<DecodedTicket> copies = decode(bytesOf(c.ticket, printerOf(80)));
        ASSERT_EQ(copies.size(), 1u) << c.name;
        // Text rows must be absent altogether: one such word turns the whole ticket into a
        // picture, English lines included.
        EXPECT_TRUE(copies[0].rows.empty()) << c.name;
        EXPECT_EQ(copies[0].rasterWidth, 576) << c.name;
        EXPECT_GT(copies[0].rasterHeight, 24) << c.name;
    }
}

TEST(TicketBytes, RasterCopiesShareOneInitialiseAndEachEndsWithACut) {
    const Ticket ticket = persianKitchen();
    // The picture is drawn once directly, without the printer's byte stream, and serves as the
    // expected image for each decoded copy.
    const TicketRaster picture = runTask(TicketPicture(Paper::of(80)).raster(ticket));
    for (const int copies : {1, 2, 3}) {
        const QByteArray bytes = bytesOf(ticket, printerOf(80, copies));
        EXPECT_EQ(bytes.count(QByteArray("\x1b\x40", 2)), 1) << copies;
        // GS V 66 3 feeds the paper and cuts it. Three copies must hold three of these, and the
        // last one must be the very end of the stream.
        EXPECT_EQ(bytes.count(QByteArray("\x1d\x56\x42\x03", 4)), copies) << copies;
        EXPECT_TRUE(bytes.endsWith(QByteArray("\x1d\x56\x42\x03", 4))) << copies;
        const std::vector<DecodedTicket> decoded = decode(bytes);
        // Asserted first because the loop below runs over the decoded copies and would pass
        // without a check if there were none.
        ASSERT_EQ(decoded.size(), std::size_t(copies));
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            EXPECT_EQ(decoded[i].initialises, i == 0 ? 1 : 0);
            EXPECT_EQ(decoded[i].rasterHeight, picture.height);
            EXPECT_EQ(decoded[i].raster, picture.image) << "copy " << i;
            // A tall picture is sent in bands, one raster command after another. None may exceed
            // 128 rows, while the decoded image must still equal the undivided picture.
            for (const int band : decoded[i].bandHeights)
                EXPECT_LE(band, 128);
        }
    }
}

TEST(TicketBytes, PaperWidthSetsTheRasterRow) {
    struct Case {
        int mm;
        int dots;
    };
    for (const Case c : {Case{58, 384}, Case{80, 576}}) {
        const QByteArray bytes = bytesOf(persianKitchen(), printerOf(c.mm));
        // After initialise and code page: GS v 0, mode 0, then the bytes of a row, low byte first.
        const QByteArray header = bytes.mid(5, 6);
        // Eight dots go into a byte, so 58 mm paper gives 384 / 8 = 48 and 80 mm gives 576 / 8 =
        // 72. Both fit in the low byte, which leaves the high byte zero.
        EXPECT_EQ(header, QByteArray("\x1d\x76\x30\x00", 4) + char(c.dots / 8) + char(0)) << c.mm;
        const std::vector<DecodedTicket> copies = decode(bytes);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].rasterWidth, c.dots);
        // One bit per dot and no padding between rows: at 576 dots a picture of 100 rows takes 100
        // * 576 / 8 = 7200 bytes.
        EXPECT_EQ(copies[0].raster.size(), qsizetype(copies[0].rasterHeight) * c.dots / 8);
    }
}

// Goldens: the decoded pictures a person has looked at. HARLUNE_WRITE_GOLDENS=1 writes them anew.
struct Golden {
    // The file name is relative to the fixtures folder. The ticket is held as a function, so it is
    // built when the test runs and not during static initialisation.
    const char* file;
    Ticket (*ticket)();
    int mm;
};

// Each ticket appears on both widths, since the narrower paper wraps the same lines at other
// places.
const Golden kGoldens[] = {
    {"ticket_kitchen_fa_80mm.png", persianKitchen, 80},
    {"ticket_kitchen_fa_58mm.png", persianKitchen, 58},
    {"ticket_receipt_mixed_80mm.png", mixedReceipt, 80},
    {"ticket_receipt_mixed_58mm.png", mixedReceipt, 58},
};

// Differing dots allowed against a golden: anti-aliased edges may round the other way on another CPU's
// blending code; a misplaced or missing glyph differs by hundreds.
constexpr int kGoldenTolerance = 8;

TEST(TicketBytes, PicturesMatchTheirGoldens) {
    const QDir fixtures(platform::testing::sourcePath(QStringLiteral(PRINT_FIXTURES)));
    // With the variable set to 1 the fresh picture is saved first and then read back as the
    // expected one. Such a run compares the output with itself, so the new files need a look
    // before they are kept.
    const bool write = qEnvironmentVariableIntValue("HARLUNE_WRITE_GOLDENS") == 1;
    QTemporaryDir actualDir;
    for (const Golden& golden : kGoldens) {
        const std::vector<DecodedTicket> copies = decode(bytesOf(golden.ticket(), printerOf(golden.mm)));
        ASSERT_EQ(copies.size(), 1u) << golden.file;
        // Both pictures are brought to the same 8-bit grey format, so the format a PNG was stored
        // in has no effect on the comparison.
        const QImage actual = copies[0].image().convertToFormat(QImage::Format_Grayscale8);
        const QString path = fixtures.filePath(QString::fromLatin1(golden.file));
        if (write) {
            ASSERT_TRUE(actual.save(path, "PNG")) << golden.file;
        }
        const QImage expected = QImage(path).convertToFormat(QImage::Format_Grayscale8);
        // A file that is absent or unreadable gives a null QImage, which stays null through the
        // conversion.
        ASSERT_FALSE(expected.isNull()) << "missing golden " << path.toStdString();
        const QString actualPath = actualDir.filePath(QString::fromLatin1(golden.file));
        // The sizes must agree before the loops below, which read both pictures at the same
        // coordinates.
        ASSERT_EQ(actual.size(), expected.size())
            << golden.file << "; this run's picture: " << actualPath.toStdString()
            << (actual.save(actualPath) ? "" : " (not saved)");
        // Counts dots that fall on opposite sides of mid-grey. Values 127 and 128 count as a
        // difference, 0 and 127 do not, so the comparison is about black or white and not about
        // shades.
        int differing = 0;
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
                differing +=
                    (actual.pixelColor(x, y).value() < 128) != (expected.pixelColor(x, y).value() < 128);
        // The streamed message is evaluated on failure alone, so this is also what saves the
        // picture.
        EXPECT_LE(differing, kGoldenTolerance)
            << golden.file << "; this run's picture: " << actualPath.toStdString()
            << (actual.save(actualPath) ? "" : " (not saved)");
        // The temporary folder would be deleted at the end of the test, and the picture named in
        // the message with it.
        if (differing > kGoldenTolerance)
            actualDir.setAutoRemove(false);
    }
}

// OCR: the Persian words must read back from the printed dots, so reversed or unjoined letters fail.
QString normalisedPersian(QString text) {
    // Arabic forms OCR may give for the Persian letters, and marks that do not change a word.
    text.replace(QChar(0x064A), QChar(0x06CC)); // yeh
    text.replace(QChar(0x0649), QChar(0x06CC)); // alef maksura
    text.replace(QChar(0x0643), QChar(0x06A9)); // kaf
    text.replace(QChar(0x0622), QChar(0x0627)); // alef with madda
    text.remove(QChar(0x0640));                 // tatweel
    return text;
}

// Writes ticket.png into the folder, replacing an earlier one, and returns the text that tesseract
// prints, already normalised for missingWords.
QString ocrOf(const DecodedTicket& copy, const QString& folder) {
    // The printer's own dots, twice the size (small text reads better), on a white margin: text that
    // touches the paper's edge is read less well.
    const QImage picture = copy.image();
    // A 576-dot row becomes 576 * 2 + 64 = 1216 pixels: twice the width plus 32 on either side.
    // The offset in drawImage has to match that margin.
    QImage large(picture.width() * 2 + 64, picture.height() * 2 + 64, QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels, so the margin must be painted before the picture is
    // drawn.
    large.fill(Qt::white);
    QPainter canvas(&large);
    canvas.drawImage(QRect(32, 32, picture.width() * 2, picture.height() * 2), picture);
    canvas.end();
    const QString path = QDir(folder).filePath(QStringLiteral("ticket.png"));
    EXPECT_TRUE(large.save(path, "PNG"));
    platform::ProcessCommand command;
    command.program = QStringLiteral("tesseract");
    // One block of text: the receipt's mix of sizes and edge-to-edge pairs confuses the page layout
    // analysis.
    command.arguments = {path,
                         QStringLiteral("-"),
                         QStringLiteral("-l"),
                         QStringLiteral("fas"),
                         QStringLiteral("--psm"),
                         QStringLiteral("6")};
    // The outer limit of 90 seconds is longer than the 60 given to the run itself, so the run's
    // own limit is reached first.
    const platform::CapturedRun run =
        runTask(platform::runAndCapture(command, std::chrono::seconds(60)), std::chrono::seconds(90));
    EXPECT_TRUE(run.exit.succeeded()) << run.standardError.toStdString();
    return normalisedPersian(QString::fromUtf8(run.standardOutput));
}

// Expects OCR text that is already normalised and normalises the wanted words itself; otherwise a
// word with alef madda could not match. The match is by substring, so neighbouring marks or
// letters do no harm.
QStringList missingWords(const QString& ocr, const QStringList& words) {
    QStringList missing;
    for (const QString& word : words)
        if (!ocr.contains(normalisedPersian(word)))
            missing << word;
    return missing;
}

// Reverses the whole text, so the order of the words turns round along with their letters.
QString reversed(const QString& text) {
    QString out(text);
    std::reverse(out.begin(), out.end());
    return out;
}

// Letters kept apart by zero-width non-joiners: each drawn in its isolated form.
QString unjoined(const QString& text) {
    // No joiner goes before the first letter or next to a space: "ab c" becomes a, U+200C, b,
    // space, c. The words stay separate and just their letters come apart.
    QString out;
    for (const QChar c : text) {
        if (!out.isEmpty() && c != QLatin1Char(' ') && !out.endsWith(QLatin1Char(' ')))
            out += QChar(0x200C);
        out += c;
    }
    return out;
}

// The change is applied to the Persian texts and not to the price, so the three variants differ in
// their letters alone. It is a plain function pointer, so a lambda passed here must have no
// captures.
Ticket ocrTicket(QString (*change)(const QString&)) {
    // Three dots below a letter (the Persian pe) merge at the normal size; the tall size keeps them apart.
    return ticketOf({
        TicketText{change("سفارش آشپزخانه"), TicketAlign::center, true, TicketSize::big},
        TicketPair{change("جمع کل"), "£12.50", false, TicketSize::tall},
        TicketText{change("پیتزا مارگاریتا"), TicketAlign::left, false, TicketSize::tall},
        TicketItem{2, change("سالاد"), std::nullopt, {change("بدون ریحان")}},
    });
}

// Words of ocrTicket in their correct spelling, whichever change was applied. A word changed there
// must be changed here too.
const QStringList kOcrWords = {"سفارش", "آشپزخانه", "جمع", "پیتزا", "مارگاریتا", "سالاد", "بدون", "ریحان"};

TEST(TicketBytes, PersianWordsReadBackFromThePrintedDots) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto asWritten = [](const QString& text) { return text; };
    const std::vector<DecodedTicket> copies = decode(bytesOf(ocrTicket(asWritten), printerOf(80)));
    ASSERT_EQ(copies.size(), 1u);
    const QString ocr = ocrOf(copies[0], folder.path());
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // words that were not found.
    EXPECT_EQ(missingWords(ocr, kOcrWords), QStringList()) << ocr.toStdString();
}

// The counterpart of the test above: it proves that the OCR check can fail, by feeding it the two
// typical faults of badly drawn Persian.
TEST(TicketBytes, ReadBackCheckFailsOnReversedOrUnjoinedLetters) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        QString (*change)(const QString&);
        bool reversedText;
    };
    for (const Case& c : {Case{"reversed", reversed, true}, Case{"unjoined", unjoined, false}}) {
        const std::vector<DecodedTicket> copies = decode(bytesOf(ocrTicket(c.change), printerOf(80)));
        ASSERT_EQ(copies.size(), 1u);
        const QString ocr = ocrOf(copies[0], folder.path());
        // Reversed letters make no word; a few letters read apart may still come out as a word.
        const std::size_t atLeast = c.reversedText ? kOcrWords.size() : kOcrWords.size() / 2;
        // Of the eight words, reversed text must lose all eight and unjoined text at least four.
        EXPECT_GE(std::size_t(missingWords(ocr, kOcrWords).size()), atLeast)
            << c.name << ": " << ocr.toStdString();
    }
}

} // namespace
} // namespace harlune::testing::ticket_bytes_test
