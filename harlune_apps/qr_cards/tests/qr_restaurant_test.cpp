/*
 * Checks how QrRestaurant turns a restaurant's layout, stored rows and uploaded files into what a
 * QR card shows. The fixture stores dishes and orders as rows through its base class and writes
 * picture files into a temporary folder, then builds a QrRestaurant over both. Results that come
 * as tasks go through runTask, so a test compares finished values. Functions that need no stored
 * data (template guess, picture reference check, decoding and colour search) are called on the
 * class itself in plain TESTs. Most tests walk a table of named cases, and the small PNG helpers
 * supply exact picture bytes for them.
 */
#include "harlune_apps/qr_cards/qr_restaurant.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace harlune::testing::qr_restaurant_test {
namespace {

using platform::testing::runTask;

// A restaurant whose menu has a manager-only picture before the public photo, and orders whose dish lines
// link to the menu with quantities.
const char* const kRestaurant = R"({"name": "Casa Rosa", "summary": "Home cooking.",
  "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"},
     {"id": "price", "type": "money"},
     {"id": "kitchen_photo", "type": "image", "manager_only": true},
     {"id": "photo", "type": "image"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "type": "choice", "manager_only": true,
      "options": ["New", "Done", "Cancelled", "Declined", "Refused", "Expired", "Rejected", "No-show"]}]}
]})";

class QrRestaurantTest : public AppDataTest {
protected:
    // A test may call this repeatedly with different layouts over the rows it has already stored;
    // the best-seller test without a menu photo relies on that.
    QrRestaurant restaurant(const char* layout = kRestaurant) {
        return QrRestaurant(dataOf(layout), dir.path(), QStringLiteral("casarosa.example"));
    }
    // A restaurant over a layout made in code, its site settings exactly as given.
    QrRestaurant restaurantOf(AppSpec spec) {
        // The spec is taken by value and moved on, so a caller that passes a named spec keeps its
        // own copy and can change it for a second restaurant.
        return QrRestaurant(AppData(SqliteRowStore::of(*db), *db, 1, std::move(spec), clock), dir.path(),
                            QStringLiteral("casarosa.example"));
    }
    // Returns the new row's id, which order lines need in order to point at the dish. The price is
    // the same for every dish because no test here compares prices.
    qint64 dish(const char* name, const char* photo) {
        return store("menu", {{"name", name}, {"price", 9}, {"photo", photo}});
    }
    // The status defaults to one that counts as a sale, so a test names a status only when the
    // status itself matters.
    void order(const Json& items, const char* status = "Done") {
        store("orders", {{"name", "Ann"}, {"items", items}, {"status", status}});
    }
    // ASSERT_TRUE needs a function returning void, and a failure leaves this helper, not the
    // calling test. The file is flushed and closed when the local QFile goes out of scope, so the
    // bytes are on disk once the call returns.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // GoogleTest builds a new fixture object for each test, and QTemporaryDir removes its folder
    // when destroyed, so files written by one test are not seen by the next.
    QTemporaryDir dir;
};

// PNG keeps pixels without loss, so a colour filled in before encoding can be expected back
// exactly after decoding.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The colour goes in as a raw pixel value. In an eight-bit grey format just its lowest byte is
// used, so qRgb(90, 90, 90) gives grey 90; in ARGB32 the alpha byte is kept as given.
QImage filled(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// The CRC-32 that PNG puts at the end of each chunk, worked out bit by bit: it starts from all
// ones and is inverted at the end. Without a correct value a decoder may reject a chunk for its
// checksum before the claimed size matters.
quint32 crcOf(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would flip the upper 24 bits as well.
        crc ^= quint8(byte);
        // Subtracting the lowest bit from zero gives a mask of all ones when that bit is set and
        // zero otherwise, so the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Starting from a QByteArray makes each + append a byte instead of adding integers. For example,
// 20000 is 0x4E20 and becomes the bytes 00 00 4E 20.
QByteArray bigEndian(quint32 value) {
    return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

// The length counts the body alone, while the checksum covers the type and the body. An empty
// body, as for IEND, gives length 0 and a checksum over the four type letters.
QByteArray chunk(const char* type, const QByteArray& body) {
    const QByteArray typed = QByteArray(type) + body;
    return bigEndian(quint32(body.size())) + typed + bigEndian(crcOf(typed));
}

// A PNG whose header claims the size; its one data chunk holds nothing a decoder could use.
QByteArray claimedPng(quint32 width, quint32 height) {
    // The explicit length is needed because the literal holds zero bytes, where a plain C string
    // would end. With two four-byte sizes before it, the header body comes to the 13 bytes PNG
    // requires.
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(16, '\0')) +
           chunk("IEND", {});
}

// Counts are summed per dish over the order lines, keyed by the dish id as text.
TEST_F(QrRestaurantTest, CountsOrderedQuantitiesOfSoldOrders) {
    // Each order is a pair of its items value and its status; counts is the whole expected map, so
    // a dish that should not appear fails the comparison too.
    struct Case {
        const char* name;
        std::vector<std::pair<Json, const char*>> orders;
        std::map<QString, qint64> counts;
    };
    // A bare id, a line without a quantity and a null quantity count as one each, so d1 reaches 2
    // in the first case. Fractions are cut towards zero before adding: 2.9 gives 2, plus 1 for the
    // null makes 3, and -1.5 gives -1. Text, booleans and lists are not taken as quantities, even
    // "3", yet the other lines of that order still count. In the last case 1e300 is held at the
    // largest qint64 and the further one must not overflow it.
    const std::vector<Case> cases = {
        {"ids, objects and objects without a quantity",
         {{Json::parse(R"(["d1", {"id": "d2", "qty": 3}, {"id": "d1"}])"), "New"}},
         {{"d1", 2}, {"d2", 3}}},
        {"numeric ids as text, quantities cut to whole numbers",
         {{Json::parse(R"([{"id": 5, "qty": 2.9}, {"id": 6, "qty": -1.5}, {"id": 5, "qty": null}])"),
           "Done"}},
         {{"5", 3}, {"6", -1}}},
        {"a quantity that is no number skips only its line",
         {{Json::parse(R"([{"id": "d1", "qty": "3"}, {"id": "d2", "qty": true}, {"id": "d3", "qty": 2},
                           {"id": "d4", "qty": [1]}])"),
           "Done"},
          {Json::parse(R"([{"id": "d1", "qty": 1}])"), "New"}},
         {{"d1", 1}, {"d3", 2}}},
        {"orders that are no sales count nothing",
         {{Json::parse(R"([{"id": "d1", "qty": 4}])"), "Cancelled"},
          {Json::parse(R"([{"id": "d1", "qty": 4}])"), "Declined"},
          {Json::parse(R"([{"id": "d1", "qty": 4}])"), "Refused"},
          {Json::parse(R"([{"id": "d1", "qty": 4}])"), "Expired"},
          {Json::parse(R"([{"id": "d1", "qty": 4}])"), "Rejected"},
          {Json::parse(R"([{"id": "d1", "qty": 4}])"), "No-show"},
          {Json::parse(R"([{"id": "d1", "qty": 1}])"), "Done"}},
         {{"d1", 1}}},
        {"items that are no list count nothing", {{Json("d1"), "Done"}, {Json::object(), "Done"}}, {}},
        {"huge quantities hold at the top",
         {{Json::parse(R"([{"id": "d1", "qty": 1e300}, "d1"])"), "Done"}},
         {{"d1", std::numeric_limits<qint64>::max()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the rows of the previous case have to go or their
        // quantities would be added to this one.
        db->execute(QStringLiteral("DELETE FROM app_rows"));
        for (const auto& [items, status] : c.orders)
            order(items, status);
        QrRestaurant inputs = restaurant();
        EXPECT_EQ(runTask(inputs.orderCounts(QStringLiteral("menu"))), c.counts);
    }
}

// The test stores 1 + 999 + 1 = 1001 orders. The newest is a JSON list instead of an object: it
// takes one of the thousand places but counts nothing, leaving room for the 999 "new" orders and
// pushing out the oldest. If unreadable rows did not use up a place, "old" would appear with 50.
TEST_F(QrRestaurantTest, SkipsOrdersThatDoNotReadAndReadsOnlyTheLatestThousand) {
    order(Json::parse(R"([{"id": "old", "qty": 50}])"));
    for (int i = 0; i < 999; ++i)
        order(Json::parse(R"(["new"])"));
    store("orders", Json::array({"not", "an", "order"}));
    QrRestaurant inputs = restaurant();
    const std::map<QString, qint64> expected{{"new", 999}};
    EXPECT_EQ(runTask(inputs.orderCounts(QStringLiteral("menu"))), expected);
    // A table the order lines do not link to has no counts.
    EXPECT_TRUE(runTask(inputs.orderCounts(QStringLiteral("drinks"))).empty());
}

// Selection works on the summed counts: dishes without a usable name or photo drop out, the rest
// are ordered by count, and six remain.
TEST_F(QrRestaurantTest, BestSellersAreTheMostOrderedDishesWithPhotos) {
    // Names and photo references are trimmed before use, which is why the padded Salad row is
    // expected back without its spaces. A name of spaces alone counts as no name.
    const qint64 pasta = dish("Pasta", "/files/pasta.jpg");
    const qint64 pizza = dish("Pizza", "/files/pizza.png");
    const qint64 stock = dish("Stock photo dish", "unsplash:abc123");
    const qint64 nameless = dish("  ", "/files/nameless.jpg");
    const qint64 salad = dish("  Salad ", " https://cdn.example/salad.jpg ");
    const qint64 upper = dish("Upper", "/files/Upper.JPG");
    const qint64 soup = dish("Soup", "/files/soup.webp");
    const qint64 cake = dish("Cake", "/files/cake.gif");
    const qint64 tart = dish("Tart", "/files/tart.jpeg");
    const qint64 late = dish("Late", "/files/late.png");
    dish("Never ordered", "/files/never.png");
    const auto line = [](qint64 id, int qty) { return Json{{"id", id}, {"qty", qty}}; };
    // The stock photo dish (50), the nameless one (40) and Upper with its capital extension (30)
    // are ordered more often than any expected dish, so one that slipped through would show up at
    // the front of the list.
    order(Json::array({line(pasta, 12), line(pizza, 12), line(stock, 50), line(nameless, 40)}));
    order(Json::array({line(salad, 20), line(upper, 30), line(soup, 1), line(cake, 2), line(tart, 3)}));
    order(Json::array({line(late, 1)}));
    // Were this cancelled order counted, Salad would show 50 instead of 20.
    order(Json::array({line(salad, 30)}), "Cancelled");

    QrRestaurant inputs = restaurant();
    const std::vector<QrBestSeller> best = runTask(inputs.bestSellers());
    std::vector<std::tuple<QString, qint64, QString>> seen;
    for (const QrBestSeller& seller : best)
        seen.emplace_back(seller.name, seller.orders, seller.photo);
    // Equal counts keep the menu's order; the seventh (Late, once) and the never ordered dish are dropped.
    const std::vector<std::tuple<QString, qint64, QString>> expected{
        {"Salad", 20, "https://cdn.example/salad.jpg"},
        {"Pasta", 12, "/files/pasta.jpg"},
        {"Pizza", 12, "/files/pizza.png"},
        {"Tart", 3, "/files/tart.jpeg"},
        {"Cake", 2, "/files/cake.gif"},
        {"Soup", 1, "/files/soup.webp"},
    };
    EXPECT_EQ(seen, expected);

    // The card takes the list it is given and keeps its order, so the caller runs bestSellers
    // first and passes the result on.
    const QrCardInput card =
        inputs.input(QStringLiteral("https://casarosa.example/t/4?k=x"), QStringLiteral("4"), best);
    // Stops the test here if the size is wrong, since the next lines index up to 5.
    ASSERT_EQ(card.photos.dishes.size(), 6u);
    EXPECT_EQ(card.photos.dishes[0].name, "Salad");
    EXPECT_EQ(card.photos.dishes[5].photo, "/files/soup.webp");
}

// One dish and one order serve every case; the layout alone changes.
TEST_F(QrRestaurantTest, NoBestSellersWithoutAMenuPhoto) {
    const qint64 pasta = dish("Pasta", "/files/pasta.jpg");
    order(Json::array({Json{{"id", pasta}, {"qty", 2}}}));
    struct Case {
        const char* name;
        const char* layout;
    };
    const std::vector<Case> cases = {
        {"only a manager-only picture", R"({"tables": [{"id": "menu", "title": "Menu", "fields": [
            {"id": "name", "type": "text"}, {"id": "price", "type": "money"},
            {"id": "photo", "type": "image", "manager_only": true}]}]})"},
        {"no picture field", R"({"tables": [{"id": "menu", "title": "Menu", "fields": [
            {"id": "name", "type": "text"}, {"id": "price", "type": "money"}, {"id": "photo", "type": "text"}]}]})"},
        {"no menu (no price)", R"({"tables": [{"id": "menu", "title": "Menu", "fields": [
            {"id": "name", "type": "text"}, {"id": "photo", "type": "image"}]}]})"},
    };
    // With the full layout these rows do give one best seller, so an empty result below comes from
    // the layout and not from the data.
    ASSERT_EQ(runTask(restaurant().bestSellers()).size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(runTask(restaurant(c.layout).bestSellers()).empty());
    }
}

TEST_F(QrRestaurantTest, KickerIsTheCuisineElseTheTaglineCutAtSixty) {
    // Its 57th character is a space, placed exactly where a long text is cut. The size check below
    // guards that position if the wording is ever edited.
    const QString ascii57 = QStringLiteral("Wood-fired Neapolitan pizza and handmade pasta since 199 ");
    ASSERT_EQ(ascii57.size(), 57);
    const QString sixty = QString(60, QLatin1Char('x'));
    // The emoji takes two UTF-16 units, at positions 56 and 57, so keeping 57 units would leave
    // half of it. The kicker has to drop the whole emoji and end after the 56 letters.
    const QString emoji =
        QString(56, QLatin1Char('a')) + QString::fromUtf8("🍕") + QString(10, QLatin1Char('b'));
    const QString persian =
        QString::fromUtf8("غذای خانگی ایرانی با بهترین مواد تازه و نان سنگک داغ هر روز صبح");
    struct Case {
        const char* name;
        std::optional<QString> cuisine;
        std::optional<QString> tagline;
        QString kicker;
    };
    // Up to 60 units pass unchanged. A longer text keeps its first 57, loses any space at the end
    // of those and gains one ellipsis character, so 61 characters become 58. The same rule holds
    // for the cuisine and the tagline.
    const std::vector<Case> cases = {
        {"cuisine first", "Italian", "Fresh every day", "Italian"},
        {"empty cuisine: the tagline, trimmed", "", QStringLiteral("  Fresh pasta daily \t"),
         "Fresh pasta daily"},
        {"blank cuisine counts as empty", "   ", "Tagline", "Tagline"},
        {"neither", std::nullopt, std::nullopt, ""},
        {"sixty characters stay", sixty, std::nullopt, sixty},
        {"sixty-one are cut", sixty + "y", std::nullopt, QString(57, QLatin1Char('x')) + QChar(0x2026)},
        {"space before the cut is dropped", ascii57 + QString(25, QLatin1Char('z')), std::nullopt,
         ascii57.left(56) + QChar(0x2026)},
        {"an emoji is never halved", emoji, std::nullopt, QString(56, QLatin1Char('a')) + QChar(0x2026)},
        {"right-to-left text", std::nullopt, persian, persian.left(57).trimmed() + QChar(0x2026)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSpec spec;
        // A missing value adds no setting at all, whereas an empty one adds a setting with empty
        // text; both have to lead on to the tagline.
        if (c.cuisine)
            spec.site.emplace_back("cuisine", platform::toStdString(*c.cuisine));
        if (c.tagline)
            spec.site.emplace_back("tagline", platform::toStdString(*c.tagline));
        const QrRestaurant inputs = restaurantOf(spec);
        EXPECT_EQ(inputs.kicker(), c.kicker);
        // The card carries the kicker in its tagline field, even when the text came from the
        // cuisine.
        EXPECT_EQ(inputs.input("https://x.example/", std::nullopt, {}).tagline, c.kicker);
    }
}

// Words are sought in the name, the cuisine and the summary, and the order of the rules decides
// when several match.
TEST(QrTemplateGuess, TakesTheFirstRuleTheBusinessWordsMatch) {
    struct Case {
        const char* name;
        const char* cuisine;
        const char* summary;
        const char* guess;
    };
    // "Steak & Tea" shows the order: steak alone gives elegant, but the cafe rule comes first.
    // "CAFÉ NOIR" needs case folding that also covers the accented letter. Golden Dragon appears
    // twice to show that the cuisine or the summary can decide when the name does not.
    const std::vector<Case> cases = {
        {"Sunrise Coffee & Grill", nullptr, "", "cafe"},
        {"Harbour Steak House", nullptr, "", "elegant"},
        {"Casa Pizzeria", nullptr, "", "bistro"},
        {"CAFÉ NOIR", nullptr, "", "cafe"},
        {"The Tea Room", nullptr, "", "cafe"},
        {"Steak & Tea", nullptr, "", "cafe"},
        {"Kebab King", nullptr, "", "street"},
        {"Golden Dragon", "Sushi", "", "elegant"},
        {"Golden Dragon", nullptr, "Authentic French cooking.", "bistro"},
        {"Green Garden", "Thai", "Family kitchen.", "clean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSpec spec;
        spec.name = c.name;
        spec.summary = c.summary;
        if (c.cuisine)
            spec.site.emplace_back("cuisine", c.cuisine);
        EXPECT_EQ(QrRestaurant::guessTemplate(spec), c.guess);
    }
}

// Follows one spec through to the card, with stray spaces, lower-case colour digits and a stock
// photo among its settings.
TEST_F(QrRestaurantTest, CardInputTakesTheSitesPicturesColourAndFont) {
    AppSpec spec = AppSpec::fromJson(Json::parse(kRestaurant));
    // The theme is trimmed and its digits are put in capitals, so the card is expected to hold
    // "#C81E1E".
    spec.theme = " #c81e1e ";
    spec.site = {{"style", "street"},
                 {"logo", "unsplash:logo1"},
                 {"hero", "/files/hero1.jpg"},
                 {"cuisine", "Italian"}};
    const QrCardInput card = restaurantOf(spec).input("https://casarosa.example/", std::nullopt, {});
    EXPECT_EQ(card.name, "Casa Rosa");
    EXPECT_EQ(card.link, "https://casarosa.example/");
    EXPECT_EQ(card.table, std::nullopt);
    EXPECT_EQ(card.tagline, "Italian");
    EXPECT_EQ(card.address, "casarosa.example");
    EXPECT_EQ(card.photos.logo, std::nullopt); // stock photos are not used on cards
    EXPECT_EQ(card.photos.hero, QStringLiteral("/files/hero1.jpg"));
    EXPECT_TRUE(card.photos.dishes.empty());
    EXPECT_EQ(card.siteAccent, "#C81E1E");
    // The street-food preset's heading font.
    EXPECT_TRUE(card.siteFamily.startsWith(QLatin1String("\"Bebas Neue\""))) << card.siteFamily.toStdString();
    // The query names two font families; the space in the first becomes a plus, and the second is
    // joined on with its own family key and weights.
    EXPECT_EQ(card.siteFontQuery, "Bebas+Neue&family=Inter:wght@400;500;600;700");

    // A theme that is no colour gives way to the preset's accent.
    spec.theme = "red";
    // Even a CSS colour name is not taken as a theme; the accent has to be written in digits. The
    // style is still "street", so that preset supplies the colour.
    EXPECT_EQ(restaurantOf(spec).accent(), "#C8211A");
}

// The whole text must match, and nothing is trimmed here: a leading space is refused, although
// bestSellers accepts a padded photo because it trims first. Uploaded names need lower-case
// letters and a listed extension, while an https address needs no extension but must have
// something after the slashes and hold no space or quote.
TEST(QrPictureReference, IsAnUploadedFileOrAnHttpsAddressExactly) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"/files/abc123.jpg", true},
        {"/files/a.jpeg", true},
        {"/files/a.webp", true},
        {"/files/a.gif", true},
        {"https://cdn.example/a", true},
        {"/files/A.jpg", false},
        {"/files/a.JPG", false},
        {"/files/a.svg", false},
        {"/files/../a.png", false},
        {" /files/a.png", false},
        {"unsplash:abc", false},
        {"http://cdn.example/a.png", false},
        {"https://", false},
        {"https://a b", false},
        {"https://cdn.example/a\".png", false},
        {"data:image/png;base64,AA==", false},
    };
    for (const auto& [text, picture] : cases)
        EXPECT_EQ(QrRestaurant::isPicture(QString::fromUtf8(text)), picture) << text;
}

// An empty optional means the reference could not be read, which differs from a picture of zero
// bytes: "data:," gives an empty byte array.
TEST_F(QrRestaurantTest, ReadsPictureBytesFromUploadsAndDataUrlsOnly) {
    writeFile("photo1.png", "uploaded bytes");
    QTcpServer server;
    // The server listens on this machine so that an attempt to fetch the https reference would
    // show up as a connection. The system picks a free port, which goes into the address below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString fetchable = QStringLiteral("https://127.0.0.1:%1/photo1.png").arg(server.serverPort());
    struct Case {
        QString reference;
        std::optional<QByteArray> bytes;
    };
    // Percent escapes are undone before base64 is decoded: "%62" is the letter b, so "aGVs%62G8="
    // becomes "aGVsbG8=" and then "hello". Decoding is strict, so a foreign character in base64, a
    // broken or cut-off escape, a raw space or a missing comma gives no bytes instead of partial
    // ones.
    const std::vector<Case> cases = {
        {"/files/photo1.png", QByteArray("uploaded bytes")},
        {"/files/gone.png", std::nullopt},
        {"/files/PHOTO1.png", std::nullopt},
        {"/files/../photo1.png", std::nullopt},
        {"files/photo1.png", std::nullopt},
        {"data:image/png;base64,aGVsbG8=", QByteArray("hello")},
        {"data:image/png;BASE64,aGVs%62G8=", QByteArray("hello")},
        {"data:text/plain,caf%C3%A9%20au%20lait", QByteArray("café au lait")},
        {"data:,", QByteArray()},
        {"data:image/png;base64,aGV*sbG8=", std::nullopt},
        {"data:image/png;base64", std::nullopt},
        {"data:text/plain,50%", std::nullopt},
        {"data:text/plain,%zz", std::nullopt},
        {"data:text/plain,two words", std::nullopt},
        {fetchable, std::nullopt},
        {"unsplash:abc", std::nullopt},
    };
    const QrRestaurant inputs = restaurant();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        EXPECT_EQ(runTask(inputs.bytesOf(c.reference)), c.bytes);
    }
    // QTcpServer learns of new connections through the event loop, so without this call the check
    // below could pass although a connection had been made.
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.hasPendingConnections()) << "an https picture was fetched";

    // Without a files folder nothing is read from disk.
    const QrRestaurant noFiles(dataOf(kRestaurant), std::nullopt, QString());
    // The file still exists in the test's folder, so the empty result comes from the restaurant
    // having no folder to read from.
    EXPECT_EQ(runTask(noFiles.bytesOf(QStringLiteral("/files/photo1.png"))), std::nullopt);
}

// The size limit is tested from both sides: 6000 x 6000 is 36,000,000 pixels and passes, while
// 6400 x 6400 is 40,960,000 and is refused.
TEST(QrPictureDecoding, DecodesOnlyPicturesUpToFortyMegapixels) {
    // An empty size stands for a refusal, whether the cause is the pixel count or bytes that do
    // not decode.
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QSize> size;
    };
    // Grey pictures decode to one byte a pixel, well inside Qt's own allocation limit: only the size check
    // can refuse the larger one.
    const std::vector<Case> cases = {
        {"a small PNG", pngOf(filled(30, 20, qRgb(200, 30, 30))), QSize(30, 20)},
        {"36 megapixels", pngOf(filled(6000, 6000, qRgb(90, 90, 90), QImage::Format_Grayscale8)),
         QSize(6000, 6000)},
        {"41 megapixels", pngOf(filled(6400, 6400, qRgb(90, 90, 90), QImage::Format_Grayscale8)),
         std::nullopt},
        {"a 20000 x 20000 header", claimedPng(20000, 20000), std::nullopt},
        {"not a picture", QByteArray("plain text, no picture"), std::nullopt},
        {"nothing", QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> picture = runTask(QrRestaurant::decodePicture(c.bytes));
        EXPECT_EQ(picture ? std::optional(picture->size()) : std::nullopt, c.size);
    }
}

// Colours are counted over the picture's pixels, with greys, near whites and see-through pixels
// left out, and come back as capital hex texts.
TEST(QrLogoColours, FindsUpToThreeStrongColoursApart) {
    // Paints equal vertical bands, picking the colour by x * count / width. Eight entries over 48
    // columns give bands of six, so repeating a colour in the list raises its share: red gets 18
    // columns, blue and green 12 each and yellow 6.
    const auto striped = [](std::vector<QRgb> colours, int width = 48, int height = 48) {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, colours[std::size_t(x * int(colours.size()) / width)]);
        return image;
    };
    // Five blue pixels are one short of the number a colour needs to be reported.
    QImage speck = filled(48, 48, qRgb(200, 30, 30));
    for (int x = 0; x < 5; ++x)
        speck.setPixel(x, 0, qRgb(30, 30, 200));
    // The format has to be ARGB32, since RGB32 ignores alpha. The 2288 red pixels at alpha 127
    // must be left out while the 16 blue ones at 128 count, which pins the limit between the two
    // values.
    QImage seeThrough = filled(48, 48, qRgba(200, 30, 30, 127), QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            seeThrough.setPixel(x, y, qRgba(30, 30, 200, 128));
    struct Case {
        const char* name;
        QImage picture;
        std::vector<std::string> colours; // in any order
    };
    // Averaging shows in the wide striped picture: equal shares of (200, 30, 30) and (220, 20, 20)
    // give (210, 25, 25), or #D21919. Smooth scaling could add blended pixels at the border. For
    // (200, 30, 30) beside (200, 30, 40) the first comes back unmixed, because there the second is
    // dropped as too close, not averaged in.
    const std::vector<Case> cases = {
        {"all grey", filled(60, 30, qRgb(128, 128, 128)), {}},
        {"near white", filled(60, 30, qRgb(250, 235, 240)), {}},
        {"one strong colour", filled(96, 64, qRgb(200, 30, 30)), {"#C81E1E"}},
        {"scaled by nearest pixels, averaged per bucket",
         striped({qRgb(200, 30, 30), qRgb(220, 20, 20)}, 480, 96),
         {"#D21919"}},
        {"two colours", striped({qRgb(200, 30, 30), qRgb(30, 30, 200)}), {"#C81E1E", "#1E1EC8"}},
        {"same red digits and near luminance: one",
         striped({qRgb(200, 30, 30), qRgb(200, 30, 40)}),
         {"#C81E1E"}},
        {"four colours: the three most common",
         striped({qRgb(200, 30, 30), qRgb(200, 30, 30), qRgb(200, 30, 30), qRgb(30, 30, 200),
                  qRgb(30, 30, 200), qRgb(30, 160, 30), qRgb(30, 160, 30), qRgb(230, 200, 20)}),
         {"#C81E1E", "#1E1EC8", "#1EA01E"}},
        {"a speck below six pixels", speck, {"#C81E1E"}},
        {"transparent pixels left out", seeThrough, {"#1E1EC8"}},
        {"no picture", QImage(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> colours = QrRestaurant::coloursOf(c.picture);
        // Both lists are sorted so that a change in the order of the found colours does not fail a
        // case; the expected one is copied first because the case is const.
        std::sort(colours.begin(), colours.end());
        std::vector<std::string> expected = c.colours;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(colours, expected);
    }
}

// Runs the whole path from the logo setting through the file and the decoder to the colours. A
// failure at any of these steps gives an empty list, not an error.
TEST_F(QrRestaurantTest, LogoColoursComeFromTheUploadedLogo) {
    writeFile("logo1.png", pngOf(filled(120, 60, qRgb(30, 30, 200))));
    writeFile("broken.png", "not a picture");
    struct Case {
        const char* logo;
        std::vector<std::string> colours;
    };
    // The broken file is read but does not decode, the gone one cannot be read, the stock
    // reference is no upload, and the null entry leaves the setting out altogether.
    const std::vector<Case> cases = {
        {"/files/logo1.png", {"#1E1EC8"}},
        {"/files/broken.png", {}},
        {"/files/gone.png", {}},
        {"unsplash:logo1", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logo ? c.logo : "no logo");
        AppSpec spec;
        if (c.logo)
            spec.site.emplace_back("logo", c.logo);
        EXPECT_EQ(runTask(restaurantOf(spec).logoColours()), c.colours);
    }
}

} // namespace
} // namespace harlune::testing::qr_restaurant_test
