#include "harlune_ui/bench/bench_view.h"
#include "harlune_ui/ui/map_picker/map_services.h"
#include "harlune_ui/ui/map_picker/tile_cache.h"
#include "harlune_ui/ui/map_picker/tile_map.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using harlune::ui::TileCache;
using harlune::ui::TileMap;

// A tile like the stand-in's: land, a street across, a house.
QImage drawnTile(int seed) {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC8, 0xC2, 0xB8), 12, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(0, 40 + seed % 150, 256, 60 + seed % 150);
    painter.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(0, 40 + seed % 150, 256, 60 + seed % 150);
    painter.fillRect(QRect(30 + seed % 90, 150, 40, 30), QColor(0xD9, 0xD0, 0xC9));
    return tile;
}

// An 800 by 600 map window at zoom 17 over York, its tiles in the cache before the first frame: the view's
// own and the ring around it, 30 in all, so that panning never waits on the network.
struct Fixture {
    QQuickWindow window;
    TileMap* map = nullptr;
    int cached = 0;

    Fixture() {
        harlune::ui::MapServices services = harlune::ui::mapServices();
        services.tiles = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
        harlune::ui::setMapServices(services);
        window.resize(800, 600);
        window.show();
        map = new TileMap(window.contentItem());
        map->setSize({800, 600});
        map->moveTo(53.959, -1.081, 17);
        TileCache& cache = TileCache::instance();
        const int x0 = 65142 - 3;
        const int y0 = 42110 - 2;
        for (int y = y0; y < y0 + 5; ++y) {
            for (int x = x0; x < x0 + 6; ++x) {
                cache.insert(services.tileUrl(17, x, y).toString(), drawnTile(x * 7 + y * 13));
                ++cached;
            }
        }
    }
    // One step of a slow back-and-forth pan that stays over the cached tiles.
    void pan(int frame) {
        const double phase = frame * 2 * 3.14159265358979 / 120;
        map->ownerPan({6 * std::cos(phase), 3 * std::sin(phase)});
    }
};

Fixture& fixture() {
    return BenchFixtures::get<Fixture>();
}

// Pan, then draw the whole window (the scene graph's software frame, read back as an image).
void BM_MapPanFrame(benchmark::State& state) {
    Fixture& f = fixture();
    int frame = 0;
    for (auto _ : state) {
        f.pan(frame++);
        benchmark::DoNotOptimize(f.window.grabWindow());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MapPanFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The map's own drawing of one frame, without the window around it.
void BM_MapPaintOnly(benchmark::State& state) {
    Fixture& f = fixture();
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    int frame = 0;
    for (auto _ : state) {
        f.pan(frame++);
        QPainter painter(&target);
        f.map->paint(&painter);
    }
}
BENCHMARK(BM_MapPaintOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same pan turned by 30 degrees, where every tile is drawn transformed.
void BM_MapPanFrameTurned(benchmark::State& state) {
    Fixture& f = fixture();
    f.map->setBearing(30);
    int frame = 0;
    for (auto _ : state) {
        f.pan(frame++);
        benchmark::DoNotOptimize(f.window.grabWindow());
    }
    f.map->setBearing(0);
}
BENCHMARK(BM_MapPanFrameTurned)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 600 frames (ten seconds at 60 per second) timed one by one.
void report() {
    Fixture& f = fixture();
    std::vector<double> times;
    QElapsedTimer timer;
    for (int frame = 0; frame < 600; ++frame) {
        timer.restart();
        f.pan(frame);
        f.window.grabWindow();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    const double p95 = times[times.size() * 95 / 100];
    std::printf(
        "map pan, 800x600, %d tiles cached, %lld in cache, %d still missing: median %.2f ms, p95 %.2f ms, "
        "max %.2f ms per frame (budget at 60 fps: 16.7 ms; p95 allows %.0f fps)\n",
        f.cached, static_cast<long long>(TileCache::instance().size()), f.map->missingTiles(),
        times[times.size() / 2], p95, times.back(), 1000.0 / p95);
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
