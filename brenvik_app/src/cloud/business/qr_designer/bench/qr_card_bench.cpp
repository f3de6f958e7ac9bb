// The card renderer's cost. An A6 card (148 by 105 mm) at 300 dpi, 1749 by 1241 pixels, with a version-10
// code (57 modules a side), the grain at its cap of 60000 specks (over a box larger than the card), a docket
// and three fitted texts (goal: 60 ms), drawn alone and encoded as PNG; and the PDF at print size of 10, 20
// and 40 folded tents (goal: 2 s for 40, and in step with the count of cards). Not run by the tests.
//
//     build/brenvik_app/src/cloud/business/ui/brenvik_qr_card_bench

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_export.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"
#include "harlune_ui/theme/hl_theme.h"
#include "platform/testing/run_task.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace brenvik;

// Builds one card document, with lengths in millimetres. The variant changes the code's pattern
// and the headline, so that the cards of one PDF are not copies of each other.
std::shared_ptr<const Json> a6Card(int variant) {
    const int n = 57;
    // A fixed seed per variant gives the same bits on every run, which keeps timings comparable.
    std::mt19937 generator(static_cast<unsigned>(11 + variant));
    // One character per module, 57 × 57 = 3249 in all. The bits are random, so they load the
    // renderer like a code but carry no content.
    std::string bits;
    for (int i = 0; i < n * n; ++i)
        bits.push_back(generator() % 2 ? '1' : '0');
    const Json text = {{"t", "text"},
                       {"x", 8},
                       {"y", 10},
                       {"w", 70},
                       {"h", 14},
                       {"size", 9},
                       {"lines", 2},
                       {"weight", 700},
                       {"colour", "#1B1B1B"},
                       {"align", "left"},
                       {"text", "Scan to see the menu and order from your table " + std::to_string(variant)}};
    // The two further texts start as copies of the headline and keep what they do not override,
    // such as the left edge, the width and the limit of two lines.
    Json small = text;
    small["y"] = 30;
    small["size"] = 4;
    small["weight"] = 400;
    small["text"] = "Pay at the table, no waiting for the bill";
    Json footer = text;
    footer["y"] = 80;
    footer["h"] = 8;
    footer["size"] = 3.5;
    footer["font"] = "Fraunces, Georgia, serif";
    footer["text"] = "bahar-naranj.example";
    // The background and grain run over the card's edge by the bleed: from -3, with 148 + 2 × 3 =
    // 154 wide and 105 + 2 × 3 = 111 high. A change of card size or bleed has to be carried into
    // both.
    Json doc = {{"w", 148},
                {"h", 105},
                {"bleed", 3},
                {"sheet", "A5"},
                {"ops",
                 {{{"t", "rect"}, {"x", -3}, {"y", -3}, {"w", 154}, {"h", 111}, {"fill", "#F5EFE6"}},
                  {{"t", "pattern"},
                   {"kind", "grain"},
                   {"x", -3},
                   {"y", -3},
                   {"w", 154},
                   {"h", 111},
                   {"scale", 0.25},
                   {"colour", "#00000022"}},
                  {{"t", "docket"},
                   {"x", 88},
                   {"y", 18},
                   {"w", 50},
                   {"h", 66},
                   {"r", 2.5},
                   {"fill", "#FFFFFF"},
                   {"stroke", "#E2E5EA"},
                   {"sw", 0.3},
                   {"notch", 30},
                   {"nr", 1.6},
                   {"perf", "#C9CDD3"}},
                  text,
                  small,
                  footer,
                  {{"t", "qr"},
                   {"x", 91},
                   {"y", 33},
                   {"size", 44},
                   {"n", n},
                   {"quiet", 4},
                   {"bits", bits},
                   {"dark", "#000000"},
                   {"light", "#FFFFFF"}}}}};
    return std::make_shared<const Json>(std::move(doc));
}

void BM_A6CardRaster(benchmark::State& state) {
    // Built outside the loop, so the timing covers drawing and not the setting up of the card.
    const QrCardPicture picture(a6Card(0), nullptr, false);
    for (auto _ : state) {
        const QImage image = picture.toImage();
        // Keeps the compiler from dropping an image that nothing else reads.
        benchmark::DoNotOptimize(image.constBits());
    }
    // Recorded once after the loop; 1749 by 1241 gives 2170509, a quick check that the size
    // measured is the one intended.
    state.counters["pixels"] = picture.pixelSize().width() * picture.pixelSize().height();
}
BENCHMARK(BM_A6CardRaster)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_A6CardPng(benchmark::State& state) {
    const QrCardPicture picture(a6Card(0), nullptr, false);
    for (auto _ : state) {
        // The encoding is a task, so the time also includes the small cost of running it to its
        // end.
        const QByteArray png = platform::testing::runTask(picture.toPng());
        benchmark::DoNotOptimize(png.constData());
    }
}
BENCHMARK(BM_A6CardPng)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_TentsPdf(benchmark::State& state) {
    // The documents are made before timing starts, one per card, each with its own variant.
    std::vector<std::shared_ptr<const Json>> docs;
    for (int i = 0; i < state.range(0); ++i)
        docs.push_back(a6Card(i));
    qint64 bytes = 0;
    for (auto _ : state) {
        // The wait gets five minutes, far above the goal, so that a slow run is measured and not
        // cut off.
        const QByteArray pdf =
            platform::testing::runTask(qrCardsPdf(docs, nullptr, false), std::chrono::minutes(5));
        bytes = pdf.size();
    }
    state.counters["cards"] = static_cast<double>(state.range(0));
    state.counters["MB"] = bytes / 1e6;
}
// Each step doubles the cards, so times in step with the count should roughly double as well.
// Three fixed iterations keep these long runs short.
BENCHMARK(BM_TentsPdf)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created after the platform choice, which is read at this point, and before the fonts, which
    // need it. A platform already set in the environment is left alone.
    QGuiApplication app(argc, argv);
    harlune::ui::installFonts();
    // Comes after Qt has taken its own options out of the arguments.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
