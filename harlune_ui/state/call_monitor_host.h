#pragma once

#include <QString>

#include <optional>

namespace harlune {
class CallRoomsApi;
}

namespace harlune::ui {

// What the call monitor needs of the model it follows calls for: the media rooms, the owner's name, a way
// to show a short message, and the notices that tell the engine what the owner does on a live call.
class CallMonitorHost {
public:
    virtual ~CallMonitorHost() = default;

    virtual harlune::CallRoomsApi& callRooms() = 0;
    // The name the owner is known by on calls; may be empty.
    virtual QString ownerName() const = 0;
    virtual void toast(const QString& text) = 0;

    // The live-call notices. They return at once; what the engine does with them shows in its state.
    virtual void liveOnCall(const QString& room, bool callerSpeaking, bool ownerSpeaking) = 0;
    virtual void liveTakeover(const QString& room, const QString& by) = 0;
    virtual void liveHandedBack(const QString& room) = 0;
    // None gives the caller's part back to the voice test caller.
    virtual void liveCallerAs(const QString& room, const std::optional<QString>& as) = 0;
    virtual void liveCallGone(const QString& room) = 0;
};

} // namespace harlune::ui
