/*
 * Runs the picture and receipt rows against a hosted engine and checks both their answers and what
 * they leave behind. Each test makes a restaurant app first, then sends named arguments through
 * the fixture's call, or through refusal when a sentence is expected back. Pictures are drawn in
 * memory and travel as base64 text, so an answer can be decoded and compared with what was sent.
 * Results are then confirmed by a second route: the gallery, the app's saved spec or the order
 * history. The stock picture test adds a small local HTTP server as the host.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_model/apps/built_app.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"
#include "tools/standins/cloud/control/contracts.h"

#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::kEngineRowsTime;
using platform::testing::runTask;

// Encodes a plain one-colour picture in memory. The default colour has red 90, which the
// brightness check below counts on, so changing it means changing that check too.
QByteArray picture(int width, int height, const char* format, QColor colour = QColor(90, 60, 30)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Bytes that can't be decoded give a null image, so callers test isNull before reading size or
// pixels.
QImage imageOf(const QByteArray& bytes) {
    return QImage::fromData(bytes);
}

// The picture rows over a hosted engine with a restaurant.
class PhotosRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    // The history rows are added beside the photo rows because the receipt test reads its order
    // back through business.orderHistory.
    void addMethods(cloud_standin::RpcMethods& rows) override {
        cloud_standin::addPhotosMethods(rows);
        cloud_standin::addHistoryMethods(rows);
    }
    // The type check doesn't stop the test, so an answer that isn't text is decoded as empty bytes
    // instead of throwing from get.
    static QByteArray decoded(const Json& text) {
        EXPECT_TRUE(text.is_string());
        return QByteArray::fromBase64(
            QByteArray::fromStdString(text.is_string() ? text.get<std::string>() : ""));
    }
    static std::string b64(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }
    // What the method's contract finds wrong with an answer; none when it keeps it.
    static std::optional<QString> contractProblem(const char* method, const Json& answer) {
        const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
        // A method without a contract counts as a problem too; otherwise a misspelt name would
        // pass unnoticed.
        if (!contracts.find("RPC", QString::fromLatin1(method)))
            return QStringLiteral("no contract");
        return contracts.checkAnswer("RPC", QString::fromLatin1(method),
                                     QByteArray::fromStdString(answer.dump()));
    }
};

TEST_F(PhotosRowsTest, ImprovingIsDeterministicBrighterAtMost1600WideAndJoinsTheGallery) {
    makeApp("restaurant", "Olive");
    // Wider than the 1600 limit on purpose: 1600 / 2000 = 0.8, so the height must go from 1000 to
    // 800.
    const QByteArray photo = picture(2000, 1000, "JPEG");
    const Json first =
        call(QStringLiteral("business.improvePhoto"),
             Json{{"photo", b64(photo)}, {"subject", "dish"}, {"about", "Lamb tagine"}, {"item", "3"}});
    const QImage better = imageOf(decoded(first));
    ASSERT_FALSE(better.isNull());
    EXPECT_EQ(better.size(), QSize(1600, 800));
    // Samples the middle of the result. The source's red is 90, and the margin of 10 keeps small
    // JPEG colour shifts from passing as brightening.
    EXPECT_GT(qRed(better.pixel(800, 400)), 90 + 10);
    // The same photo gives the same picture.
    const Json second = call(QStringLiteral("business.improvePhoto"),
                             Json{{"photo", b64(photo)}, {"subject", "outside"}, {"about", ""}});
    // Subject and about differ between the two calls, so equal bytes show that the wording has no
    // effect on the picture.
    EXPECT_EQ(decoded(first), decoded(second));

    // Newest first, labelled by what it is of.
    const Json listed = call(QStringLiteral("business.gallery"));
    // Two entries are expected although both pictures have the same bytes: each call adds its own.
    ASSERT_EQ(listed.size(), 2u);
    // The second call's about was empty, so its subject "outside" is the label; the first call's
    // about text wins over its subject "dish".
    EXPECT_EQ(listed[0]["label"], "outside");
    EXPECT_EQ(listed[1]["label"], "Lamb tagine");
    const QString url = QString::fromStdString(listed[1]["url"].get<std::string>());
    EXPECT_TRUE(url.startsWith("/files/")) << url.toStdString();
    EXPECT_EQ(decoded(call(QStringLiteral("business.galleryPhoto"), Json{{"url", url.toStdString()}})),
              decoded(first));
    EXPECT_EQ(contractProblem("business.improvePhoto", first), std::nullopt);
    EXPECT_EQ(contractProblem("business.gallery", listed), std::nullopt);
}

TEST_F(PhotosRowsTest, BadPhotosAreRefusedWithASentence) {
    makeApp("restaurant", "Olive");
    // These bytes are no picture either, so getting the size sentence for them shows that size is
    // judged before decoding.
    const QByteArray big(30 * 1024 * 1024, 'x');
    // Each case breaks one thing. The cut PNG keeps its 8-byte signature and 25-byte header chunk
    // but loses its pixels within the first 60 bytes, and the subject of one space must count as
    // empty.
    struct Case {
        const char* name;
        Json named;
        QString refusal;
    } cases[] = {
        {"not base64", Json{{"photo", "%%%"}, {"subject", "dish"}}, "The photo couldn’t be read."},
        {"not a picture", Json{{"photo", b64("hello, not a picture")}, {"subject", "dish"}},
         "The photo couldn’t be read."},
        {"cut short", Json{{"photo", b64(picture(300, 200, "PNG").left(60))}, {"subject", "dish"}},
         "The photo couldn’t be read."},
        {"30 MB", Json{{"photo", b64(big)}, {"subject", "dish"}}, "The photo is too big (at most 12 MB)."},
        {"no subject", Json{{"photo", b64(picture(10, 10, "PNG"))}, {"subject", " "}},
         "Say what the photo is of."},
        {"photo missing", Json{{"subject", "dish"}}, "\"photo\" must be text."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(QStringLiteral("business.improvePhoto"), c.named), c.refusal) << c.name;
    // A refused photo must leave nothing behind in the gallery.
    EXPECT_TRUE(call(QStringLiteral("business.gallery")).empty());
}

TEST_F(PhotosRowsTest, SetPictureKeepsTheFileAndPutsItOnTheSite) {
    const qint64 app = makeApp("restaurant", "Olive");
    const QByteArray logo = picture(200, 200, "PNG", Qt::red);
    const Json answer =
        call(QStringLiteral("business.setPicture"), Json{{"use", "logo"}, {"photo", b64(logo)}});
    ASSERT_TRUE(answer.is_string());
    const QString reference = QString::fromStdString(answer.get<std::string>());
    EXPECT_TRUE(reference.startsWith("/files/"));
    std::shared_ptr<harlune::AppData> data = model->appsManager().dataOf(app);
    ASSERT_TRUE(data);
    // The pointer is null when the site has no such value, hence the ASSERT before it is
    // dereferenced.
    const std::string* stored = data->spec().siteValue("logo");
    ASSERT_TRUE(stored);
    EXPECT_EQ(QString::fromStdString(*stored), reference);
    // Unlike an improved photo, a set picture comes back byte for byte as it was sent.
    EXPECT_EQ(decoded(call(QStringLiteral("business.galleryPhoto"), Json{{"url", answer}})), logo);
    EXPECT_EQ(refusal(QStringLiteral("business.setPicture"), Json{{"use", "menu"}, {"photo", b64(logo)}}),
              "\"use\" must be logo, cover, hero or gallery.");
    // The pages' cover is the site's hero picture.
    const Json cover = call(QStringLiteral("business.setPicture"),
                            Json{{"use", "cover"}, {"photo", b64(picture(800, 400, "JPG", Qt::blue))}});
    ASSERT_TRUE(cover.is_string());
    // Saving the site makes a new data object.
    const std::shared_ptr<harlune::AppData> saved = model->appsManager().dataOf(app);
    // Sent as "cover" but looked up as "hero": the two uses share one site value.
    const std::string* hero = saved->spec().siteValue("hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(*hero, cover.get<std::string>());
}

TEST_F(PhotosRowsTest, GalleryPhotoReadsOnlyTheAppsOwnFiles) {
    makeApp("restaurant", "Olive");
    // The first four addresses are refused for their form: a parent step, a subfolder, another
    // root and an empty name. The last is well formed but names no file, and so gets a different
    // sentence.
    struct Case {
        const char* url;
        QString refusal;
    } cases[] = {
        {"/files/../data/app.db", "That isn’t a picture of this business."},
        {"/files/a/b.png", "That isn’t a picture of this business."},
        {"/etc/passwd", "That isn’t a picture of this business."},
        {"/files/", "That isn’t a picture of this business."},
        {"/files/nothing.png", "That picture isn’t there any more."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(QStringLiteral("business.galleryPhoto"), Json{{"url", c.url}}), c.refusal) << c.url;
}

TEST_F(PhotosRowsTest, StockPicturesComeFromTheHostInTheSetting) {
    const qint64 app = makeApp("restaurant", "Olive");
    const QByteArray stock = picture(900, 600, "JPEG", Qt::blue);
    QTcpServer server;
    // No port is given, so the system picks a free one; serverPort reads it for the setting below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray asked;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        // The socket is captured by value because the outer handler's local is gone when data
        // arrives; the test's own locals outlive the call and are held by reference.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            asked += socket->readAll();
            // A request may arrive in pieces, so the reply waits for the blank line that ends its
            // headers.
            if (!asked.contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                          QByteArray::number(stock.size()) + "\r\nConnection: close\r\n\r\n" + stock);
            // Closes only after the pending bytes are written, so the picture isn't cut off.
            socket->disconnectFromHost();
        });
    });
    // Must be set before the call, which would otherwise not ask this server.
    model->appsManager().db().setSetting(harlune::StockPhotos::hostKey(),
                                         QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    const QByteArray got =
        decoded(call(QStringLiteral("business.galleryPhoto"), Json{{"url", "unsplash:abc-123"}}));
    EXPECT_EQ(got, stock);
    // The picture's id must reach the host in a plain GET; the exact path is left open.
    EXPECT_TRUE(asked.startsWith("GET /")) << asked.left(80).toStdString();
    EXPECT_TRUE(asked.contains("abc-123"));
    Q_UNUSED(app);
}

TEST_F(PhotosRowsTest, ReceiptSaveAddsTheOrderOnceAndRefusesPhotosThatAreNotJpeg) {
    const qint64 app = makeApp("restaurant", "Olive");
    // The sums agree: 2 wraps at 650 pence make the total of 1300.
    const Json draft{
        {"platform", "Just Eat"},
        {"ref", "JE-41"},
        {"name", "Sam"},
        {"phone", "07700900123"},
        {"type", "Collection"},
        {"items", Json::array({Json{{"name", "Falafel wrap"}, {"qty", 2}, {"price_pence", 650}}})},
        {"total_pence", 1300}};
    const Json photos = Json::array({b64(picture(400, 600, "JPEG", Qt::white))});
    const Json saved = call(QStringLiteral("receipts.save"), Json{{"draft", draft}, {"photos", photos}});
    ASSERT_TRUE(saved["order"].is_number_integer()) << saved.dump();
    // A first save leaves "again" out altogether rather than sending false.
    EXPECT_FALSE(saved.contains("again"));
    // Waits for the enqueue on the app's current data to finish, so the history is read after it
    // and must still show a single order.
    runTask(model->appsManager().deliveryServices()->enqueue(*model->appsManager().dataOf(app), {}),
            kEngineRowsTime);
    const Json history = call(QStringLiteral("business.orderHistory"));
    ASSERT_EQ(history["orders"].size(), 1u);
    EXPECT_EQ(history["orders"][0]["id"], saved["order"]);
    // The draft gave the platform's display name; the history gives it back as a lower-case
    // identifier with an underscore.
    EXPECT_EQ(history["orders"][0]["from"], "just_eat");
    // The same receipt again is the same order.
    const Json again = call(QStringLiteral("receipts.save"), Json{{"draft", draft}, {"photos", photos}});
    EXPECT_EQ(again["order"], saved["order"]);
    EXPECT_EQ(again["again"], true);
    // Checked on the repeated answer because that is the one carrying the extra "again" field.
    EXPECT_EQ(contractProblem("receipts.save", again), std::nullopt);
    // This draft is already saved, yet the PNG is still refused, so a known receipt doesn't skip
    // the photo check.
    EXPECT_EQ(refusal(QStringLiteral("receipts.save"),
                      Json{{"draft", draft}, {"photos", Json::array({b64(picture(10, 10, "PNG"))})}}),
              "Send the photos as JPEG pictures.");
    EXPECT_EQ(refusal(QStringLiteral("receipts.save"), Json{{"photos", photos}}),
              "\"draft\" must be an object.");
}

} // namespace
