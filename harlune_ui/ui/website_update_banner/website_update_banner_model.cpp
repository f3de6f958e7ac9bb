/*
 * Keeps a list of website updates fresh and turns it into what the banner and its dialog show.
 * Once the QML inputs are in and a model is set, the list is loaded and a timer armed; each time
 * the timer fires, it is armed again and the list is read once more. The texts are computed on
 * demand from the first update not put off, so a single changed() signal covers them all.
 * Coroutines do the engine calls and, after each wait, check guarded pointers before touching the
 * banner or the app.
 */
#include "harlune_ui/ui/website_update_banner/website_update_banner_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/website_update_banner/banner_texts.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <exception>
#include <stdexcept>
#include <utility>

namespace harlune::ui {
namespace {

Q_LOGGING_CATEGORY(lcUpdateBanner, "harlune.ui.banner")

// The outcome of an update reaches the person even when the banner that started it is gone.
void toastOn(const QPointer<AppModel>& app, const QString& text) {
    // The pointer is tested at the moment of the toast because the app can go away while an update
    // is awaited. The exception lets runUpdate treat a missing app like any other failure.
    if (!app)
        throw std::runtime_error("The engine is no longer there.");
    app->toast(text);
}

} // namespace

WebsiteUpdateBannerModel::WebsiteUpdateBannerModel(QObject* parent)
    : QObject(parent) {}

// Cancelling matters because the timer callback holds a bare `this`. Members are still intact
// while this body runs, so a clock held in _ownTimers can still be reached. If a clock given from
// outside was destroyed first, _armedOn reads null and there is nothing to cancel.
WebsiteUpdateBannerModel::~WebsiteUpdateBannerModel() {
    if (_armedOn && _reload)
        _armedOn->cancel(_reload);
}

QObject* WebsiteUpdateBannerModel::model() const {
    return _app.data();
}

void WebsiteUpdateBannerModel::setModel(QObject* model) {
    // An object of another type casts to null, so it is stored as having no model.
    auto* app = qobject_cast<AppModel*>(model);
    if (_app == app)
        return;
    _app = app;
    Q_EMIT modelChanged();
    // While QML is still setting properties this is false and componentComplete() does the
    // starting. An instance made in C++ without classBegin() has it true from the outset and
    // starts here.
    if (_complete)
        start();
}

void WebsiteUpdateBannerModel::setTimers(QObject* timers) {
    if (_timers == timers)
        return;
    _timers = timers;
    // A reload already waiting moves to the new clock.
    if (_reload)
        armReload();
    Q_EMIT timersChanged();
}

void WebsiteUpdateBannerModel::setScreenWidth(qreal width) {
    if (qFuzzyCompare(_screenWidth, width))
        return;
    _screenWidth = width;
    Q_EMIT layoutChanged();
}

void WebsiteUpdateBannerModel::componentComplete() {
    _complete = true;
    start();
}

// Prefers the clock set from outside. The fallback on the system clock is made on first need and
// then kept, so later calls return the same object.
platform::ClockTimers& WebsiteUpdateBannerModel::clockTimers() {
    if (auto* given = qobject_cast<platform::ClockTimers*>(_timers.data()))
        return *given;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

void WebsiteUpdateBannerModel::start() {
    if (!_app)
        return;
    platform::startGuarded(this, loadUpdates());
    // A nonzero _reload means a timer is pending. Switching to another model therefore loads at
    // once but keeps the running period instead of starting a second timer.
    if (!_reload)
        armReload();
}

void WebsiteUpdateBannerModel::armReload() {
    // The id belongs to the clock that issued it, so it is cancelled on _armedOn and not on the
    // clock chosen below, which may be a different one after setTimers().
    if (_armedOn && _reload)
        _armedOn->cancel(_reload);
    platform::ClockTimers& timers = clockTimers();
    _armedOn = &timers;
    // The destructor cancels it, so `this` is alive whenever it fires.
    _reload = timers.start(reloadEvery, [this] { reloadDue(); });
}

void WebsiteUpdateBannerModel::reloadDue() {
    try {
        // This timer has just fired, so its id is dropped first; otherwise armReload() would try
        // to cancel it. Arming comes before loading so that an exception while starting the load
        // does not end the periodic reloads.
        _reload = 0;
        armReload();
        platform::startGuarded(this, loadUpdates());
    } catch (const std::exception& error) {
        qCWarning(lcUpdateBanner) << "reloading the website updates failed:" << error.what();
    }
}

// Walks the list in the order it was received. With ids 3, 5 and 8 and 3 put off, the result is 5.
// Put-off ids outlive a reload, so 3 stays hidden when it is listed again.
std::optional<WebsiteUpdate> WebsiteUpdateBannerModel::first() const {
    for (const WebsiteUpdate& update : _updates) {
        if (!_later.contains(update.id))
            return update;
    }
    return std::nullopt;
}

QString WebsiteUpdateBannerModel::message() const {
    const std::optional<WebsiteUpdate> update = first();
    if (!update)
        return {};
    const UpdateMessage text = updateMessage(*update);
    return text.bold + text.rest;
}

QString WebsiteUpdateBannerModel::messageMarkup() const {
    const std::optional<WebsiteUpdate> update = first();
    if (!update)
        return {};
    // Names and notes come from the engine: they show as written, never as markup.
    const UpdateMessage text = updateMessage(*update);
    return QStringLiteral("<b>") + text.bold.toHtmlEscaped() + QStringLiteral("</b>") +
           text.rest.toHtmlEscaped();
}

QString WebsiteUpdateBannerModel::dialogTitle() const {
    return _dialog ? QStringLiteral("What’s new for ") + _dialog->name : QString();
}

QStringList WebsiteUpdateBannerModel::dialogNotes() const {
    return _dialog ? _dialog->notes : QStringList();
}

QCoro::Task<void> WebsiteUpdateBannerModel::loadUpdates() {
    QPointer<WebsiteUpdateBannerModel> self(this);
    QPointer<AppModel> app = _app;
    if (!app)
        co_return;
    std::vector<WebsiteUpdate> updates;
    try {
        auto task = app->apps().websiteUpdates();
        updates = co_await std::move(task);
    } catch (const std::exception& error) {
        // An engine that cannot answer simply shows no (new) banner.
        qCDebug(lcUpdateBanner) << "website updates unavailable:" << error.what();
        co_return;
    } catch (...) {
        co_return;
    }
    // The banner may have been destroyed during the wait, so members are reached only through
    // `self` from here on.
    if (!self)
        co_return;
    self->_updates = std::move(updates);
    Q_EMIT self->changed();
}

// The update is taken by value so that the coroutine owns it across its waits, whatever happens to
// the list or the dialog meanwhile.
QCoro::Task<void> WebsiteUpdateBannerModel::runUpdate(WebsiteUpdate update) {
    QPointer<WebsiteUpdateBannerModel> self(this);
    QPointer<AppModel> app = _app;
    _busy = true;
    Q_EMIT changed();

    std::exception_ptr failure;
    try {
        if (!app)
            throw std::runtime_error("The engine is no longer there.");
        auto task = app->apps().updateWebsite(update.id);
        const QStringList added = co_await std::move(task);
        toastOn(app, updateOutcome(update.name, added.size()));
        // The list is read again while _busy is still true, so the banner leaves its busy state
        // only after the reload. loadUpdates() swallows a failed engine call, so that does not add
        // a failure toast after the success one.
        if (self) {
            auto reload = self->loadUpdates();
            co_await std::move(reload);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    // Showing the failure can itself throw: with the app gone, toastOn() throws again. That second
    // exception is held back until the busy flag is cleared, then passed to whoever awaits this
    // task.
    std::exception_ptr last;
    if (failure) {
        try {
            toastOn(app, updateFailure(platform::failureMessage(failure)));
        } catch (...) {
            last = std::current_exception();
        }
    }
    if (self) {
        self->_busy = false;
        Q_EMIT self->changed();
    }
    if (last)
        std::rethrow_exception(last);
}

void WebsiteUpdateBannerModel::putOff() {
    const std::optional<WebsiteUpdate> update = first();
    if (!update)
        return;
    _later.insert(update->id);
    Q_EMIT changed();
}

void WebsiteUpdateBannerModel::openDialog() {
    const std::optional<WebsiteUpdate> update = first();
    if (!update)
        return;
    // The dialog gets its own copy, so a reload while it is open does not change its title or
    // notes.
    _dialog = update;
    Q_EMIT dialogChanged();
}

void WebsiteUpdateBannerModel::closeDialog() {
    if (!_dialog)
        return;
    _dialog.reset();
    Q_EMIT dialogChanged();
}

void WebsiteUpdateBannerModel::confirmDialog() {
    try {
        if (!_dialog)
            return;
        // Copied out before the reset, which destroys the stored update. The dialog is reported
        // closed before runUpdate() sets the busy flag.
        WebsiteUpdate update = *_dialog;
        _dialog.reset();
        Q_EMIT dialogChanged();
        platform::startGuarded(this, runUpdate(std::move(update)));
    } catch (const std::exception& error) {
        qCWarning(lcUpdateBanner) << "the website update did not start:" << error.what();
    }
}

} // namespace harlune::ui

#include "moc_website_update_banner_model.cpp"
