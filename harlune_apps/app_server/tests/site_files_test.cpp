/*
 * Checks which uploaded pictures a site serves, under which names and headers, and when a smaller
 * copy is sent instead. The pure name, type and width functions are tested alone; the fixture then
 * fills a temporary folder and serves it over HTTP. Its handler cuts the name from the request
 * path and passes it to sendFile with the folder and the current imaging object, which is null
 * until a test creates one. Both settings are read per request, so a test can change them while
 * the server runs.
 */
#include "harlune_apps/app_server/site_files.h"

#include "harlune_apps/app_server/tests/site_test_server.h"
#include "harlune_apps/site_services/photos/image_site_imaging.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace harlune::testing::site_files_test {
namespace {

// A one-pixel GIF written byte by byte (Qt reads GIFs but cannot write them).
const QByteArray kGif = QByteArray::fromHex("474946383961010001008000"
                                            "00ffffff000000"
                                            "21f90401000000002c00000000010001000002024401003b");

// The buffer writes straight into bytes, so the array holds the complete encoded file once save
// returns.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

// A new QImage of a given size has undefined pixels, so the fill is needed to get the same picture
// on each run.
QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 80, 40));
    return image;
}

TEST(SiteFileNames, OnlyLowerCaseNamesWithAPictureExtension) {
    for (const char* good :
         {"ab12.png", "a.jpeg", "0.gif", "x.webp", "ab.jpg", "abcdefghijklmnopqrstuvwxyz0123456789.png"})
        EXPECT_TRUE(isStoredPictureName(QString::fromLatin1(good))) << good;
    // The trailing newline cases matter because "$" in a regular expression also matches before a
    // final newline. One name begins with a full-width letter that only looks like "a", and the
    // explicit length of 9 keeps the NUL after the eight characters of "ab12.png".
    for (const QString& bad : {QStringLiteral("AB12.png"),
                               QStringLiteral("ab12.PNG"),
                               QStringLiteral("x/ab12.png"),
                               QStringLiteral("ab12.svg"),
                               QStringLiteral("ab12.png\n"),
                               QStringLiteral("ab12.png\r\n"),
                               QStringLiteral("../ab12.png"),
                               QStringLiteral(".png"),
                               QStringLiteral("ab12"),
                               QStringLiteral("ab12.png.png"),
                               QStringLiteral("ab_12.png"),
                               QStringLiteral("ab-12.png"),
                               QStringLiteral("ab12.jpg "),
                               QStringLiteral(" ab12.jpg"),
                               QStringLiteral("ａb.png"),
                               QStringLiteral("ab12.pngx"),
                               QString::fromUtf8("ab12.png\0", 9),
                               QStringLiteral("ab12.png/"),
                               QStringLiteral("ab12\\c.png"),
                               QStringLiteral("é.png"),
                               QStringLiteral("_w"),
                               QString()})
        EXPECT_FALSE(isStoredPictureName(bad)) << bad.toStdString();
}

TEST(SiteFileNames, TypesAndWidths) {
    // The type comes from the extension alone; none of these files exists. An unknown extension
    // gives an empty type.
    EXPECT_EQ(pictureTypeOf(QStringLiteral("/srv/a.jpg")), "image/jpeg");
    EXPECT_EQ(pictureTypeOf(QStringLiteral("a.jpeg")), "image/jpeg");
    EXPECT_EQ(pictureTypeOf(QStringLiteral("_w/a-640.png")), "image/png");
    EXPECT_EQ(pictureTypeOf(QStringLiteral("a.webp")), "image/webp");
    EXPECT_EQ(pictureTypeOf(QStringLiteral("a.gif")), "image/gif");
    EXPECT_EQ(pictureTypeOf(QStringLiteral("a.svg")), "");

    // Only plain digits make a width, and leading zeros are allowed, so "0500" is 500. Signs,
    // spaces, units, exponents and hex give no value, and neither does 9999999999, which is beyond
    // a 32-bit int.
    EXPECT_EQ(requestedWidthOf(QStringLiteral("640")), 640);
    EXPECT_EQ(requestedWidthOf(QStringLiteral("0500")), 500);
    for (const char* odd : {"", "abc", "-640", "+640", "640px", " 640", "6.4e2", "9999999999", "0x280"})
        EXPECT_EQ(requestedWidthOf(QString::fromLatin1(odd)), std::nullopt) << odd;
}

class SiteFilesTest : public ::testing::Test {
protected:
    // The widths carry the later expectations: ab12.png is 1200 pixels wide and cd34.jpg 2000.
    // AB12.png gets the same bytes as ab12.png, so a file system that ignores case, where the
    // second write replaces the first, still leaves the right content.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        wide = encoded(picture(1200, 300), "PNG");
        write("ab12.png", wide);
        write("cd34.jpg", encoded(picture(2000, 100), "JPG"));
        write("e5.gif", kGif);
        write("bad.png", "not a picture at all");
        // Files a name check must keep out even though they are on the disk.
        write("AB12.png", wide);
        write("ab12.svg", "<svg/>");
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("x")));
        write("x/ab12.png", wide);
    }

    void write(const char* name, const QByteArray& bytes) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QCoro::Task<void> serve(platform::http::Request request, SiteReply reply) {
        // Taken before the request is moved on the next line. "/files/" is 7 characters, so
        // "/files/x/ab12.png" gives "x/ab12.png", and "/files/" alone gives an empty name.
        const QString name = request.path().mid(QStringLiteral("/files/").size());
        co_await sendFile(std::move(request), std::move(reply), name, filesDir, imaging.get());
    }

    WireAnswer get(const QByteArray& target) { return exchange(server.port(), target); }

    QTemporaryDir folder;
    QByteArray wide;
    // Starts as the temporary folder's path, so it must be declared after the folder. It is a
    // separate member so that a test can clear it without touching the files.
    QString filesDir = folder.path();
    std::unique_ptr<ImageSiteImaging> imaging;
    // Declared last, so it is torn down before the imaging object and the folder that its handler
    // uses.
    SiteTestServer server{[this](platform::http::Request request, SiteReply reply) {
        return serve(std::move(request), std::move(reply));
    }};
};

TEST_F(SiteFilesTest, AStoredPictureHasExactlyItsHeaders) {
    const WireAnswer answer = get("/files/ab12.png");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, wide);
    // The first six fields are the general ones and the last five belong to the picture, which the
    // order check below relies on.
    const QList<QPair<QByteArray, QByteArray>> expected = {
        {"X-Frame-Options", "SAMEORIGIN"},
        {"X-XSS-Protection", "1; mode=block"},
        {"Strict-Transport-Security", "max-age=31536000; includeSubDomains"},
        {"Referrer-Policy", "strict-origin-when-cross-origin"},
        {"X-Content-Type-Options", "nosniff"},
        {"Permissions-Policy", "camera=(), microphone=(), geolocation=()"},
        {"Content-Type", "image/png"},
        {"Content-Security-Policy", "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; sandbox"},
        {"Access-Control-Allow-Origin", "*"},
        {"Cross-Origin-Resource-Policy", "cross-origin"},
        {"Cache-Control", "public, max-age=31536000, immutable"},
    };
    // The same fields and values; the picture's own come last, in this order.
    EXPECT_EQ(QSet(answer.headers.begin(), answer.headers.end()), QSet(expected.begin(), expected.end()));
    // The set comparison above finds missing and extra fields but ignores order; this one compares
    // the last five as a list.
    EXPECT_EQ(answer.headers.mid(answer.headers.size() - 5), expected.mid(expected.size() - 5));

    EXPECT_EQ(get("/files/cd34.jpg").header("Content-Type"), "image/jpeg");
    EXPECT_EQ(get("/files/e5.gif").header("Content-Type"), "image/gif");
}

TEST_F(SiteFilesTest, BadNamesAndMissingFilesAreNotFound) {
    for (const char* target :
         {"/files/AB12.png", "/files/x/ab12.png", "/files/x%2fab12.png", "/files/ab12.svg", "/files/nope.png",
          "/files/", "/files/ab12.png%0a", "/files/ab12.png%00", "/files/%2e%2e/ab12.png",
          "/files/..%2fab12.png", "/files/.%2fab12.png", "/files/ab12.png/", "/files/ab12.png%20",
          "/files/_w"}) {
        SCOPED_TRACE(target);
        const WireAnswer answer = get(target);
        // Dots and NUL are turned away by the HTTP server before any route, in its own words.
        EXPECT_EQ(answer.status, 404);
        // Lower-cased because the refusal may come from the HTTP server or from the file route,
        // and their wording may differ in case.
        EXPECT_EQ(answer.body.toLower(), "not found");
        EXPECT_TRUE(answer.header("Content-Type").startsWith("text/plain"))
            << answer.header("Content-Type").data();
        // These letters are part of the signature at the start of a PNG file, so their absence
        // shows that no picture came along with the 404.
        EXPECT_FALSE(answer.body.contains("PNG"));
    }
    // "%2e" is a dot once decoded: the name is the stored one.
    EXPECT_EQ(get("/files/ab12%2Epng").status, 200);
    // With no folder set, even a name that was served a moment ago is not found.
    filesDir.clear();
    EXPECT_EQ(get("/files/ab12.png").status, 404);
}

TEST_F(SiteFilesTest, WithoutImagingTheUploadItselfIsServedAtAnyWidth) {
    // With no imaging object the width is ignored and the 1200-pixel upload comes back byte for
    // byte.
    EXPECT_EQ(get("/files/ab12.png?w=640").body, wide);
    // Not a picture, but nothing here looks inside it.
    EXPECT_EQ(get("/files/bad.png").status, 200);
}

TEST_F(SiteFilesTest, WithImagingOnlyOfferedWidthsShrinkTheCopy) {
    // The handler fetches the pointer on each request, so the running server uses imaging from the
    // next exchange on.
    imaging = std::make_unique<ImageSiteImaging>();
    struct Case {
        const char* target;
        int width;
        const char* type;
    };
    // Starting from 1200 pixels, w=640 shrinks the picture. w=500 is a valid number but not an
    // offered width, so the full 1200 comes back; w=1600 does not enlarge it, and "640px" is no
    // width at all.
    for (const Case& c :
         {Case{"/files/ab12.png?w=640", 640, "image/png"}, Case{"/files/ab12.png?w=500", 1200, "image/png"},
          Case{"/files/ab12.png", 1200, "image/png"}, Case{"/files/ab12.png?w=1600", 1200, "image/png"},
          Case{"/files/ab12.png?w=640px", 1200, "image/png"},
          Case{"/files/cd34.jpg?w=320", 320, "image/jpeg"},
          Case{"/files/cd34.jpg?w=960", 960, "image/jpeg"}}) {
        SCOPED_TRACE(c.target);
        const WireAnswer answer = get(c.target);
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(answer.header("Content-Type"), c.type);
        EXPECT_EQ(answer.header("Cache-Control"), "public, max-age=31536000, immutable");
        // Qt recognises the format from the bytes themselves. An undecodable body has width 0, so
        // it fails here too.
        EXPECT_EQ(QImage::fromData(answer.body).width(), c.width);
    }
    // Copies live in "_w"; the upload is left as it was.
    EXPECT_TRUE(QDir(folder.path() + QStringLiteral("/_w")).exists());
    // Two requests for the same width must give identical bytes, because the answer is marked
    // immutable and caches may keep either one.
    EXPECT_EQ(get("/files/ab12.png?w=640").body, get("/files/ab12.png?w=640").body);
    // GIFs are never converted.
    EXPECT_EQ(get("/files/e5.gif?w=320").body, kGif);
    // A picture that cannot be read is not served.
    const WireAnswer bad = get("/files/bad.png");
    // The same file was answered with 200 in the test without imaging; once imaging is there to
    // read the picture, the failed read becomes a 404.
    EXPECT_EQ(bad.status, 404);
    EXPECT_EQ(bad.body, "Not found");
}

} // namespace
} // namespace harlune::testing::site_files_test
