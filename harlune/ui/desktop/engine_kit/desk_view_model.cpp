/*
 * Binds a QML view to the desktop state and passes that state's notifications on to the view
 * model's hooks. Setting a model swaps one watched connection for another, runs the start hook the
 * first time a state arrives, then the change hook. Messages and failures of unawaited work go out
 * through the same state, and are dropped without one.
 */
#include "harlune/ui/desktop/engine_kit/desk_view_model.h"

#include "harlune/state/app_state.h"

#include <utility>

namespace harlune::desk {

DeskViewModel::DeskViewModel(QObject* parent)
    : QObject(parent) {}

DeskViewModel::~DeskViewModel() {
    // The watch calls a virtual method, so it is cut before the members are destroyed; QObject
    // itself would drop it only after them.
    disconnect(_watch);
}

QObject* DeskViewModel::modelObject() const {
    return _state.data();
}

void DeskViewModel::setModelObject(QObject* model) {
    AppState* given = qobject_cast<AppState*>(model);
    if (given == _state)
        return;
    disconnect(_watch);
    _state = given;
    if (given)
        _watch = connect(given, &platform::Notifier::changed, this, [this] { stateChanged(); });
    emit modelChanged();
    if (given && !_attached) {
        // Set before the hook runs, so that setting another model from inside attached() cannot
        // start the view twice.
        _attached = true;
        attached();
    }
    stateChanged();
}

harlune::AppEngine* DeskViewModel::engine() const {
    return _state ? &_state->appEngine() : nullptr;
}

void DeskViewModel::toast(const QString& text) const {
    if (_state)
        _state->toast(text);
}

void DeskViewModel::run(QCoro::Task<void> task) {
    QPointer<DeskViewModel> self(this);
    _work.start(std::move(task), [self](QString message) {
        if (self)
            self->toast(message);
    });
}

} // namespace harlune::desk

#include "moc_desk_view_model.cpp"
