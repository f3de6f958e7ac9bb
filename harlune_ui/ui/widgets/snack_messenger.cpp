#include "harlune_ui/ui/widgets/snack_messenger.h"

namespace harlune::ui {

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
    _timer.setInterval(ms);
    Q_EMIT durationChanged();
}

SnackController* SnackMessenger::show(const QString& text) {
    if (_current) {
        SnackController* old = _current;
        _current = nullptr;
        old->deleteLater();
    }
    auto* snack = new SnackController(text, this);
    connect(snack, &SnackController::closed, this, [this, snack] {
        if (_current != snack)
            return;
        closeCurrent();
    });
    _current = snack;
    _timer.start();
    Q_EMIT snackChanged();
    return snack;
}

void SnackMessenger::closeCurrent() {
    _timer.stop();
    if (_current)
        _current->deleteLater();
    _current = nullptr;
    Q_EMIT snackChanged();
}

SnackController* showSnack(QQuickItem* page, const QString& text) {
    for (QQuickItem* item = page; item; item = item->parentItem()) {
        if (auto* messenger = qobject_cast<SnackMessenger*>(item))
            return messenger->show(text);
    }
    return nullptr;
}

} // namespace harlune::ui

#include "moc_snack_messenger.cpp"
