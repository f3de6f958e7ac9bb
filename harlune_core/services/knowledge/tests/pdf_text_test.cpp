/*
 * Checks which lines are taken out of page text and which stay, first on page strings built in
 * memory and then on real PDFs. For the PDF tests the fixture runs a helper program that writes
 * the file into the test's folder, and the extractor's task is run on that path until it gives its
 * sections. Page numbers start at 1, and a section keeps the number of its own page even when an
 * earlier page gave no section.
 */
#include "harlune_core/services/knowledge/tests/document_folder.h"
#include "harlune_core/services/knowledge/text_extractor.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace harlune {
namespace {

using platform::testing::runTask;

struct RepeatCase {
    const char* name;
    QStringList pages;
    QStringList expected;
};

class RepeatedLines : public ::testing::TestWithParam<RepeatCase> {};

// Section i must carry page i + 1, so a page that loses all its lines still needs a section with
// empty text; without it the later numbers would no longer line up.
TEST_P(RepeatedLines, AreDroppedFromEveryPage) {
    QList<PageText> pages;
    for (int i = 0; i < GetParam().pages.size(); ++i)
        pages.append({i + 1, GetParam().pages[i]});
    const QList<Section> sections = TextExtractor::dropRepeatedLines(pages);
    QStringList texts;
    for (int i = 0; i < sections.size(); ++i) {
        texts.append(sections[i].text);
        EXPECT_EQ(sections[i].page, i + 1);
        EXPECT_FALSE(sections[i].tabular);
    }
    EXPECT_EQ(texts, GetParam().expected);
}

// The cases close in on the share of pages at which a line goes: 2 of 3 and 3 of 5 are dropped, 2
// of 4 stays, and in a document of two pages even a line on both stays. "Dup" stands twice on one
// page but counts as 1 of 3, so it stays as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatedLines,
    ::testing::Values(
        RepeatCase{"two_of_three", {"a\nHead", "b\nHead", "c"}, {"a", "b", "c"}},
        RepeatCase{"two_of_four_stay", {"a\nHead", "b\nHead", "c", "d"}, {"a\nHead", "b\nHead", "c", "d"}},
        RepeatCase{"three_of_five", {"Head\na", "Head\nb", "Head\nc", "d", "e"}, {"a", "b", "c", "d", "e"}},
        RepeatCase{"two_pages_keep_repeats", {"Head\na", "Head\nb"}, {"Head\na", "Head\nb"}},
        RepeatCase{"digits_do_not_matter",
                   {"x\nPrinted 2024-05-01 #1", "y\nPrinted 2024-06-12 #22", "z"},
                   {"x", "y", "z"}},
        RepeatCase{"counted_once_per_page", {"Dup\nDup\na", "b", "c"}, {"Dup\nDup\na", "b", "c"}},
        RepeatCase{"page_number_lines_on_any_count",
                   {"Page 3\na\n  page 3 of 10  \nPAGE 3/10\npage12\nPage three\nPages 3"},
                   {"a\nPage three\nPages 3"}},
        RepeatCase{"split_decimals_joined",
                   {"Tea 12. 50\nList 1. 2. 3\nEnd. Next"},
                   {"Tea 12.50\nList 1.2. 3\nEnd. Next"}},
        RepeatCase{"emptied_page_kept", {"Head", "Head\nb", "Head\nc"}, {"", "b", "c"}},
        RepeatCase{"blank_lines_are_no_key", {"a\n\nb", "c\n\nd", "e\n\nf"}, {"a\n\nb", "c\n\nd", "e\n\nf"}}),
    testing::CaseName());

// A whole run of digits becomes a single #, so numbers of different lengths give the same key. The
// dot is kept: 1.25 turns into #.#, not #.
TEST(Norm, TrimsAndFoldsDigitRuns) {
    EXPECT_EQ(TextExtractor::norm(QStringLiteral("  page 3 of 10 \u00a0")), QStringLiteral("page # of #"));
    EXPECT_EQ(TextExtractor::norm(QStringLiteral("v1.25")), QStringLiteral("v#.#"));
}

// PDFs laid out by Qt's own PDF writer, read back through the PDF reader.
class PdfText : public testing::DocumentFolderTest {
protected:
    // Blocks until the helper program has written one PDF page per entry. ASSERT macros can't be
    // used in a function that returns a value, so a failed run is recorded and the path is
    // returned all the same.
    QString makePdf(const QString& name, const QStringList& pages) {
        const QString path = _dir.filePath(name);
        QProcess maker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The helper creates a QGuiApplication, which needs a platform plugin; the offscreen one
        // lets it start on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        maker.setProcessEnvironment(environment);
        maker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        platform::endWithApplication(maker);
        maker.start(platform::testing::buildPath(QStringLiteral(PDF_MAKER_PATH)), QStringList{path} + pages);
        EXPECT_TRUE(maker.waitForFinished(60000));
        EXPECT_EQ(maker.exitCode(), 0);
        return path;
    }
};

// Seven of twelve pages is 58 percent, just under the 60 percent of the three_of_five case, where
// the line is dropped.
TEST_F(PdfText, FooterOnEveryPageGoesAndALineOnSevenOfTwelveStays) {
    const QStringList dishes{"Soup",  "Salad", "Pasta",  "Risotto", "Curry", "Stew",
                             "Tacos", "Ramen", "Paella", "Burger",  "Pie",   "Tart"};
    QStringList pages;
    for (int n = 1; n <= 12; ++n) {
        QString page = QStringLiteral("Dish of the day: %1").arg(dishes[n - 1]);
        if (n <= 7)
            page += QStringLiteral("\nAsk about the seasonal special");
        // The single arg(n) fills both %1 marks. The sheet line differs between pages only in its
        // digits, so it counts as one line on all twelve pages.
        page += QStringLiteral("\nThe Bistro, 12 High Street, sheet %1\nPage %1 of 12").arg(n);
        pages.append(page);
    }
    const QList<Section> sections = runTask(TextExtractor::extract(makePdf("menu.pdf", pages)));
    ASSERT_EQ(sections.size(), 12);
    for (int n = 1; n <= 12; ++n) {
        const Section& section = sections[n - 1];
        EXPECT_EQ(section.page, n);
        EXPECT_FALSE(section.tabular);
        const QStringList lines = section.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList expected{QStringLiteral("Dish of the day: %1").arg(dishes[n - 1])};
        if (n <= 7)
            expected.append(QStringLiteral("Ask about the seasonal special"));
        EXPECT_EQ(lines, expected) << "page " << n;
    }
}

TEST_F(PdfText, TwoPagesKeepRepeatsButNotPageNumbers) {
    const QString path = makePdf("two.pdf", {QStringLiteral("Opening hours\nThe Bistro footer\nPage 1"),
                                             QStringLiteral("Allergens\nThe Bistro footer\nPage 2")});
    const QList<Section> sections = runTask(TextExtractor::pdf(path));
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].text.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Opening hours"), QStringLiteral("The Bistro footer")}));
    EXPECT_EQ(sections[1].text.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Allergens"), QStringLiteral("The Bistro footer")}));
}

// A page with only a picture gives no section at all, unlike a page emptied by the repeat rule.
// The third page is therefore second in the list but still says page 3.
TEST_F(PdfText, PagesWithoutTextAreSkippedAndKeepTheirNumbers) {
    EXPECT_TRUE(runTask(TextExtractor::pdf(makePdf("scan.pdf", {QStringLiteral("[image]")}))).isEmpty());
    const QList<Section> mixed = runTask(TextExtractor::pdf(
        makePdf("mixed.pdf", {QStringLiteral("First"), QStringLiteral("[image]"), QStringLiteral("Third")})));
    ASSERT_EQ(mixed.size(), 2);
    EXPECT_EQ(mixed[0].page, 1);
    EXPECT_EQ(mixed[1].page, 3);
    EXPECT_EQ(mixed[1].text.trimmed(), QStringLiteral("Third"));
}

} // namespace
} // namespace harlune
