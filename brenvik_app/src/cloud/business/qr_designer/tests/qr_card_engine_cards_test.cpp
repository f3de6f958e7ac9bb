// Every card document the engine makes for its two fixture businesses (every format, template and layout)
// drawn at 300 dpi and read back by ZXing-cpp to its own link, with the code's modules on whole pixels.
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_card_fixture.h"
#include "brenvik_app/src/views/testing/read_qr.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace brenvik::testing::qr_card_engine_cards_test {
namespace {

// The name is the file name and the document's key in it, so a failure points at one fixture
// entry.
struct EngineCard {
    std::string name;
    std::shared_ptr<const Json> doc;
};

std::vector<EngineCard> engineCards() {
    std::vector<EngineCard> cards;
    const QDir dir(platform::testing::sourcePath(QStringLiteral(QR_ENGINE_CARDS_DIR)));
    for (const QString& file : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile in(dir.filePath(file));
        // Files that cannot be opened or parsed are skipped without a message; the count check in
        // the test is what notices the missing cards.
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const std::optional<Json> all = platform::parseJson(in.readAll());
        if (!all || !all->is_object())
            continue;
        for (const auto& [key, doc] : all->items())
            cards.push_back({file.toStdString() + " " + key, std::make_shared<const Json>(doc)});
    }
    return cards;
}

// Returns the first "qr" step as a pointer into `doc`, which must outlive it. A document without
// "ops" throws, and the test's catch reports that under the card's name.
const Json* qrStepOf(const Json& doc) {
    for (const Json& step : doc.at("ops"))
        if (step.value("t", "") == "qr")
            return &step;
    return nullptr;
}

// What went wrong with one card; empty when it reads back and its modules sit on whole pixels.
std::string checkCard(const EngineCard& card) {
    const Json* step = qrStepOf(*card.doc);
    if (!step)
        return "no code";
    const QrCardPicture picture(card.doc, nullptr, false);
    const QSize full = picture.pixelSize();
    // Pixels per millimetre, taken from the picture's real pixel width so that rounding of that
    // size is included. A card 100 mm wide and 1181 pixels across gives 11.81.
    const double k = full.width() / card.doc->at("w").get<double>();
    const double x = step->at("x").get<double>();
    const double y = step->at("y").get<double>();
    const double size = step->at("size").get<double>();
    // Only the code's square (its quiet zone included) and a margin is drawn, shifted by whole pixels.
    const QRect crop = QRect(QPoint(int(std::floor(x * k)) - 6, int(std::floor(y * k)) - 6),
                             QPoint(int(std::ceil((x + size) * k)) + 6, int(std::ceil((y + size) * k)) + 6));
    QImage image(crop.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the margin may reach past the card's edge, so the
    // ground is set before drawing.
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.translate(-crop.topLeft());
    // Drawn at the full card size although the image holds only the crop; passing the crop's size
    // would change the scale and move the module edges.
    picture.draw(canvas, QSizeF(full));
    canvas.end();

    const QString read = brenvik::testing::readQr(image);
    const QString url = platform::toQString(card.doc->at("url").get<std::string>());
    if (read != url)
        return "read \"" + read.toStdString() + "\" instead of \"" + url.toStdString() + "\"";

    // The finder rows never carry a logo: each of their pixels is exactly its module's colour.
    const int n = step->at("n").get<int>();
    // The quiet zone is counted in modules on each side. With n 25, quiet 4 and size 33 mm, one
    // module is 33 / (25 + 8) = 1 mm.
    const int quiet = step->at("quiet").get<int>();
    const std::string bits = step->at("bits").get<std::string>();
    const double module = size / (n + 2 * quiet);
    const QRgb dark = QrCardPicture::colour(step->at("dark")).rgba();
    const QRgb light = QrCardPicture::colour(step->at("light")).rgba();
    // Every edge is rounded from its absolute position, so neighbouring modules share an edge
    // without gap or overlap, though their widths may differ by a pixel. At 11.81 pixels per mm,
    // edges at 7, 8 and 9 mm fall on 83, 94 and 106, giving widths of 11 and 12.
    const auto edge = [k](double mm) { return static_cast<int>(std::lround(mm * k)); };
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < n; ++j) {
            // Bits run row by row: with n 25, row 2 and column 3 are at index 53. The comparison
            // is exact, so a blended pixel at a module's edge counts as a failure.
            const QRgb expected = bits[std::size_t(n * i + j)] == '1' ? dark : light;
            for (int py = edge(y + (quiet + i) * module); py < edge(y + (quiet + i + 1) * module); ++py)
                for (int px = edge(x + (quiet + j) * module); px < edge(x + (quiet + j + 1) * module); ++px)
                    if (image.pixel(px - crop.left(), py - crop.top()) != expected)
                        return "module (" + std::to_string(i) + ", " + std::to_string(j) +
                               ") is not whole at pixel (" + std::to_string(px) + ", " + std::to_string(py) +
                               ")";
        }
    return {};
}

TEST(QrCardPictureEngineCards, EveryCardReadsBackToItsLinkWithWholePixelModules) {
    harlune::ui::installFonts();
    const std::vector<EngineCard> cards = engineCards();
    // Pins the fixture count, so skipped files or an empty directory cannot pass as success. It
    // has to change when cards are added or removed.
    ASSERT_EQ(cards.size(), 720u);
    const QList<std::string> problems =
        QtConcurrent::blockingMapped<QList<std::string>>(cards, [](const EngineCard& card) {
            // Caught inside the worker so that a missing field in one document is reported with
            // its card's name and the other cards are still checked.
            try {
                const std::string problem = checkCard(card);
                return problem.empty() ? problem : card.name + ": " + problem;
            } catch (const std::exception& error) {
                return card.name + ": " + error.what();
            }
        });
    // Counts every problem but prints only the first 20: 25 bad cards give 20 messages, and the
    // last check then shows 25.
    int failed = 0;
    for (const std::string& problem : problems)
        if (!problem.empty() && failed++ < 20)
            ADD_FAILURE() << problem;
    EXPECT_EQ(failed, 0);
}

} // namespace
} // namespace brenvik::testing::qr_card_engine_cards_test
