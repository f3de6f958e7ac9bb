/*
 * Checks how text is taken out of Word and Excel documents, using small archives built in memory.
 * The helpers write the XML parts and pack them, either stored as they are or deflated with a
 * false size, and the extractor gets the bytes as it would from a file. The tests cover headings,
 * table rows and sheet order, and also archives that are damaged or claim to unpack to far too
 * much.
 */
#include "archive/testing/zip_builder.h"
#include "harlune_core/services/knowledge/extract_error.h"
#include "harlune_core/services/knowledge/text_extractor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

namespace harlune {
namespace {

using archive::testing::buildZip;
using archive::testing::storedEntry;
using archive::testing::ZipEntrySpec;

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Entries are stored without compression, so their content stands byte for byte in the archive.
// The test that damages one byte by its position depends on that.
QByteArray zipOf(const std::vector<std::pair<std::string, std::string>>& parts) {
    std::vector<ZipEntrySpec> entries;
    for (const auto& [name, content] : parts)
        entries.push_back(storedEntry(name, bytesOf(content)));
    const std::vector<uint8_t> zip = buildZip(entries);
    // This QByteArray constructor copies the bytes, so the result outlives the local vector.
    return QByteArray(reinterpret_cast<const char*>(zip.data()), static_cast<qsizetype>(zip.size()));
}

QByteArray toQByteArray(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A deflated entry of `size` zero bytes that declares `declaredSize` unpacked bytes.
ZipEntrySpec zeroBomb(const std::string& name, uLong size, uint32_t declaredSize) {
    const std::vector<uint8_t> zeros(size, 0);
    z_stream stream{};
    // The negative window size makes zlib write raw deflate data without its own header and
    // trailer, which is the form a zip entry holds.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives room for the worst case, so the single call with Z_FINISH below can
    // complete in one go.
    std::vector<uint8_t> packed(deflateBound(&stream, size));
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    ZipEntrySpec entry;
    entry.rawName = name;
    entry.method = 8;
    entry.data = packed;
    // The checksum is that of the real zeros, so the declared size is the only thing that can be
    // wrong with the entry.
    entry.crc = static_cast<uint32_t>(crc32(0, zeros.data(), static_cast<uInt>(size)));
    entry.uncompressedSize = declaredSize;
    return entry;
}

// An empty style leaves the properties out altogether, as in a paragraph of plain text.
std::string paragraph(const std::string& style, const std::string& runs) {
    const std::string properties =
        style.empty() ? std::string() : "<w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>";
    return "<w:p w:rsidR=\"1\">" + properties + runs + "</w:p>";
}

// The text goes in unescaped, so callers write entities themselves, such as &amp; for an
// ampersand.
std::string run(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

TEST(DocxText, ParagraphsWithHeadingsMarked) {
    const std::string body = "<w:document><w:body>" + paragraph("Title", run("Caf&amp;e ") + run("Menu")) +
                             paragraph("Heading1", run("Starters")) + paragraph("", run("Soup of the day")) +
                             paragraph("", run("  ")) + "<w:p/>" +
                             paragraph("Heading10", run("Not a heading")) +
                             paragraph("Normal", run("Tea &lt;3")) + "</w:body></w:document>";
    const QByteArray docx = zipOf({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", body}});
    // Runs of one paragraph are joined without a gap, and entities are decoded. Title and Heading1
    // get "# ", but Heading10 does not, so matching on the start of the style name would be wrong.
    // The paragraph of blanks and the empty one leave no trace, and each of the others ends with
    // an empty line.
    EXPECT_EQ(TextExtractor::docx(docx), QStringLiteral("# Caf&e Menu\n\n# Starters\n\nSoup of the day\n\n"
                                                        "Not a heading\n\nTea <3\n\n"));
}

TEST(DocxText, WithoutItsDocumentPartTheTextIsEmpty) {
    EXPECT_EQ(TextExtractor::docx(zipOf({{"word/other.xml", "<w:p>x</w:p>"}})), QString());
}

TEST(DocxText, DamagedArchivesFail) {
    QByteArray docx = zipOf({{"word/document.xml", paragraph("", run("Hello"))}});
    // The local header takes 30 bytes and the name "word/document.xml" 17, so the content begins
    // at byte 47 and byte 55 is its ninth. A longer entry name would move the content and call for
    // another position.
    docx[55] = static_cast<char>(docx[55] ^ 0x5A); // inside the stored content: the CRC no longer matches
    EXPECT_THROW(TextExtractor::docx(docx), ExtractError);
    EXPECT_THROW(TextExtractor::docx(QByteArray("PK\3\4 cut short")), ExtractError);
}

// Returns the message of an ExtractError so that tests can compare it. Without a failure it
// returns a text that matches no expected message, and other exceptions pass through and fail the
// test.
template <typename Read>
QString failureOf(Read read) {
    try {
        read();
    } catch (const ExtractError& error) {
        return error.message();
    }
    return QStringLiteral("no failure");
}

TEST(DocxText, ZipBombsFailWithoutUnpacking) {
    const QString tooLarge = QStringLiteral("damaged document: it unpacks to more than 256 MB");
    // Declares 4 GB: refused from its declared size, before any of it is unpacked.
    const QByteArray declared = toQByteArray(buildZip({zeroBomb("word/document.xml", 1 << 20, 0xFFFFFF00u)}));
    EXPECT_EQ(failureOf([&] { (void)TextExtractor::docx(declared); }), tooLarge);
    // Parts below the limit each and above it together.
    std::vector<ZipEntrySpec> sheets;
    // Each sheet declares 100 MB but holds 1024 bytes. Three make 300 MB, over the limit of 256,
    // so the refusal can only come from adding up the declared sizes.
    for (int i = 1; i <= 3; ++i)
        sheets.push_back(zeroBomb("xl/worksheets/sheet" + std::to_string(i) + ".xml", 1024, 100u << 20));
    EXPECT_EQ(failureOf([&] { (void)TextExtractor::xlsx(toQByteArray(buildZip(sheets))); }), tooLarge);
    // Declares 100 bytes and holds a megabyte: the unpacking stops at the declared size.
    const QByteArray lying = toQByteArray(buildZip({zeroBomb("word/document.xml", 1 << 20, 100)}));
    // Only the start of the message is compared, since the test does not fix which check notices
    // that the data and its declared size disagree.
    EXPECT_TRUE(
        failureOf([&] { (void)TextExtractor::docx(lying); }).startsWith(QStringLiteral("damaged document")));
}

std::string sheet(const std::string& rows) {
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

TEST(XlsxText, SharedStringsCellsAndSheetOrder) {
    const std::string shared =
        "<sst count=\"4\"><si><t>Dish</t></si><si><t>Price</t></si>"
        "<si><r><t>Fish </t></r><r><rPr/><t xml:space=\"preserve\">&amp; chips</t></r></si>"
        "<si><t>Note</t></si></sst>";
    // Row 1 gives the labels for the rows below it. In row 2, shared string 2 is made of two runs
    // that join to "Fish & chips". Row 3 points to index 7 although there are four strings. Row 4
    // has an empty cell and a blank one, so it gives no line.
    const std::string second =
        sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
              "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\"><f>A1*2</f><v>9.5</v></c></row>"
              "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>7</v></c><c r=\"B3\" t=\"inlineStr\"><is><t>a &lt; "
              "b</t></is></c>"
              "</row><row r=\"4\"><c r=\"A4\"/><c r=\"B4\"><v> </v></c></row>");
    const std::string tenth = sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>"
                                    "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>ok</v></c></row>");
    // The .rels part lies below the worksheets folder and has "sheet1" in its name, yet it must
    // not be read as a sheet.
    const QByteArray xlsx = zipOf({{"xl/sharedStrings.xml", shared},
                                   {"xl/worksheets/sheet2.xml", second},
                                   {"xl/worksheets/_rels/sheet1.xml.rels", "<Relationships/>"},
                                   {"xl/worksheets/sheet3.xml", sheet("<row><c r=\"A1\"><v></v></c></row>")},
                                   {"xl/worksheets/sheet10.xml", tenth}});
    const QList<Section> sections = TextExtractor::xlsx(xlsx);
    ASSERT_EQ(sections.size(), 2);
    // sheet10.xml sorts before sheet2.xml; the empty sheet3 gives nothing.
    EXPECT_EQ(sections[0].text, QStringLiteral("Note: ok"));
    // An index past the shared strings reads as its own text; a formula cell as its last value.
    EXPECT_EQ(sections[1].text, QStringLiteral("Dish: Fish & chips; Price: 9.5\nDish: 7; Price: a < b"));
    // Sheets have no pages, so page stays 0, and the tabular mark tells them apart from running
    // text.
    for (const Section& section : sections) {
        EXPECT_TRUE(section.tabular);
        EXPECT_EQ(section.page, 0);
    }
}

TEST(XlsxText, WithoutSharedStringsIndexesStayNumbers) {
    const QByteArray xlsx =
        zipOf({{"xl/worksheets/sheet1.xml",
                sheet("<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>5</v></c></row>")}});
    const QList<Section> sections = TextExtractor::xlsx(xlsx);
    ASSERT_EQ(sections.size(), 1);
    // A single row has no labels above it to pair with, so its cells are joined with a bar.
    EXPECT_EQ(sections[0].text, QStringLiteral("0 | 5"));
    // An archive without any sheet gives an empty list and is not treated as damaged.
    EXPECT_TRUE(TextExtractor::xlsx(zipOf({{"docProps/app.xml", "<Properties/>"}})).isEmpty());
}

} // namespace
} // namespace harlune
