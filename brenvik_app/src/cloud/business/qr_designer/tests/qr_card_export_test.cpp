// The card export: PNG sizes at 300 dpi with alpha, and PDFs checked with the real tools: page sizes by
// pdfinfo, the tent's upside-down face by pdftoppm, the crop and fold marks in the content stream that
// qpdf decompresses, the A4 choice and the card too large for it.
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_export.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_card_fixture.h"
#include "brenvik_app/src/views/testing/read_qr.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace brenvik::testing::qr_card_export_test {
namespace {

using namespace brenvik::testing::qr_card;
using platform::testing::runTask;

constexpr double kPt = 72.0 / 25.4;

// The rectangle starts 3 mm outside the trim and reaches 397 mm, so it covers the bleed as well as
// the face of the largest card used here, which is 300 mm wide.
Json background(const char* colour) {
    return {{"t", "rect"}, {"x", -3}, {"y", -3}, {"w", 400}, {"h", 400}, {"fill", colour}};
}

// A card whose top-left corner carries a red square, so its turn on the sheet shows.
std::shared_ptr<const Json> markedCard(double w, double h, double bleed, bool folded) {
    // The red square starts at the trim corner (0, 0), not in the bleed, so a sample 10 mm in from
    // that corner falls in its middle. After a half turn it sits at the opposite corner.
    Json doc = {{"w", w},
                {"h", h},
                {"bleed", bleed},
                {"ops",
                 {background("#FFFFFF"),
                  {{"t", "rect"}, {"x", 0}, {"y", 0}, {"w", 20}, {"h", 20}, {"fill", "#FF0000"}}}}};
    // A card with a sheet is exported as a folded tent with two faces on one page; without the key
    // the page carries a single face.
    if (folded)
        doc["sheet"] = "A5";
    return cardOf(std::move(doc));
}

// One flat colour over face and bleed. The tests that look for the card's edge pass red so that it
// stands out from white paper.
std::shared_ptr<const Json> plainCard(double w, double h, double bleed = 3, const char* colour = "#1565C0") {
    return cardOf({{"w", w}, {"h", h}, {"bleed", bleed}, {"ops", {background(colour)}}});
}

// A straight stroke with its ends in points, measured from the bottom-left corner of the page.
struct Segment {
    QPointF from;
    QPointF to;
};

// The tests turn cards into PDF bytes with pdf(), save them with write() and hand the path to
// pageSizes(), render() or greyLines(), which call outside programs through run(). GoogleTest
// builds a new fixture for each test, so two tests may both write tent.pdf without meeting in one
// directory.
class QrCardExport : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test goes on without a
    // directory to write to.
    void SetUp() override {
        harlune::ui::installFonts();
        ASSERT_TRUE(_dir.isValid());
    }

    // The file is closed when it goes out of scope, so its bytes are on disk before a caller gives
    // the path to another process. An existing file of that name is replaced. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    QString write(const QByteArray& bytes, const QString& name) {
        const QString path = _dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Waits for the program and returns what it printed. A failed run is recorded with its error
    // output, but the caller still continues with whatever came back.
    QByteArray run(const QString& program, const QStringList& arguments) {
        platform::ProcessCommand command;
        command.program = program;
        command.arguments = arguments;
        // The outer wait is ten seconds longer than the limit given to the process, which leaves
        // time for the process limit to be reported as the result.
        const platform::CapturedRun result =
            runTask(platform::runAndCapture(command, std::chrono::seconds(30)), std::chrono::seconds(40));
        EXPECT_TRUE(result.exit.succeeded())
            << program.toStdString() << ": " << result.standardError.toStdString();
        return result.standardOutput;
    }

    // Exceptions from the export pass through to the caller, and the tests for refused cards rely
    // on that. No pictures are supplied.
    QByteArray pdf(std::vector<std::shared_ptr<const Json>> docs, bool onA4) {
        return runTask(qrCardsPdf(std::move(docs), nullptr, onA4), std::chrono::seconds(60));
    }

    // Page sizes in points, in page order, as pdfinfo reads them.
    std::vector<QSizeF> pageSizes(const QString& path) {
        // With a page range pdfinfo prints a numbered size line for each page; without one it
        // prints a single unnumbered line, which the expression below would not match. Pages after
        // 99 would not be listed.
        const QString info = QString::fromUtf8(
            run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("99"), path}));
        static const QRegularExpression size(
            QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
        std::vector<QSizeF> sizes;
        for (auto match = size.globalMatch(info); match.hasNext();) {
            const auto found = match.next();
            sizes.emplace_back(found.captured(1).toDouble(), found.captured(2).toDouble());
        }
        return sizes;
    }

    // Rasterises page one and loads it. The PNG is overwritten by the next call, but the returned
    // image is already in memory. It is null if the file could not be read.
    QImage render(const QString& path, int dpi) {
        const QString prefix = _dir.filePath(QStringLiteral("page"));
        // The singlefile option makes pdftoppm write exactly prefix.png; otherwise it would add a
        // page number to the name.
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
             path, prefix});
        return QImage(prefix + QStringLiteral(".png"));
    }

    // The stroked lines of page one in the PDF's own coordinates (origin bottom-left, y up), each with the
    // grey and width it was stroked in; read from the content stream qpdf writes uncompressed.
    std::vector<Segment> greyLines(const QString& path, double* pageHeight) {
        // Works as a small reader of PDF operators: it follows stroke colour, line width and the
        // current path, and keeps the strokes that look like marks. Everything else on the page,
        // including the card itself, is passed over.
        const QString expanded = _dir.filePath(QStringLiteral("expanded.pdf"));
        run(QStringLiteral("qpdf"),
            {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path, expanded});
        QFile file(expanded);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString all = QString::fromLatin1(file.readAll());
        // In its QDF form qpdf puts this comment in front of a page's content, which makes the
        // right stream easy to find among the other objects.
        const qsizetype start = all.indexOf(QStringLiteral("%% Contents for page 1"));
        EXPECT_GE(start, 0);
        const QString content = all.mid(start, all.indexOf(QStringLiteral("endstream"), start) - start);
        // The writer flips its page once: "1 0 0 -1 0 H cm", then writes lines from the top-left corner.
        static const QRegularExpression flip(QStringLiteral("1 0 0 -1 0 ([\\d.]+) cm"));
        const auto flipped = flip.match(content);
        EXPECT_TRUE(flipped.hasMatch());
        *pageHeight = flipped.captured(1).toDouble();
        std::vector<Segment> lines;
        bool grey = false;
        double width = 0;
        QStringList operands;
        std::vector<QPointF> path2;
        // PDF puts operands before their operator, as in "10 20 m". Numbers are therefore
        // collected until another token arrives, which uses them or ignores them.
        for (const QString& token :
             content.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            // SCN and RG both set the stroke colour. The lower-case forms set the fill colour and
            // must not change the flag. The prefix 0.38039 stands for 97/255 = 0.380392...,
            // however many digits the writer prints.
            if (token == QLatin1String("SCN") || token == QLatin1String("RG")) {
                grey = operands.size() == 3 && operands[0].startsWith(QLatin1String("0.38039")) &&
                       operands[1].startsWith(QLatin1String("0.38039")) &&
                       operands[2].startsWith(QLatin1String("0.38039"));
            } else if (token == QLatin1String("w") && operands.size() == 1) {
                width = operands[0].toDouble();
            } else if ((token == QLatin1String("m") || token == QLatin1String("l")) && operands.size() == 2) {
                // A moveto starts a new path, so points left from an earlier one are dropped
                // first.
                if (token == QLatin1String("m"))
                    path2.clear();
                // Undoes the page flip: on a page 635 points high, a y of 100 from the top becomes
                // 535 from the bottom.
                path2.emplace_back(operands[0].toDouble(), *pageHeight - operands[1].toDouble());
            } else if (token == QLatin1String("S")) {
                // Exactly two points means a single straight line; outlines with more corners are
                // left out, as are strokes of another colour or width.
                if (grey && std::abs(width - 0.3) < 1e-6 && path2.size() == 2)
                    lines.push_back({path2[0], path2[1]});
                path2.clear();
            } else if (QRegularExpression(QStringLiteral("^-?[\\d.]+$")).match(token).hasMatch()) {
                // The continue keeps the collected numbers; any other token falls through to the
                // clear below, so operands never reach a later operator.
                operands.append(token);
                continue;
            }
            operands.clear();
        }
        return lines;
    }

    // Deleted with everything in it when the fixture is destroyed at the end of the test.
    QTemporaryDir _dir;
};

// Sizes round up to whole pixels: 148 mm at 300 dpi is 1748.03, so the width is 1749. The tent
// gives one face of 148 by 105 mm, not the sheet with both.
TEST_F(QrCardExport, PngIsThreeHundredDpiWithAlphaAndOneFaceOfATent) {
    struct Case {
        std::shared_ptr<const Json> doc;
        QSize pixels;
    };
    // No background and no fill: the area around the square must stay transparent, and the square
    // itself must come out black.
    const Json partial = {
        {"w", 108}, {"h", 135}, {"ops", {{{"t", "rect"}, {"x", 10}, {"y", 10}, {"w", 20}, {"h", 20}}}}};
    for (const Case& c :
         {Case{cardOf(partial), {1276, 1595}}, Case{markedCard(148, 105, 3, true), {1749, 1241}},
          Case{plainCard(210, 297), {2481, 3508}}}) {
        const QrCardPicture picture(c.doc, nullptr, false);
        EXPECT_EQ(picture.pixelSize(), c.pixels);
        const QImage png = QImage::fromData(runTask(picture.toPng()), "PNG");
        EXPECT_EQ(png.size(), c.pixels);
        EXPECT_TRUE(png.hasAlphaChannel());
    }
    // The picture is a temporary that lives until the end of the whole expression, so it is still
    // there while runTask waits for the PNG.
    const QImage social =
        QImage::fromData(runTask(QrCardPicture(cardOf(partial), nullptr, false).toPng()), "PNG");
    // Pixel 5 is 0.4 mm from the edge, well before the square begins at 10 mm; pixel 200 is 16.9
    // mm in and lies inside it.
    EXPECT_EQ(qAlpha(social.pixel(5, 5)), 0) << "nothing painted there";
    EXPECT_EQ(social.pixel(200, 200), qRgba(0, 0, 0, 255));
    // With the bleed drawn the raster grows by it: 154 by 111 mm.
    EXPECT_EQ(QrCardPicture(markedCard(148, 105, 3, true), nullptr, true).pixelSize(), QSize(1819, 1312));
}

TEST_F(QrCardExport, PngOfAMalformedCardFails) {
    EXPECT_THROW(runTask(QrCardPicture(cardOf({{"w", 10}, {"h", 10}, {"ops", "x"}}), nullptr, false).toPng()),
                 QrCardDrawError);
}

// The box adds 7 mm on every side, 3 of bleed and 4 for the marks: 80 + 14 = 94. The tent stacks
// two faces, so its height is 2 · 105 + 14 = 224.
TEST_F(QrCardExport, PrintSizePagesAreTheBoxesInOrder) {
    const QString path =
        write(pdf({plainCard(80, 80), markedCard(148, 105, 3, true), plainCard(210, 297)}, false),
              QStringLiteral("three.pdf"));
    const std::vector<QSizeF> sizes = pageSizes(path);
    // 94 by 94 mm, the 162 by 224 mm tent sheet, 224 by 311 mm; the writer keeps whole points.
    const std::vector<QSizeF> expected = {
        {94 * kPt, 94 * kPt}, {162 * kPt, 224 * kPt}, {224 * kPt, 311 * kPt}};
    ASSERT_EQ(sizes.size(), expected.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Half a point allows for the rounding of the page: 94 mm is 266.46 points, which is 0.46
        // away from 266.
        EXPECT_NEAR(sizes[i].width(), expected[i].width(), 0.5) << "page " << i + 1;
        EXPECT_NEAR(sizes[i].height(), expected[i].height(), 0.5) << "page " << i + 1;
    }
}

TEST_F(QrCardExport, TentSheetHasTheTopFaceUpsideDownAboveTheUprightOne) {
    const QString path = write(pdf({markedCard(148, 105, 3, true)}, false), QStringLiteral("tent.pdf"));
    const QImage page = render(path, 50);
    ASSERT_FALSE(page.isNull());
    // The scale comes from the real pixel width of the page, so the samples below can be given in
    // millimetres whatever the resolution.
    const double perMm = page.width() / 162.0;
    const auto at = [&](double xMm, double yMm) { return page.pixel(int(xMm * perMm), int(yMm * perMm)); };
    const auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
    const auto isWhite = [](QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230; };
    // From the page's top-left: the upright face's trim starts at (7, 112) mm, the turned face's trim ends at
    // (155, 109) mm, where its red corner now is.
    EXPECT_TRUE(isRed(at(17, 122))) << "upright face, top-left corner";
    EXPECT_TRUE(isWhite(at(145, 205))) << "upright face, bottom-right corner";
    // The half turn carries the 20 mm square to x 135 to 155, so 145 is its middle. A face that
    // was only moved up, not turned, would be white here.
    EXPECT_TRUE(isRed(at(145, 100))) << "turned face, its corner at the bottom-right";
    EXPECT_TRUE(isWhite(at(17, 17))) << "turned face, top-left";
}

// A print shop gets the raster as drawn: JPEG would blur the code's module edges.
TEST_F(QrCardExport, CardRastersAreStoredWithoutLossyCompression) {
    const QString path = write(pdf({markedCard(80, 80, 3, false)}, false), QStringLiteral("lossless.pdf"));
    const QString expanded = _dir.filePath(QStringLiteral("lossless-expanded.pdf"));
    // Decode level none leaves the streams packed as they were stored, so the name of the filter
    // can still be found in the file.
    run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                 QStringLiteral("--decode-level=none"), path, expanded});
    QFile file(expanded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    // Proves that there is a raster at all; otherwise the check for JPEG below would also pass on
    // a page without images.
    EXPECT_TRUE(all.contains("/Subtype /Image"));
    EXPECT_FALSE(all.contains("/DCTDecode"));
}

bool hasLine(const std::vector<Segment>& lines, QPointF from, QPointF to) {
    for (const auto& line : lines) {
        const auto near = [](QPointF a, QPointF b) {
            return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01;
        };
        if ((near(line.from, from) && near(line.to, to)) || (near(line.from, to) && near(line.to, from)))
            return true;
    }
    return false;
}

TEST_F(QrCardExport, TentMarksContinueTheTrimEdgesAndShowTheFold) {
    const QString path = write(pdf({markedCard(148, 105, 3, true)}, false), QStringLiteral("tent.pdf"));
    double pageHeight = 0;
    const std::vector<Segment> lines = greyLines(path, &pageHeight);
    const std::vector<QSizeF> sizes = pageSizes(path);
    ASSERT_EQ(sizes.size(), 1u);
    // Box coordinates from its bottom-left corner; the box is centred on the whole-point page.
    const double W = 162 * kPt;
    const double H = 224 * kPt;
    // The page is rounded to whole points while the box is not, so the offset is a small fraction
    // and may be negative: for a page 459 points wide it is (459 - 459.21) / 2 = -0.11.
    const QPointF origin((sizes[0].width() - W) / 2, (pageHeight - H) / 2);
    const double m = 4 * kPt;
    const auto box = [&](double x, double y) { return origin + QPointF(x, y); };
    std::vector<std::pair<QPointF, QPointF>> expected;
    for (const double x : {7 * kPt, 155 * kPt}) {
        // A crop mark runs from the edge of the box to one point short of the bleed, which begins
        // at 4 mm: 11.34 - 1 = 10.34 points.
        expected.push_back({box(x, 0), box(x, m - 1)});
        expected.push_back({box(x, H - m + 1), box(x, H)});
    }
    for (const double y : {7 * kPt, 217 * kPt}) {
        expected.push_back({box(0, y), box(m - 1, y)});
        expected.push_back({box(W - m + 1, y), box(W, y)});
    }
    // The fold marks are longer than the crop marks and reach the trim at 7 mm. The fold is at
    // half of 224 mm, so 112 holds from either end.
    expected.push_back({box(0, 112 * kPt), box(7 * kPt, 112 * kPt)});
    expected.push_back({box(W - 7 * kPt, 112 * kPt), box(W, 112 * kPt)});
    // Four vertical marks, four horizontal ones and two for the fold make ten. With the count
    // equal and each expected line found, there is no room for a stray mark.
    EXPECT_EQ(lines.size(), expected.size());
    for (const auto& [from, to] : expected)
        EXPECT_TRUE(hasLine(lines, from, to))
            << "(" << from.x() << ", " << from.y() << ") to (" << to.x() << ", " << to.y() << ")";
}

// Two marks at each of the four corners. Only number and length are checked here; the tent test
// checks the positions.
TEST_F(QrCardExport, StickerHasEightCropMarksEachFourMillimetresLessAPoint) {
    const QString path = write(pdf({plainCard(80, 80)}, false), QStringLiteral("sticker.pdf"));
    double pageHeight = 0;
    const std::vector<Segment> lines = greyLines(path, &pageHeight);
    ASSERT_EQ(lines.size(), 8u);
    for (const Segment& line : lines)
        EXPECT_NEAR(std::hypot(line.to.x() - line.from.x(), line.to.y() - line.from.y()), 4 * kPt - 1, 1e-3);
}

TEST_F(QrCardExport, A4PagesCentreTheCardWithoutBleedOrMarks) {
    const QString path = write(pdf({plainCard(80, 80, 3, "#FF0000")}, true), QStringLiteral("a4.pdf"));
    const std::vector<QSizeF> sizes = pageSizes(path);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], QSizeF(595, 842));
    double pageHeight = 0;
    // On A4 neither crop nor fold marks are drawn, so the reader must come back empty.
    EXPECT_TRUE(greyLines(path, &pageHeight).empty());
    const QImage page = render(path, 40);
    const double perMm = page.width() / 210.0;
    const auto red = [&](double xMm, double yMm) {
        const QRgb c = page.pixel(int(xMm * perMm), int(yMm * perMm));
        return qRed(c) > 200 && qGreen(c) < 60;
    };
    // The 80 mm card spans 65 to 145 mm across and 108.5 to 188.5 mm down; its bleed is not drawn.
    EXPECT_TRUE(red(66, 110));
    EXPECT_TRUE(red(144, 187));
    // These four samples lie 1.5 to 2 mm outside the trim, inside the 3 mm the bleed would fill,
    // so they would turn red if the bleed were drawn.
    EXPECT_FALSE(red(63.5, 148));
    EXPECT_FALSE(red(146.5, 148));
    EXPECT_FALSE(red(105, 107));
    EXPECT_FALSE(red(105, 190));
}

TEST_F(QrCardExport, A4ChoosesPortraitThenLandscapeAndRefusesLarger) {
    struct Case {
        std::shared_ptr<const Json> doc;
        QSizeF page;
    };
    // Two faces of 148.5 mm stack to 297, so the open sheet fills A4 portrait exactly and must
    // still be accepted.
    const auto tentA5 =
        cardOf({{"w", 210}, {"h", 148.5}, {"bleed", 3}, {"sheet", "A4"}, {"ops", Json::array()}});
    for (const Case& c : {Case{plainCard(210, 297), {595, 842}}, Case{tentA5, {595, 842}},
                          Case{plainCard(250, 180), {842, 595}}, Case{plainCard(297, 210), {842, 595}}}) {
        const std::vector<QSizeF> sizes = pageSizes(write(pdf({c.doc}, true), QStringLiteral("a4.pdf")));
        ASSERT_EQ(sizes.size(), 1u) << c.doc->at("w");
        EXPECT_EQ(sizes[0], c.page) << c.doc->at("w") << " by " << c.doc->at("h");
    }
    // These fit neither way round, two of them by 1 mm: 211 is over the 210 of portrait with 298
    // too high for landscape, and 298 is over the 297 of landscape.
    for (const auto& doc : {plainCard(300, 220), plainCard(211, 298), plainCard(298, 100)}) {
        // EXPECT_THROW could not look at the message, so the exception is caught by hand. The
        // first card would fit, which shows that one oversized card stops the whole export.
        try {
            pdf({plainCard(80, 80), doc}, true);
            ADD_FAILURE() << doc->at("w") << " by " << doc->at("h") << " was put on A4";
        } catch (const QrCardExportError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("This format is larger than A4. Choose PDF at print size so the "
                                     "code keeps its correct size."));
        }
    }
    // At print size the same card is fine.
    EXPECT_FALSE(pdf({plainCard(300, 220)}, false).isEmpty());
}

TEST_F(QrCardExport, EngineTentPrintedAtPrintSizeScansFromTheRenderedPage) {
    // The directory is a string macro set by the build and joined to the file name at compile
    // time.
    QFile file(platform::testing::sourcePath(QStringLiteral(QR_ENGINE_CARDS_DIR "/harbour_tent_a6.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<Json> cards = platform::parseJson(file.readAll());
    ASSERT_TRUE(cards && cards->is_object() && !cards->empty());
    // Takes the first entry of the object; its key is not used.
    const auto doc = cardOf(cards->begin().value());
    const QImage page = render(write(pdf({doc}, false), QStringLiteral("engine.pdf")), 150);
    ASSERT_FALSE(page.isNull());
    // The upright lower face alone, as a phone held over the standing tent sees it.
    const QImage upright = page.copy(0, page.height() / 2, page.width(), page.height() / 2);
    // The code must read back as the address stored in the document itself, so the expectation
    // follows the file when it changes.
    EXPECT_EQ(brenvik::testing::readQr(upright), platform::toQString(doc->at("url").get<std::string>()));
}

// A good card comes first in both lists, and the export must still throw instead of returning a
// PDF with that card alone. A missing width is an export error, while a step that is not an object
// is a drawing error.
TEST_F(QrCardExport, PdfOfCardsWithoutSizeOrMalformedFailsWhole) {
    EXPECT_THROW(pdf({plainCard(80, 80), cardOf({{"h", 80}, {"ops", Json::array()}})}, false),
                 QrCardExportError);
    EXPECT_THROW(pdf({plainCard(80, 80), cardOf({{"w", 80}, {"h", 80}, {"ops", {1}}})}, false),
                 QrCardDrawError);
}

} // namespace
} // namespace brenvik::testing::qr_card_export_test
