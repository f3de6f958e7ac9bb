/*
 * Checks how pdfMenuPages() splits a menu PDF into text and page pictures, using real PDFs that a
 * Node script writes into a temporary directory. The text is compared with what pdftotext reads
 * from the same bytes, and the pictures are decoded and measured. The returned task is driven to
 * its result by runTask(). Tests that need a generated PDF are skipped when the pdf-lib package is
 * not installed.
 */
#include "harlune_ui/ui/menu_import/pdf_menu_pages.h"

#include "platform/process/child_process.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/node_run.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

class PdfMenuPages : public ::testing::Test {
protected:
    // Returns empty bytes when pdf-lib is missing, which the tests take as the sign to skip. A
    // failing script is reported with EXPECT, because the ASSERT macros can't be used in a
    // function that returns a value.
    QByteArray makePdf(int pages) {
        const QString peers = platform::testing::sourcePath(QStringLiteral(MENU_PEERS_DIR));
        if (!QDir(peers + QStringLiteral("/node_modules/pdf-lib")).exists())
            return {};
        const QString out = dir.filePath(QStringLiteral("menu-%1.pdf").arg(pages));
        const auto run = platform::testing::runNode(
            {QStringLiteral("make_menu_pdf.mjs"), out, QString::number(pages)}, peers);
        EXPECT_EQ(run.code, 0) << run.errors.toStdString();
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What poppler's own tool reads on one page.
    QString pdftotext(const QByteArray& pdf, int page) {
        // Each call overwrites the same file, which works because the tool is waited for before
        // the next page is asked for.
        const QString path = dir.filePath(QStringLiteral("check.pdf"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
        file.close();
        QProcess tool;
        platform::endWithApplication(tool);
        tool.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                    path, QStringLiteral("-")});
        tool.waitForFinished(30000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    // Each test gets its own fixture and so its own directory, which is deleted together with the
    // PDFs in it.
    QTemporaryDir dir;
};

TEST_F(PdfMenuPages, TwentyPagesGiveTheFirstTwelveAsTextOrPictures) {
    const QByteArray pdf = makePdf(20);
    if (pdf.isEmpty())
        GTEST_SKIP() << "the pdf-lib test peer is not installed (scripts/deps.sh)";
    // Once pdf-lib is there, a missing pdftotext is a failure and not a reason to skip.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    const PdfMenu menu = platform::testing::runTask(pdfMenuPages(pdf, QStringLiteral("menu.pdf")));

    ASSERT_EQ(menu.pictures.size(), 6u) << "pages 2, 4, ... 12 carry too little text";
    for (std::size_t i = 0; i < menu.pictures.size(); ++i) {
        // Index 0 is page 2 and index 5 is page 12: a picture keeps the page's number in the PDF,
        // not its place among the pictures.
        EXPECT_EQ(menu.pictures[i].name, "menu.pdf, page " + std::to_string(2 * i + 2));
        const QImage image =
            QImage::fromData(QByteArray::fromBase64(menu.pictures[i].content.toLatin1()), "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 1400);
        // 1400 × 595 / 420 is 1983.3, of which the whole pixels count.
        EXPECT_EQ(image.height(), 1983); // 595 / 420 of the width
        // The comparison includes alpha, so a transparent background would fail as well as a dark
        // one.
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white)) << "rendered on white";
    }
    QStringList expected;
    // The odd pages 1 to 11 are the six that come back as text.
    for (int page = 1; page <= 12; page += 2)
        expected << pdftotext(pdf, page);
    // Two readers can break lines and space words differently, so only the other characters and
    // their order are compared. The text is taken by value because remove() changes it in place.
    const auto letters = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    EXPECT_EQ(letters(menu.text), letters(expected.join(QString())));
    EXPECT_FALSE(menu.text.contains(QStringLiteral("PAGE 13")))
        << "only the first twelve pages are looked at";
    EXPECT_TRUE(menu.text.contains(QStringLiteral("Tiramisu of the house 11 - 5.25")));
}

TEST_F(PdfMenuPages, ABigPdfIsReadOffTheEventLoop) {
    const QByteArray pdf = makePdf(1000);
    if (pdf.isEmpty())
        GTEST_SKIP() << "the pdf-lib test peer is not installed (scripts/deps.sh)";
    auto task = pdfMenuPages(pdf, QStringLiteral("big.pdf"));
    // The work runs on the worker pool: the loop still serves a zero timer before the pages come back.
    bool loopRan = false;
    QTimer::singleShot(0, [&] { loopRan = true; });
    const PdfMenu menu = platform::testing::runTask(std::move(task), std::chrono::seconds(60));
    EXPECT_TRUE(loopRan);
    // The limit of twelve pages holds for 1000 pages too, so the count is the same as for 20.
    EXPECT_EQ(menu.pictures.size(), 6u);
}

TEST_F(PdfMenuPages, NoPdfFails) {
    // Unreadable bytes must end in a UserError, not in an empty PdfMenu.
    EXPECT_THROW(platform::testing::runTask(pdfMenuPages(QByteArray("not a pdf"), QStringLiteral("x.pdf"))),
                 platform::UserError);
}

} // namespace
} // namespace harlune::ui
