/*
 * Paints test cards in a headless browser run started through Node, then measures the PNG and PDF
 * files it leaves behind. The first test calls paintAll() once, which fills the shared object
 * behind painted(); a list of argument-free check functions then reads that object through
 * report(), card(), picture() and pages(), so painting has to come before the checks, and the
 * temporary folder is dropped after the last one. Positions are kept in millimetres and multiplied
 * by a pixels-per-millimetre factor just before a pixel is read. The second test shares none of
 * this state: it writes its own folder of golden cards, paints them in one run and reads the codes
 * back on several threads.
 */
#include "harlune_apps/qr_cards/card_type.h"
#include "harlune_apps/qr_cards/qr_design.h"
#include "harlune_apps/qr_cards/qr_paint_script.h"
#include "harlune_apps/qr_cards/tests/qr_fixture_cards.h"
#include "harlune_apps/qr_cards/tests/qr_paint_cards.h"
#include "platform/json/json.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace harlune::testing::qr_paint_test {
namespace {

constexpr double kPaint = 12;            // px per mm of the painted cards
// Has to agree with the 150 passed to pdftoppm in pages(). It is about 5.91 px per mm, so a 210 mm
// page comes back roughly 1240 px wide.
constexpr double kRender = 150.0 / 25.4; // px per mm of the PDF pages rendered back
// About 11.81 px per mm. The face job is painted at this scale, and a sheet 80 mm wide gives
// 944.88, rounded to 945 px.
constexpr double kPx300 = 300 / 25.4;
// Other expected colours in the checks are worked out from these two and must change with them.
// Half-transparent black over this background is (122, 120, 115): 244 / 2, 239 / 2 rounded up, 230
// / 2.
const QColor kBackground(244, 239, 230);
const QColor kInk(16, 64, 160);

QString peers() {
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/peers");
}

QString sourceScript() {
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/../web/qr-paint.js");
}

// ----- reading pictures back -----

std::optional<std::string> readQr(const QImage& picture) {
    // One grey byte per pixel is the layout that ImageFormat::Lum describes. The view below keeps
    // a pointer into this image and no copy, so the image has to live until the reading is done.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The row length in bytes is handed over because QImage pads rows to a multiple of four: a
    // grey picture 945 px wide has rows of 948 bytes, and without the stride each row would be
    // read shifted against the one before.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    // Lets the reader spend more time per picture, which suits codes that are turned upside down
    // or take up a small part of a sheet.
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // No code gives an empty optional, which compares unequal to any expected link, so callers can
    // compare directly without testing for it first.
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

// The start is rounded down and the size rounded up to whole pixels: 10 mm and 154 mm at 150 dpi
// become pixel 59 and a width of 910. The rectangle is in mm of the whole picture, and k has to be
// the scale that picture was made at.
QImage cropMm(const QImage& picture, double x, double y, double w, double h, double k) {
    return picture.copy(int(std::floor(x * k)), int(std::floor(y * k)), int(std::ceil(w * k)),
                        int(std::ceil(h * k)));
}

// Reads the single pixel containing the point, with no averaging: x = 30 at 12 px/mm is column
// 360. Rendered PDF pages need kRender passed in, since the default fits the painted cards.
QColor at(const QImage& picture, double x, double y, double k = kPaint) {
    return picture.pixelColor(int(std::floor(x * k)), int(std::floor(y * k)));
}

std::string rgbText(const QColor& colour) {
    return "(" + std::to_string(colour.red()) + ", " + std::to_string(colour.green()) + ", " +
           std::to_string(colour.blue()) + ")";
}

// The largest difference in one channel, not a sum. Ink against background differs by 228, 175 and
// 70, so the distance is 228; 0 means equal red, green and blue, and alpha is ignored.
int distance(const QColor& a, const QColor& b) {
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// A macro rather than a function so that a failure is reported at the caller's line and the caller
// can append more text with <<. On failure the colour arguments are evaluated a second time for
// the message, so they must have no side effects.
#define EXPECT_PAINTED(actual, expected, tolerance)                                                          \
    EXPECT_LE(distance((actual), (expected)), (tolerance))                                                   \
        << "saw " << rgbText(actual) << ", wanted " << rgbText(expected)

// The box of pixels that differ from the background colour by more than a little, in mm; none when the
// area holds only background.
struct InkBox {
    // The edges are the left and top positions of the outermost differing pixels, so right and
    // bottom fall one pixel, about 0.08 mm, short of the ink's far side.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The area is converted with kPaint, so this fits pictures painted at 12 px/mm and not PDF
// renderings. The result is measured from the picture's corner, not from the corner of the
// searched area.
std::optional<InkBox> inkIn(const QImage& picture, double x, double y, double w, double h,
                            const QColor& ground) {
    std::optional<InkBox> box;
    for (int py = int(y * kPaint); py < int((y + h) * kPaint); ++py) {
        for (int px = int(x * kPaint); px < int((x + w) * kPaint); ++px) {
            // Differences up to 40 are ignored, which drops the faintest edge pixels of smoothed
            // glyphs and keeps the box tight.
            if (distance(picture.pixelColor(px, py), ground) <= 40)
                continue;
            const double mx = px / kPaint;
            const double my = py / kPaint;
            // The first differing pixel starts the box as a single point that later ones widen.
            // Starting from a box of zeros would pin left and top at 0.
            if (!box)
                box = InkBox{mx, my, mx, my};
            box->left = std::min(box->left, mx);
            box->right = std::max(box->right, mx);
            box->top = std::min(box->top, my);
            box->bottom = std::max(box->bottom, my);
        }
    }
    return box;
}

// The painter's grain generator, written again from its definition.
class Grain {
public:
    // A 32-bit xorshift step scaled to 0 up to 0.99999. From the seed 7 the state becomes 57351
    // after the first line, stays so after the second and is 1892583 after the third, which gives
    // 0.92583. The unsigned type matters: the left shifts must drop high bits and the right shift
    // must bring in zeros.
    double next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return double(_state % 100000) / 100000;
    }

private:
    // Has to equal the painter's seed, and must not be 0, because shifting and xoring zero yields
    // zero for ever.
    std::uint32_t _state = 7;
};

// ----- running the painter -----

struct ProgramRun {
    // Stays false when starting or awaiting the program threw; err then holds the exception's text
    // and code is still -1.
    bool ran = false;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Turns exceptions into a result, so that a caller can report what went wrong with its own message
// instead of the test ending in a throw.
ProgramRun runProgram(const QString& program, const QStringList& arguments, std::chrono::seconds timeout) {
    platform::ProcessCommand command;
    command.program = program;
    command.arguments = arguments;
    command.workingDirectory = peers();
    ProgramRun run;
    try {
        // The outer wait is ten seconds longer than the limit given to the run itself, so the
        // run's own timeout has the chance to end it first.
        const platform::CapturedRun captured = platform::testing::runTask(
            platform::runAndCapture(command, timeout, 64 * 1024 * 1024), timeout + std::chrono::seconds(10));
        run.ran = true;
        // Makes code 0 mean success and nothing else. A run that did not succeed but still carries
        // exit code 0 is given 128, so comparing with 0 is enough for callers.
        run.code = captured.exit.succeeded() ? 0 : (captured.exit.code != 0 ? captured.exit.code : 128);
        run.out = captured.standardOutput;
        run.err = captured.standardError;
    } catch (const std::exception& error) {
        run.err = error.what();
    }
    return run;
}

// Searches PATH and gives an empty string when nothing is found, which is what missingTools()
// tests.
QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromUtf8(name));
}

// Everything the painting run left: the folders, its report, and why it could not run.
struct Painted {
    // Owns the temporary folder: resetting it deletes the pictures and PDFs, after which docs and
    // out name paths that are gone.
    std::unique_ptr<QTemporaryDir> folder;
    QString docs;
    QString out;
    // What the painting script printed, as JSON. It stays null until a run has succeeded and its
    // output has been parsed.
    Json report;
    // Empty means the painting worked; the test asserts on that before it starts a check.
    std::string problem;
    // Keyed by file name with the .json ending, the same keys the report uses under "cards".
    std::map<std::string, Json> cards;
};

// One object for the whole process, made on first use. The checks are plain function pointers
// without arguments, so this is how they reach the run.
Painted& painted() {
    static Painted run;
    return run;
}

// The file is closed when the function returns, so its bytes have left Qt's buffer before a
// program started afterwards opens it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(bytes);
}

// Encodes in memory because the same bytes are needed twice, once whole and once cut in half.
QByteArray pngOf(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Collects everything that is absent into one message instead of stopping at the first, for
// example "missing: node qpdf (run ...)". An empty result means the painting can start.
std::string missingTools() {
    std::string missing;
    if (tool("node").isEmpty())
        missing += " node";
    // The browser is looked for at one fixed path and not through PATH, unlike the command line
    // tools.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/chromium")))
        missing += " /usr/bin/chromium";
    for (const char* name : {"qpdf", "pdfinfo", "pdftoppm"})
        if (tool(name).isEmpty())
            missing += std::string(" ") + name;
    // Scoped names contain a slash, so "@fontsource/anton" is checked as a folder inside
    // node_modules/@fontsource.
    for (const char* module :
         {"playwright-core", "@fontsource/anton", "@fontsource/inter", "@fontsource/space-grotesk",
          "@fontsource/cormorant-garamond", "@fontsource/jost", "@fontsource/dm-serif-display",
          "@fontsource/work-sans", "@fontsource/fraunces", "@fontsource/nunito", "@fontsource/vazirmatn"})
        if (!QFileInfo::exists(peers() + QStringLiteral("/node_modules/") + QString::fromUtf8(module)))
            missing += std::string(" ") + module;
    if (missing.empty())
        return {};
    return "missing:" + missing + " (run scripts/deps.sh, which installs them and runs npm ci in " +
           peers().toStdString() + ")";
}

// One browser paints every card and print file, for all the checks.
void paintAll() {
    Painted& run = painted();
    // Tools are checked before anything is created. On this and the later failures the reason is
    // left in problem and the function returns, and the test turns it into its failure text.
    run.problem = missingTools();
    if (!run.problem.empty())
        return;
    run.folder = std::make_unique<QTemporaryDir>();
    run.docs = run.folder->path() + QStringLiteral("/docs");
    run.out = run.folder->path() + QStringLiteral("/out");
    // mkpath also creates docs itself, which must exist before the cards are written into it.
    QDir().mkpath(run.docs + QStringLiteral("/pictures"));
    QDir().mkpath(run.out);

    // The keys become file names in docs and later the lookup names for card(). The entry
    // not_a_card.json is valid JSON but an array, so code walking over this map has to test
    // is_object() before it reads w, h or url.
    run.cards = {{"ops.json", opsCard()},
                 {"tent.json", tentCard()},
                 {"social.json", socialCard()},
                 {"sticker.json", stickerCard()},
                 {"malformed.json", malformedCard()},
                 {"crowded.json", crowdedCard()},
                 {"not_a_card.json", Json::array({1, 2, 3})}};
    // Kept as its own list because the home PDF is filled in this order: the check on it expects
    // card 1 in the first slot and card 5 at the start of the second page.
    Json inserts = Json::array();
    for (int number = 1; number <= 8; ++number) {
        const std::string name = "insert_" + std::to_string(number) + ".json";
        run.cards[name] = insertCard(number);
        inserts.push_back(name);
    }
    for (const auto& [name, card] : run.cards)
        writeFile(run.docs + u'/' + QString::fromStdString(name), QByteArray::fromStdString(card.dump()));

    // Red, green and blue thirds: a box that covers shows only the middle third.
    QImage thirds(300, 100, QImage::Format_RGB32);
    // Scaled to cover a square, this 300 × 100 picture keeps its full height and loses 100 columns
    // on either side, leaving columns 100 to 199, which are plain green.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            thirds.setPixelColor(x, y,
                                 x < 100   ? QColor(220, 30, 30)
                                 : x < 200 ? QColor(30, 160, 60)
                                           : QColor(30, 30, 220));
    const QByteArray png = pngOf(thirds);
    writeFile(run.docs + QStringLiteral("/pictures/thirds.png"), png);
    // The first half still starts like a PNG, so the file is found and recognised but runs out of
    // data while it is decoded.
    writeFile(run.docs + QStringLiteral("/pictures/truncated.png"), png.left(png.size() / 2));

    // In each job out is the key that job() looks up later, and for the picture and PDF jobs also
    // the file the checks open in the output folder. The names here and in the checks have to stay
    // the same. Single names in braces become lists of one, so docs is a list for one card as well
    // as for eight.
    const Json jobs = Json::array({
        {{"kind", "sheet"}, {"docs", {"tent.json"}}, {"out", "tent.sheet.png"}},
        {{"kind", "face"}, {"docs", {"tent.json"}}, {"k", kPx300}, {"out", "tent.face300.png"}},
        {{"kind", "shop"}, {"docs", {"tent.json"}}, {"out", "tent.shop.pdf"}},
        {{"kind", "home"}, {"docs", {"tent.json"}}, {"out", "tent.home.pdf"}},
        {{"kind", "home"}, {"docs", inserts}, {"out", "inserts.home.pdf"}},
        {{"kind", "home"}, {"docs", Json::array()}, {"out", "empty.home.pdf"}},
        {{"kind", "shop"}, {"docs", Json::array()}, {"out", "empty.shop.pdf"}},
        {{"kind", "post"}, {"docs", {"social.json"}}, {"out", "social.post.png"}},
        {{"kind", "post"}, {"docs", {"sticker.json"}}, {"out", "sticker.post.png"}},
        {{"kind", "fallback"}, {"docs", {"ops.json"}}, {"out", "ops.fallback.png"}},
        {{"kind", "hang"}, {"docs", {"tent.json"}}, {"out", "tent.hang.png"}},
        {{"kind", "scans"}, {"docs", {"tent.json"}}, {"out", "scans"}},
    });
    const QString jobsFile = run.folder->path() + QStringLiteral("/jobs.json");
    // Written before Node starts, like the cards and pictures above, since the script gets the
    // paths on its command line and reads the files itself.
    writeFile(jobsFile, QByteArray::fromStdString(jobs.dump()));
    // The script as the library carries it, so the served copy is the one under test.
    const QString script = run.folder->path() + QStringLiteral("/qr-paint.js");
    writeFile(script, qrPaintScript());

    const ProgramRun node =
        runProgram(tool("node"),
                   {QStringLiteral("paint_cards.mjs"), run.docs, run.out, QStringLiteral("--script"), script,
                    QStringLiteral("--jobs"), jobsFile},
                   std::chrono::seconds(120));
    // On failure the report stays null, so none of the checks could say anything useful; the
    // script's error output becomes the reason instead.
    if (!node.ran || node.code != 0) {
        run.problem = "paint_cards.mjs failed: " + node.err.toStdString();
        return;
    }
    // The script answers on standard output. If that text does not parse, its first 400 bytes are
    // kept as the reason, enough to show a stray message without flooding the log.
    std::optional<Json> report = platform::parseJson(node.out);
    if (!report) {
        run.problem = "paint_cards.mjs printed " + node.out.left(400).toStdString();
        return;
    }
    run.report = *report;
}

// Returned as a mutable reference, so looking up an absent key with [] adds a null instead of
// failing; a mistyped name then shows up as null in the comparison.
Json& report() {
    return painted().report;
}
// Takes the full name with .json and throws for one that was not written, unlike the lookups in
// the report.
const Json& card(const std::string& name) {
    return painted().cards.at(name);
}
QString output(const char* name) {
    return painted().out + u'/' + QString::fromUtf8(name);
}
// A file that is absent or unreadable gives a null image, not an exception. The conversion puts
// pictures into one format without alpha, so pixels from different files compare directly.
QImage picture(const char* name) {
    QImage image(output(name));
    return image.convertToFormat(QImage::Format_RGB32);
}
Json& job(const char* out) {
    return report()["jobs"][out];
}

// The pages of a PDF rendered at 150 dpi.
std::vector<QImage> pages(const char* pdf) {
    // pdftoppm adds the page number and ending, giving names such as tent.shop.pdf.page-1.png.
    // Keeping the PDF's name in the prefix separates the pages of different PDFs in the shared
    // output folder.
    const QString prefix = painted().out + u'/' + QString::fromUtf8(pdf) + QStringLiteral(".page");
    // The resolution given here is the one kRender is derived from; changing one without the other
    // would move every sampled point on the pages.
    const ProgramRun render =
        runProgram(tool("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), output(pdf), prefix},
                   std::chrono::seconds(60));
    // EXPECT is used because ASSERT needs a function returning void. After a failed rendering the
    // list comes back short, and callers assert its size before they index it.
    EXPECT_EQ(render.code, 0) << render.err.toStdString();
    QDir folder(painted().out);
    std::vector<QImage> found;
    // Sorting by name gives page order, because pdftoppm writes page numbers with equal digits
    // within one document.
    for (const QString& name :
         folder.entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        found.push_back(QImage(folder.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return found;
}

// "qpdf --check" has nothing to say.
void expectCleanPdf(const char* pdf) {
    // Exit code, printed verdict and error output are checked together, so a warning on standard
    // error counts as a failure even when the verdict line is present.
    const ProgramRun check =
        runProgram(tool("qpdf"), {QStringLiteral("--check"), output(pdf)}, std::chrono::seconds(30));
    EXPECT_EQ(check.code, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_NE(check.out.indexOf("No syntax or stream encoding errors found"), -1) << check.out.toStdString();
    EXPECT_TRUE(check.err.isEmpty()) << check.err.toStdString();
}

// pdfinfo's boxes of each page, in points: "size", "MediaBox", "TrimBox", "BleedBox".
std::vector<std::map<std::string, std::vector<double>>> boxes(const char* pdf, int count) {
    // Naming a page range makes pdfinfo print one numbered line per page and box, "Page 1 size:
    // ...", which the pattern below depends on. Without a range the lines carry no page number.
    const ProgramRun info = runProgram(tool("pdfinfo"),
                                       {QStringLiteral("-box"), QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QString::number(count), output(pdf)},
                                       std::chrono::seconds(30));
    EXPECT_EQ(info.code, 0) << info.err.toStdString();
    // Has count entries whatever was printed, so its length says nothing about the PDF. A page or
    // box that is not there shows up when the caller's at() throws.
    std::vector<std::map<std::string, std::vector<double>>> found(count);
    // The multiline option lets ^ and $ match at each line of the output instead of at its two
    // ends.
    static const QRegularExpression line(
        QStringLiteral(R"(^Page\s+(\d+) (size|MediaBox|TrimBox|BleedBox):\s+(.*)$)"),
        QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(QString::fromUtf8(info.out)); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        // Page numbers start at 1 and the vector at 0; the range test keeps the index below inside
        // the vector.
        const int page = m.captured(1).toInt();
        if (page < 1 || page > count)
            continue;
        std::vector<double> numbers;
        // Splitting at spaces and at the letter x handles both shapes of line. "595.28 x 841.89
        // pts (A4)" leaves four parts, of which "pts" and "(A4)" fail to convert and are dropped,
        // while a box line gives its four numbers.
        for (const QString& part :
             m.captured(3).split(QRegularExpression(QStringLiteral("[\\sx]+")), Qt::SkipEmptyParts)) {
            bool ok = false;
            const double value = part.toDouble(&ok);
            if (ok)
                numbers.push_back(value);
        }
        found[page - 1][m.captured(2).toStdString()] = numbers;
    }
    return found;
}

// One inch is 72 points and 25.4 mm, so the 210 mm width of an A4 page is 595.28 points.
double pt(double mm) {
    return mm * 72 / 25.4;
}

// The size is asserted first because the loop indexes actual by the length of expected. A failure
// leaves this helper, not the check that called it.
void expectNumbers(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    // The tolerance of 0.011 points accepts a number that is one off in its second decimal.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 0.011) << "number " << i;
}

// ----- the tests -----

void theLibraryCarriesThePainterAsALoadedPageSeesIt() {
    // The library's copy is compared byte for byte with the script in the source tree, so an edit
    // to the script that has not reached the library is noticed here.
    QFile source(sourceScript());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(qrPaintScript(), source.readAll());
    // The list is exact and in alphabetical order: a function added to or removed from the page's
    // interface has to be changed here too.
    EXPECT_EQ(report()["qrp"], Json::array({"fontService", "qrCanvasOf", "qrHomePdf", "qrPaint", "qrPdf",
                                            "qrPng", "qrPrintShopPdf", "qrScans", "qrSheetOf"}));
    EXPECT_EQ(report()["pageErrors"], Json::array());
    EXPECT_LT(report()["ms"].get<double>(), 60000);
}

void everyCardPaintsAtTwelvePixelsPerMillimetreAndItsCodeReadsBack() {
    for (const auto& [name, doc] : painted().cards) {
        SCOPED_TRACE(name);
        const Json& painting = report()["cards"][name];
        // ASSERT leaves the whole check, so cards that come later in the map are not looked at
        // once one has an error.
        ASSERT_FALSE(painting.contains("error")) << painting.dump();
        // The card that is an array has no size or link to compare with; it is expected to give a
        // canvas one pixel wide.
        if (!doc.is_object()) {
            EXPECT_EQ(painting["width"], 1);
            continue;
        }
        const double w = doc["w"].get<double>();
        const double h = doc["h"].get<double>();
        // Sizes are rounded to the nearest pixel: a card 148 mm wide gives 1776 px. The report's
        // canvas size and the saved picture are held against the same number.
        EXPECT_EQ(painting["width"], std::lround(w * kPaint));
        EXPECT_EQ(painting["height"], std::lround(h * kPaint));
        // Cuts the five characters of ".json" and puts ".png" in their place. The temporary string
        // lives until the end of this statement, long enough for picture() to use its characters.
        const QImage image = picture((name.substr(0, name.size() - 5) + ".png").c_str());
        ASSERT_EQ(image.width(), std::lround(w * kPaint));
        EXPECT_EQ(readQr(image), doc["url"].get<std::string>());
    }
}

// At 12 px/mm the code's modules are fractional pixels wide and the code starts at a fractional place:
// only edges put on whole pixels leave every pixel of it pure black or pure white.
void codeModulesEndOnWholePixels() {
    struct Painting {
        const char* card;
        const char* file;
        // Scale of this picture in px per mm; bleed is the extra margin in mm that moves the code
        // right and down in it.
        double k;
        double bleed;
    };
    // The print-shop picture is painted at 300 dpi with the bleed: a shift of 35.4 pixels.
    for (const Painting& painting :
         {Painting{"ops", "ops.png", kPaint, 0}, Painting{"tent", "tent.png", kPaint, 0},
          Painting{"sticker", "sticker.png", kPaint, 0}, Painting{"insert_1", "insert_1.png", kPaint, 0},
          Painting{"tent", "tent.face300.png", kPx300, 3}}) {
        SCOPED_TRACE(painting.file);
        const Json& code = card(std::string(painting.card) + ".json")["qr"];
        const QImage image = picture(painting.file);
        const double k = painting.k;
        const double x = (code["x"].get<double>() + painting.bleed) * k;
        const double y = (code["y"].get<double>() + painting.bleed) * k;
        const double size = code["size"].get<double>() * k;
        int grey = 0;
        int dark = 0;
        // Both edges are rounded on their own, as whole-pixel edges would be: a code from 100.4 to
        // 460.6 is checked from pixel 100 up to and including 460. Rounding the size instead could
        // include a row of surrounding pixels or miss one of the code.
        for (int py = int(std::lround(y)); py < int(std::lround(y + size)); ++py)
            for (int px = int(std::lround(x)); px < int(std::lround(x + size)); ++px) {
                // The mask removes the alpha byte, so black is 0 and white is 0xFFFFFF.
                const QRgb pixel = image.pixel(px, py) & 0xFFFFFF;
                dark += pixel == 0 ? 1 : 0;
                grey += pixel != 0 && pixel != 0xFFFFFF ? 1 : 0;
            }
        EXPECT_EQ(grey, 0);
        // A blank white square would also have no grey pixels, so at least a fifth of the area has
        // to be black as well.
        EXPECT_GT(dark, size * size / 5);
        EXPECT_EQ(readQr(image), card(std::string(painting.card) + ".json")["url"].get<std::string>());
    }
}

void stepsDrawWhatTheirKindSays() {
    const QImage image = picture("ops.png");
    // Top of the row in mm. The samples sit at fixed offsets from it, well inside flat areas,
    // which is why most can demand an exact colour.
    const double r = OpsLayout::rowRects;
    EXPECT_PAINTED(at(image, 15, r + 10), kInk, 0);
    // A clear fill with a stroke: only the outline shows.
    EXPECT_PAINTED(at(image, 40, r + 10), kBackground, 0);
    EXPECT_PAINTED(at(image, 30, r + 10), QColor(208, 2, 27), 0);
    // The gradient runs dark to light from left to right.
    int last = -1;
    // Starts against -1 so that pure black passes at the first point; from there each sample must
    // be strictly lighter than the one before.
    for (double x : {56.0, 65.0, 75.0, 85.0, 94.0}) {
        const int level = at(image, x, r + 10).red();
        EXPECT_GT(level, last) << "at x " << x;
        last = level;
    }
    EXPECT_LT(at(image, 56, r + 10).red(), 20);
    EXPECT_GT(at(image, 94, r + 10).red(), 235);
    // 75 lies halfway between the outer samples 56 and 94, so a level near 128 shows that the
    // colour changes evenly and not in a jump.
    EXPECT_NEAR(at(image, 75, r + 10).red(), 128, 12);
    // Turned by 90 degrees about its centre (115, r + 10): upright, it would cover (102, r + 10).
    EXPECT_PAINTED(at(image, 115, r - 3), QColor(46, 125, 50), 0);
    EXPECT_PAINTED(at(image, 102, r + 10), kBackground, 0);
    // Half-transparent black.
    EXPECT_PAINTED(at(image, 145, r + 10), QColor(122, 120, 115), 2);
    // Three points on one outlined shape centred at (175, r + 10): its fill in the middle, its
    // black outline 8.9 mm above the centre, and bare background 9.6 mm to the right of it.
    EXPECT_PAINTED(at(image, 175, r + 10), QColor(208, 2, 27), 0);
    EXPECT_PAINTED(at(image, 175, r + 1.1), QColor(0, 0, 0), 30);
    EXPECT_PAINTED(at(image, 175 + 9.6, r + 10), kBackground, 0);

    // The docket: notches cut into both sides at the notch line, a dashed perforation between them.
    const double p = OpsLayout::rowPatterns;
    EXPECT_PAINTED(at(image, 25, p + 10), QColor(255, 255, 255), 0);
    EXPECT_PAINTED(at(image, 44, p + 20), kBackground, 0);
    EXPECT_PAINTED(at(image, 6, p + 20), kBackground, 0);
    // The same x as the right-hand notch but 10 mm higher is still paper, so the cut is confined
    // to the notch line.
    EXPECT_PAINTED(at(image, 44, p + 10), QColor(255, 255, 255), 0);
    // Dashes are 1.5 mm long and repeat every 2.85 mm. Counting from 9.8 mm, the samples fall at
    // 10.55 in the middle of a dash, 11.97 in the middle of the gap, and 13.4 in the middle of the
    // next dash.
    const double dashStart = 5 + 1.6 * 3;
    EXPECT_PAINTED(at(image, dashStart + 0.75, p + 20), kInk, 0);
    EXPECT_PAINTED(at(image, dashStart + 1.5 + 0.67, p + 20), QColor(255, 255, 255), 0);
    EXPECT_PAINTED(at(image, dashStart + 2.85 + 0.75, p + 20), kInk, 0);

    // An unknown kind draws nothing.
    EXPECT_FALSE(inkIn(image, 110, 165, 20, 20, kBackground));
}

void picturesCoverTheirBoxOrShowThePlaceholder() {
    const QImage image = picture("ops.png");
    const double i = OpsLayout::rowImages;
    const QColor green(30, 160, 60);
    const QColor placeholder(217, 212, 204);
    // Covering a square box keeps the middle third of the wide picture.
    for (double x : {6.5, 17.5, 28.5})
        EXPECT_PAINTED(at(image, x, i + 12.5), green, 3) << "at x " << x;
    // A second box with the same picture, sampled at its middle.
    EXPECT_PAINTED(at(image, 47.5, i + 12.5), green, 3);
    // Not found, cut short, and served without leave to be read across origins.
    for (double x : {77.5, 107.5, 137.5})
        EXPECT_PAINTED(at(image, x, i + 12.5), placeholder, 0) << "box at x " << x - 12.5;
    // The arch: round at the top corners, square at the bottom ones.
    EXPECT_PAINTED(at(image, 155.5, i + 0.5), kBackground, 0);
    EXPECT_PAINTED(at(image, 157.5, i + 24), green, 3);
    EXPECT_PAINTED(at(image, 167.5, i + 0.5), green, 3);
    // Each address is fetched once per page: three steps use the good picture on the main page, and the
    // fallback page paints the card again.
    const Json& requests = report()["pictureRequests"];
    // The second fetch comes from the fallback job, which paints ops.json again; without that job
    // both counts would be 1.
    EXPECT_EQ(requests["https://pictures.test/cors/thirds.png"], 2) << requests.dump();
    EXPECT_EQ(requests["https://pictures.test/cors/missing.png"], 2) << requests.dump();
}

void textsAreFittedIntoTheirBoxes() {
    const QImage image = picture("ops.png");
    const double y = OpsLayout::textY;
    // The searched area reaches 2 mm beyond the 40 × 16 mm text box on its sides, so text running
    // out of the box is seen and fails the limits below instead of going unnoticed.
    const std::optional<InkBox> top = inkIn(image, OpsLayout::textTop - 2, y - 2, 44, 20, kBackground);
    const std::optional<InkBox> bottom = inkIn(image, OpsLayout::textBottom - 2, y - 2, 44, 20, kBackground);
    // Both boxes are asserted before use, because reading an empty optional is undefined.
    ASSERT_TRUE(top);
    ASSERT_TRUE(bottom);
    // One line of 5 mm: at the top of its 16 mm box, or at the bottom.
    EXPECT_GE(top->top, y);
    EXPECT_LT(top->bottom, y + 6);
    EXPECT_GT(bottom->top, y + 10);
    EXPECT_LE(bottom->bottom, y + 16);
    EXPECT_GE(top->left, OpsLayout::textTop);
    EXPECT_LE(top->right, OpsLayout::textTop + 40);
    // A word too long for the box at the smallest size is cut and squeezed into it.
    const std::optional<InkBox> cut = inkIn(image, OpsLayout::cutX - 5, y - 2, 40, 12, kBackground);
    ASSERT_TRUE(cut);
    EXPECT_GE(cut->left, OpsLayout::cutX);
    EXPECT_LE(cut->right, OpsLayout::cutX + 30);
    // The box is 30 mm wide, so more than 25 mm of ink shows that the word was cut no further than
    // needed and still fills it.
    EXPECT_GT(cut->right - cut->left, 25);
    // Right-aligned Persian ends at the box's right edge.
    const std::optional<InkBox> persian = inkIn(image, 3, 17, 94, 10, kBackground);
    ASSERT_TRUE(persian);
    // Left near 40 mm or beyond and right near 95 mm together rule out a line that starts at the
    // left edge or is stretched over the full width.
    EXPECT_NEAR(persian->right, 95, 1);
    EXPECT_GT(persian->left, 40);
    // The runs keep their colours, red first.
    const std::optional<InkBox> red = inkIn(image, 100, 17, 90, 10, kBackground);
    ASSERT_TRUE(red);
    bool sawRed = false;
    bool sawBlue = false;
    // Walks along one line through the text in steps of 0.1 mm, a little over one pixel.
    // Background and blended edge pixels meet neither of the two colour tests and change nothing.
    for (double x = red->left; x <= red->right; x += 0.1) {
        const QColor c = at(image, x, 22);
        sawRed = sawRed || (c.red() > 150 && c.blue() < 90);
        sawBlue = sawBlue || (c.blue() > 130 && c.red() < 80);
        if (sawBlue) {
            EXPECT_TRUE(sawRed) << "blue before red at x " << x;
        }
    }
    EXPECT_TRUE(sawRed && sawBlue);
}

// The textures, checked against where their marks must be (pixel centres clear of any edge).
void patternsLayTheirMarksWhereTheirGeometrySays() {
    const QImage image = picture("ops.png");
    // Two millimetres, 24 px, the unit the patterns below are measured in. The pattern boxes stand
    // in one row at a pitch of 25 mm, or 300 px.
    const double s = 2 * kPaint;
    const double size = OpsLayout::patternSize * kPaint;
    const double y0 = OpsLayout::rowPatterns * kPaint;
    auto left = [](int box) { return (OpsLayout::patternLeft + 25 * box) * kPaint; };

    struct Bands {
        const char* kind;
        int box;
        // In pixels: stripes repeat every 57.6 with a band of 21.6, hazard every 48 with a band of
        // 24.
        double period;
        double width;
    };
    for (const Bands& bands : {Bands{"stripes", 0, 2.4 * s, 0.9 * s}, Bands{"hazard", 1, 2 * s, s}}) {
        SCOPED_TRACE(bands.kind);
        int inside = 0;
        int outside = 0;
        // Every seventh row and fifth column is enough to meet bands at many phases while keeping
        // the number of samples small.
        for (int py = int(y0) + 1; py < int(y0 + size) - 1; py += 7)
            for (int px = int(left(bands.box)) + 1; px < int(left(bands.box) + size) - 1; px += 5) {
                // Rising to the right: the band at height t above the bottom is shifted right by t.
                const double t = y0 + size - (py + 0.5);
                // With t written out, the sum is the distance from the left plus the distance from
                // the top, so a band starts in the top-left corner. The hundred added periods do
                // not alter the remainder. For stripes a sum of 70 leaves 12.4, inside the band of
                // 21.6; a sum of 90 leaves 32.4, outside it.
                const double v =
                    std::fmod(px + 0.5 - left(bands.box) - t + size + 100 * bands.period, bands.period);
                // Pixels within 1.5 px of a band's edge may be blended and are skipped. The third
                // test is for pixels just before the next band, where v is close to the period and
                // not to 0.
                if (std::abs(v) < 1.5 || std::abs(v - bands.width) < 1.5 || std::abs(v - bands.period) < 1.5)
                    continue;
                const QColor c = image.pixelColor(px, py);
                if (v < bands.width) {
                    ++inside;
                    EXPECT_PAINTED(c, kInk, 0) << " at " << px << ", " << py;
                } else {
                    ++outside;
                    EXPECT_PAINTED(c, kBackground, 0) << " at " << px << ", " << py;
                }
            }
        // The skipping above could leave too little to judge, so both sides need more than a
        // hundred samples.
        EXPECT_GT(inside, 100);
        EXPECT_GT(outside, 100);
    }

    // Gingham: white ground, bars at half strength, crossings at three quarters.
    const QColor half(136, 160, 208);
    // Ink over white: half strength is the mean, (255 + 16) / 2 = 135.5 for red. A crossing covers
    // the remaining half again, leaving a quarter of the white: 16 + 239 / 4 = 75.75, rounded to
    // 76.
    const QColor crossed(76, 112, 184);
    for (int py = int(y0) + 2; py < int(y0 + size) - 2; py += 5)
        for (int px = int(left(2)) + 2; px < int(left(2) + size) - 2; px += 5) {
            // Position within a repeat of 48 px, of which the first 24 are bar. A pixel centre
            // 10.5 px from the left and 30.5 from the top is in a vertical bar but not in a
            // horizontal one, so one bar counts and half strength is wanted.
            const double u = std::fmod(px + 0.5 - left(2), 2 * s);
            const double v = std::fmod(py + 0.5 - y0, 2 * s);
            if (std::abs(u) < 1.5 || std::abs(u - s) < 1.5 || std::abs(v) < 1.5 || std::abs(v - s) < 1.5)
                continue;
            const int bars = (u < s ? 1 : 0) + (v < s ? 1 : 0);
            const QColor wanted = bars == 0 ? QColor(255, 255, 255) : bars == 1 ? half : crossed;
            EXPECT_PAINTED(image.pixelColor(px, py), wanted, 2) << " at " << px << ", " << py;
        }

    // Halftone dots shrink towards the bottom right.
    auto inked = [&image](double x, double y, double w, double h) {
        // Counts pixels close to ink; partly covered edge pixels count when they are within 60 of
        // it.
        int count = 0;
        for (int py = int(y); py < int(y + h); ++py)
            for (int px = int(x); px < int(x + w); ++px)
                count += distance(image.pixelColor(px, py), kInk) < 60 ? 1 : 0;
        return count;
    };
    const int topLeft = inked(left(3), y0, size / 2, size / 2);
    const int bottomRight = inked(left(3) + size / 2, y0 + size / 2, size / 2, size / 2);
    // Comparing two quarters of the box shows that the dots shrink without fixing their exact
    // sizes, and the next line makes sure they do not vanish.
    EXPECT_GT(topLeft, 3 * bottomRight);
    EXPECT_GT(bottomRight, 0);

    // Dots: the first half a pitch in, odd rows shifted by half a pitch.
    EXPECT_PAINTED(image.pixelColor(int(left(4) + s / 2), int(y0 + s / 2)), kInk, 0);
    // 6 px in from both sides is about 8.5 px from the centre of the first dot at (12, 12), which
    // has to be bare ground. The second row is tested the other way round: ink at 24 px, ground at
    // 12.
    EXPECT_PAINTED(image.pixelColor(int(left(4) + s / 4), int(y0 + s / 4)), kBackground, 0);
    EXPECT_PAINTED(image.pixelColor(int(left(4) + s), int(y0 + 1.5 * s)), kInk, 0);
    EXPECT_PAINTED(image.pixelColor(int(left(4) + s / 2), int(y0 + 1.5 * s)), kBackground, 0);

    // Grain: the specks of the seeded generator, the same on every print.
    const double g = 0.5 * kPaint;
    // One speck for each 30 g², which is 1080 px² with g at 6 px. A box 288 px wide gives 76.8,
    // rounded to 77. The count is pinned below so that a change in the box size is noticed here
    // and not as a mass of misplaced specks.
    const int specks = int(std::lround(size * size / (30 * g * g)));
    ASSERT_EQ(specks, 77);
    Grain grain;
    int checked = 0;
    for (int n = 0; n < specks; ++n) {
        // Two numbers per speck, across first and then down, in the painter's order. Both are
        // drawn before the skip below, because leaving one out would shift all later specks.
        const double x = left(5) + grain.next() * size;
        const double y = y0 + grain.next() * size;
        // Specks that touch the right or bottom edge are left out, since the box may cut them off
        // where they would be sampled.
        if (x + 2 >= left(5) + size || y + 2 >= y0 + size)
            continue;
        // One pixel in from the speck's corner, which avoids the partly covered pixels on its
        // edge.
        EXPECT_PAINTED(image.pixelColor(int(x) + 1, int(y) + 1), kInk, 0) << "speck " << n;
        ++checked;
    }
    EXPECT_GT(checked, 60);
    // At most 16 inked pixels per speck on average. Without this limit a box filled with ink would
    // pass every test above.
    EXPECT_LT(inked(left(5), y0, size, size), specks * 16 + 1);
}

void cardFontsComeFromTheWebFontServiceAsBlockingStylesheets() {
    const Json& requests = report()["fontRequests"];
    for (const Json& query : card("ops.json")["fonts"]) {
        SCOPED_TRACE(query.get<std::string>());
        int asked = 0;
        // The family is compared with a list holding just this query, so a request that bundles
        // several families does not count.
        for (const Json& request : requests)
            if (request["path"] == "/css2" && request["family"] == Json::array({query})) {
                ++asked;
                EXPECT_EQ(request["display"], "block");
            }
        // Once per page, however many cards and print files use it.
        EXPECT_EQ(asked, 1);
    }
    // Every family has a face the page loaded; the Persian text brought Vazirmatn's Arabic face.
    const std::vector<std::string> families = {
        "Anton",     "Inter",    "Space Grotesk", "Cormorant Garamond", "Jost", "DM Serif Display",
        "Work Sans", "Fraunces", "Nunito",        "Vazirmatn"};
    for (const std::string& family : families) {
        bool loaded = false;
        // The same family can appear several times, once for each part of the alphabet, and one
        // loaded face is enough.
        for (const Json& face : report()["faces"])
            loaded = loaded || (face["family"] == family && face["status"] == "loaded");
        EXPECT_TRUE(loaded) << family << " in " << report()["faces"].dump();
    }
    bool arabic = false;
    for (const Json& face : report()["faces"])
        arabic = arabic || (face["family"] == "Vazirmatn" && face["status"] == "loaded" &&
                            face["unicodeRange"].get<std::string>().find("U+600-6FF") != std::string::npos);
    EXPECT_TRUE(arabic);
}

void withoutTheFontServiceCardsPaintInFallbackFonts() {
    const Json& refused = job("ops.fallback.png");
    ASSERT_FALSE(refused.contains("error")) << refused.dump();
    // Confirms that the picture was made without the web fonts, so the comparison below is between
    // two different faces.
    for (const Json& face : refused["faces"])
        EXPECT_NE(face["status"], "loaded") << face.dump();
    // A refusal is known at once. The limit lies below the 4 s given to a silent service, so
    // waiting that out here would fail.
    EXPECT_LT(refused["ms"].get<double>(), 3000);
    const QImage fallback = picture("ops.fallback.png");
    const QImage real = picture("ops.png");
    EXPECT_EQ(readQr(fallback), kOpsUrl);
    // The name in Anton looks different in the fallback face, but it is there.
    int differing = 0;
    for (int py = int(5 * kPaint); py < int(15 * kPaint); ++py)
        for (int px = int(5 * kPaint); px < int(25 * kPaint); ++px)
            differing += distance(fallback.pixelColor(px, py), real.pixelColor(px, py)) > 60 ? 1 : 0;
    // The compared area is 240 × 120 px around the name; more than 200 clearly different pixels
    // are asked for, and the next line shows that the difference is not simply a missing name.
    EXPECT_GT(differing, 200);
    EXPECT_TRUE(inkIn(fallback, 5, 5, 20, 10, kBackground));

    // A service that never answers is waited for 4 s, then the card paints.
    const Json& hung = job("tent.hang.png");
    ASSERT_FALSE(hung.contains("error")) << hung.dump();
    // The lower limit leaves 100 ms of slack under the 4 s wait; the upper one shows that the
    // painting does finish afterwards.
    EXPECT_GE(hung["ms"].get<double>(), 3900);
    EXPECT_LT(hung["ms"].get<double>(), 8000);
    EXPECT_EQ(readQr(picture("tent.hang.png")), card("tent.json")["url"].get<std::string>());
}

void theRoundStickerIsClippedToItsCircle() {
    const QImage image = picture("sticker.png");
    // The corner point is 55.9 mm from the centre at (40, 40), outside the 40 mm radius. The
    // points in the middle of an edge are 39.5 mm away, just inside, so they carry ink.
    EXPECT_PAINTED(at(image, 0.5, 0.5), QColor(255, 255, 255), 0);
    EXPECT_PAINTED(at(image, 79.5, 79.5), QColor(255, 255, 255), 0);
    EXPECT_PAINTED(at(image, 40, 0.5), kInk, 0);
    EXPECT_PAINTED(at(image, 0.5, 40), kInk, 0);
    // At 300 dpi, without bleed.
    EXPECT_EQ(QImage(output("sticker.post.png")).width(), std::lround(80 * 300 / 25.4));
}

void theTentSheetHoldsTheCardTwiceTopsOnTheFold() {
    const QImage sheet = picture("tent.sheet.png");
    const double b = 3;
    // 154 × 216 mm, or 1848 × 2592 px: bleed is added around the whole sheet and not between the
    // two copies.
    ASSERT_EQ(sheet.width(), std::lround((148 + 2 * b) * kPaint));
    ASSERT_EQ(sheet.height(), std::lround((2 * 105 + 2 * b) * kPaint));
    // The fold, one card height and one bleed from the top: 108 mm, 1296 px. It splits the sheet
    // into two equal pictures.
    const int half = int(std::lround((105 + b) * kPaint));
    const QImage lower = sheet.copy(0, half, sheet.width(), half);
    // Mirroring in both directions is a half turn, which brings the upper copy upright so that it
    // can be laid over the lower one.
    const QImage upper = sheet.copy(0, 0, sheet.width(), half).mirrored(true, true);
    const std::string url = card("tent.json")["url"].get<std::string>();
    EXPECT_EQ(readQr(lower), url);
    EXPECT_EQ(readQr(upper), url);
    long differing = 0;
    for (int y = 0; y < half; y += 3)
        for (int x = 0; x < sheet.width(); x += 3)
            differing += distance(lower.pixelColor(x, y), upper.pixelColor(x, y)) > 16 ? 1 : 0;
    // Sampling every third pixel both ways looks at a ninth of the half, and one in 200 of those
    // may differ: about 1330 of 266112.
    EXPECT_LT(differing, long(half) * sheet.width() / 9 / 200);
    // The lower half is upright: the code's white panel is where the card has it.
    const double codeTop = card("tent.json")["qr"]["y"].get<double>();
    // The lower half begins at the fold, where there is no bleed, so b is added across but not
    // down.
    EXPECT_PAINTED(lower.pixelColor(int((98 + b + 1) * kPaint), int((codeTop + 1) * kPaint)),
                   QColor(255, 255, 255), 0);
    // Both points lie inside the 3 mm bleed, so the colour has to reach the outer edge of the
    // sheet.
    EXPECT_PAINTED(sheet.pixelColor(5, 5), kInk, 0);
    EXPECT_PAINTED(sheet.pixelColor(5, sheet.height() - 5), kInk, 0);
}

void thePrintShopPdfHasBleedCropAndFoldMarks() {
    expectCleanPdf("tent.shop.pdf");
    EXPECT_EQ(job("tent.shop.pdf")["type"], "application/pdf");
    EXPECT_EQ(job("tent.shop.pdf")["progress"], Json::parse("[[1, 1]]"));
    QFile file(output("tent.shop.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The second line is a comment of bytes above 127, the customary sign to other programs that
    // the file is binary.
    EXPECT_TRUE(bytes.startsWith("%PDF-1.4\n%\xC3\xA2\xC3\xA3\xC3\x8F\xC3\x93\n"));
    EXPECT_TRUE(bytes.endsWith("%%EOF\n"));

    // 148 × 2·105 mm of sheet, 3 mm bleed, 10 mm slug: 174 × 236 mm.
    const auto found = boxes("tent.shop.pdf", 1);
    expectNumbers(found[0].at("size"), {pt(174), pt(236)});
    // The trim starts 13 mm in, 10 mm of slug and 3 mm of bleed, and spans 148 × 210 mm. The bleed
    // box starts at 10 mm and is 6 mm larger both ways.
    expectNumbers(found[0].at("TrimBox"), {pt(13), pt(13), pt(161), pt(223)});
    expectNumbers(found[0].at("BleedBox"), {pt(10), pt(10), pt(164), pt(226)});

    const std::vector<QImage> rendered = pages("tent.shop.pdf");
    ASSERT_EQ(rendered.size(), 1u);
    const QImage& page = rendered[0];
    const std::string url = card("tent.json")["url"].get<std::string>();
    // The fold is at 10 + 3 + 105 = 118 mm. The halves are cropped apart so that the reader meets
    // one code at a time; the upper one is upside down, which QR codes allow.
    EXPECT_EQ(readQr(cropMm(page, 10, 118, 154, 108, kRender)), url);
    EXPECT_EQ(readQr(cropMm(page, 10, 10, 154, 108, kRender)), url);
    struct Sample {
        double x;
        double y;
        bool dark;
        const char* what;
    };
    // Positions in mm from the page's top-left corner. The trim corners are at 13 and 161 across
    // and 13 and 223 down, so each mark continues a trim edge outwards, beyond the bleed.
    const Sample samples[] = {
        {5.5, 13, true, "top-left crop mark, across"},
        {13, 5.5, true, "top-left crop mark, down"},
        {5.5, 14.5, false, "beside the top-left mark"},
        {168.5, 223, true, "bottom-right crop mark, across"},
        {161, 230.5, true, "bottom-right crop mark, down"},
        {168.5, 13, true, "top-right crop mark"},
        {13, 230.5, true, "bottom-left crop mark"},
        {3, 118, true, "left fold mark, first dash"},
        {4, 118, false, "left fold mark, first gap"},
        {5, 118, true, "left fold mark, second dash"},
        {166, 118, true, "right fold mark, first dash"},
        {167, 118, false, "right fold mark, first gap"},
        {9.2, 30, false, "slug outside the bleed"},
        {13, 2, false, "beyond the crop mark"},
    };
    for (const Sample& sample : samples) {
        const QColor c = at(page, sample.x, sample.y, kRender);
        if (sample.dark) {
            // The two limits are far apart because a thin line rendered at about 6 px per mm comes
            // out grey instead of black, while bare paper has to stay almost white.
            EXPECT_LT(c.lightness(), 140) << sample.what << ": " << rgbText(c);
        } else {
            EXPECT_GT(c.lightness(), 245) << sample.what << ": " << rgbText(c);
        }
    }
    // The picture reaches through the bleed: the card's blue begins at 10 mm, not at the 13 mm trim.
    EXPECT_PAINTED(at(page, 11, 30, kRender), kInk, 12);
    // This point is in the lower copy and the one before it in the upper, on either side of the
    // fold at 118 mm.
    EXPECT_PAINTED(at(page, 11, 200, kRender), kInk, 12);
}

void theHomePdfFillsPortraitA4RowByRow() {
    expectCleanPdf("inserts.home.pdf");
    Json progress = Json::array();
    // One report per card, [1, 8] to [8, 8]. A braced pair that starts with a number is added as a
    // list.
    for (int done = 1; done <= 8; ++done)
        progress.push_back({done, 8});
    EXPECT_EQ(job("inserts.home.pdf")["progress"], progress);
    const auto found = boxes("inserts.home.pdf", 2);
    for (const auto& page : found)
        expectNumbers(page.at("size"), {pt(210), pt(297)});
    const std::vector<QImage> rendered = pages("inserts.home.pdf");
    ASSERT_EQ(rendered.size(), 2u);
    // Two columns and two rows of 74 × 105 mm with 6 mm gaps, centred.
    const double left = (210 - (2 * 74 + 6)) / 2.0;
    // The block is 154 × 216 mm, which leaves 28 mm at the left and 40.5 mm at the top.
    const double top = (297 - (2 * 105 + 6)) / 2.0;
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE(number);
        // Card 7 has slot 2, so it stands in the left column of the second row, at 28 and 151.5
        // mm, on the page with index 1. The steps of 80 and 111 mm are the card's size plus the
        // gap.
        const int slot = (number - 1) % 4;
        const double x = left + (slot % 2) * 80;
        const double y = top + (slot / 2) * 111;
        const QImage& page = rendered[std::size_t((number - 1) / 4)];
        EXPECT_EQ(readQr(cropMm(page, x, y, 74, 105, kRender)),
                  "https://harbour.example/qr/insert/" + std::to_string(number));
    }
    // Cutting guides 1 to 3 mm out along each edge, in grey, and none at the corner itself.
    const QImage& first = rendered[0];
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {left - 2, top}, {left, top - 2}, {left + 74 + 2, top + 105}, {left + 74, top + 105 + 2}}) {
        const QColor c = at(first, x, y, kRender);
        // The upper limit tells a guide from paper and the lower one tells grey from black.
        EXPECT_LT(c.lightness(), 225) << "guide at " << x << ", " << y << ": " << rgbText(c);
        EXPECT_GT(c.lightness(), 60) << "guides are grey, at " << x << ", " << y;
    }
    EXPECT_GT(at(first, left - 2, top - 2, kRender).lightness(), 245);
    // Half a millimetre out is still clear, because the guides keep 1 mm away from the card.
    EXPECT_GT(at(first, left - 0.5, top, kRender).lightness(), 240);
}

void theTentSheetFitsOnceAndStaysPortrait() {
    expectCleanPdf("tent.home.pdf");
    const auto found = boxes("tent.home.pdf", 1);
    expectNumbers(found[0].at("size"), {pt(210), pt(297)});
    const std::vector<QImage> rendered = pages("tent.home.pdf");
    ASSERT_EQ(rendered.size(), 1u);
    const double left = (210 - 148) / 2.0;
    const double top = (297 - 210) / 2.0;
    // With margins of 31 and 43.5 mm the fold falls at 148.5 mm, the middle of the page. Only the
    // lower, upright copy is read here.
    EXPECT_EQ(readQr(cropMm(rendered[0], left, top + 105, 148, 105, kRender)),
              card("tent.json")["url"].get<std::string>());
    // Fold guides on both sides at the fold, dashed.
    EXPECT_LT(at(rendered[0], left - 2.6, top + 105, kRender).lightness(), 225);
    // The two points are not mirror images, 2.6 mm out on the left and 1.4 mm on the right: the
    // guide is dashed, and a point in a gap would read as paper.
    EXPECT_LT(at(rendered[0], left + 148 + 1.4, top + 105, kRender).lightness(), 225);
}

void anEmptyListGivesAPdfWithoutPages() {
    for (const char* pdf : {"empty.home.pdf", "empty.shop.pdf"}) {
        SCOPED_TRACE(pdf);
        expectCleanPdf(pdf);
        // Pages are counted by qpdf and not by rendering, since there is nothing to render. The
        // number ends in a line break, hence the trimming below.
        const ProgramRun count = runProgram(tool("qpdf"), {QStringLiteral("--show-npages"), output(pdf)},
                                            std::chrono::seconds(30));
        EXPECT_EQ(count.code, 0);
        EXPECT_EQ(count.out.trimmed(), "0");
    }
}

void theSocialPictureIs1080PixelsWide() {
    const Json& post = job("social.post.png");
    EXPECT_EQ(post["type"], "image/png");
    const QImage image = picture("social.post.png");
    EXPECT_EQ(image.width(), 1080);
    EXPECT_EQ(image.height(), 1350);
    EXPECT_EQ(readQr(image), card("social.json")["url"].get<std::string>());
}

// Chromium on Linux has no barcode reader, so the browser read-back answers null there; a stand-in reader
// shows what the answer is made of where one exists.
void theBrowserReadBackAnswersNullWithoutABarcodeReader() {
    const Json& scans = job("scans");
    EXPECT_EQ(scans["hasReader"], false);
    EXPECT_TRUE(scans["asIs"].is_null()) << scans.dump();
    EXPECT_EQ(scans["match"], true);
    EXPECT_EQ(scans["miss"], false);
    EXPECT_TRUE(scans["failing"].is_null());
    // Asserted first because the last line proves a reduction only if the canvas was wider than
    // the 900 px the reader was shown.
    ASSERT_GT(scans["canvasWidth"].get<int>(), 900);
    // The first entry seen holds the formats the reader was asked for, the second the picture it
    // was given.
    EXPECT_EQ(scans["seen"][0]["formats"], Json::array({"qr_code"}));
    EXPECT_EQ(scans["seen"][1]["width"], 900);
}

void malformedCardsPaintWhatTheyCan() {
    for (const char* name : {"malformed.json", "not_a_card.json", "crowded.json"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(report()["cards"][name].contains("error")) << report()["cards"][name].dump();
    }
    const QImage image = picture("malformed.png");
    EXPECT_EQ(readQr(image), card("malformed.json")["url"].get<std::string>());
    // The step with an unreadable colour and position is drawn at 0 in the canvas's default black.
    EXPECT_PAINTED(at(image, 10, 10), QColor(0, 0, 0), 0);
    // The gradient keeps its readable stops: black, then black to red.
    EXPECT_PAINTED(at(image, 32, 10), QColor(0, 0, 0), 2);
    EXPECT_GT(at(image, 48, 10).red(), 150);
    // A picture without a readable source is the placeholder.
    EXPECT_PAINTED(at(image, 5, 120), QColor(217, 212, 204), 0);
    // A bound on time for the crowded card: painting it has to end within ten seconds.
    EXPECT_LT(report()["cards"]["crowded.json"]["ms"].get<double>(), 10000);
}

// Chromium starts once and paints every card and print file in one run; the checks then read what it made.
TEST(QrPaintInChromium, PaintsEveryCardAndPrintFileInOneBrowser) {
    paintAll();
    // Stops before the checks, which would otherwise index a null report and open files that do
    // not exist.
    ASSERT_TRUE(painted().problem.empty()) << painted().problem;
    struct Check {
        // Goes into the trace, so a failure inside a check names it although they all share one
        // test.
        const char* what;
        void (*check)();
    };
    for (const Check& check :
         {Check{"TheLibraryCarriesThePainterAsALoadedPageSeesIt",
                &theLibraryCarriesThePainterAsALoadedPageSeesIt},
          Check{"EveryCardPaintsAtTwelvePixelsPerMillimetreAndItsCodeReadsBack",
                &everyCardPaintsAtTwelvePixelsPerMillimetreAndItsCodeReadsBack},
          Check{"CodeModulesEndOnWholePixels", &codeModulesEndOnWholePixels},
          Check{"StepsDrawWhatTheirKindSays", &stepsDrawWhatTheirKindSays},
          Check{"PicturesCoverTheirBoxOrShowThePlaceholder", &picturesCoverTheirBoxOrShowThePlaceholder},
          Check{"TextsAreFittedIntoTheirBoxes", &textsAreFittedIntoTheirBoxes},
          Check{"PatternsLayTheirMarksWhereTheirGeometrySays", &patternsLayTheirMarksWhereTheirGeometrySays},
          Check{"CardFontsComeFromTheWebFontServiceAsBlockingStylesheets",
                &cardFontsComeFromTheWebFontServiceAsBlockingStylesheets},
          Check{"WithoutTheFontServiceCardsPaintInFallbackFonts",
                &withoutTheFontServiceCardsPaintInFallbackFonts},
          Check{"TheRoundStickerIsClippedToItsCircle", &theRoundStickerIsClippedToItsCircle},
          Check{"TheTentSheetHoldsTheCardTwiceTopsOnTheFold", &theTentSheetHoldsTheCardTwiceTopsOnTheFold},
          Check{"ThePrintShopPdfHasBleedCropAndFoldMarks", &thePrintShopPdfHasBleedCropAndFoldMarks},
          Check{"TheHomePdfFillsPortraitA4RowByRow", &theHomePdfFillsPortraitA4RowByRow},
          Check{"TheTentSheetFitsOnceAndStaysPortrait", &theTentSheetFitsOnceAndStaysPortrait},
          Check{"AnEmptyListGivesAPdfWithoutPages", &anEmptyListGivesAPdfWithoutPages},
          Check{"TheSocialPictureIs1080PixelsWide", &theSocialPictureIs1080PixelsWide},
          Check{"TheBrowserReadBackAnswersNullWithoutABarcodeReader",
                &theBrowserReadBackAnswersNullWithoutABarcodeReader},
          Check{"MalformedCardsPaintWhatTheyCan", &malformedCardsPaintWhatTheyCan}}) {
        SCOPED_TRACE(check.what);
        // A failed ASSERT inside a check returns from that check alone, so the remaining ones
        // still run and report.
        check.check();
    }
    // Deletes the cards, pictures and PDFs now instead of at the end of the process. Nothing may
    // read output files after this.
    painted().folder.reset();
}

// The golden cards of every format, template and layout, each in its own file, their pictures served from the
// picture host the painting run answers for; returns the card files' names with the text each code carries.
std::map<QString, std::string> writeGoldenCards(const QString& docs) {
    std::map<QString, std::string> urls;
    // A set, because cards share pictures and each file needs writing once.
    std::set<QString> pictures;
    for (const QFileInfo& golden : QDir(platform::testing::sourcePath(QStringLiteral(QR_GOLDEN_FIXTURES)))
                                       .entryInfoList({QStringLiteral("*.json")})) {
        QFile file(golden.filePath());
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + golden.filePath().toStdString());
        const Json cards = Json::parse(file.readAll().toStdString());
        for (const auto& [key, reviewed] : cards.items()) {
            // A copy to edit: the picture addresses are changed for the test and the parsed
            // original stays as it was.
            Json doc = reviewed;
            for (Json& op : doc["ops"])
                if (op["t"] == "img") {
                    // Keeps just the last part of the path, so "/files/a.png" becomes "a.png",
                    // both in the new address and in the pictures folder. Two sources with the
                    // same file name would be one picture here.
                    const QString name =
                        QFileInfo(QString::fromStdString(op["src"].get<std::string>())).fileName();
                    pictures.insert(name);
                    op["src"] = "https://pictures.test/cors/" + name.toStdString();
                }
            // The fixture's name and the card's key form one file name: key "a/b" in menu.json
            // gives "menu__a_b". A slash left in would point into a folder that does not exist.
            const QString name =
                golden.baseName() + QStringLiteral("__") + QString::fromStdString(key).replace(u'/', u'_');
            writeFile(docs + u'/' + name + QStringLiteral(".json"), QByteArray::fromStdString(doc.dump()));
            urls[name] = doc["url"].get<std::string>();
        }
    }
    // Done after all cards are read, when the set of names is complete.
    for (const QString& name : pictures)
        writeFile(docs + QStringLiteral("/pictures/") + name,
                  qr_fixture_cards::fixturePictureBytes(QStringLiteral("/files/") + name));
    return urls;
}

// Every reviewed card painted by the browser at 12 px/mm with its pictures and card fonts, saved as PNG and
// read back by ZXing-cpp to exactly its link.
TEST(QrPaintInChromium, EveryGoldenCardPaintsAndItsCodeReadsBack) {
    // Checked again because this test uses nothing from the one above and can be run by itself.
    const std::string missing = missingTools();
    ASSERT_TRUE(missing.empty()) << missing;
    QTemporaryDir folder;
    const QString docs = folder.path() + QStringLiteral("/docs");
    const QString out = folder.path() + QStringLiteral("/out");
    QDir().mkpath(docs + QStringLiteral("/pictures"));
    QDir().mkpath(out);
    const std::map<QString, std::string> urls = writeGoldenCards(docs);
    // Guards against a folder that is empty or not found: with no cards at all the loops below
    // would pass without testing anything. Two cards ending up with one file name would also lower
    // the count.
    ASSERT_EQ(urls.size(), 720u);

    // No job list is passed, as nothing but the card pictures is wanted here, and the time limit
    // is longer for the far larger number of cards.
    const ProgramRun node =
        runProgram(tool("node"), {QStringLiteral("paint_cards.mjs"), docs, out}, std::chrono::seconds(400));
    ASSERT_TRUE(node.ran && node.code == 0) << node.err.toStdString();

    struct ReadBack {
        QString name;
        // Empty both for a picture without a readable code and for one that is not there; found
        // tells the two apart.
        std::optional<std::string> text;
        bool found = false;
    };
    std::vector<QString> names;
    for (const auto& [name, url] : urls)
        names.push_back(name);
    // Decoding is spread over Qt's thread pool, and this call returns when all of it is done. The
    // function reads shared data without changing it and makes no test assertions, which are left
    // to the loop below on the test's own thread. Results keep the order of names.
    const QList<ReadBack> read =
        QtConcurrent::blockingMapped<QList<ReadBack>>(names, [&](const QString& name) {
            const QImage painted(out + u'/' + name + QStringLiteral(".png"));
            return ReadBack{name, painted.isNull() ? std::nullopt : readQr(painted), !painted.isNull()};
        });
    for (const ReadBack& back : read) {
        EXPECT_TRUE(back.found) << back.name.toStdString() << " was not painted";
        EXPECT_EQ(back.text, urls.at(back.name)) << back.name.toStdString();
    }
}

} // namespace
} // namespace harlune::testing::qr_paint_test

#undef EXPECT_PAINTED
