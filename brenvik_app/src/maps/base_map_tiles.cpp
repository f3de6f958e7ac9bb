/*
 * Turns the shared style into a renderer layer once the item is complete, or into a timed retry
 * when it fails. startLoad() runs load(), which ends in show() or in scheduleRetry(), whose timer
 * calls startLoad() again.
 */
#include "brenvik_app/src/maps/base_map_tiles.h"

#include "brenvik_app/src/maps/base_map.h"
#include "brenvik_app/src/maps/maps_log.h"
#include "brenvik_app/src/maps/vector_tile_renderer.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

BaseMapTiles::BaseMapTiles(QQuickItem* parent)
    : QQuickItem(parent) {}

BaseMapTiles::~BaseMapTiles() {
    if (_retry && _timers)
        _timers->cancel(*_retry);
}

void BaseMapTiles::componentComplete() {
    QQuickItem::componentComplete();
    startLoad();
}

void BaseMapTiles::startLoad() {
    // The timer that led here has fired; its stale id would keep retryScheduled() true and be
    // cancelled by the destructor.
    _retry.reset();
    platform::startGuarded(this, load(QPointer<BaseMapTiles>(this)));
}

QCoro::Task<void> BaseMapTiles::load(QPointer<BaseMapTiles> self) {
    std::shared_ptr<const MapStyle> style;
    bool failed = false;
    try {
        auto asking = BaseMap::style();
        style = co_await std::move(asking);
    } catch (const std::exception& error) {
        // Nothing is shown to the person: the map keeps its background and tries again.
        qCWarning(lcMaps) << "The base map style did not load:" << error.what();
        failed = true;
    }
    // The view can be destroyed while the load is awaited.
    if (!self)
        co_return;
    if (failed) {
        self->scheduleRetry();
        // Raised after scheduling, so a listener already sees retryScheduled() true.
        emit self->loadFailed();
        co_return;
    }
    self->show(std::move(style));
}

void BaseMapTiles::scheduleRetry() {
    platform::ClockTimers& timers = BaseMap::retryTimers();
    _timers = &timers;
    _retry = timers.start(retryAfter, [self = QPointer<BaseMapTiles>(this)] {
        if (self)
            self->startLoad();
    });
}

void BaseMapTiles::show(std::shared_ptr<const MapStyle> style) {
    _style = std::move(style);
    // Deleting clears the QPointer, so layer() is null when no renderer makes a new one.
    delete _layer.data();
    if (const auto& renderer = vectorTileRenderer())
        _layer = renderer->createLayer(*_style, this);
    emit styleChanged();
}

} // namespace brenvik

#include "moc_base_map_tiles.cpp"
