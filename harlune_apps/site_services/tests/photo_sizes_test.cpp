/*
 * Checks how uploaded pictures become the sized copies that pages are served, using real files in
 * a temporary folder. A test places an upload, asks PhotoSizes for it through ask(), which runs
 * the coroutine to its end under a time limit, and then looks at the file that came back. Copies
 * are expected in the _w folder beside the uploads, and conversionsStarted() tells a copy that was
 * made from one that was reused. The helpers at the top read sizes, pixels, encoder settings and
 * metadata straight from the files, so the expectations do not rest on the class being tested.
 * Some tests call writeSizedCopy() directly, and the last ones start several requests before
 * awaiting the first.
 */
#include "harlune_apps/site_services/photos/image_site_imaging.h"
#include "harlune_apps/site_services/photos/photo_sizes.h"
#include "harlune_apps/site_services/photos/sized_copy.h"
#include "platform/json/json.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

// The pictures in tests/fixtures/photos were made once:
// - sideways.jpg: 400×240 drawn with QPainter in four blocks (red top left, green top right, blue bottom
//   left, white bottom right), Adobe RGB profile, saved by QImageWriter at quality 85; then
//   `exiftool -n -Orientation=6 -Make=TestCam -Model="Model X1" -DateTimeOriginal=... -GPSLatitude=51.5007
//   -GPSLatitudeRef=N -GPSLongitude=0.1246 -GPSLongitudeRef=W -ImageDescription="holiday snap"` and
//   `exiftool -Comment="secret note"`.
// - text_icc.png: 400×300 yellow with a blue 100×100 top-left square, Display P3 profile (iCCP) and the
//   text fields Author "Test Person" and Comment "secret note" (tEXt), saved by QImageWriter.
// - half_clear.webp: 40×40, left half opaque blue (0, 0, 200), right half fully transparent, lossless.
// - two_frames.gif: a 4×4 two-frame looping animation written byte by byte (literal LZW codes).
// - truncated.jpg: the first 1000 bytes of a plain JPEG of the same four blocks (cut before its image data).
// - huge_header.png: a PNG whose header declares 20000×20000 RGBA pixels, with one short compressed row.

namespace harlune::testing::photo_sizes_test {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// PHOTO_FIXTURES has to be a macro holding a string literal, because QStringLiteral accepts
// nothing else.
QString fixture(const char* name) {
    return platform::testing::sourcePath(QStringLiteral(PHOTO_FIXTURES)) + u'/' + QLatin1String(name);
}

// Reports the size as stored, without applying an orientation tag, and an invalid size when the
// file cannot be read as a picture.
QSize sizeOf(const QString& path) {
    return QImageReader(path).size();
}

// QImageReader does not apply an orientation tag unless told to, so the pixels come back exactly
// as stored. A file that cannot be decoded gives a null image.
QImage imageOf(const QString& path) {
    QImageReader reader(path);
    return reader.read();
}

// An unreadable file and an empty one both give an empty array, so a misspelt fixture name shows
// up later, as an upload without bytes.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_ macros need a function returning void, and a fatal failure leaves only this helper: the
// calling test is marked failed but carries on with its next line.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// setFileTime works on an open file only. ReadWrite opens it without emptying it, so the time
// changes and the bytes stay, which the tests with touched files depend on.
void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Compares channel by channel and ignores alpha. The default tolerance leaves room for JPEG loss:
// an expected 220 accepts 180 and above, an expected 20 accepts up to 60.
bool near(QRgb pixel, QColor expected, int tolerance = 40) {
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

std::string colourText(QRgb pixel) {
    return QColor(pixel).name().toStdString();
}

// A photo-like picture (gradient under noise, hard to compress) large enough that converting it takes a
// while; made once per run.
const QByteArray& bigJpeg() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid and the tests that use it share one encoding.
    static const QByteArray bytes = [] {
        QImage image(3000, 2000, QImage::Format_RGB32);
        // A fixed seed gives the same noise, and so the same picture, in each run.
        QRandomGenerator noise(7);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const quint32 n = noise.generate();
                // One random number feeds all three channels from separate bits. Red and green add
                // 0 to 63 to a gradient and wrap at 256: at x = 2999 the gradient is 254, so noise
                // of 63 gives 317, stored as 61. Blue is noise alone.
                line[x] = qRgb((x * 255 / 3000 + int(n & 63)) & 255,
                               (y * 255 / 2000 + int((n >> 8) & 63)) & 255, int((n >> 16) & 255));
            }
        }
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        // The format is named because a buffer has no file suffix to derive it from.
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(image);
        return out;
    }();
    return bytes;
}

// What exiftool reads from a file, grouped ("IFD0:Make", "ICC_Profile:ProfileDescription", ...).
Json exifOf(const QString& path) {
    platform::ProcessCommand command;
    command.program = QStringLiteral("/usr/bin/exiftool");
    // -j prints a JSON array with one object per file, -G1 puts the specific group before each
    // key, and -a keeps repeated tags that would otherwise be dropped.
    command.arguments = {QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"), path};
    // The limit for the command is shorter than the one for waiting, so a hanging exiftool meets
    // its own 30 s before the test gives up at 40 s.
    const platform::CapturedRun run = runTask(platform::runAndCapture(command, 30s), 40s);
    EXPECT_TRUE(run.exit.succeeded()) << run.standardError.toStdString();
    const std::optional<Json> parsed = platform::parseJson(run.standardOutput);
    // On unusable output the test is marked failed and goes on with an empty object, which spares
    // the callers a null check.
    if (!parsed || !parsed->is_array() || parsed->empty()) {
        ADD_FAILURE() << "exiftool printed " << run.standardOutput.left(400).toStdString();
        return Json::object();
    }
    return (*parsed)[0];
}

// The camera, location and text entries exiftool finds: EXIF groups, comments and text chunks, and any
// value carrying one of the fixtures' private words.
std::vector<std::string> privateEntriesOf(const Json& exif) {
    // An entry counts as private in one of three ways: its whole group is private, its exact key
    // is, or its value contains one of the words. The words catch text that moved to a group or
    // key not listed here.
    static const std::vector<std::string> groups = {"IFD0", "IFD1",       "ExifIFD",
                                                    "GPS",  "InteropIFD", "MakerNotes"};
    static const std::vector<std::string> words = {"TestCam",     "Model X1",    "holiday snap",
                                                   "secret note", "Test Person", "51.5"};
    static const std::vector<std::string> keys = {"File:Comment", "File:ExifByteOrder", "PNG:Author",
                                                  "PNG:Comment"};
    std::vector<std::string> found;
    for (const auto& [key, value] : exif.items()) {
        const std::string group = key.substr(0, key.find(':'));
        // These describe the file on disk and the tool itself, not what is stored inside the
        // picture. SourceFile has no colon, so it is compared as a whole key.
        if (group == "ExifTool" || group == "System" || key == "SourceFile")
            continue;
        // Numbers and lists are turned into their JSON text, so the word search covers them too:
        // 51.5007 is found by "51.5".
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        bool hit = std::find(groups.begin(), groups.end(), group) != groups.end() ||
                   std::find(keys.begin(), keys.end(), key) != keys.end();
        for (const std::string& word : words)
            hit = hit || text.find(word) != std::string::npos;
        if (hit)
            found.push_back(key + "=" + text);
    }
    return found;
}

// The last entry of the first quantisation table: the standard table's 99 scaled by the encoder's quality.
int lastLumaStep(const QByteArray& jpeg) {
    // A table segment is the marker (2 bytes), its length (2), one byte with precision and table
    // number, then 64 entries. With the marker at 20 the last entry is at 20 + 5 + 63 = 88, so at
    // least 89 bytes are needed. A non-zero upper half of the precision byte means two-byte
    // entries, which this reader does not handle and reports as -1.
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    if (at < 0 || at + 5 + 64 > jpeg.size() || (uchar(jpeg[at + 4]) >> 4) != 0)
        return -1;
    return uchar(jpeg[at + 5 + 63]);
}

// The deflate level class zlib writes into the header of the first image data chunk (2: level 6).
int pngDeflateClass(const QByteArray& png) {
    // The chunk name takes 4 bytes and the zlib header the next 2; the level class is the top two
    // bits of the second. The common header 78 9C gives 0x9C >> 6 = 2.
    const qsizetype at = png.indexOf("IDAT");
    return at < 0 || at + 5 >= png.size() ? -1 : uchar(png[at + 5]) >> 6;
}

// A folder that does not exist also gives an empty list, so the result means something only once a
// copy is known to be in it.
QStringList partFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files);
}

// GoogleTest builds a new fixture object for each test, so each starts with an empty folder, no
// remembered failures and a conversion count of its own.
class PhotoSizesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a folder that
    // could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString uploadPath(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // Spells out the expected place of a copy by hand instead of asking sizes.copyPath(), so a
    // change of folder or naming there is noticed.
    QString copyPath(const QString& relative) const { return dir.path() + QStringLiteral("/_w/") + relative; }

    void upload(const char* fixtureName, const QString& as) {
        writeBytes(uploadPath(as), bytesOf(fixture(fixtureName)));
    }
    void uploadImage(const QImage& image, const QString& as) {
        ASSERT_TRUE(image.save(uploadPath(as))) << as.toStdString();
    }

    // Blocks until the request is finished while the event loop keeps running. No width asks for
    // the full picture, and an empty result means there is nothing to serve.
    std::optional<QString> ask(const QString& name, std::optional<int> width = std::nullopt) {
        return runTask(sizes.file(name, width), 60s);
    }

    QTemporaryDir dir;
    // Declared after dir because it is built from dir's path; it is also destroyed before the
    // folder is removed.
    PhotoSizes sizes{dir.path()};
};

// No upload exists here: the name follows from the request alone. Only the last suffix is cut off,
// so a.b.jpg keeps "a.b", and a width that is not offered, such as 500, is named like the full
// copy.
TEST_F(PhotoSizesTest, CopiesAreNamedByStemWidthAndKind) {
    struct Case {
        const char* name;
        std::optional<int> width;
        const char* copy;
    };
    const Case cases[] = {
        {"ab12cd.jpeg", 640, "ab12cd-640.jpg"},
        {"logo1.png", std::nullopt, "logo1-full.png"},
        {"x9.webp", 320, "x9-320.jpg"},
        {"a.b.jpg", 960, "a.b-960.jpg"},
        {"p.png", 500, "p-full.png"},
        {"q.jpg", 1600, "q-1600.jpg"},
        {"noext", std::nullopt, "noext-full.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizes.copyPath(QLatin1String(c.name), c.width), copyPath(QLatin1String(c.copy))) << c.name;
}

TEST_F(PhotoSizesTest, PagesGetOneOfFourWidthsOrTheFullPicture) {
    QImage wide(2000, 1200, QImage::Format_RGB32);
    wide.fill(QColor(90, 140, 200));
    uploadImage(wide, QStringLiteral("wide.jpg"));
    struct Case {
        std::optional<int> width;
        const char* copy;
        QSize size;
    };
    // Heights keep the 5:3 shape: 320 × 1200 / 2000 = 192. An unlisted width is not rounded to a
    // neighbour: 500, 0, -320 and 100000 all share the full copy, which is why nine requests need
    // only five conversions.
    const Case cases[] = {
        {320, "wide-320.jpg", {320, 192}},       {640, "wide-640.jpg", {640, 384}},
        {960, "wide-960.jpg", {960, 576}},       {1600, "wide-1600.jpg", {1600, 960}},
        {500, "wide-full.jpg", {2000, 1200}},    {std::nullopt, "wide-full.jpg", {2000, 1200}},
        {0, "wide-full.jpg", {2000, 1200}},      {-320, "wide-full.jpg", {2000, 1200}},
        {100000, "wide-full.jpg", {2000, 1200}},
    };
    for (const Case& c : cases) {
        const std::optional<QString> served = ask(QStringLiteral("wide.jpg"), c.width);
        ASSERT_TRUE(served) << c.copy;
        EXPECT_EQ(*served, copyPath(QLatin1String(c.copy)));
        EXPECT_EQ(sizeOf(*served), c.size) << c.copy;
    }
    EXPECT_EQ(sizes.conversionsStarted(), 5); // four widths and one full copy, each made once
}

// The fixture is 400 wide. Asked for 640 it keeps its 400×300, although the copy is still named
// after the width asked for; asked for 320 it shrinks to 300 × 320 / 400 = 240 high.
TEST_F(PhotoSizesTest, NarrowPicturesAreNeverEnlarged) {
    upload("text_icc.png", QStringLiteral("logo1.png"));
    const std::optional<QString> at640 = ask(QStringLiteral("logo1.png"), 640);
    ASSERT_TRUE(at640);
    EXPECT_EQ(*at640, copyPath(QStringLiteral("logo1-640.png")));
    EXPECT_EQ(sizeOf(*at640), QSize(400, 300));
    const std::optional<QString> at320 = ask(QStringLiteral("logo1.png"), 320);
    ASSERT_TRUE(at320);
    EXPECT_EQ(sizeOf(*at320), QSize(320, 240));
}

TEST_F(PhotoSizesTest, SidewaysPhotoComesOutUpright) {
    upload("sideways.jpg", QStringLiteral("cam1.jpg"));
    ASSERT_EQ(sizeOf(uploadPath(QStringLiteral("cam1.jpg"))), QSize(400, 240)); // as stored, tag aside
    const std::optional<QString> served = ask(QStringLiteral("cam1.jpg"));
    ASSERT_TRUE(served);
    const QImage copy = imageOf(*served);
    ASSERT_EQ(copy.size(), QSize(240, 400));
    // Turned a quarter clockwise: the stored top-left red block now stands at the top right.
    struct Corner {
        const char* where;
        QPoint at;
        QColor colour;
    };
    // The points lie 10 pixels inside each corner (239 - 10 = 229, 399 - 10 = 389), far from the
    // seams between the 120×200 blocks, where JPEG mixes neighbouring colours.
    const Corner corners[] = {{"top left", {10, 10}, QColor(20, 20, 220)},
                              {"top right", {229, 10}, QColor(220, 20, 20)},
                              {"bottom right", {229, 389}, QColor(20, 200, 20)},
                              {"bottom left", {10, 389}, QColor(255, 255, 255)}};
    for (const Corner& corner : corners)
        EXPECT_TRUE(near(copy.pixel(corner.at), corner.colour))
            << corner.where << ": " << colourText(copy.pixel(corner.at));
    // With the pixels already turned, a tag left in the copy would make viewers turn the picture a
    // second time.
    const Json exif = exifOf(*served);
    EXPECT_TRUE(exif.find("IFD0:Orientation") == exif.end());
}

TEST_F(PhotoSizesTest, CopiesLoseCameraDataAndTextButKeepTheColourProfile) {
    struct Case {
        const char* fixture;
        const char* name;
        const char* profile;
    };
    const Case cases[] = {{"sideways.jpg", "cam1.jpg", "Adobe RGB"},
                          {"text_icc.png", "logo1.png", "Display P3"}};
    for (const Case& c : cases) {
        const Json before = exifOf(fixture(c.fixture));
        // Proves that the fixture has something to lose; without this the check on the copy could
        // pass for a fixture that never held any private entries.
        ASSERT_FALSE(privateEntriesOf(before).empty()) << c.fixture << " lost its camera data or text";
        upload(c.fixture, QLatin1String(c.name));
        const std::optional<QString> served = ask(QLatin1String(c.name), 320);
        ASSERT_TRUE(served) << c.name;
        const Json after = exifOf(*served);
        // Comparing with an empty list, instead of asking whether it is empty, makes a failure
        // print the entries that were left.
        EXPECT_EQ(privateEntriesOf(after), std::vector<std::string>()) << c.name;
        // The pixel values are meant in the colours of this profile, so a copy without it would be
        // shown with shifted colours.
        EXPECT_EQ(after.value("ICC_Profile:ProfileDescription", std::string()), c.profile) << c.name;
    }
}

// A still copy would lose the animation, so the upload's own path comes back for every width
// tried, and not even the _w folder is created.
TEST_F(PhotoSizesTest, GifIsServedAsUploadedWhateverTheWidth) {
    upload("two_frames.gif", QStringLiteral("anim.gif"));
    for (const std::optional<int> width :
         {std::optional<int>(), std::optional<int>(320), std::optional<int>(1600)})
        EXPECT_EQ(ask(QStringLiteral("anim.gif"), width), uploadPath(QStringLiteral("anim.gif")));
    EXPECT_EQ(sizes.conversionsStarted(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/_w")));
}

TEST_F(PhotoSizesTest, PngStaysPngAndEverythingElseBecomesJpeg) {
    struct Case {
        const char* fixture;
        const char* name;
        const char* copy;
        const char* format;
    };
    const Case cases[] = {{"sideways.jpg", "a.jpg", "a-640.jpg", "jpeg"},
                          {"sideways.jpg", "b.jpeg", "b-640.jpg", "jpeg"},
                          {"half_clear.webp", "c.webp", "c-640.jpg", "jpeg"},
                          {"text_icc.png", "d.png", "d-640.png", "png"}};
    for (const Case& c : cases) {
        upload(c.fixture, QLatin1String(c.name));
        const std::optional<QString> served = ask(QLatin1String(c.name), 640);
        ASSERT_TRUE(served) << c.name;
        EXPECT_EQ(*served, copyPath(QLatin1String(c.copy)));
        QImageReader reader(*served);
        // Makes the reader judge by the bytes and ignore the suffix, so a PNG saved under a .jpg
        // name would be caught.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
    }
}

// Both values single out one setting. Around 82 the last table entry changes with each step:
// quality 81 gives 38 and 83 gives 34. In zlib, class 2 is written for level 6 only; levels 2 to 5
// give 1 and 7 to 9 give 3.
TEST_F(PhotoSizesTest, EncodersUseJpegQuality82AndDeflateLevel6) {
    upload("sideways.jpg", QStringLiteral("a.jpg"));
    upload("text_icc.png", QStringLiteral("d.png"));
    const std::optional<QString> jpeg = ask(QStringLiteral("a.jpg"));
    const std::optional<QString> png = ask(QStringLiteral("d.png"));
    ASSERT_TRUE(jpeg && png);
    // libjpeg scales the standard table by 200 - 2 × quality percent: 99 × 36 % rounds to 36.
    EXPECT_EQ(lastLumaStep(bytesOf(*jpeg)), 36);
    EXPECT_EQ(pngDeflateClass(bytesOf(*png)), 2);
}

// JPEG has no transparency, so without a white ground the copy would show whatever colour is
// stored in the clear pixels. Both samples lie well away from the edge at x = 20, and the white
// one gets a tighter tolerance, so a grey or tinted ground fails.
TEST_F(PhotoSizesTest, SeeThroughPartsTurnWhiteInJpegCopies) {
    upload("half_clear.webp", QStringLiteral("c.webp"));
    const std::optional<QString> served = ask(QStringLiteral("c.webp"));
    ASSERT_TRUE(served);
    const QImage copy = imageOf(*served);
    ASSERT_EQ(copy.size(), QSize(40, 40));
    EXPECT_TRUE(near(copy.pixel(5, 20), QColor(0, 0, 200))) << colourText(copy.pixel(5, 20));
    EXPECT_TRUE(near(copy.pixel(34, 20), QColor(255, 255, 255), 12)) << colourText(copy.pixel(34, 20));
}

TEST_F(PhotoSizesTest, NamesThatAreNotPlainFileNamesAreRefused) {
    upload("sideways.jpg", QStringLiteral("cam1.jpg"));
    // A real picture is put at sub/cam1.jpg so that its refusal can only come from the slash in
    // the name. "missing.jpg" is the opposite case: a plain name with no file behind it.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    writeBytes(dir.path() + QStringLiteral("/sub/cam1.jpg"), bytesOf(fixture("sideways.jpg")));
    for (const char* name : {"", ".", "..", "../cam1.jpg", "sub/cam1.jpg", "sub\\cam1.jpg", "missing.jpg"})
        EXPECT_EQ(ask(QLatin1String(name)), std::nullopt) << name;
    EXPECT_EQ(sizes.conversionsStarted(), 0);
}

TEST_F(PhotoSizesTest, DamagedUploadIsRefusedWithoutDecodingAgainUntilItChanges) {
    const QString bad = QStringLiteral("bad.jpg");
    upload("truncated.jpg", bad);
    // Collects the warnings of this category from here on, so the number of lines can be compared
    // with the number of decoding attempts.
    platform::testing::CategoryMessages log("harlune.apps.photos", QtWarningMsg);
    EXPECT_EQ(ask(bad), std::nullopt);
    EXPECT_EQ(sizes.conversionsStarted(), 1);
    EXPECT_TRUE(sizes.hasFailed(uploadPath(bad)));

    EXPECT_EQ(ask(bad), std::nullopt);
    // The failure belongs to the upload, not to one copy: after the full size failed, another
    // width is refused without starting a conversion.
    EXPECT_EQ(ask(bad, 640), std::nullopt);
    EXPECT_EQ(sizes.conversionsStarted(), 1);

    // Touched: the same bytes are tried once more and fail again.
    setModified(uploadPath(bad), QFileInfo(uploadPath(bad)).lastModified().addSecs(5));
    // The failure stops counting as soon as the file's time differs, before anyone asks for the
    // picture again.
    EXPECT_FALSE(sizes.hasFailed(uploadPath(bad)));
    EXPECT_EQ(ask(bad), std::nullopt);
    EXPECT_EQ(sizes.conversionsStarted(), 2);
    ASSERT_EQ(log.lines.size(), 2); // one line per decoding attempt
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("Cannot decode"))) << log.lines[1].toStdString();

    // Replaced by a good picture: served.
    upload("sideways.jpg", bad);
    // The new bytes carry the current time, which normally lies before the touched one, 5 s ahead.
    // The remembered failure therefore has to give way to any change of the upload, not just to a
    // later time.
    const std::optional<QString> served = ask(bad);
    EXPECT_EQ(served, copyPath(QStringLiteral("bad-full.jpg")));
    EXPECT_EQ(sizes.conversionsStarted(), 3);
    EXPECT_FALSE(sizes.hasFailed(uploadPath(bad)));
}

TEST_F(PhotoSizesTest, CopyOlderThanItsUploadIsMadeAgain) {
    upload("text_icc.png", QStringLiteral("logo1.png"));
    const std::optional<QString> first = ask(QStringLiteral("logo1.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(ask(QStringLiteral("logo1.png")), first);
    EXPECT_EQ(sizes.conversionsStarted(), 1); // a fresh copy is reused

    QImage replacement(200, 100, QImage::Format_RGB32);
    replacement.fill(Qt::red);
    uploadImage(replacement, QStringLiteral("logo1.png"));
    // Sets the copy 5 s behind the new upload. Without it both times could be so close that the
    // result depended on the resolution of the file system's clock.
    setModified(*first, QFileInfo(uploadPath(QStringLiteral("logo1.png"))).lastModified().addSecs(-5));
    EXPECT_EQ(ask(QStringLiteral("logo1.png")), first);
    EXPECT_EQ(sizes.conversionsStarted(), 2);
    EXPECT_EQ(sizeOf(*first), QSize(200, 100));
    EXPECT_EQ(ask(QStringLiteral("logo1.png")), first);
    EXPECT_EQ(sizes.conversionsStarted(), 2);
}

// A copy stamped with the current time would look older than an upload dated an hour ahead, and
// each request would convert again until the clock caught up.
TEST_F(PhotoSizesTest, UploadDatedAheadOfTheClockIsConvertedOnce) {
    upload("text_icc.png", QStringLiteral("logo1.png"));
    setModified(uploadPath(QStringLiteral("logo1.png")), QDateTime::currentDateTimeUtc().addSecs(3600));
    const std::optional<QString> first = ask(QStringLiteral("logo1.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(ask(QStringLiteral("logo1.png")), first);
    EXPECT_EQ(ask(QStringLiteral("logo1.png")), first);
    EXPECT_EQ(sizes.conversionsStarted(), 1);
}

TEST_F(PhotoSizesTest, DecompressionBombIsRefusedFromItsHeader) {
    upload("huge_header.png", QStringLiteral("bomb.png"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ask(QStringLiteral("bomb.png")), std::nullopt);
    // Decoded, 20000 × 20000 pixels of 4 bytes would take 1.6 GB. The time limit shows that the
    // answer comes without unpacking the data.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(sizes.hasFailed(uploadPath(QStringLiteral("bomb.png"))));
}

TEST_F(PhotoSizesTest, PicturesAboveFortyMegapixelsAreRefused) {
    struct Case {
        const char* what;
        QSize size;
        QImage::Format format;
        bool written;
    };
    // One bit per pixel keeps these quick to make and small to hold; only the pixel count is refused.
    const Case cases[] = {{"40 MP, one bit", {8000, 5000}, QImage::Format_Mono, true},
                          {"40 MP and a row, one bit", {8000, 5001}, QImage::Format_Mono, false},
                          {"40 MP in colour", {8000, 5000}, QImage::Format_RGB32, true}};
    for (const Case& c : cases) {
        QImage picture(c.size, c.format);
        // A new QImage has uninitialised memory, so it is filled before saving.
        picture.fill(0);
        const QString name = QStringLiteral("big.png");
        ASSERT_TRUE(picture.save(uploadPath(name), "png")) << c.what;
        const QString copy = copyPath(QStringLiteral("big-320.png"));
        // The cases share one copy name; a copy left by the case before would hide that nothing
        // was written.
        QFile::remove(copy);
        EXPECT_EQ(writeSizedCopy(uploadPath(name), copy, 320), c.written) << c.what;
        EXPECT_EQ(QFileInfo::exists(copy), c.written) << c.what;
    }
}

TEST_F(PhotoSizesTest, FailuresOtherThanDecodingAreThrownByTheWorkerAndNoneForPages) {
    upload("sideways.jpg", QStringLiteral("cam1.jpg"));
    // A plain file takes the folder's name, so no copy can be created below it. Unlike removed
    // permissions, this also holds when the tests run as root.
    writeBytes(dir.path() + QStringLiteral("/_w"), "not a folder");
    EXPECT_THROW(
        writeSizedCopy(uploadPath(QStringLiteral("cam1.jpg")), copyPath(QStringLiteral("x.jpg")), 320),
        std::runtime_error);
    platform::testing::CategoryMessages log("harlune.apps.photos", QtWarningMsg);
    // The same failure that writeSizedCopy() throws reaches the page as an empty result, with a
    // single warning in the log.
    EXPECT_EQ(ask(QStringLiteral("cam1.jpg")), std::nullopt);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("Could not make"))) << log.lines[0].toStdString();
}

TEST_F(PhotoSizesTest, CopyAppearsOnlyWholeAndNoPartFileStays) {
    writeBytes(uploadPath(QStringLiteral("big.jpg")), bigJpeg());
    const QString copy = copyPath(QStringLiteral("big-full.jpg"));
    std::vector<qint64> seen;
    QTimer watch;
    watch.setInterval(1);
    // Runs whenever the event loop turns inside ask() and notes each new size of the copy. Were it
    // written in place, growing sizes would be seen here; with a finished file put under its name
    // in one step, the one size is the final size.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QFileInfo info(copy);
        if (info.exists() && (seen.empty() || seen.back() != info.size()))
            seen.push_back(info.size());
    });
    watch.start();
    const std::optional<QString> served = ask(QStringLiteral("big.jpg"));
    watch.stop();
    ASSERT_EQ(served, copy);
    const qint64 whole = QFileInfo(copy).size();
    for (const qint64 size : seen)
        EXPECT_EQ(size, whole);
    EXPECT_EQ(partFilesIn(dir.path() + QStringLiteral("/_w")), QStringList());
    EXPECT_EQ(sizeOf(copy), QSize(3000, 2000));
}

TEST_F(PhotoSizesTest, EventLoopRunsWhileAPictureIsConverted) {
    writeBytes(uploadPath(QStringLiteral("big.jpg")), bigJpeg());
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    const std::optional<QString> served = ask(QStringLiteral("big.jpg"), 1600);
    ticker.stop();
    ASSERT_TRUE(served);
    // The ticks can only add up while the event loop turns. A conversion on this thread would hold
    // them back; three ticks need about 6 ms, little compared with converting six megapixels.
    EXPECT_GE(ticks, 3);
}

// The name is taken by value because a coroutine can outlive its caller's temporaries; sizes is a
// plain pointer and must stay alive until the task is done.
QCoro::Task<std::vector<std::optional<QString>>> askTogether(PhotoSizes* sizes, QString name,
                                                             std::optional<int> width) {
    // Three: the one that converts and two that wait for its result, each of which must get it whole.
    auto first = sizes->file(name, width);
    // A QCoro task starts running when it is called, not when it is awaited, so all three requests
    // are under way before the first co_await.
    auto second = sizes->file(name, width);
    auto third = sizes->file(name, width);
    std::vector<std::optional<QString>> results;
    results.push_back(co_await std::move(first));
    results.push_back(co_await std::move(second));
    results.push_back(co_await std::move(third));
    co_return results;
}

TEST_F(PhotoSizesTest, RequestsAtTheSameMomentShareOneConversion) {
    struct Case {
        const char* fixture;
        const char* name;
        std::optional<QString> copy;
    };
    const Case cases[] = {{"sideways.jpg", "cam1.jpg", QStringLiteral("cam1-640.jpg")},
                          {"truncated.jpg", "bad.jpg", std::nullopt}};
    for (const Case& c : cases) {
        upload(c.fixture, QLatin1String(c.name));
        // The counter runs on across the cases, so the difference is what belongs to this one. The
        // damaged picture shows that a failure is shared as well: three empty results from one
        // attempt.
        const int before = sizes.conversionsStarted();
        const std::vector<std::optional<QString>> results =
            runTask(askTogether(&sizes, QLatin1String(c.name), 640), 60s);
        const std::optional<QString> expected = c.copy ? std::optional(copyPath(*c.copy)) : std::nullopt;
        EXPECT_EQ(results, std::vector<std::optional<QString>>(3, expected)) << c.name;
        EXPECT_EQ(sizes.conversionsStarted() - before, 1) << c.name;
    }
}

QCoro::Task<std::vector<std::optional<QString>>> sizedTogether(ImageSiteImaging* imaging, QString folder,
                                                               QString name) {
    auto first = imaging->sized(folder, name, 320);
    // The same folder with a slash at the end. Treated as another folder, it would get a
    // PhotoSizes of its own, and two conversions would write the same copy at once.
    auto second = imaging->sized(folder + QLatin1Char('/'), name, 320);
    std::vector<std::optional<QString>> results;
    results.push_back(co_await std::move(first));
    results.push_back(co_await std::move(second));
    co_return results;
}

TEST_F(PhotoSizesTest, SiteImagingKeepsOnePhotoSizesPerFolder) {
    upload("sideways.jpg", QStringLiteral("cam1.jpg"));
    QTemporaryDir other;
    ImageSiteImaging imaging;
    const std::vector<std::optional<QString>> results =
        runTask(sizedTogether(&imaging, dir.path(), QStringLiteral("cam1.jpg")), 60s);
    const QString copy = copyPath(QStringLiteral("cam1-320.jpg"));
    EXPECT_EQ(results, std::vector<std::optional<QString>>(2, copy));
    // Compares the pointers: both spellings must lead to the same object, not to two that merely
    // behave alike.
    EXPECT_EQ(imaging.photoSizes(dir.path()), imaging.photoSizes(dir.path() + QStringLiteral("//")));
    EXPECT_EQ(imaging.photoSizes(dir.path())->conversionsStarted(), 1);
    EXPECT_NE(imaging.photoSizes(other.path()), imaging.photoSizes(dir.path()));
    // The width limit applies to the upright picture: 240 is below 320, so nothing is scaled.
    // Measured on the stored 400 it would have shrunk to 192×320.
    EXPECT_EQ(sizeOf(copy), QSize(240, 400));
}

} // namespace
} // namespace harlune::testing::photo_sizes_test
