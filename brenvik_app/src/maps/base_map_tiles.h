#pragma once

#include "brenvik_app/src/maps/map_style.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {
class ClockTimers;
}

namespace brenvik {

// The base-map layer of a map: asks for the shared style when it is made and, once it has it, shows the
// renderer's vector tile layer. Until then (and always without a renderer) it draws nothing, so the map
// shows its background. A failed load is tried again every retryAfter while the view exists.
class BaseMapTiles : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY styleChanged)

public:
    static constexpr std::chrono::milliseconds retryAfter{15'000};

    explicit BaseMapTiles(QQuickItem* parent = nullptr);
    ~BaseMapTiles() override;

    bool loaded() const { return _style != nullptr; }
    const std::shared_ptr<const MapStyle>& style() const { return _style; }
    bool retryScheduled() const { return _retry.has_value(); }
    // The renderer's layer; null without a style or a renderer.
    QQuickItem* layer() const { return _layer; }

signals:
    void styleChanged();
    // A load failed; the next try is scheduled.
    void loadFailed();

protected:
    void componentComplete() override;

private:
    static QCoro::Task<void> load(QPointer<BaseMapTiles> self);
    void startLoad();
    void scheduleRetry();
    void show(std::shared_ptr<const MapStyle> style);

    std::shared_ptr<const MapStyle> _style{};
    std::optional<quint64> _retry{};
    // The timers the retry runs on, kept for cancelling it.
    QPointer<platform::ClockTimers> _timers{};
    QPointer<QQuickItem> _layer{};
};

} // namespace brenvik
