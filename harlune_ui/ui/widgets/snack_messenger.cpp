/*
 * Keeps at most one snack bar current and closes it by timer, by hand or through its action.
 * show() builds a controller parented to the messenger and put() makes it current; closing emits
 * the controller's closed signal, which leads to closeCurrent(). Controllers are freed with
 * deleteLater(), so one may still be on the call stack when it is dropped.
 */
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <utility>

namespace harlune::ui {

SnackController::SnackController(const QString& text, const QString& actionLabel,
                                 std::function<void()> action, QObject* parent)
    : QObject(parent)
    , _text(text)
    , _actionLabel(actionLabel)
    , _action(std::move(action)) {}

void SnackController::act() {
    // Taken first: the action may show the next bar, and this one is gone once closed.
    std::function<void()> action = std::exchange(_action, {});
    close();
    if (action)
        action();
}

SnackMessenger::SnackMessenger(QQuickItem* parent)
    : QQuickItem(parent) {
    _timer.setSingleShot(true);
    _timer.setInterval(4000);
    connect(&_timer, &QTimer::timeout, this, [this] {
        if (_current)
            _current->close();
    });
}

void SnackMessenger::setDuration(int ms) {
    if (_timer.interval() == ms)
        return;
    // On a running timer this starts the count afresh with the new interval.
    _timer.setInterval(ms);
    Q_EMIT durationChanged();
}

SnackController* SnackMessenger::show(const QString& text) {
    return put(new SnackController(text, this));
}

SnackController* SnackMessenger::show(const QString& text, const QString& actionLabel,
                                      std::function<void()> action) {
    return put(new SnackController(text, actionLabel, std::move(action), this));
}

void SnackMessenger::act() {
    if (_current)
        _current->act();
}

void SnackMessenger::dismiss() {
    if (_current)
        _current->close();
}

SnackController* SnackMessenger::put(SnackController* snack) {
    if (_current) {
        SnackController* old = _current;
        _current = nullptr;
        old->deleteLater();
    }
    connect(snack, &SnackController::closed, this, [this, snack] {
        // A replaced controller lives until its deferred delete and may still emit closed; without
        // this test it would close the bar that took its place.
        if (_current != snack)
            return;
        closeCurrent();
    });
    _current = snack;
    // A bar with an action waits for the person.
    if (snack->actionLabel().isEmpty())
        _timer.start();
    else
        _timer.stop();
    Q_EMIT snackChanged();
    return snack;
}

void SnackMessenger::closeCurrent() {
    _timer.stop();
    if (_current)
        _current->deleteLater();
    // Cleared before the signal, because text(), showing() and actionLabel() read _current when
    // the bindings follow.
    _current = nullptr;
    Q_EMIT snackChanged();
}

SnackMessenger* snackMessengerAbove(QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (auto* messenger = qobject_cast<SnackMessenger*>(item))
            return messenger;
    }
    return nullptr;
}

SnackController* showSnack(QQuickItem* page, const QString& text) {
    SnackMessenger* messenger = snackMessengerAbove(page);
    return messenger ? messenger->show(text) : nullptr;
}

} // namespace harlune::ui

#include "moc_snack_messenger.cpp"
