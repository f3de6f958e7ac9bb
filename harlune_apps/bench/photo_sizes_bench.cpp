// Making the 1600-pixel copy of a camera photo: the time one conversion takes on a worker at 3, 6 and 12
// megapixels (it should grow with the pixels, no faster), and how long the event loop is held meanwhile,
// measured by a 1 ms timer's largest gap while a 12-megapixel photo is converted through the service
// (beside the same timer on an idle loop, for the gaps the machine adds by itself).

#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/site_services/photos/photo_sizes.h"
#include "harlune_apps/site_services/photos/sized_copy.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace harlune::bench {
namespace {

// A photo-like JPEG of about `megapixels` in 4:3: gradients under noise, as hard to compress as a camera's.
struct CameraPhoto {
    QTemporaryDir dir;
    QString path;
    qint64 pixels = 0;

    explicit CameraPhoto(qint64 megapixels) {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const int width = int(std::lround(std::sqrt(double(megapixels) * 1e6 * 4 / 3)));
        const int height = width * 3 / 4;
        pixels = qint64(width) * height;
        QImage image(width, height, QImage::Format_RGB32);
        QRandomGenerator noise(42);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const quint32 n = noise.generate();
                line[x] =
                    qRgb((x * 255 / width + int(n & 31)) & 255, (y * 255 / height + int((n >> 8) & 31)) & 255,
                         (128 + int((n >> 16) & 63)) & 255);
            }
        }
        path = dir.filePath(QStringLiteral("photo.jpg"));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        if (!writer.write(image))
            throw std::runtime_error("cannot write the photo");
    }
};

// The largest gap between the ticks of a 1 ms timer: how long the event loop was held at most.
class LoopGapMeter {
public:
    LoopGapMeter() {
        _ticker.setTimerType(Qt::PreciseTimer);
        _ticker.setInterval(1);
        QObject::connect(&_ticker, &QTimer::timeout, [this] {
            const qint64 now = _clock.nsecsElapsed();
            _longestNs = std::max(_longestNs, now - _lastTickNs);
            _lastTickNs = now;
        });
    }
    void start() {
        _clock.start();
        _ticker.start();
    }
    void stop() { _ticker.stop(); }
    double longestMs() const { return double(_longestNs) / 1e6; }

private:
    QElapsedTimer _clock;
    QTimer _ticker;
    qint64 _lastTickNs = 0;
    qint64 _longestNs = 0;
};

void BM_SizedCopyOnWorker(benchmark::State& state) {
    CameraPhoto& photo = onePerSize<CameraPhoto>(state.range(0));
    const QString copy = photo.dir.filePath(QStringLiteral("_w/photo-1600.jpg"));
    for (auto _ : state) {
        if (!writeSizedCopy(photo.path, copy, 1600))
            state.SkipWithError("the photo was not converted");
    }
    state.SetComplexityN(photo.pixels);
    state.counters["megapixels"] = double(photo.pixels) / 1e6;
}
BENCHMARK(BM_SizedCopyOnWorker)
    ->Arg(3)
    ->Arg(6)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Each iteration asks a fresh folder's PhotoSizes for the copy and runs the event loop until it is there,
// with a 1 ms timer recording its largest gap between ticks.
void BM_EventLoopWhileConverting(benchmark::State& state) {
    CameraPhoto& photo = onePerSize<CameraPhoto>(12);
    const QByteArray bytes = [&] {
        QFile file(photo.path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    double longestGapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        QFile upload(folder.filePath(QStringLiteral("photo.jpg")));
        upload.open(QIODevice::WriteOnly);
        upload.write(bytes);
        upload.close();
        PhotoSizes sizes(folder.path());
        LoopGapMeter meter;
        state.ResumeTiming();
        meter.start();
        const std::optional<QString> copy = platform::testing::runTask(
            sizes.file(QStringLiteral("photo.jpg"), 1600), std::chrono::seconds(60));
        meter.stop();
        if (!copy)
            state.SkipWithError("the photo was not converted");
        longestGapMs = std::max(longestGapMs, meter.longestMs());
    }
    state.counters["longest_loop_gap_ms"] = longestGapMs;
}
BENCHMARK(BM_EventLoopWhileConverting)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same timer on an idle loop for as long as a conversion takes: the gaps the machine itself adds.
void BM_EventLoopIdle(benchmark::State& state) {
    double longestGapMs = 0;
    for (auto _ : state) {
        LoopGapMeter meter;
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        meter.start();
        loop.exec();
        meter.stop();
        longestGapMs = std::max(longestGapMs, meter.longestMs());
    }
    state.counters["longest_loop_gap_ms"] = longestGapMs;
}
BENCHMARK(BM_EventLoopIdle)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace harlune::bench

HARLUNE_APPS_BENCHMARK_MAIN()
