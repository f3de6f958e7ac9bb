// Shrinking a 12-megapixel camera photo (4000 by 3000 JPEG) for a hand-over, awaited from the event loop as
// the pages await it, beside Pillow doing the same on the same file (open, stand up by EXIF, nearest
// neighbour to 1280 by 960, quality 85). Goal: at most twice Pillow's time. Not run by the tests.
//
//     build/brenvik_app/src/cloud/deliveries/ui/brenvik_picture_shrink_bench

#include "brenvik_app/src/cloud/deliveries/tests/pillow_reference.h"
#include "harlune_ui/ui/shared/shrink_jpeg.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

std::optional<brenvik::pillow::Reference> pillow;
QByteArray photo;
double pillowMs = 0;

void shrinkCameraPhoto(benchmark::State& state) {
    double fastest = 1e9;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray jpeg = platform::testing::runTask(harlune::ui::shrinkJpeg(photo));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        fastest = std::min(fastest, ms);
        benchmark::DoNotOptimize(jpeg.size());
    }
    state.counters["fastest_ms"] = fastest;
    state.counters["pillow_ms"] = pillowMs;
    std::printf("shrinkJpeg %.1f ms, Pillow %.1f ms (goal: at most %.1f ms)\n", fastest, pillowMs,
                2 * pillowMs);
    if (fastest > 2 * pillowMs)
        state.SkipWithError("shrinking took more than twice Pillow's time");
}
BENCHMARK(shrinkCameraPhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString python = brenvik::pillow::pythonWithPillow();
    if (python.isEmpty()) {
        std::fprintf(stderr, "python3 with Pillow (Debian's python3-pil) is needed\n");
        return 1;
    }
    pillow.emplace(python);
    photo = pillow->make({QStringLiteral("camera"), QStringLiteral("4000"), QStringLiteral("3000")});
    pillowMs = pillow
                   ->say({QStringLiteral("time"), pillow->write(QStringLiteral("photo.jpg"), photo),
                          QStringLiteral("10")})
                   .toDouble();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
