#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/app_web.h"
#include "harlune_model/apps/restaurant_theme.h"
#include "harlune_model/bench/spec_at_caps.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A restaurant at `scale` times a page's worth of content: its pages, and the snapshot the search-engine
// block writes of them, grow together, as they do for a real site.
struct ShellInput {
    harlune::AppSpec spec;
    harlune::PageSeo seo;
};

ShellInput restaurantAt(int scale) {
    Json layout = harlune_bench::specAtCaps();
    layout["name"] = "Bistro Nour";
    layout["site"] = {
        {"style", "bistro"}, {"tagline", "Charcoal kebabs & saffron rice"}, {"logo", "/files/logo1.png"}};
    ShellInput input{harlune::AppSpec::fromJson(layout), {}};
    input.seo.title = QStringLiteral("Bistro Nour — Menu");
    input.seo.head = QStringLiteral("<meta name=\"description\" content=\"Charcoal kebabs\">"
                                    "<link rel=\"canonical\" href=\"https://bistro.example/\">");
    QString body = QStringLiteral("<main><h1>Bistro Nour</h1>");
    for (int i = 0; i < 40 * scale; ++i)
        body += QStringLiteral("<section><h2>Dish %1</h2><p>Lamb, saffron rice and grilled tomato. £12.50</p>"
                               "</section>")
                    .arg(i);
    input.seo.body = body + QStringLiteral("</main>");
    return input;
}

// A public page in design 215 with its snapshot; the goal is under 0.3 ms, growing with the snapshot.
void pageShellDesigned(benchmark::State& state) {
    const ShellInput input = restaurantAt(static_cast<int>(state.range(0)));
    harlune::PageShellOptions options;
    options.seo = input.seo;
    options.restaurantTheme = harlune::RestaurantTheme::pick(215, 1);
    if (!options.restaurantTheme) {
        state.SkipWithError("no design 215");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::pageShell(input.spec, options));
    state.counters["bytes"] = static_cast<double>(harlune::pageShell(input.spec, options).toUtf8().size());
}
BENCHMARK(pageShellDesigned)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// The manager page: every preset's fonts and the style list; the goal is under 0.5 ms.
void pageShellManager(benchmark::State& state) {
    const ShellInput input = restaurantAt(static_cast<int>(state.range(0)));
    harlune::PageShellOptions options;
    options.manager = true;
    options.seo = input.seo;
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::pageShell(input.spec, options));
    state.counters["bytes"] = static_cast<double>(harlune::pageShell(input.spec, options).toUtf8().size());
}
BENCHMARK(pageShellManager)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace
