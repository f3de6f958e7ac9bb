// Preparing a 12-megapixel camera photo (4000 by 3000, JPEG) for a menu import, awaited from the event loop
// as the pages await it (goal: under 400 ms). A gradient with grain, so that its PNG sizes are a photo's.
// Not run by the tests.
//
//     build/harlune_ui/ui/shared/harlune_ui_photo_for_upload_bench

#include "harlune_ui/ui/shared/photo_for_upload.h"

#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray cameraPhoto() {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(12);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(17u)) - 8;
            line[x] = qRgb(std::clamp(x * 255 / 4000 + grain, 0, 255),
                           std::clamp(y * 255 / 3000 + grain, 0, 255), std::clamp(128 + grain, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

void prepareCameraPhoto(benchmark::State& state) {
    const QByteArray photo = cameraPhoto();
    double slowest = 0;
    qsizetype sent = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QString text = platform::testing::runTask(harlune::ui::photoForUpload(photo));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        slowest = std::max(slowest, ms);
        sent = text.size();
    }
    state.counters["slowest_ms"] = slowest;
    std::printf("photo %lld bytes, sent as %lld base64 characters; slowest %.1f ms (goal: under 400 ms)\n",
                static_cast<long long>(photo.size()), static_cast<long long>(sent), slowest);
    if (slowest > 400)
        state.SkipWithError("preparing the photo took longer than 400 ms");
}
BENCHMARK(prepareCameraPhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
