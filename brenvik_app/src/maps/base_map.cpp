#include "brenvik_app/src/maps/base_map.h"

#include "brenvik_app/src/maps/english_style.h"
#include "brenvik_app/src/maps/style_load.h"
#include "brenvik_app/src/maps/vector_tile_renderer.h"
#include "brenvik_observability/monitoring.h"
#include "harlune_ui/ui/map_picker/map_layers.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

namespace brenvik {

namespace {

std::shared_ptr<StyleLoad>& storedLoad() {
    static std::shared_ptr<StyleLoad> load;
    return load;
}

BaseMap::Loader& loaderOverride() {
    static BaseMap::Loader loader;
    return loader;
}

QPointer<platform::ClockTimers>& timersOverride() {
    static QPointer<platform::ClockTimers> timers;
    return timers;
}

QCoro::Task<MapStyle> loadBuildStyle() {
    auto loading = loadEnglishStyle(BaseMap::styleAddress());
    co_return co_await std::move(loading);
}

QCoro::Task<void> runStyleLoad(std::shared_ptr<StyleLoad> load, BaseMap::Loader loader) {
    try {
        auto loading = loader();
        MapStyle style = co_await std::move(loading);
        load->style = std::make_shared<const MapStyle>(std::move(style));
    } catch (...) {
        load->error = std::current_exception();
        // Cleared before the waiters hear of the failure, so that their next request fetches again.
        if (storedLoad() == load)
            storedLoad().reset();
    }
    load->done = true;
    emit load->finished();
}

// The stored load, or a new one started and stored. Kept out of the coroutine, so that nothing of the start
// lives in its frame.
std::shared_ptr<StyleLoad> sharedStyleLoad() {
    if (std::shared_ptr<StyleLoad> load = storedLoad())
        return load;
    auto load = std::make_shared<StyleLoad>();
    storedLoad() = load;
    BaseMap::Loader loader = loaderOverride();
    if (!loader)
        loader = &loadBuildStyle;
    // Runs on by itself; the waiters hear its end through the load.
    runStyleLoad(load, std::move(loader));
    return load;
}

QQmlComponent* mapComponent(QQmlEngine& engine, const char* type) {
    auto* component = new QQmlComponent(&engine);
    component->setData(QByteArray("import Brenvik.Maps\n") + type + " {}\n", QUrl());
    return component;
}

} // namespace

QUrl BaseMap::styleAddress() {
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(QStringLiteral(BRENVIK_MAP_STYLE_HOST));
    address.setPath(QStringLiteral("/styles/liberty"));
    return address;
}

QCoro::Task<std::shared_ptr<const MapStyle>> BaseMap::style() {
    const std::shared_ptr<StyleLoad> load = sharedStyleLoad();
    while (!load->done) {
        auto finishing = qCoro(load.get(), &StyleLoad::finished);
        co_await std::move(finishing);
    }
    if (load->error)
        std::rethrow_exception(load->error);
    // A copy: co_return of a non-const lvalue moves from it, which would empty the shared load.
    std::shared_ptr<const MapStyle> style = load->style;
    co_return style;
}

void BaseMap::install(Monitoring& monitoring) {
    harlune::ui::setMapTilesHook([](QQmlEngine& engine) { return mapComponent(engine, "BaseMapTiles"); });
    harlune::ui::setMapAttributionHook(
        [](QQmlEngine& engine) { return mapComponent(engine, "MapAttribution"); });
    monitoring.addExpected([](std::exception_ptr error) { return isTileJobCancellation(error); });
}

void BaseMap::setLoader(Loader loader) {
    loaderOverride() = std::move(loader);
    storedLoad().reset();
}

void BaseMap::setRetryTimers(platform::ClockTimers* timers) {
    timersOverride() = timers;
}

platform::ClockTimers& BaseMap::retryTimers() {
    if (timersOverride())
        return *timersOverride();
    // Owned by the application, so it goes before the event loop's machinery does.
    static QPointer<platform::ClockTimers> own;
    if (!own)
        own = new platform::ClockTimers(platform::systemClock(), QCoreApplication::instance());
    return *own;
}

} // namespace brenvik
