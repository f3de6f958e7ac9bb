/*
 * Keeps where the user left off, a path and named values, in a key-value store so that a later run
 * can take it up. Until attach has given it a store, reads find nothing and writes are dropped.
 * Changes also renew a shared time stamp, and attach clears everything once that stamp is too old.
 * Writes are started without waiting, and a failure is only logged.
 */
#include "brenvik_app/src/place/device_place.h"

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/place/place_log.h"
#include "platform/async/start_guarded.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace brenvik {

namespace {

// The time and the path lie under the same prefix as the named values, so clear removes them too,
// and the names "at" and "path" are taken.
const QString prefix = QStringLiteral("brenvik.left.");
const QString atKey = QStringLiteral("brenvik.left.at");
const QString pathKey = QStringLiteral("brenvik.left.path");

} // namespace

DevicePlace::DevicePlace(platform::Clock& now, QObject* parent)
    : QObject(parent)
    , _now(&now) {}

void DevicePlace::attach(std::shared_ptr<KeyValueStore> store) {
    _store = std::move(store);
    const std::optional<qint64> at = _store->getInt(atKey);
    // A missing time counts as too old. An age of exactly keepForMs is still kept.
    if (!at || _now->nowMs() - *at > keepForMs)
        clear();
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Merely losing the focus makes an application inactive, which is not counted as leaving.
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
                touchInBackground();
        });
    }
    // A desktop application is seldom hidden before it ends: quitting counts as leaving too.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DevicePlace::touchInBackground);
}

void DevicePlace::clear() {
    if (!_store)
        return;
    for (const QString& key : _store->keys()) {
        if (key.startsWith(prefix))
            start(_store->remove(key));
    }
}

QString DevicePlace::path() const {
    const std::optional<QString> kept = _store ? _store->getString(pathKey) : std::nullopt;
    return kept.value_or(QStringLiteral("/"));
}

void DevicePlace::setPath(const QString& path) {
    // An unchanged path does not even renew the time. With nothing stored the path reads as "/",
    // so setting "/" then writes nothing.
    if (!_store || path == this->path())
        return;
    start(_store->setString(pathKey, path));
    touchInBackground();
}

std::optional<QString> DevicePlace::read(const QString& key) const {
    return _store ? _store->getString(prefix + key) : std::nullopt;
}

// No value removes the entry, and that renews the time just as a new value does.
void DevicePlace::write(const QString& key, const std::optional<QString>& value) {
    if (!_store)
        return;
    if (value)
        start(_store->setString(prefix + key, *value));
    else
        start(_store->remove(prefix + key));
    touchInBackground();
}

QCoro::Task<void> DevicePlace::_touch() {
    if (!_store)
        co_return;
    // The store is held for the write: the place may go while it is being saved.
    std::shared_ptr<KeyValueStore> store = _store;
    co_await store->setInt(atKey, _now->nowMs());
}

void DevicePlace::start(QCoro::Task<void> write) {
    platform::startGuarded(this, std::move(write), [](const QString& message) {
        qCWarning(placeLog) << "The place on this device was not saved:" << message;
    });
}

void DevicePlace::touchInBackground() {
    start(_touch());
}

} // namespace brenvik

#include "moc_device_place.cpp"
