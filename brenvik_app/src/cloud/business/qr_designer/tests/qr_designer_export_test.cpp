/*
 * Exports cards as PNG and PDF and catches the files at a fake share target, so nothing reaches
 * the desktop. The fixture adds a small QML scene to the designer fixture and hangs its own share
 * sheet on the item that exportCards() receives. The state renders in the background, so a test
 * starts an export, waits until busy() drops and only then reads the target or the error. PDF
 * files are measured with the external pdfinfo program, which must be installed for those checks
 * to pass.
 */
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_designer_fixture.h"

#include "brenvik_app/src/views/share_error.h"
#include "brenvik_app/src/views/share_sheet.h"
#include "brenvik_app/src/views/share_target.h"
#include "harlune_ui/testing/view_harness.h"
#include "platform/process/end_with_application.h"

#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::qr_testing;

namespace {

// What reached the share sheet in place of the desktop's.
struct QrShareTarget : ShareTarget {
    struct Shared {
        QByteArray bytes;
        QString name;
        QString type;
        std::optional<QRectF> anchor;
    };
    void shareText(const QString&, const QString&, std::optional<QRectF>) override {}
    void shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                   std::optional<QRectF> anchor) override {
        // Throws before recording, so a failed share leaves the list as it was.
        if (failing)
            throw ShareError(QStringLiteral("Nothing on this computer takes it."));
        shared.push_back({bytes, fileName, mimeType, anchor});
    }
    std::vector<Shared> shared;
    bool failing = false;
};

// The page count and the first page's size in points, as poppler's pdfinfo reads the file.
std::pair<int, QSizeF> qrExportPdfFacts(const QByteArray& pdf) {
    // The folder and the file in it are removed when the function returns.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("cards.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // Closing flushes the data, so that the other process reads the complete file.
    file.close();
    QProcess info;
    platform::endWithApplication(info);
    info.start(QStringLiteral("pdfinfo"), {file.fileName()});
    // A missing program, a timeout or an error code gives zero pages and an invalid size, which
    // fails the caller's checks instead of stopping the run.
    if (!info.waitForFinished(20'000) || info.exitCode() != 0)
        return {};
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"));
    const auto count = pages.match(out);
    const auto box = size.match(out);
    if (!count.hasMatch() || !box.hasMatch())
        return {};
    return {count.captured(1).toInt(), QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble())};
}

class QrDesignerExport : public QrDesignerFixture {
protected:
    void SetUp() override {
        QrDesignerFixture::SetUp();
        ASSERT_TRUE(harness.load(QStringLiteral("Item { objectName: \"place\"; width: 300; height: 200 }"),
                                 {400, 300}))
            << harness.errors().toStdString();
        place = harness.find(QStringLiteral("place"));
        // The true creates the attached object if the item has none yet. Setting the sheet on it
        // sends exports from this item to the fake target.
        auto* attached =
            qobject_cast<ShareSheetAttached*>(qmlAttachedPropertiesObject<ShareSheet>(place, true));
        ASSERT_TRUE(attached);
        attached->setSheet(&sheet);
        harness.grab();
    }
    // exportCards() raises busy before it returns, so waiting for it to drop cannot succeed too
    // early.
    bool exported() {
        return QTest::qWaitFor([&] { return !state.busy(); }, 30'000);
    }

    // The share sheet's module too: the test sets the place's sheet through its attached type.
    harlune::ui::testing::ViewHarness harness{QStringList{
        QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Views"), QStringLiteral(PAGE_QML_MODULE)}};
    QQuickItem* place = nullptr;
    // Shared with the sheet, so a test can read the files or switch on failing after the sheet is
    // built. It must be declared before the sheet that takes it.
    std::shared_ptr<QrShareTarget> target = std::make_shared<QrShareTarget>();
    ShareSheet sheet{target};
};

TEST_F(QrDesignerExport, TheFirstCardAsPngAndAllCardsAsPdfAreShared) {
    cards = cardsAnswer(
        {cardDoc(108, 135,
                 Json::array(
                     {Json{{"t", "rect"}, {"x", 0}, {"y", 0}, {"w", 108}, {"h", 135}, {"fill", "#1E6B52"}}})),
         cardDoc(80, 80), cardDoc(80, 80)});
    open();
    ASSERT_TRUE(state.scanOk());

    state.exportCards(QStringLiteral("png"), place);
    EXPECT_TRUE(state.busy());
    ASSERT_TRUE(exported());
    ASSERT_EQ(target->shared.size(), 1u);
    EXPECT_EQ(target->shared[0].name, "brenvik-qr-card.png");
    EXPECT_EQ(target->shared[0].type, "image/png");
    EXPECT_TRUE(target->shared[0].anchor.has_value());
    const QImage png = QImage::fromData(target->shared[0].bytes, "PNG");
    // The size matches 300 dots per inch with both sides rounded up and no bleed: 108 mm gives
    // 1275.59 and so 1276 pixels, 135 mm gives 1594.49 and so 1595.
    EXPECT_EQ(png.size(), QSize(1276, 1595));

    for (const char* kind : {"pdf", "a4"}) {
        SCOPED_TRACE(kind);
        state.exportCards(QString::fromLatin1(kind), place);
        ASSERT_TRUE(exported());
        EXPECT_EQ(state.error(), "");
        const QrShareTarget::Shared& pdf = target->shared.back();
        EXPECT_EQ(pdf.name, "brenvik-qr-cards.pdf");
        EXPECT_EQ(pdf.type, "application/pdf");
        EXPECT_TRUE(pdf.bytes.startsWith("%PDF"));
        const auto [pages, size] = qrExportPdfFacts(pdf.bytes);
        // Three cards give three pages in both kinds, one card to a page.
        EXPECT_EQ(pages, 3);
        if (QLatin1String(kind) == QLatin1String("a4")) {
            // A4 is 210 by 297 mm, which is 595.28 by 841.89 points at 72 points to 25.4 mm.
            EXPECT_NEAR(size.width(), 595.28, 0.5);
            EXPECT_NEAR(size.height(), 841.89, 0.5);
        } else {
            // The first card with its bleed and mark margins: (108 + 6 + 8) by (135 + 6 + 8) mm.
            EXPECT_NEAR(size.width(), 122 * 72 / 25.4, 0.5);
            EXPECT_NEAR(size.height(), 149 * 72 / 25.4, 0.5);
        }
    }
    // One PNG and two PDF files; no export shared twice.
    EXPECT_EQ(target->shared.size(), 3u);
}

TEST_F(QrDesignerExport, NothingIsExportedWithoutAPassedCheckAndFailuresAreShown) {
    // The check's answer is false here, so the export ends before it becomes busy.
    cards = cardsAnswer({cardDoc(80, 80)}, false);
    open();
    state.exportCards(QStringLiteral("png"), place);
    EXPECT_FALSE(state.busy());
    // Gives a file shared late through the event loop time to show up before the list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(target->shared.empty());

    // A card too large for A4 fails the A4 file with its sentence; the share sheet's own failure shows too.
    cards = cardsAnswer({cardDoc(300, 220)});
    // The fake answers with whatever cards holds at the time of the call, so a refresh is enough
    // to bring in the new card and its passed check.
    state.refresh();
    ASSERT_TRUE(settled());
    state.exportCards(QStringLiteral("a4"), place);
    ASSERT_TRUE(exported());
    EXPECT_EQ(state.error(),
              "This format is larger than A4. Choose PDF at print size so the code keeps its correct size.");
    // The same card has no size limit as a PNG, so this export gets as far as the target, and the
    // target's message replaces the earlier one.
    target->failing = true;
    state.exportCards(QStringLiteral("png"), place);
    ASSERT_TRUE(exported());
    EXPECT_EQ(state.error(), "Nothing on this computer takes it.");
    EXPECT_TRUE(target->shared.empty());
}

TEST_F(QrDesignerExport, ClosingDuringAnExportSharesNothing) {
    open();
    state.exportCards(QStringLiteral("pdf"), place);
    state.close();
    // The raster and the PDF are made on the worker pool: once it is idle and its answers are in, the
    // export has ended.
    for (int round = 0; round < 3; ++round) {
        // An answer delivered by processEvents() may queue the next job, for example the PDF after
        // the raster, so waiting and delivering are repeated.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30'000));
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(target->shared.empty());
    EXPECT_EQ(state.error(), "");
}

} // namespace
