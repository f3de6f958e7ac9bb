/*
 * Checks that a finished QR card can be scanned, both by the rules on its drawing and by reading
 * the drawn code back. Most cases start from one small hand-made card whose steps the test
 * controls; it goes to the real checker, and the sentences and the print and phone results are
 * compared. A picture reader that records what it was asked for shows which pictures the checker
 * fetched. Other cases run cards from the real builder, and the text reader, result JSON and data
 * URL decoder are also tested directly.
 */
#include "harlune_apps/qr_cards/qr_scan_check.h"

#include "harlune_apps/qr_cards/card_raster.h"
#include "harlune_apps/qr_cards/data_url.h"
#include "harlune_apps/qr_cards/qr_card_doc.h"
#include "harlune_apps/qr_cards/qr_design.h"
#include "harlune_apps/qr_cards/qr_symbol.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::qr_scan_check_test {
namespace {

using platform::testing::runTask;

// The problem sentences below are compared as whole strings with what the checker returns, so a
// change of wording there must be made here too.
const QString kUrl = QStringLiteral("https://casarosa.example/menu?t=12");
const QString kCover = QStringLiteral("Something is drawn over the code.");
const QString kContrast = QStringLiteral("The code must be dark on light.");
const QString kLogo = QStringLiteral("A logo in the code needs the highest error correction.");

// A text that does not parse records a failure and yields null, so the test carries on instead of
// stopping inside the helper.
Json parsed(const char* text) {
    std::optional<Json> value = platform::parseJson(QByteArray(text));
    EXPECT_TRUE(value) << text;
    return value.value_or(Json());
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The format keeps the alpha channel, so a fill of qRgba(0, 0, 0, 0) gives a fully transparent
// picture while a qRgb colour gives an opaque one.
QByteArray filledPng(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return pngOf(image);
}

QString dataUrlOf(const QByteArray& png) {
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// A square sticker with the code of `url` at (20, 20), 40 mm including its quiet zone, on a pale
// background, then the given steps over it; the code step and the "qr" block agree, as the builder
// writes them.
struct HandCard {
    QString url = kUrl;
    char level = 'M';
    std::string dark = "#000000";
    // These are drawn after the code, in order, so each one lies on top of it.
    std::vector<Json> after{};

    QrCardDoc doc() const {
        const QrSymbol symbol = QrSymbol::encode(url, level);
        // The box runs from 20 to 60 on both axes, which puts its centre at (40, 40). Steps meant
        // to cover or centre on the code rely on these numbers.
        const CodeBox code{.size = 40, .x = 20, .y = 20};
        Json ops = Json::array();
        ops.push_back(parsed(R"({"t":"rect","x":-3,"y":-3,"w":86,"h":86,"fill":"#F4EFE6"})"));
        // Four quiet modules on each side is the margin the QR standard asks for. The bits and n
        // come from the same symbol as the document's own block, because the two descriptions must
        // agree.
        Json step = Json{{"t", "qr"},
                         {"x", code.x},
                         {"y", code.y},
                         {"size", code.size},
                         {"n", symbol.n()},
                         {"quiet", 4},
                         {"bits", symbol.bits().toStdString()},
                         {"dark", dark},
                         {"light", "#FFFFFF"}};
        ops.push_back(std::move(step));
        // The steps are copied rather than moved, so the same card can build its document more
        // than once.
        for (const Json& op : after)
            ops.push_back(op);
        // The format id must be a known one, since the lookup is dereferenced directly.
        return QrCardDoc(*QrFormat::byId(QStringLiteral("sticker_square")), QStringLiteral("clean"),
                         std::move(ops), {}, code, url, level, symbol.n());
    }
};

// An "img" step over the whole code square.
Json pictureOverCode(const QString& src) {
    // The picture spans 18 to 62, so it reaches 2 mm past the code box (20 to 60) on every side.
    Json op = parsed(R"({"t":"img","x":18,"y":18,"w":44,"h":44,"clip":"rect"})");
    // Set after parsing, so the reference needs no escaping inside the JSON text.
    op["src"] = platform::toStdString(src);
    return op;
}

// The pictures a checker's reader is asked for, and what it answers.
struct ReaderLog {
    // References in the order they were asked for; a picture fetched twice would appear twice.
    std::vector<QString> asked;
};

// The parameters are taken by value so that the coroutine's own frame keeps them alive if it is
// suspended. The lambda in readerOf merely calls this function; a coroutine lambda would depend on
// captures that live in the closure.
QCoro::Task<std::optional<QByteArray>> answerFrom(std::shared_ptr<ReaderLog> log,
                                                  std::optional<QByteArray> answer, QString reference) {
    // Recorded before answering, so a request that gets no bytes still shows in the log.
    log->asked.push_back(reference);
    co_return answer;
}

QrPictureReader readerOf(const std::shared_ptr<ReaderLog>& log, std::optional<QByteArray> answer) {
    return [log, answer](QString reference) { return answerFrom(log, answer, std::move(reference)); };
}

// The task is run to its end while the checker is still in scope. Leaving out the reader passes an
// empty one, which stands for a card with no way to fetch uploads.
QrCheckResult checked(const QrCardDoc& doc, QrPictureReader reader = {}) {
    ZxingScanChecker checker(std::move(reader));
    return runTask(checker.check(doc), std::chrono::seconds(60));
}

TEST(QrScanCheckTest, AClearCodeReadsBackBothWays) {
    struct Case {
        const char* name;
        QString url;
        char level;
    };
    // The cases vary the length, the correction level and the script of the link; the last one has
    // characters outside ASCII in its host, path and query.
    const std::vector<Case> cases = {
        {"a menu link at M", kUrl, 'M'},
        {"a long table link at H", kUrl + QStringLiteral("&table=12&from=card&lang=en&campaign=spring"), 'H'},
        {"a Persian link", QStringLiteral("https://کافه.example/منو?میز=۵"), 'M'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QrCheckResult result = checked(HandCard{.url = c.url, .level = c.level}.doc());
        // The joined sentences are printed on failure, which shows the rule that objected.
        EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join(" ").toStdString();
        EXPECT_TRUE(result.print);
        EXPECT_TRUE(result.phone);
        EXPECT_TRUE(result.ok());
    }
}

TEST(QrScanCheckTest, CardsThatWouldNotScanFail) {
    // Wholly opaque: nothing of the code shows through.
    const QString opaque = dataUrlOf(filledPng(8, 8, qRgb(120, 90, 60)));
    // A white square on the code's centre, no larger than a logo may be: 0.22 n + 2 modules a side.
    const auto logoOn = [](char level) {
        const QrCardDoc plain = HandCard{.level = level}.doc();
        const double module = plain.module();
        // For a symbol of 33 modules this is 0.22 * 33 + 2 = 9.26 modules, turned into millimetres
        // by the card's module size.
        const double logo = 0.22 * plain.n() * module + 2 * module;
        Json step = parsed(R"({"t":"rect","fill":"#FFFFFF"})");
        // Half the side is taken off the code's centre at 40, so the square is centred on it.
        step["x"] = 40 - logo / 2;
        step["y"] = 40 - logo / 2;
        step["w"] = logo;
        step["h"] = logo;
        return step;
    };
    // Built for level M. The side depends on n, and n can grow with the correction level, so the
    // card at H further down gets a step of its own.
    const Json logoStep = logoOn('M');

    // A white veil leaving the code at 220 on 255: enough for the sharp print, too faint once the phone's
    // blur and lightening take their share.
    const Json veil = parsed(R"({"t":"rect","x":20,"y":20,"w":40,"h":40,"fill":"#FFFFFFDC"})");

    struct Case {
        const char* name;
        HandCard card;
        // Compared as a whole list, so a card that breaks one rule must not be reported for a
        // second one.
        QStringList problems;
        // The read-backs, where they are certain.
        std::optional<bool> print;
        // Left empty where the case makes no claim about the read-back; the loop then skips that
        // comparison.
        std::optional<bool> phone;
    };
    // In the veil row the last two digits of #FFFFFFDC are the alpha, 0xDC = 220. White laid at
    // 220/255 over black gives 255 * 220 / 255 = 220, against 255 for the white around it. That
    // row expects print to pass and phone to fail, so it proves the two read-backs are judged
    // apart.
    const std::vector<Case> cases = {
        {"a picture over the code", HandCard{.after = {pictureOverCode(opaque)}}, {kCover}, false, false},
        {"a pale code", HandCard{.dark = "#BBBBBB"}, {kContrast}, std::nullopt, std::nullopt},
        {"a large centre logo at M", HandCard{.after = {logoStep}}, {kLogo}, std::nullopt, std::nullopt},
        {"a faint veil over the code", HandCard{.after = {veil}}, {kCover}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QrCheckResult result = checked(c.card.doc());
        EXPECT_EQ(result.problems, c.problems);
        // A rule problem is enough to fail the card, even in the rows that make no claim about
        // reading.
        EXPECT_FALSE(result.ok());
        if (c.print) {
            EXPECT_EQ(result.print, *c.print);
        }
        if (c.phone) {
            EXPECT_EQ(result.phone, *c.phone);
        }
    }
    // Such a logo on a code at H is allowed, and the code still reads both ways.
    const QrCheckResult atH = checked(HandCard{.level = 'H', .after = {logoOn('H')}}.doc());
    EXPECT_TRUE(atH.problems.isEmpty()) << atH.problems.join(" ").toStdString();
    EXPECT_TRUE(atH.print);
    EXPECT_TRUE(atH.phone);
}

// A picture over the code hides it only when it is drawn as the missing-picture box; a clear picture that
// was read and decoded leaves the code readable. That tells which pictures the checker read, and how.
TEST(QrScanCheckTest, PicturesAreReadOnceEachAndUnreadableOnesDrawAsMissing) {
    const QByteArray clear = filledPng(6, 6, qRgba(0, 0, 0, 0));
    struct Case {
        const char* name;
        QString src;
        std::optional<QByteArray> answer; // what the reader gives
        // Expected for both read-backs: true when the clear picture was decoded and drawn, false
        // when the box hid the code.
        bool reads;
        std::vector<QString> asked;
    };
    // The first row gives the reader nothing, so the code can read only if the data URL itself was
    // decoded. The two bad data URLs do the reverse: the reader would hand over a good picture, so
    // falling back to it would show as a readable code and a logged request.
    const std::vector<Case> cases = {
        {"a clear picture in a data URL", dataUrlOf(clear), std::nullopt, true, {}},
        {"a malformed data URL", QStringLiteral("data:image/png;base64,@@not base64@@"), clear, false, {}},
        {"a data URL of no picture", QStringLiteral("data:text/plain,hello"), clear, false, {}},
        {"an uploaded clear picture", QStringLiteral("/files/clear.png"), clear, true, {"/files/clear.png"}},
        {"an upload the reader cannot find",
         QStringLiteral("/files/gone.png"),
         std::nullopt,
         false,
         {"/files/gone.png"}},
        {"bytes that are no picture",
         QStringLiteral("/files/text.png"),
         QByteArray("plain words"),
         false,
         {"/files/text.png"}},
        {"truncated picture bytes",
         QStringLiteral("/files/cut.png"),
         clear.left(clear.size() / 2),
         false,
         {"/files/cut.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<ReaderLog>();
        // Shown twice: read once.
        const QrCardDoc doc = HandCard{.after = {pictureOverCode(c.src), pictureOverCode(c.src)}}.doc();
        // Declared outside the macro because the assignment runs in a block of its own. A default
        // result counts as passing, so the assertion has to end the test if the check throws.
        QrCheckResult result;
        ASSERT_NO_THROW(result = checked(doc, readerOf(log, c.answer)));
        EXPECT_EQ(result.print, c.reads);
        EXPECT_EQ(result.phone, c.reads);
        // The cover rule objects in every row, even when the picture is clear and the code still
        // reads.
        EXPECT_EQ(result.problems, QStringList{kCover});
        EXPECT_EQ(log->asked, c.asked);
    }
    // Without a reader an uploaded picture is missing, and nothing fails.
    EXPECT_FALSE(
        checked(HandCard{.after = {pictureOverCode(QStringLiteral("/files/clear.png"))}}.doc()).print);
}

// Cards as the studio builds them, with their photos read through the reader: every one scans.
TEST(QrScanCheckTest, BuiltCardsReadBackBothWays) {
    // A gradient whose channels stay within a byte: red reaches 63 * 4 = 252, green falls from 200
    // to 59, and blue reaches (63 + 47) * 2 = 220.
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 4, 200 - y * 3, (x + y) * 2));
    const QByteArray photoPng = pngOf(photo);

    QrCardInput latin;
    latin.name = QStringLiteral("Casa Rosa");
    latin.link = QStringLiteral("https://casarosa.example/menu");
    latin.tagline = QStringLiteral("Home cooking since 1998");
    latin.address = QStringLiteral("casarosa.example");
    latin.siteAccent = QStringLiteral("#B03A2E");
    QrCardInput persian;
    persian.name = QStringLiteral("کافه نارنج");
    persian.link = QStringLiteral("https://naranj.example/menu");
    persian.table = QStringLiteral("7");
    persian.tagline = QStringLiteral("غذای خانگی با عشق");
    persian.address = QStringLiteral("naranj.example");
    persian.siteAccent = QStringLiteral("#2E7D32");
    // Copied before the photos are added, so the latin input itself stays without pictures.
    QrCardInput pictured = latin;
    pictured.photos.logo = QStringLiteral("/files/logo.png");
    pictured.photos.hero = QStringLiteral("/files/hero.png");
    // The first byte of each name goes into its path, giving dishR, dishT and dishF. That works
    // because these first letters are plain ASCII.
    for (const char* dish : {"Ragù", "Tiramisù", "Focaccia"})
        pictured.photos.dishes.push_back(QrDish{.name = QString::fromUtf8(dish),
                                                .photo = QStringLiteral("/files/dish%1.png").arg(dish[0])});

    struct Case {
        const char* format;
        const char* cardTemplate;
        const char* layout;
        // Points at one of the inputs above, which must outlive the list of cases.
        const QrCardInput* input;
    };
    const std::vector<Case> cases = {
        {"tent_a6", "clean", "one", &latin},           {"sticker_round", "cafe", "one", &persian},
        {"poster_a4", "elegant", "split", &pictured},  {"social", "night", "ribbon", &latin},
        {"insert_a7", "bistro", "compact", &pictured}, {"window_a5", "street", "one", &persian},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.format << ", " << c.cardTemplate << ", " << c.layout);
        QrDesign design;
        design.templateId = QString::fromUtf8(c.cardTemplate);
        design.format = QString::fromUtf8(c.format);
        design.layout = QString::fromUtf8(c.layout);
        const QrCardDoc doc = buildQrCard(*c.input, design, QrFormat::of(design));
        auto log = std::make_shared<ReaderLog>();
        // The reader answers every reference with the same photo, so logo, hero and dishes all
        // draw a real picture instead of the missing-picture box.
        const QrCheckResult result = checked(doc, readerOf(log, photoPng));
        EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join(" ").toStdString();
        EXPECT_TRUE(result.print);
        EXPECT_TRUE(result.phone);
    }
}

TEST(QrScanCheckTest, ReadingFindsNothingWhereThereIsNoCode) {
    QImage blank(200, 200, QImage::Format_RGB888);
    blank.fill(Qt::white);
    // Finding no code gives an empty optional, which is distinct from a code that holds an empty
    // text. A null image and a single pixel must give the same answer without failing.
    EXPECT_EQ(readQrText(blank), std::nullopt);
    EXPECT_EQ(readQrText(QImage()), std::nullopt);
    QImage speck(1, 1, QImage::Format_RGB888);
    speck.fill(Qt::black);
    EXPECT_EQ(readQrText(speck), std::nullopt);
    // The same code drawn by the raster reads back exactly, in any pixel format.
    const QImage drawn = cardRaster(HandCard{}.doc().toJson(), {}, 8);
    EXPECT_EQ(readQrText(drawn), kUrl);
    EXPECT_EQ(readQrText(drawn.convertToFormat(QImage::Format_Grayscale8)), kUrl);
    EXPECT_EQ(readQrText(drawn.convertToFormat(QImage::Format_ARGB32)), kUrl);
}

TEST(QrScanCheckTest, ResultJsonAndReadiness) {
    struct Case {
        QrCheckResult result;
        const char* json;
    };
    const std::vector<Case> cases = {
        {QrCheckResult{}, R"({"ok":true,"problems":[],"print":true,"phone":true})"},
        {QrCheckResult{.problems = {kCover, kLogo}},
         R"({"ok":false,"problems":["Something is drawn over the code.","A logo in the code needs the highest error correction."],"print":true,"phone":true})"},
        {QrCheckResult{.print = false}, R"({"ok":false,"problems":[],"print":false,"phone":true})"},
        {QrCheckResult{.phone = false}, R"({"ok":false,"problems":[],"print":true,"phone":false})"},
    };
    for (const Case& c : cases) {
        // Compared as text, so the order of the keys is tested along with their values.
        EXPECT_EQ(platform::dumpJson(c.result.toJson()), c.json);
        // The flag in the JSON must agree with ok(), which is false as soon as there is a problem
        // or either read-back failed.
        EXPECT_EQ(c.result.toJson()["ok"].get<bool>(), c.result.ok());
    }
}

TEST(QrScanCheckTest, DataUrlsDecodeOnlyWhenWellFormed) {
    struct Case {
        const char* url;
        std::optional<QByteArray> bytes;
    };
    // The scheme may be in capitals, base64 may lack its padding, and %C3%A9 becomes the two UTF-8
    // bytes of é. Refused are a space or * inside base64, a missing comma, a % without two hex
    // digits after it, and a text with no data scheme.
    const std::vector<Case> cases = {
        {"data:image/png;base64,aGVsbG8=", QByteArray("hello")},
        {"data:,caf%C3%A9", QByteArray("café")},
        {"DATA:,abc", QByteArray("abc")},
        {"data:image/png;base64,aGVsbG8", QByteArray("hello")},
        {"data:image/png;base64,aGV sbG8=", std::nullopt},
        {"data:image/png;base64,a*GVsbG8=", std::nullopt},
        {"data:image/png;base64", std::nullopt},
        {"data:,100%", std::nullopt},
        {"image/png;base64,aGVsbG8=", std::nullopt},
        {"https://example.com/a.png", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeDataUrl(QString::fromUtf8(c.url)), c.bytes) << c.url;
}

} // namespace
} // namespace harlune::testing::qr_scan_check_test
