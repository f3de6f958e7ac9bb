// Proving QR cards scan: one card built and read back at print resolution and from a phone's distance, a
// design checked on every format as a save does, and the scan raster of a whole card and of its print region
// at growing scales (its cost should follow the pixel count).

#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/qr_cards/card_raster.h"
#include "harlune_apps/qr_cards/qr_card_doc.h"
#include "harlune_apps/qr_cards/qr_restaurant.h"
#include "harlune_apps/qr_cards/qr_scan_check.h"
#include "harlune_apps/qr_cards/qr_studio.h"
#include "harlune_apps/qr_cards/tests/qr_fixture_cards.h"
#include "platform/testing/run_task.h"

#include <QDateTime>

#include <memory>
#include <stdexcept>

namespace {

using namespace harlune;
using harlune::testing::qr_fixture_cards::englishGrill;
using harlune::testing::qr_fixture_cards::FixtureBusiness;
using harlune::testing::qr_fixture_cards::fixturePictureBytes;
using platform::testing::runTask;

// Serves pictures from the fixtures' bytes, looked up by reference, so no site files are needed.
// The lambda is a coroutine; it captures nothing and takes the reference by value, so nothing it
// uses can go away while it is suspended.
QrPictureReader fixtureReader() {
    return [](QString reference) -> QCoro::Task<std::optional<QByteArray>> {
        co_return fixturePictureBytes(reference);
    };
}

// Dereferences byId() without a check, so the format id must be one that exists.
QrCardDoc tentCard() {
    const FixtureBusiness business = englishGrill();
    const QrFormat format = *QrFormat::byId(QStringLiteral("tent_a6"));
    return buildQrCard(business.inputFor(format), business.design, format);
}

// Building the card and reading it back are timed together; the business, format and checker are
// prepared once outside the loop.
void BM_BuildAndReadBack(benchmark::State& state) {
    const FixtureBusiness business = englishGrill();
    const QrFormat format = *QrFormat::byId(QStringLiteral("tent_a6"));
    ZxingScanChecker checker(fixtureReader());
    for (auto _ : state) {
        const QrCardDoc doc = buildQrCard(business.inputFor(format), business.design, format);
        const QrCheckResult result = runTask(checker.check(doc));
        // Throws instead of going on, because the time for a card that cannot be scanned would say
        // nothing.
        if (!result.ok())
            throw std::runtime_error("the bench card does not scan");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BuildAndReadBack)->Unit(benchmark::kMillisecond);

const char* const kStudioLayout = R"({"name": "Harbour Kitchen & Grill", "summary": "Seafood and grill.",
  "theme": "#0E7C86", "site": {"cuisine": "Seafood, grill and Sunday roasts", "logo": "/files/logo.png"},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}, {"id": "photo", "label": "Photo", "type": "image"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true}]}]})";

struct StudioSite : bench::BenchSite {
    // The size is unused, as this site has a fixed set of rows; the parameter is there for
    // onePerSize, which passes one.
    explicit StudioSite(qint64)
        : BenchSite(QDateTime(QDate(2026, 4, 1), QTime(12, 0)).toMSecsSinceEpoch(),
                    QStringLiteral("Harbour")) {
        bench::RowWriter rows(*db);
        rows.add("menu", R"({"name":"Fish & chips","price":12.5,"photo":"/files/fish.jpg"})", 0);
        rows.add("menu", R"({"name":"Mixed grill","price":16,"photo":"/files/grill.jpg"})", 0);
        // The items name the dishes by the ids "1" and "2", so the two menu rows have to be
        // written first.
        rows.add("orders", R"({"name":"A","items":[{"id":"1","qty":2},{"id":"2","qty":1}]})", 0);
        rows.commit();
        openApp(kStudioLayout);
    }
};

void BM_CheckEveryFormat(benchmark::State& state) {
    StudioSite& site = bench::onePerSize<StudioSite>(1);
    QrRestaurant restaurant(*site.data, std::nullopt, QStringLiteral("harbour-kitchen.example"));
    QrDesignStore store(*site.db, 1);
    ZxingScanChecker checker(fixtureReader());
    QrStudio studio(restaurant, store, checker);
    QrDesign design = englishGrill().design;
    // A design is checked against two targets: the general menu and one table's own page. The
    // table's number and the 12 in its address belong together.
    const QrLink menu{false, std::nullopt, QStringLiteral("https://harbour-kitchen.example/menu?from=qr")};
    const QrLink table{false, QStringLiteral("12"),
                       QStringLiteral("https://harbour-kitchen.example/t/12?from=qr")};
    for (auto _ : state) {
        // Returns the problems as text for people; an empty list means that the design passed, and
        // anything else stops the bench with those words.
        const QStringList problems = runTask(studio.checkEveryFormat(design, menu, table));
        if (!problems.isEmpty())
            throw std::runtime_error(problems.join(QLatin1Char(' ')).toStdString());
        benchmark::DoNotOptimize(problems);
    }
}
BENCHMARK(BM_CheckEveryFormat)->Unit(benchmark::kMillisecond);

// Decodes every picture the card draws, keyed by the same src text its operations use. This
// happens before the loops, so the raster benchmarks do not time the decoding. A picture used
// twice ends up as one entry.
CardImages fixtureImages(const Json& doc) {
    CardImages images;
    for (const Json& op : doc["ops"])
        if (op["t"] == "img") {
            const QString src = QString::fromStdString(op["src"].get<std::string>());
            images[src] = QImage::fromData(fixturePictureBytes(src));
        }
    return images;
}

// The whole trimmed card at 2 to 16 pixels per mm (16 is 406 dpi: 3.9 megapixels for the tent).
void BM_CardRasterWholeCard(benchmark::State& state) {
    const Json doc = tentCard().toJson();
    const CardImages images = fixtureImages(doc);
    const double scale = double(state.range(0));
    qint64 pixels = 0;
    for (auto _ : state) {
        const QImage image = cardRaster(doc, images, scale);
        // The same in every iteration, since card and scale are fixed. Doubling the scale from 8
        // to 16 gives about four times the pixels.
        pixels = qint64(image.width()) * image.height();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = double(pixels);
    // This counter kind multiplies by the number of iterations before dividing by the time, so it
    // must be given one image's pixels. A steady rate across the scales means that the cost
    // follows the pixel count.
    state.counters["pixels_per_second"] =
        benchmark::Counter(double(pixels), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CardRasterWholeCard)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// The code and 12 mm around it, as the print read-back draws it, at 150 to 600 dpi.
void BM_CardRasterPrintRegion(benchmark::State& state) {
    const QrCardDoc card = tentCard();
    const Json doc = card.toJson();
    const CardImages images = fixtureImages(doc);
    // Turns dots per inch into pixels per mm with 25.4 mm to the inch: 300 dpi gives about 11.8.
    const double scale = double(state.range(0)) / 25.4;
    // Moving the corner back by 12 and adding 24 to the size leaves 12 mm on each side: a code of
    // 40 mm at x = 30 gives a region from 18 to 82.
    const QrBox region{card.code().x - 12, card.code().y - 12, card.code().size + 24, card.code().size + 24};
    qint64 pixels = 0;
    for (auto _ : state) {
        const QImage image = cardRaster(doc, images, scale, region);
        pixels = qint64(image.width()) * image.height();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = double(pixels);
    state.counters["pixels_per_second"] =
        benchmark::Counter(double(pixels), benchmark::Counter::kIsIterationInvariantRate);
}
// From 150 to 600 dpi the scale grows fourfold and the pixels about sixteenfold.
BENCHMARK(BM_CardRasterPrintRegion)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace

HARLUNE_APPS_BENCHMARK_MAIN();
