#pragma once

#include "platform/async/clock.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace brenvik {

class KeyValueStore;

// Where the person left the application on this device: the page path and a few page values, forgotten
// after an hour away. The keys live on the platform store itself, never scoped by region, so a change of
// region does not lose the place. Writes update the store's view at once and are saved in the background.
class DevicePlace : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 keepForMs = 3'600'000;

    explicit DevicePlace(platform::Clock& now = platform::systemClock(), QObject* parent = nullptr);

    // Keeps the store, forgets a place last touched more than an hour ago (or never), and touches the place
    // whenever the application is hidden or quits. Once, at start-up, before the root view runs.
    void attach(std::shared_ptr<KeyValueStore> store);
    // Removes every "brenvik.left." key.
    void clear();
    // The page path; "/" when none is kept.
    QString path() const;
    // Stores a different path and touches; the same path writes nothing.
    void setPath(const QString& path);
    std::optional<QString> read(const QString& key) const;
    // Stores the value under "brenvik.left." + key (removes it without a value), then touches.
    void write(const QString& key, const std::optional<QString>& value);

    // Stores "brenvik.left.at" = now.
    QCoro::Task<void> _touch();

private:
    void start(QCoro::Task<void> write);
    void touchInBackground();

    platform::Clock* _now = nullptr;
    std::shared_ptr<KeyValueStore> _store{};
};

} // namespace brenvik
