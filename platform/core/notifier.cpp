/*
 * Keeps callbacks in registration order and calls them on each notification, then emits changed().
 * Disposal empties the list and blocks further registrations and passes.
 */
#include "platform/core/notifier.h"

#include <algorithm>

namespace platform {

Notifier::ListenerId Notifier::addListener(Listener listener) {
    if (_disposed)
        return 0;
    // Ids count up from 1 and are not reused after a removal, so a stale id cannot match a newer
    // listener.
    const ListenerId id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void Notifier::removeListener(ListenerId id) {
    auto found =
        std::find_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; });
    if (found != _listeners.end())
        _listeners.erase(found);
}

bool Notifier::isRegistered(ListenerId id) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; });
}

void Notifier::notifyListeners() {
    if (_disposed)
        return;
    const std::vector<Entry> pass = _listeners;
    for (const Entry& entry : pass) {
        if (isRegistered(entry.id))
            entry.callback();
    }
    // Checked again because a listener may have disposed this object during the pass.
    if (!_disposed)
        emit changed();
}

void Notifier::dispose() {
    _disposed = true;
    _listeners.clear();
}

void Notifier::forwardTo(Notifier& owner) {
    if (_disposed)
        return;
    // Captured by reference: the owner must outlive this forwarding.
    addListener([&owner] { owner.notifyListeners(); });
}

} // namespace platform

#include "moc_notifier.cpp"
