#pragma once

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

// The tracks the native picture-in-picture window would show: the main one large, the secondary one small.
struct PipTracks {
    std::optional<QString> main{};
    std::optional<QString> secondary{};
    bool mirrorMain = false;
    bool mirrorSecondary = false;
    bool swapped = false;

    bool operator==(const PipTracks&) const = default;
};

// The native picture-in-picture window of a video call. This desktop has none: it answers unsupported,
// never becomes active, and only keeps what it is told, so the video controller behaves as with no window.
class NativeCallPip {
public:
    NativeCallPip() = default;
    NativeCallPip(const NativeCallPip&) = delete;
    NativeCallPip& operator=(const NativeCallPip&) = delete;
    virtual ~NativeCallPip() = default;

    // Told when the window becomes active or inactive.
    platform::Notifier& changes() { return _changes; }

    virtual QCoro::Task<bool> isSupported() { co_return false; }
    virtual bool isActive() const { return false; }
    // The call screen was minimised (enter) or restored (leave).
    virtual void enter() { _entered = true; }
    virtual void leave() { _entered = false; }
    bool entered() const { return _entered; }

    virtual void setTracks(PipTracks tracks) {
        _tracks = std::move(tracks);
        ++_trackUpdates;
    }
    const PipTracks& tracks() const { return _tracks; }
    // How often the tracks were handed over.
    int trackUpdates() const { return _trackUpdates; }

    // What a tap on the native window does: bring the call screen back.
    void setReturnAction(std::function<void()> action) { _returnAction = std::move(action); }
    const std::function<void()>& returnAction() const { return _returnAction; }

    // Lets the window go; only the first call counts.
    virtual void teardown() {
        if (_tornDown)
            return;
        _tornDown = true;
        _returnAction = nullptr;
        _changes.dispose();
    }
    bool tornDown() const { return _tornDown; }

private:
    platform::Notifier _changes{};
    PipTracks _tracks{};
    int _trackUpdates = 0;
    bool _entered = false;
    bool _tornDown = false;
    std::function<void()> _returnAction{};
};

} // namespace brenvik
