/*
 * Checks how files are turned into plain text for the knowledge store. The first tests call the
 * text functions directly: CSV rows, entities, HTML and file extensions. The later ones write
 * files into a temporary folder and run the extraction task on their paths, which shows that the
 * extension picks the reader and that failures arrive as ExtractError. A section's tabular flag is
 * set for CSV and TSV only.
 */
#include "harlune_core/services/knowledge/extract_error.h"
#include "harlune_core/services/knowledge/tests/document_folder.h"
#include "harlune_core/services/knowledge/text_extractor.h"
#include "platform/testing/run_task.h"

#include <QDir>

#include <gtest/gtest.h>

namespace harlune {
namespace {

using platform::testing::runTask;

struct CsvCase {
    const char* name;
    QString text;
    QChar delimiter;
    QString expected;
};

class CsvText : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvText, GivesOneLinePerRow) {
    EXPECT_EQ(TextExtractor::csv(GetParam().text, GetParam().delimiter), GetParam().expected);
}

// The first row is a header only if no cell in it is blank or a number. With a header, "Tea,,iced"
// under "Name,Price,Note" gives "Name: Tea; Note: iced", and a cell past the last header is
// labelled by its position counted from 1, so the third is "Column 3". Without one, cells are
// joined by bars and empty ones stay, so that the others keep their place: "1,,3" gives "1 |  |
// 3".
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvText,
    ::testing::Values(
        CsvCase{"header_labels_cells", "Name,Price\nTea,2.50\n", ',', "Name: Tea; Price: 2.50"},
        CsvCase{"number_in_header_means_no_header", "2024,5\n2025,7", ',', "2024 | 5\n2025 | 7"},
        CsvCase{"blank_header_cell_means_no_header", "Name, \nTea,2", ',', "Name |  \nTea | 2"},
        CsvCase{"extra_cells_get_column_numbers", "Name,Price\nTea,2,hot,x", ',',
                "Name: Tea; Price: 2; Column 3: hot; Column 4: x"},
        CsvCase{"empty_cells_left_out_of_labels", "Name,Price,Note\nTea,,iced", ',', "Name: Tea; Note: iced"},
        CsvCase{"empty_cells_kept_between_bars", "1,,3", ',', "1 |  | 3"},
        CsvCase{"row_of_empty_cells_dropped", "Name,Price\n,\nTea,2", ',', "Name: Tea; Price: 2"},
        CsvCase{"quoted_comma_and_doubled_quote", "Item,Note\nTea,\"hot, \"\"fresh\"\"\"", ',',
                "Item: Tea; Note: hot, \"fresh\""},
        CsvCase{"every_line_break_and_blank_lines", "A,B\r\n1,2\r\n   \r3,4\n\n5,6", ',',
                "A: 1; B: 2\nA: 3; B: 4\nA: 5; B: 6"},
        CsvCase{"tab_delimiter_keeps_commas", "Dish\tPrice\nFish, chips\t9", '\t',
                "Dish: Fish, chips; Price: 9"},
        CsvCase{"exponent_and_sign_read_as_numbers", "1e3,-2.5\nx,y", ',', "1e3 | -2.5\nx | y"},
        CsvCase{"header_alone_gives_nothing", "Name,Price\n", ',', ""},
        CsvCase{"only_blank_lines_give_nothing", "\n \n\t\n", ',', ""}),
    testing::CaseName());

// A delimiter at the end opens one more, empty cell, so " a , b ," gives three cells, and an empty
// line still gives one. Spaces stay in the cells.
TEST(SplitCsvLine, KeepsCellsUntrimmedAndAlwaysGivesOneCell) {
    EXPECT_EQ(TextExtractor::splitCsvLine(QString(), QLatin1Char(',')), QStringList{QString()});
    EXPECT_EQ(TextExtractor::splitCsvLine(QStringLiteral(" a , b ,"), QLatin1Char(',')),
              (QStringList{QStringLiteral(" a "), QStringLiteral(" b "), QString()}));
    // An unclosed quote runs to the end of the line.
    EXPECT_EQ(TextExtractor::splitCsvLine(QStringLiteral("x,\"a,b"), QLatin1Char(',')),
              (QStringList{QStringLiteral("x"), QStringLiteral("a,b")}));
}

// Decoded text is not decoded again: "&amp;lt;" becomes "&lt;" and not "<". A reference outside
// the known ones, such as "&copy;", stays as it is.
TEST(DecodeEntities, DecodesEachReferenceOnce) {
    EXPECT_EQ(decodeEntities(QStringLiteral("&amp;lt; &lt;b&gt; &quot;x&quot; &apos;&#39; a&nbsp;b &copy;")),
              QStringLiteral("&lt; <b> \"x\" '' a b &copy;"));
}

TEST(HtmlText, DropsTagsScriptsAndMarksHeadings) {
    const QString page = QStringLiteral(
        "<html><head><STYLE>p{color:red}</STYLE><script type=\"x\">var a = '<h1>no</h1>';</ScRiPt></head>"
        "<body><H2 class=\"big\">Menu</H2><p>Fish &amp;   chips</p><p>Tea&nbsp;&amp;lt;3</p>"
        "Line<br/>break<ul><li>One</li><li>Two</li></ul></body></html>");
    const QString text = TextExtractor::html(page);
    EXPECT_TRUE(text.contains(QStringLiteral("\n# Menu\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("color"))) << text.toStdString();
    // This works because none of the page's visible words contains "no"; a word like "note" added
    // to the page would make the check fail although the script was dropped.
    EXPECT_FALSE(text.contains(QStringLiteral("no"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" Fish & chips\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Tea &lt;3\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Line\nbreak"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("One\n Two\n"))) << text.toStdString();
    // The page's "&amp;lt;" is decoded only once, so a "<" in the result could only come from a
    // tag left in or a second decoding.
    EXPECT_FALSE(text.contains(QLatin1Char('<'))) << text.toStdString();
}

// A dot that starts the file name doesn't begin an extension, so ".env" has none while ".notes.md"
// has ".md". Dots in folder names don't count.
TEST(ExtensionOf, TakesTheLastExtensionInLowerCase) {
    EXPECT_EQ(TextExtractor::extensionOf(QStringLiteral("/a/Report.PDF")), QStringLiteral(".pdf"));
    EXPECT_EQ(TextExtractor::extensionOf(QStringLiteral("/a/b.tar.gz")), QStringLiteral(".gz"));
    EXPECT_EQ(TextExtractor::extensionOf(QStringLiteral("/a/.env")), QString());
    EXPECT_EQ(TextExtractor::extensionOf(QStringLiteral("/a/.notes.md")), QStringLiteral(".md"));
    EXPECT_EQ(TextExtractor::extensionOf(QStringLiteral("/a.d/README")), QString());
}

class ExtractFiles : public testing::DocumentFolderTest {};

TEST_F(ExtractFiles, ChoosesTheReaderByExtension) {
    const auto csv = runTask(TextExtractor::extract(write("prices.CSV", "Name,Price\nTea,2.50\n")));
    ASSERT_EQ(csv.size(), 1);
    EXPECT_EQ(csv[0].text, QStringLiteral("Name: Tea; Price: 2.50"));
    EXPECT_TRUE(csv[0].tabular);
    // Page 0 means that the file has no pages; PDF pages count from 1.
    EXPECT_EQ(csv[0].page, 0);

    const auto tsv = runTask(TextExtractor::extract(write("prices.tsv", "Name\tPrice\nTea,hot\t2\n")));
    ASSERT_EQ(tsv.size(), 1);
    EXPECT_EQ(tsv[0].text, QStringLiteral("Name: Tea,hot; Price: 2"));
    EXPECT_TRUE(tsv[0].tabular);

    const auto html = runTask(TextExtractor::extract(write("page.htm", "<h1>Hours</h1>Mon&amp;Tue")));
    ASSERT_EQ(html.size(), 1);
    EXPECT_EQ(html[0].text, QStringLiteral("\n# Hours\nMon&Tue"));
    EXPECT_FALSE(html[0].tabular);

    // Anything else is plain text, markup and all.
    const auto rtf = runTask(TextExtractor::extract(write("notes.rtf", "{\\rtf1 <b>hi</b>}")));
    ASSERT_EQ(rtf.size(), 1);
    EXPECT_EQ(rtf[0].text, QStringLiteral("{\\rtf1 <b>hi</b>}"));
    EXPECT_FALSE(rtf[0].tabular);
}

// The bytes ff and fe give one replacement character each. The sequence cut off at the end, e2 82,
// also gives one for each of its two bytes, and the valid text around them is kept.
TEST_F(ExtractFiles, InvalidUtf8BecomesReplacementCharacters) {
    const QString path = write("menu.txt", QByteArray("caf\xc3\xa9 \xff\xfe ok \xe2\x82"));
    EXPECT_EQ(runTask(TextExtractor::readTextFile(path)),
              QStringLiteral("caf\u00e9 \uFFFD\uFFFD ok \uFFFD\uFFFD"));
}

// The missing file, the folder and the broken documents all fail with the same exception type, so
// a caller can handle one bad file without knowing which reader failed.
TEST_F(ExtractFiles, UnreadableFilesFailWithTheReason) {
    EXPECT_THROW(runTask(TextExtractor::extract(_dir.filePath("missing.txt"))), ExtractError);
    // A folder named like a document is no document.
    ASSERT_TRUE(QDir(_dir.path()).mkdir(QStringLiteral("folder.csv")));
    EXPECT_THROW(runTask(TextExtractor::extract(_dir.filePath("folder.csv"))), ExtractError);
    // Broken office files and PDFs fail as the file's error, never as a crash.
    for (const char* name : {"broken.docx", "broken.xlsx", "broken.pdf"})
        EXPECT_THROW(runTask(TextExtractor::extract(write(name, "not a document at all"))), ExtractError)
            << name;
}

} // namespace
} // namespace harlune
