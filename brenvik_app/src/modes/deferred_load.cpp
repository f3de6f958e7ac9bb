/*
 * Runs an asynchronous loader and reports it as loading, loaded or failed. start acts only when
 * idle and retry only after a failure; both go through load, which numbers the attempt and hands
 * the coroutine to a guarded start. The loader is shared by the whole process and is read when an
 * attempt begins, so it has to be set before start.
 */
#include "brenvik_app/src/modes/deferred_load.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcModes)

namespace brenvik {

namespace {

DeferredLoad::Loader& localPartLoader() {
    static DeferredLoad::Loader loader;
    return loader;
}

// Finishes at once, so a load without an installed loader ends as loaded.
QCoro::Task<void> linkedIn() {
    co_return;
}

} // namespace

void DeferredLoad::setLocalPartLoader(Loader loader) {
    localPartLoader() = std::move(loader);
}

DeferredLoad::DeferredLoad(QObject* parent)
    : QObject(parent) {}

QString DeferredLoad::status() const {
    switch (_status) {
    case Status::loaded:
        return QStringLiteral("loaded");
    case Status::failed:
        return QStringLiteral("failed");
    case Status::idle:
    case Status::loading:
        break;
    }
    return QStringLiteral("loading");
}

void DeferredLoad::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    emit changed();
}

void DeferredLoad::start() {
    if (_status == Status::idle)
        load();
}

void DeferredLoad::retry() {
    if (_status == Status::failed)
        load();
}

void DeferredLoad::load() {
    _status = Status::loading;
    emit changed();
    try {
        // The catch below handles only what is thrown while starting; run catches the loader's own
        // failures.
        platform::startGuarded(this, run(++_attempt));
    } catch (const std::exception& error) {
        qCWarning(lcModes) << "Loading a part of the application failed:" << error.what();
        _status = Status::failed;
        emit changed();
    }
}

QCoro::Task<void> DeferredLoad::run(quint64 attempt) {
    // The object may be destroyed while the loader is awaited, so this pointer is tested before
    // members are touched again.
    QPointer<DeferredLoad> self(this);
    // The copy lives as long as the coroutine, so replacing the shared loader meanwhile cannot
    // destroy the one in use.
    const Loader loader = localPartLoader() ? localPartLoader() : Loader(linkedIn);
    bool loaded = false;
    try {
        auto loading = loader();
        co_await std::move(loading);
        loaded = true;
    } catch (...) {
        qCWarning(lcModes) << "Loading a part of the application failed:"
                           << platform::failureMessage(std::current_exception());
    }
    // Only the newest load decides.
    if (!self || attempt != _attempt)
        co_return;
    _status = loaded ? Status::loaded : Status::failed;
    emit changed();
}

} // namespace brenvik

#include "moc_deferred_load.cpp"
