/*
 * Checks how card pictures are turned from source strings into decoded images, first through the
 * loader's static helpers, then through whole loads, and last through the designer's preview.
 * Pictures come from data URLs or from a small HTTP server on loopback, whose handler picks its
 * behaviour by the requested name. Tests fill the server's picture map, pass its origin to the
 * loader or to the studio record, and read back images or the sentence of the failure. Gates hold
 * chosen answers open, so that a test can edit, close or time out while a fetch is running.
 */
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_pictures.h"
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_designer_fixture.h"

#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"
#include "platform/http/http_server.h"
#include "platform/http/response_stream.h"
#include "platform/testing/run_task.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace brenvik;
using namespace brenvik::qr_testing;
using platform::http::HttpServer;
using platform::http::Request;
using platform::http::Response;
using platform::http::ResponseStream;
using platform::http::Router;

namespace {

// The largest size in bytes that still loads: the tests below accept exactly this many and refuse
// one more.
constexpr qsizetype kPictureLimit = 6'291'456;

// A PNG padded after its end to exactly `size` bytes: decoders stop at the end marker.
QByteArray paddedPng(qsizetype size) {
    // The PNG itself must not be longer than `size`, as padding can only add bytes. With the
    // picture limit as `size`, the result is as long as the limit allows yet still decodes to 64
    // by 32.
    QByteArray bytes = pictureBytes(64, 32);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// The studio's own picture host on loopback: fixed pictures, a 404, one that never answers, one that stops
// after its first piece, and one whose answer waits for the test.
class QrPictureHost {
public:
    // The handler captures `this` and may stay suspended at a gate, so the host has to outlive its
    // running requests; the destructor sees to that.
    QrPictureHost() {
        Router router;
        router.get("/pics/{name}", [this](Request request) -> QCoro::Task<Response> {
            // Counted before the name is looked at, so 404s and held requests count too. Tests
            // compare this number to prove that a source was refused without being asked for.
            ++requests;
            const QString name = request.param(QStringLiteral("name"));
            if (name == u"hold") {
                // Set before the wait, so a test that sees `held` knows the request has arrived
                // and its answer is still outstanding.
                held = true;
                co_await gate.wait();
                co_return Response(200, pictureBytes(30, 30), "image/png");
            }
            // Waits at the same gate as "hold" but leaves `held` alone; until the gate is woken
            // the client gets not even a status line.
            if (name == u"silent") {
                co_await gate.wait();
                co_return Response(200, pictureBytes(30, 30), "image/png");
            }
            if (name == u"stall") {
                // The answer starts properly, with a 200 and the first 20 bytes of a PNG, and then
                // goes quiet. A time limit that only covered the wait for the headers would miss
                // this case.
                std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, "image/png"));
                if (stream)
                    stream->write(pictureBytes(30, 30).left(20));
                co_await stallGate.wait();
                co_return Response();
            }
            // Looked up for each request, so a test can add pictures after the server has started
            // listening.
            const auto found = pictures.find(name);
            if (found == pictures.end())
                co_return Response(404, "gone", "text/plain");
            co_return Response(200, found->second, "image/png");
        });
        server = std::make_unique<HttpServer>(std::move(router));
        // Port 0 lets the system choose a free port, so the address is known only after this call;
        // `origin()` reads it from the server.
        EXPECT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    }
    ~QrPictureHost() {
        // Requests still parked at a gate are released first, and the short wait runs the event
        // loop so that they can finish while the members they use still exist.
        gate.wake();
        stallGate.wake();
        QTest::qWait(20);
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server->port()); }

    std::map<QString, QByteArray> pictures;
    platform::Wakeup gate;
    platform::Wakeup stallGate;
    int requests = 0;
    bool held = false;
    // Declared last and therefore destroyed first, before the map and the gates its handler refers
    // to.
    std::unique_ptr<HttpServer> server;
};

// Only the source varies between tests; position and size are fixed.
Json imgStep(const QString& src) {
    return Json{{"t", "img"}, {"src", platform::toStdString(src)}, {"x", 0}, {"y", 0}, {"w", 10}, {"h", 10}};
}

// All sources go into one card, one image step each, so a single load meets them together,
// duplicates included.
std::vector<std::shared_ptr<const Json>> docsOf(std::vector<QString> sources) {
    Json ops = Json::array();
    for (const QString& source : sources)
        ops.push_back(imgStep(source));
    return {std::make_shared<const Json>(cardDoc(100, 100, ops))};
}

// The failure's sentence of loading the sources from the origin; empty when they loaded.
QString loadFailure(std::shared_ptr<QrCardPictureLoader> loader, std::vector<QString> sources,
                    QString origin) {
    // Only a `UserError` becomes a sentence. Any other exception passes through and fails the test
    // instead of looking like an expected refusal.
    try {
        platform::testing::runTask(QrCardPictureLoader::load(std::move(loader), docsOf(std::move(sources)),
                                                             std::move(origin), QStringLiteral("en")),
                                   std::chrono::seconds(30));
    } catch (const platform::UserError& error) {
        return error.message();
    }
    return {};
}

// For loads that should succeed: a failure is not caught here and ends the test. The 30 seconds
// bound the whole run, apart from the loader's own timeout.
std::shared_ptr<QrCardImages> loadAll(std::shared_ptr<QrCardPictureLoader> loader,
                                      std::vector<QString> sources, QString origin) {
    return platform::testing::runTask(QrCardPictureLoader::load(std::move(loader), docsOf(std::move(sources)),
                                                                std::move(origin), QStringLiteral("en")),
                                      std::chrono::seconds(30));
}

TEST(QrDesignerPictures, OnlyHttpsAnywhereAndPlainHttpFromTheStudiosOwnOriginAreFetched) {
    struct Case {
        const char* source;
        const char* origin;
        const char* address; // empty: refused
    };
    // Origins are compared by scheme, host and port, after normalising: an upper-case scheme
    // matches, and a missing port equals :80 for http. Host names are compared as written, so
    // localhost is not 127.0.0.1. A source starting with // takes the origin's scheme, here http,
    // and is then refused for its foreign host. With an empty origin a relative path has nothing
    // to resolve against.
    const Case cases[] = {
        {"/files/a1.png", "https://olive.test", "https://olive.test/files/a1.png"},
        {"files/a1.png", "http://127.0.0.1:8080", "http://127.0.0.1:8080/files/a1.png"},
        {"https://cdn.example/p.png", "http://127.0.0.1:8080", "https://cdn.example/p.png"},
        {"http://127.0.0.1:8080/p.png", "http://127.0.0.1:8080", "http://127.0.0.1:8080/p.png"},
        {"HTTP://127.0.0.1:8080/p.png", "http://127.0.0.1:8080", "http://127.0.0.1:8080/p.png"},
        {"http://olive.test/p.png", "http://olive.test:80", "http://olive.test/p.png"},
        // Plain http anywhere else is refused: another host, port or scheme than the origin's.
        {"http://127.0.0.1:9090/p.png", "http://127.0.0.1:8080", ""},
        {"http://localhost:8080/p.png", "http://127.0.0.1:8080", ""},
        {"http://169.254.169.254/latest/meta-data", "https://olive.test", ""},
        {"http://olive.test/p.png", "https://olive.test", ""},
        {"//192.168.1.1/admin.png", "http://127.0.0.1:8080", ""},
        {"ftp://olive.test/p.png", "https://olive.test", ""},
        {"file:///etc/passwd", "https://olive.test", ""},
        {"javascript:alert(1)", "https://olive.test", ""},
        {"/files/a1.png", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::optional<QUrl> address =
            QrCardPictureLoader::addressOf(QString::fromLatin1(c.source), QString::fromLatin1(c.origin));
        // An empty expected address stands for a refusal. In the other branch `value_or` turns an
        // unexpected refusal into an empty URL, which shows up as a plain mismatch.
        if (*c.address == '\0')
            EXPECT_FALSE(address) << address->toString().toStdString();
        else
            EXPECT_EQ(address.value_or(QUrl()), QUrl(QString::fromLatin1(c.address)));
    }
}

TEST(QrDesignerPictures, DataUrlsReadBase64AndPercentEncodedBytes) {
    const QByteArray png = pictureBytes(12, 8);
    struct Case {
        const char* name;
        QString source;
        std::optional<QByteArray> bytes;
    };
    // The media type may be left out, and without the base64 mark the data is percent-decoded, so
    // a%20b gives "a b". A missing comma or broken base64 gives no value at all, which differs
    // from empty bytes.
    const std::vector<Case> cases{
        {"base64", dataUrl(png), png},
        {"base64 without a type", QStringLiteral("data:;base64,") + QString::fromLatin1(png.toBase64()), png},
        {"percent-encoded", QStringLiteral("data:image/png,") + QString::fromLatin1(png.toPercentEncoding()),
         png},
        {"plain text", QStringLiteral("data:,a%20b"), QByteArray("a b")},
        {"no comma", QStringLiteral("data:image/png;base64"), std::nullopt},
        {"broken base64", QStringLiteral("data:image/png;base64,@@@@"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QrCardPictureLoader::dataUrlBytes(c.source), c.bytes);
    }
    auto loader = std::make_shared<QrCardPictureLoader>();
    const QString encoded = QStringLiteral("data:image/png,") + QString::fromLatin1(png.toPercentEncoding());
    // Three sources give two entries because images are keyed by the source text: the repeated
    // base64 URL shares one, while the percent-encoded URL has its own although its bytes are the
    // same. No origin is needed for data URLs.
    const auto images = loadAll(loader, {dataUrl(png), encoded, dataUrl(png)}, QString());
    ASSERT_EQ(images->size(), 2u);
    EXPECT_EQ(images->at(encoded).size(), QSize(12, 8));
}

TEST(QrDesignerPictures, WhatIsNoPictureFailsSafely) {
    auto loader = std::make_shared<QrCardPictureLoader>();
    // Each source fails at a different stage, yet the sentence is the same: the first two yield
    // bytes that are no picture, the third is broken base64, and the fourth has a scheme that is
    // not fetched.
    for (const QString& source :
         {QStringLiteral("data:,hello"), QStringLiteral("data:image/png;base64,AAAA"),
          QStringLiteral("data:image/png;base64,!!"), QStringLiteral("mailto:a@b.test")})
        EXPECT_EQ(loadFailure(loader, {source}, QStringLiteral("https://olive.test")),
                  "This picture cannot be loaded.")
            << source.toStdString();
}

TEST(QrDesignerPictures, PicturesWiderThanTheLimitAreScaledKeepingTheirProportions) {
    struct Case {
        QSize given;
        QSize kept;
    };
    // Only the width is limited. 3200 by 800 is halved to 1600 by 400; 1601 by 3 gives a height of
    // about 2.998, which must round to 3 and not drop to 2; 1000 by 2000 stays as it is despite
    // its height.
    for (const Case& c : {Case{{3200, 800}, {1600, 400}}, Case{{1601, 3}, {1600, 3}},
                          Case{{1600, 900}, {1600, 900}}, Case{{1000, 2000}, {1000, 2000}}}) {
        for (const char* format : {"PNG", "JPEG"}) {
            const QImage image =
                QrCardPictureLoader::decode(pictureBytes(c.given.width(), c.given.height(), format), 1600);
            EXPECT_EQ(image.size(), c.kept) << format << " " << c.given.width();
        }
    }
    // Undecodable bytes give a null image, not an exception.
    EXPECT_TRUE(QrCardPictureLoader::decode("not a picture", 1600).isNull());
}

class QrDesignerPicturesHost : public ::testing::Test {
protected:
    QrPictureHost host;
};

TEST_F(QrDesignerPicturesHost, LoadsFromTheOriginAndTellsEachFailureBySentence) {
    host.pictures[QStringLiteral("ok.png")] = pictureBytes(3200, 1600);
    host.pictures[QStringLiteral("exact.png")] = paddedPng(kPictureLimit);
    host.pictures[QStringLiteral("over.png")] = paddedPng(kPictureLimit + 1);
    auto loader = std::make_shared<QrCardPictureLoader>();

    // A loader with default limits scales 3200 by 1600 down to 1600 by 800, and takes a file of
    // exactly the limit.
    const auto images =
        loadAll(loader, {QStringLiteral("/pics/ok.png"), QStringLiteral("/pics/exact.png")}, host.origin());
    ASSERT_EQ(images->size(), 2u);
    EXPECT_EQ(images->at(QStringLiteral("/pics/ok.png")).size(), QSize(1600, 800));
    EXPECT_EQ(images->at(QStringLiteral("/pics/exact.png")).size(), QSize(64, 32));

    EXPECT_EQ(loadFailure(loader, {QStringLiteral("/pics/over.png")}, host.origin()),
              "A card picture is too large.");
    EXPECT_EQ(loadFailure(loader, {QStringLiteral("/pics/missing.png")}, host.origin()),
              "A card picture could not be loaded. Try again.");
    // The same host under another name is another origin.
    const QString other = QStringLiteral("http://localhost:%1/pics/ok.png").arg(host.server->port());
    // The count must stay the same across the next load, which shows that the address is refused
    // before any request goes out.
    const int asked = host.requests;
    EXPECT_EQ(loadFailure(loader, {other}, host.origin()), "This picture cannot be loaded.");
    EXPECT_EQ(host.requests, asked);
    // A data URL is held to the same size.
    EXPECT_EQ(loadFailure(loader, {dataUrl(paddedPng(kPictureLimit + 1))}, host.origin()),
              "A card picture is too large.");
    // An empty sentence means the load succeeded, so the limit itself is allowed here as well.
    EXPECT_EQ(loadFailure(loader, {dataUrl(paddedPng(kPictureLimit))}, host.origin()), "");
}

TEST_F(QrDesignerPicturesHost, ASlowPictureTimesOutBeforeItsAnswerAndBetweenItsPieces) {
    QrCardPictureLoader::Limits limits;
    // Short enough to keep the test quick and far below the 30 seconds of the helper, so the
    // failure comes from the loader. The sentence gives the limit in seconds: 300 ms reads as 0.3.
    limits.timeout = std::chrono::milliseconds(300);
    auto loader = std::make_shared<QrCardPictureLoader>(limits);
    for (const char* name : {"/pics/silent", "/pics/stall"}) {
        const QString failure = loadFailure(loader, {QString::fromLatin1(name)}, host.origin());
        EXPECT_TRUE(failure.contains(QStringLiteral("did not answer within 0.3 seconds")))
            << failure.toStdString();
    }
}

TEST_F(QrDesignerPicturesHost, AFailedRunKeepsNothingItLoaded) {
    host.pictures[QStringLiteral("ok.png")] = pictureBytes(10, 10);
    auto loader = std::make_shared<QrCardPictureLoader>();
    EXPECT_EQ(loadFailure(loader, {QStringLiteral("/pics/ok.png"), QStringLiteral("/pics/missing.png")},
                          host.origin()),
              "A card picture could not be loaded. Try again.");
    // Both pictures were asked for, so the run failed with a good picture among its sources.
    EXPECT_EQ(host.requests, 2);
}

// The designer over the picture host: an overtaken preview frees what it loaded, and closing stops it.
class QrDesignerPicturesStale : public QrDesignerFixture {
protected:
    // As a member of the derived class the host is destroyed before the fixture base, so its
    // parked requests are released while the designer still exists.
    QrPictureHost host;
};

TEST_F(QrDesignerPicturesStale, AnOvertakenPreviewFreesThePicturesItLoaded) {
    host.pictures[QStringLiteral("shown.png")] = pictureBytes(20, 20);
    studio["origin"] = platform::toStdString(host.origin());
    cards = cardsAnswer({cardDoc(100, 100, Json::array({imgStep(QStringLiteral("/pics/shown.png"))}))});
    open();
    // Holding this pointer keeps the first set alive, which the expiry check below relies on, and
    // allows a comparison by identity at the end.
    const std::shared_ptr<const QrCardImages> shown = state.pictures();
    ASSERT_EQ(shown->size(), 1u);

    cards = cardsAnswer({cardDoc(100, 100, Json::array({imgStep(QStringLiteral("/pics/hold"))}))});
    state.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.held; }));
    // An edit meanwhile: the running preview is overtaken.
    state.editField(QStringLiteral("cta"), QStringLiteral("New words"));
    host.gate.wake();
    // As `shown` keeps the first set from expiring, an expired entry can only be the overtaken
    // run's. Two requests are one for each preview so far: the edit's own preview has not fetched
    // anything yet.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return state.lastLoadedPictures().has_value() && state.lastLoadedPictures()->expired() &&
               host.requests == 2;
    }));
    QTest::qWait(20);
    // The very same set is still on show, the overtaken run reports no error, and the designer
    // still counts as updating because the edit is yet to be previewed.
    EXPECT_EQ(state.pictures(), shown);
    EXPECT_TRUE(state.updating());
    EXPECT_EQ(state.error(), "");
}

TEST_F(QrDesignerPicturesStale, ARelativeSourceComesFromUnderTheOriginAndAForeignOneFailsThePreview) {
    host.pictures[QStringLiteral("logo.png")] = pictureBytes(20, 10);
    studio["origin"] = platform::toStdString(host.origin());
    cards = cardsAnswer({cardDoc(100, 100, Json::array({imgStep(QStringLiteral("pics/logo.png"))}))});
    open();
    // The key is the source as the card writes it, without a leading slash, not the full address
    // it resolves to.
    ASSERT_EQ(state.pictures()->count(QStringLiteral("pics/logo.png")), 1u);
    EXPECT_TRUE(state.scanOk());
    cards = cardsAnswer({cardDoc(100, 100, Json::array({imgStep(QStringLiteral("http://10.0.0.1/x.png"))}))});
    state.refresh();
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.error(), "This picture cannot be loaded.");
    EXPECT_FALSE(state.scanOk());
    // The failed preview leaves the pictures of the last good one in place, while the scan result
    // no longer holds.
    EXPECT_EQ(state.pictures()->count(QStringLiteral("pics/logo.png")), 1u);
}

TEST_F(QrDesignerPicturesStale, ClosingDuringAPictureFetchLeavesNoError) {
    studio["origin"] = platform::toStdString(host.origin());
    cards =
        cardsAnswer({cardDoc(100, 100, Json::array({imgStep(QStringLiteral("/pics/hold"))}))}, true, true);
    state.start();
    // Closing must happen while the fetch is under way, so the test first waits until the host has
    // the request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.held; }));
    state.close();
    // The answer is released only after closing, and the wait gives a late result time to show up
    // as an error, a snack or cards if it were still handled.
    host.gate.wake();
    QTest::qWait(100);
    EXPECT_EQ(state.error(), "");
    EXPECT_TRUE(snacks.isEmpty());
    EXPECT_TRUE(state.cards().empty());
}

} // namespace
