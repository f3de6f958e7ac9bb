/*
 * Checks the `_upload` and `_improve` picture routes: size limits, accepted types, who may send,
 * and the two hooks through which the host takes part. Requests are written by hand on a TCP
 * socket, so a test decides the exact length header, the chunks and whether the body ever ends.
 * Uploads are judged by the answer and by the files in a temporary folder. Tests change the site
 * layout and the hooks while the server runs, so both have to be read at request time.
 */
#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/photo_routes.h"
#include "harlune_apps/app_server/tests/route_family_loopback.h"
#include "platform/core/user_error.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::testing::photo_routes_test {
namespace {

using route_family_loopback::FamilyServer;
using route_family_loopback::Headers;
using route_family_loopback::staffEntry;

// 5 × 1024 × 1024 bytes, the largest picture taken from a visitor; a body of exactly this size
// still passes.
constexpr qint64 kFiveMiB = 5242880;
// 12 × 1024 × 1024 bytes, the limit for the PIN and for a member who is a manager, again with the
// exact size allowed.
constexpr qint64 kTwelveMiB = 12582912;

// A visitor may add reviews with a picture.
const char* const kReviewSite = R"({"name": "Cafe", "features": {"website": true}, "tables": [
  {"id": "reviews", "title": "Reviews", "access": "add", "fields": [{"id": "text", "label": "Text", "type": "text"},
     {"id": "photo", "label": "Photo", "type": "image"}]}]})";
// The only picture field is the manager's.
const char* const kMenuSite = R"({"name": "Cafe", "features": {"website": true}, "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
  {"id": "notes", "title": "Notes", "access": "add", "fields": [{"id": "text", "label": "Text", "type": "text"},
     {"id": "photo", "label": "Photo", "type": "image", "manager_only": true}]}]})";

// Encodes a small picture of one colour in memory. WebP comes from a Qt plugin, and where that is
// absent save returns false and the check names the format.
QByteArray pictureOf(const char* format) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// A real JPEG followed by padding up to `size` bytes; decoders stop at the picture's end.
QByteArray jpegOfSize(qint64 size) {
    QByteArray bytes = pictureOf("JPEG");
    // The padding is the wanted size less what the encoder produced, so the total is exact however
    // long the JPEG came out. The size must not be smaller than the picture itself.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// The status stays 0 when no complete HTTP answer arrived, so a silent server fails any comparison
// with an expected status.
struct RawAnswer {
    int status = 0;
    QByteArray body{};
};

class PhotoRoutesTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        use(kReviewSite);
        routes = std::make_unique<PhotoRoutes>(hooks, files.path() + QStringLiteral("/files"));
        // The server gets a callback for the data and not a reference to one object, so use can
        // replace the AppData between requests. The callback dereferences data, which is why use
        // runs before this.
        site = std::make_unique<FamilyServer>(*db, clock,
                                              Json::array({staffEntry(1, "Mona", "manager", {"manager"}),
                                                           staffEntry(2, "Kit", "kitchen", {"kitchen"})}),
                                              [this]() -> AppData& { return *data; });
        site->router->addAfterLimits([this](ApiRequest call) { return routes->routes(std::move(call)); });
    }
    void TearDown() override {
        // The server goes before the base clears up, so no request can still reach the database,
        // the routes or the data.
        site.reset();
        AppDataTest::TearDown();
    }
    // Destroys the AppData that the server's callback hands out, so call it between requests and
    // never during one.
    void use(const char* layout) { data = std::make_unique<AppData>(dataOf(layout)); }

    // One POST written by hand, so the body goes exactly as asked: with its length, or in 64 KiB chunks.
    // `declared` claims a longer body than is sent, and `finished` false leaves the chunks without their
    // end: either way the sender then stalls, and only a server that stops at its limit answers.
    RawAnswer post(const QString& path, const Headers& headers, const QByteArray& contentType,
                   const QByteArray& body, bool chunked = false, qint64 declared = -1, bool finished = true) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), site->port());
        // QSignalSpy::wait runs the event loop, which lets a server living on this thread accept
        // the connection.
        QSignalSpy connected(&socket, &QTcpSocket::connected);
        EXPECT_TRUE(connected.wait(5000));
        // Connection: close asks the server to hang up after its answer, which the reading loop
        // below takes as the end.
        QByteArray head =
            "POST /api/" + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (!contentType.isEmpty())
            head += "Content-Type: " + contentType + "\r\n";
        for (const auto& [name, value] : headers)
            head += name + ": " + value + "\r\n";
        // A declared value of -1 means the body's true size; zero or more is sent as the length,
        // whatever the body holds.
        head += chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                        : "Content-Length: " + QByteArray::number(declared >= 0 ? declared : body.size()) +
                              "\r\n";
        socket.write(head + "\r\n");
        if (!chunked) {
            socket.write(body);
        } else {
            // Each chunk is its size in hexadecimal, a line break, the bytes and another line
            // break, so a full piece of 65536 bytes starts with "10000". The last piece may be
            // shorter, and an empty body writes none.
            for (qsizetype at = 0; at < body.size(); at += 65536) {
                const QByteArray piece = body.mid(at, 65536);
                socket.write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            }
            if (finished)
                socket.write("0\r\n\r\n");
        }
        QByteArray received;
        QSignalSpy gone(&socket, &QTcpSocket::disconnected);
        QElapsedTimer waited;
        waited.start();
        // Gives up after ten seconds, so a server that never answers fails the test instead of
        // hanging it. When nothing is ready to read, waiting on the spy keeps the event loop
        // running for up to 200 ms a turn.
        while (socket.state() == QAbstractSocket::ConnectedState && waited.elapsed() < 10'000) {
            if (!socket.waitForReadyRead(0))
                gone.wait(200);
            received += socket.readAll();
            if (gone.count() > 0)
                break;
        }
        // The last bytes can arrive together with the hang-up, after which the loop does not run
        // again, so what is left in the buffer is read here.
        received += socket.readAll();
        RawAnswer answer;
        // The headers end at the first blank line. The status is the three digits after "HTTP/1.1
        // ", which is nine characters long, and the body starts four bytes after the position
        // found. If the head is incomplete, the answer keeps its defaults.
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (received.startsWith("HTTP/1.1 ") && end > 0) {
            answer.status = received.mid(9, 3).toInt();
            answer.body = received.mid(end + 4);
        }
        return answer;
    }

    // Hidden files are listed too, so a leftover with a leading dot would also show up. A folder
    // that does not exist yet gives an empty list.
    QStringList storedFiles() const {
        return QDir(files.path() + QStringLiteral("/files")).entryList(QDir::Files | QDir::Hidden);
    }

    // Each test has its own fixture object and so its own folder, which is deleted along with it.
    QTemporaryDir files;
    // The routes are built on this object, and tests fill in its functions afterwards. It is
    // declared before routes so that it outlives them.
    AppServerHooks hooks;
    std::unique_ptr<AppData> data;
    std::unique_ptr<PhotoRoutes> routes;
    std::unique_ptr<FamilyServer> site;
};

// A body that is not JSON gives a discarded value and no exception, so it shows up as a failed
// comparison.
Json jsonOf(const RawAnswer& answer) {
    return Json::parse(answer.body.toStdString(), nullptr, false);
}

TEST_F(PhotoRoutesTest, UploadsAtTheLimitsByLengthAndChunked) {
    struct Case {
        const char* who;
        qint64 size;
        bool chunked;
        int status;
    };
    // Each limit is tried at its exact size and one byte above, both by length and in chunks.
    // 5242881 bytes are too many for the visitor and for Kit from the kitchen, but pass with the
    // PIN.
    const std::vector<Case> cases{
        {"visitor", kFiveMiB, false, 200},   {"visitor", kFiveMiB + 1, false, 413},
        {"visitor", kFiveMiB, true, 200},    {"visitor", kFiveMiB + 1, true, 413},
        {"Kit", kFiveMiB + 1, false, 413},   {"pin", kFiveMiB + 1, false, 200},
        {"pin", kTwelveMiB, false, 200},     {"Mona", kTwelveMiB, true, 200},
        {"pin", kTwelveMiB + 1, false, 413}, {"pin", kTwelveMiB + 1, true, 413},
    };
    for (const Case& each : cases) {
        const QStringList before = storedFiles();
        const QByteArray body = jpegOfSize(each.size);
        const RawAnswer answer =
            post(QStringLiteral("_upload"), site->as(each.who), "image/jpeg", body, each.chunked);
        const std::string label =
            std::string(each.who) + " " + std::to_string(each.size) + (each.chunked ? " chunked" : "");
        // Fatal because the checks on the files below make sense only for the expected status.
        ASSERT_EQ(answer.status, each.status) << label << " " << answer.body.toStdString();
        const QStringList after = storedFiles();
        if (each.status == 413) {
            EXPECT_EQ(jsonOf(answer), (Json{{"error", "The picture is too big."}})) << label;
            // A refused upload must leave nothing in the folder, not even a partly written file.
            EXPECT_EQ(after, before) << label;
            continue;
        }
        ASSERT_EQ(after.size(), before.size() + 1) << label;
        const std::string url = jsonOf(answer)["url"];
        EXPECT_TRUE(QString::fromStdString(url).contains(
            QRegularExpression(QStringLiteral("^/files/[0-9a-z]{16}\\.jpg$"))))
            << url;
        // mid(7) drops "/files/" and leaves the bare file name.
        QFile stored(files.path() + QStringLiteral("/files/") + QString::fromStdString(url).mid(7));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        // The whole body is compared, padding included, so the picture must be stored as sent and
        // not encoded again.
        EXPECT_EQ(stored.readAll(), body) << label;
    }
}

TEST_F(PhotoRoutesTest, ReadingStopsAtTheLimitWithoutWaitingForTheRest) {
    // The whole body is never sent: an answer at all shows the server stopped at its limit.
    const QByteArray start = jpegOfSize(kFiveMiB + 65536);
    struct Case {
        const char* label;
        QByteArray sent;
        bool chunked;
        qint64 declared;
    };
    // A declared length lets the server refuse from the header alone, even when it is just one
    // byte too long. Chunks announce no total, so there the server has to count: it is sent
    // 5308416 bytes, which is 65536 past the limit.
    const std::vector<Case> cases{
        {"a length far past the limit", start.left(65536), false, 1'000'000'000},
        {"a length one past the limit", start.left(65536), false, kFiveMiB + 1},
        {"chunks past the limit, never ended", start, true, -1},
    };
    for (const Case& each : cases) {
        const RawAnswer answer = post(QStringLiteral("_upload"), site->as("visitor"), "image/jpeg", each.sent,
                                      each.chunked, each.declared, false);
        EXPECT_EQ(answer.status, 413) << each.label;
        EXPECT_EQ(jsonOf(answer), (Json{{"error", "The picture is too big."}})) << each.label;
    }
    EXPECT_TRUE(storedFiles().isEmpty());
}

TEST_F(PhotoRoutesTest, TheTypeMustBeNamedAndTheBytesMustBeThatPicture) {
    const QByteArray jpeg = pictureOf("JPEG");
    const QByteArray png = pictureOf("PNG");
    // Forty bytes keep the PNG signature and header but cut off the image data, so a check of the
    // first bytes alone would let this through.
    QByteArray brokenPng = png.left(40);
    struct Case {
        QByteArray contentType;
        QByteArray body;
        int status;
        const char* extension;
    };
    // The type is matched without regard to case, and what follows the semicolon is ignored. Type
    // and bytes must also agree: a perfectly good JPEG is refused when it is sent as image/png.
    const std::vector<Case> cases{
        {"image/JPEG; charset=binary", jpeg, 200, "jpg"},
        {"image/png", png, 200, "png"},
        {"image/webp", pictureOf("WEBP"), 200, "webp"},
        {"image/gif", QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="),
         200, "gif"},
        {"image/svg+xml", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 400, nullptr},
        {"", jpeg, 400, nullptr},
        {"text/html", jpeg, 400, nullptr},
        {"image/png", jpeg, 400, nullptr},
        {"image/jpeg", "<html><script>alert(1)</script></html>", 400, nullptr},
        {"image/png", brokenPng, 400, nullptr},
        {"image/gif", "GIF89a<script>alert(1)</script>", 400, nullptr},
        {"image/jpeg", "", 400, nullptr},
    };
    for (const Case& each : cases) {
        const QStringList before = storedFiles();
        const RawAnswer answer =
            post(QStringLiteral("_upload"), site->as("visitor"), each.contentType, each.body);
        ASSERT_EQ(answer.status, each.status)
            << each.contentType.constData() << " " << answer.body.toStdString();
        if (each.status == 400) {
            EXPECT_EQ(jsonOf(answer), (Json{{"error", "Use a JPG, PNG or WebP picture."}}))
                << each.contentType.constData();
            EXPECT_EQ(storedFiles(), before);
        } else {
            EXPECT_TRUE(QString::fromStdString(jsonOf(answer)["url"].get<std::string>())
                            .endsWith(QLatin1Char('.') + QLatin1String(each.extension)));
        }
    }

    // In this layout the only picture field belongs to the manager, so the visitor gets 403 for
    // the same JPEG that was accepted above, while the PIN may still upload.
    use(kMenuSite);
    const RawAnswer refused = post(QStringLiteral("_upload"), site->as("visitor"), "image/jpeg", jpeg);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(jsonOf(refused), (Json{{"error", "Only the manager can upload pictures."}}));
    EXPECT_EQ(post(QStringLiteral("_upload"), site->as("pin"), "image/jpeg", jpeg).status, 200);
}

TEST_F(PhotoRoutesTest, TheHostIsToldBeforeAPictureIsStored) {
    std::vector<Json> told;
    bool refuse = false;
    // Captures told and refuse by reference, so it must not be called once this test body has
    // ended.
    hooks.beforeUpload = [&](Json details) -> QCoro::Task<void> {
        told.push_back(details);
        if (refuse)
            throw std::runtime_error("the owner's storage is full");
        // Makes the lambda a coroutine, so that the exception travels through the awaited task and
        // is not thrown by the call itself.
        co_return;
    };
    const QByteArray png = pictureOf("PNG");
    const RawAnswer stored = post(QStringLiteral("_upload"), site->as("visitor"), "image/png", png);
    ASSERT_EQ(stored.status, 200);
    ASSERT_EQ(told.size(), 1u);
    // The hook is told the final file name, the same one that the answer's url ends with.
    EXPECT_EQ("/files/" + told[0]["name"].get<std::string>(), jsonOf(stored)["url"]);
    EXPECT_EQ(told[0]["type"], "image/png");
    EXPECT_EQ(told[0]["bytes"], png.size());
    EXPECT_EQ(told[0]["manager"], false);

    // Refused pictures are never announced; a host that refuses one keeps it from being stored.
    post(QStringLiteral("_upload"), site->as("visitor"), "image/png", "not a picture");
    EXPECT_EQ(told.size(), 1u);
    refuse = true;
    const RawAnswer refused = post(QStringLiteral("_upload"), site->as("pin"), "image/png", png);
    // An ordinary exception becomes a 500 with a general text, so the host's own words about
    // storage do not reach the sender.
    EXPECT_EQ(refused.status, 500);
    EXPECT_EQ(jsonOf(refused), (Json{{"error", "Something went wrong."}}));
    EXPECT_EQ(told.size(), 2u);
    // The hook was called for both pictures, but only the first one is on disk.
    EXPECT_EQ(storedFiles().size(), 1);
}

TEST_F(PhotoRoutesTest, ImprovingHandsThePictureToTheServiceWithItsSubject) {
    const QByteArray jpeg = pictureOf("JPEG");
    // No improving service is set yet, but a kitchen member is refused with 403 all the same, so
    // the role is checked before the service.
    RawAnswer answer = post(QStringLiteral("_improve"), site->as("Kit"), "image/jpeg", jpeg);
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(jsonOf(answer), (Json{{"error", "Only the manager can do that."}}));
    answer = post(QStringLiteral("_improve"), site->as("pin"), "image/jpeg", jpeg);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(jsonOf(answer), (Json{{"error", "Photos can’t be made better by AI here."}}));

    QByteArray result;
    QString subject;
    QString about;
    bool refuse = false;
    // Stands for the host's service: it checks that the picture arrives unchanged, notes the
    // subject and the words, and returns whatever the current case has put in result.
    hooks.improvePhotoWith = [&](QByteArray picture, QString what, QString words) -> QCoro::Task<QByteArray> {
        EXPECT_EQ(picture, jpeg);
        subject = what;
        about = words;
        // Unlike the ordinary exception in the upload test, a UserError reaches the client as a
        // 400 with its own text.
        if (refuse)
            throw platform::UserError(QStringLiteral("Photos can’t be made better by AI here."));
        co_return result;
    };
    struct Case {
        const char* query;
        QByteArray result;
        const char* subject;
        const char* mime;
    };
    // Subject words match in any case and are mapped to another set: DRINK gives "dish", products
    // gives "food", and an unknown or missing word gives "other". The mime type comes from the
    // first bytes of the result, with image/png when nothing matches, so results of one byte or
    // none must be handled without reading past their end.
    const std::vector<Case> cases{
        {"?subject=Hero", "\xFF\xD8\xFF\xE0", "outside", "image/jpeg"},
        {"?subject=pizza", "RIFF....WEBP", "other", "image/webp"},
        {"?subject=DRINK", "\x89PNG", "dish", "image/png"},
        {"?subject=products", "R", "food", "image/png"},
        {"?subject=place", "\xFF", "inside", "image/png"},
        {"", "abcd", "other", "image/png"},
        {"?subject=menu", "", "menu", "image/png"},
    };
    for (const Case& each : cases) {
        result = each.result;
        answer =
            post(QStringLiteral("_improve") + QLatin1String(each.query), site->as("pin"), "image/jpeg", jpeg);
        ASSERT_EQ(answer.status, 200) << each.query << answer.body.toStdString();
        EXPECT_EQ(subject, QLatin1String(each.subject)) << each.query;
        EXPECT_EQ(jsonOf(answer), (Json{{"mime", each.mime}, {"data", each.result.toBase64().toStdString()}}))
            << each.query;
    }
    // 299 times "a" and then "b", 300 characters in all. Only the first 120 are passed on, so the
    // "b" must be gone.
    const QString long300 = QString(299, QLatin1Char('a')) + QLatin1Char('b');
    post(QStringLiteral("_improve?about=") + long300, site->as("pin"), "image/jpeg", jpeg);
    EXPECT_EQ(about, QString(120, QLatin1Char('a')));

    refuse = true;
    answer = post(QStringLiteral("_improve"), site->as("Mona"), "image/jpeg", jpeg);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(jsonOf(answer), (Json{{"error", "Photos can’t be made better by AI here."}}));

    // Cleared so that the check at the end can prove the service was not called: any call would
    // set a subject, at the least "other".
    subject.clear();
    answer =
        post(QStringLiteral("_improve"), site->as("pin"), "image/jpeg", jpegOfSize(kTwelveMiB + 1), true);
    EXPECT_EQ(answer.status, 413);
    // Improving also checks that the bytes match the named type, so a JPEG sent as image/png stops
    // before the service.
    answer = post(QStringLiteral("_improve"), site->as("pin"), "image/png", jpeg);
    EXPECT_EQ(answer.status, 400);
    EXPECT_TRUE(subject.isEmpty());
    // Improving only hands the result back in the answer; nothing is written to the folder.
    EXPECT_TRUE(storedFiles().isEmpty());
}

} // namespace
} // namespace harlune::testing::photo_routes_test
