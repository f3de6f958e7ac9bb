#include "brenvik_skeleton/skeleton.h"
#include "harlune_ui/theme/engine_setup.h"

#include <QAnimationDriver>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One frame of the sweep as the item paints it: its image cleared, then the blocks filled with the moved
// gradient, at a page's width and the usual height, for each shape.
void BM_shimmerFrame(benchmark::State& state) {
    const QSizeF area(qreal(state.range(0)), 288);
    QImage image(area.toSize(), QImage::Format_ARGB32_Premultiplied);
    brenvik::SkeletonPainter painter;
    painter.setShape(brenvik::SkeletonLayout(state.range(1)), 210);
    qreal t = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, area, t);
        p.end();
        t = t >= 1 ? 0 : t + 1.0 / 108;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_shimmerFrame)
    ->ArgsProduct({{400, 1000}, {0, 1, 2, 3, 4, 5, 6, 7, 8}})
    ->Unit(benchmark::kMicrosecond);

// Moves the sweep by one 60 Hz frame per call, so every rendered frame shows a new position.
class FrameClock : public QAnimationDriver {
public:
    FrameClock() { install(); }
    ~FrameClock() override { uninstall(); }
    void next() {
        _ms += 16;
        advance();
    }
    qint64 elapsed() const override { return _ms; }

private:
    qint64 _ms{0};
};

int itemCount(QQuickItem* item) {
    int count = 1;
    for (QQuickItem* child : item->childItems())
        count += itemCount(child);
    return count;
}

// The whole window frame of a 1000 × 288 skeleton while it sweeps, on the software renderer: the sweep
// moved, the item's node repainted, the window rendered and read back. "items" counts the items made, "moved"
// the share of frames in which the band moved.
void BM_windowFrame(benchmark::State& state) {
    FrameClock clock;
    QQmlEngine engine;
    harlune::ui::setUpEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Brenvik.Skeleton\nSkeleton { width: 1000; height: 288;"
                      " layout: Skeleton.List; label: \"Loading\"; heroHeight: 210 }",
                      QUrl(QStringLiteral("qrc:/bench/Frame.qml")));
    std::unique_ptr<QObject> object(component.create());
    auto* skeleton = qobject_cast<brenvik::Skeleton*>(object.get());
    if (!skeleton) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    QQuickWindow window;
    window.resize(1000, 288);
    skeleton->setParentItem(window.contentItem());
    window.show();
    // The sweep joins the animation timer from the event loop.
    QCoreApplication::processEvents();
    const int before = itemCount(window.contentItem());
    int moves = 0;
    QObject::connect(skeleton, &brenvik::Skeleton::shimmerChanged, [&moves] { ++moves; });
    for (auto _ : state) {
        clock.next();
        benchmark::DoNotOptimize(window.grabWindow());
    }
    state.counters["items"] = benchmark::Counter(double(itemCount(window.contentItem()) - before));
    state.counters["moved"] = benchmark::Counter(double(moves) / double(state.iterations()));
}
BENCHMARK(BM_windowFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
