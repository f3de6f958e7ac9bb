#pragma once

#include <QObject>

#include <functional>
#include <vector>

namespace platform {

// The engine's change notification: state objects change a field, persist it, then notify once.
// C++ listeners are called in order, synchronously; QML binds to the changed() signal, emitted after
// the listeners of each notification.
class Notifier : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<void()>;
    // Identifies one registration: the same callback added twice is two registrations, called twice.
    using ListenerId = quint64;

    explicit Notifier(QObject* parent = nullptr)
        : QObject(parent) {}

    // Does nothing (and returns 0) once disposed.
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    // Calls a copy of the listeners taken at the start, skipping any removed meanwhile; listeners added
    // during a pass wait for the next one. A listener's exception ends the pass and reaches the caller.
    void notifyListeners();

    // After dispose no listener is added or called again.
    void dispose();
    bool isDisposed() const { return _disposed; }

    // Forwards this notifier's changes to another (a service to the engine state that owns it).
    void forwardTo(Notifier& owner);

signals:
    void changed();

private:
    struct Entry {
        ListenerId id = 0;
        Listener callback;
    };
    bool isRegistered(ListenerId id) const;

    std::vector<Entry> _listeners;
    ListenerId _nextId = 1;
    bool _disposed = false;
};

} // namespace platform
