/*
 * Lets a test drive a real CallController step by step. ScriptedCall places a call and hands back
 * a ScriptedJoin, whose gate holds the controller's join until the test answers it. The line and
 * the video store what the test sets and notify their listeners, which read the new state back
 * through the overridden queries. Requests that come the other way, such as muting or hanging up,
 * are recorded in vectors for the test to check. Time moves through advance(), while the waits in
 * place() and connect() run the event loop in real time.
 */
#pragma once

// A call on screen for the call views' tests: the real controller over a line the test scripts (connected,
// ringing, ended with a code, muted, a notice, a video) and a video whose views and pictures the test sets.
// The controller's clock and timers are manual, so the clock and the 2 s clears move only when told.

#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_remote_ui/model/call_line.h"
#include "brenvik_remote_ui/model/call_video.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/once_result.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::calls_ui_testing {

// Two notifiers keep the causes apart: changeNotes for camera, swap and view changes, frameNotes
// for pictures, so a new frame does not announce a change of layout.
class ScriptedCallVideo final : public CallVideo {
public:
    platform::Notifier& changes() override { return changeNotes; }
    // With the camera off there is no own view, but `local` keeps its track, so turning it on
    // again brings back the same one, mirroring included.
    std::optional<CallVideoTrack> localView() const override { return wanted ? local : std::nullopt; }
    std::optional<CallVideoTrack> remoteView() const override { return remote; }
    // Swapping exchanges the two roles and leaves the tracks alone. Swapped with the camera off,
    // the large view is empty and the small one shows the remote track.
    std::optional<CallVideoTrack> largeView() const override {
        return isSwapped ? localView() : remoteView();
    }
    std::optional<CallVideoTrack> smallView() const override {
        return isSwapped ? remoteView() : localView();
    }
    bool swapped() const override { return isSwapped; }
    // A track without a picture yields a null QImage, the state before the first frame.
    QImage latestFrame(const QString& trackId) const override { return pictures.value(trackId); }
    platform::Notifier& frames() override { return frameNotes; }
    bool cameraWanted() const override { return wanted; }
    // A QCoro task starts at once and this one never suspends, so the ask is recorded and
    // listeners are told before the call returns. Asking for the state already set is recorded
    // too.
    QCoro::Task<void> setCameraOn(bool on) override {
        cameraAsks.push_back(on);
        wanted = on;
        changeNotes.notifyListeners();
        co_return;
    }
    QCoro::Task<void> switchCamera() override {
        ++switches;
        if (local)
            local->mirrored = !local->mirrored;
        changeNotes.notifyListeners();
        co_return;
    }
    void swap() override {
        isSwapped = !isSwapped;
        changeNotes.notifyListeners();
    }
    // Recorded only: no view changes and nobody is notified.
    void setInMiniWindow(bool mini) override { miniWindowAsks.push_back(mini); }

    // A new picture of a track.
    void show(const QString& trackId, const QImage& picture) {
        // The picture is stored first, because the notification carries nothing and listeners
        // fetch it through latestFrame().
        pictures.insert(trackId, picture);
        frameNotes.notifyListeners();
    }

    std::optional<CallVideoTrack> local{CallVideoTrack{QStringLiteral("own-camera"), true, QSize(720, 1280)}};
    std::optional<CallVideoTrack> remote{
        CallVideoTrack{QStringLiteral("their-camera"), false, QSize(1280, 720)}};
    bool wanted = true;
    bool isSwapped = false;
    int switches = 0;
    std::vector<bool> cameraAsks{};
    std::vector<bool> miniWindowAsks{};
    QHash<QString, QImage> pictures{};
    platform::Notifier changeNotes{};
    platform::Notifier frameNotes{};
};

// State is kept per room in independent sets, so a room in none of them is neither ringing,
// connected, muted nor ended.
class ScriptedCallLine final : public CallLine {
public:
    platform::Notifier::ListenerId addListener(platform::Notifier::Listener listener) override {
        return notes.addListener(std::move(listener));
    }
    void removeListener(platform::Notifier::ListenerId id) override { notes.removeListener(id); }
    bool isConnected(const QString& room) const override { return connectedRooms.contains(room); }
    bool isMuted(const QString& room) const override { return mutedRooms.contains(room); }
    bool hasEnded(const QString& room) const override { return endedRooms.contains(room); }
    bool isRinging(const QString& room) const override { return ringingRooms.contains(room); }
    // Empty for a room that ended without a code, so hasEnded() has to be asked separately.
    std::optional<QString> endReason(const QString& room) const override {
        const auto found = endCodes.constFind(room);
        return found == endCodes.cend() ? std::nullopt : std::optional<QString>(*found);
    }
    // Only rooms placed with video get the shared video object; others get null. The line does not
    // own it.
    CallVideo* videoFor(const QString& room) const override {
        return videoRooms.contains(room) ? video : nullptr;
    }
    std::optional<QString> notice(const QString& room) const override {
        const auto found = notices.constFind(room);
        return found == notices.cend() ? std::nullopt : std::optional<QString>(*found);
    }
    // The room is taken by value so that it lives in the coroutine's own frame. The set changes
    // without a notification, so readers see it when they next ask isMuted().
    QCoro::Task<void> setMuted(QString room, bool muted) override {
        muteAsks.push_back(muted);
        if (muted)
            mutedRooms.insert(room);
        else
            mutedRooms.remove(room);
        co_return;
    }
    QCoro::Task<void> hangUp(QString room) override {
        // The room stays connected after this; a test that wants the call to end has to call
        // leave() itself.
        hangUps.push_back(room);
        co_return;
    }

    void connect(const QString& room) {
        // Ringing ends here, so that listeners never see the room as both ringing and connected.
        ringingRooms.remove(room);
        connectedRooms.insert(room);
        notes.notifyListeners();
    }
    void ring(const QString& room) {
        ringingRooms.insert(room);
        notes.notifyListeners();
    }
    void leave(const QString& room, std::optional<QString> code) {
        connectedRooms.remove(room);
        endedRooms.insert(room);
        if (code)
            endCodes.insert(room, *code);
        notes.notifyListeners();
    }
    void setNotice(const QString& room, const QString& text) {
        notices.insert(room, text);
        notes.notifyListeners();
    }

    platform::Notifier notes{};
    QSet<QString> connectedRooms{};
    QSet<QString> mutedRooms{};
    QSet<QString> endedRooms{};
    QSet<QString> ringingRooms{};
    QSet<QString> videoRooms{};
    QHash<QString, QString> endCodes{};
    QHash<QString, QString> notices{};
    CallVideo* video = nullptr;
    std::vector<bool> muteAsks{};
    std::vector<QString> hangUps{};
};

// The line's join of one room, answered when the test says.
struct ScriptedJoin {
    // Shared pointers let copies of a join, the waiting coroutine and ScriptedCall's list all
    // refer to one gate and one answer.
    std::shared_ptr<platform::OnceResult> gate = std::make_shared<platform::OnceResult>();
    std::shared_ptr<bool> joined = std::make_shared<bool>(false);

    QCoro::Task<bool> task() const { return waitFor(gate, joined); }
    void answer(bool success) {
        *joined = success;
        gate->finish();
    }

private:
    // Static, with the pointers passed by value: the coroutine frame owns them and can outlast the
    // join it came from.
    static QCoro::Task<bool> waitFor(std::shared_ptr<platform::OnceResult> gate,
                                     std::shared_ptr<bool> joined) {
        co_await gate->wait();
        co_return *joined;
    }
};

// The real controller over the scripted line, on a manual clock.
struct ScriptedCall {
    ScriptedCall()
        : controller(CallController::Options{nullptr, &line, {}, &clock, &timers}) {
        line.video = &video;
    }
    // A join the test never answered fails now, so the controller's wait on it ends with the test.
    ~ScriptedCall() {
        // An unanswered join still holds false, so opening its gate is enough to fail it. This
        // runs before any member is destroyed, and the event loop turns let resumed coroutines
        // finish while the controller still exists.
        for (const auto& gate : gates) {
            if (!gate->done())
                gate->finish();
        }
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
    }

    // Places a call and lets the controller take it on screen; its join answers when the test says.
    ScriptedJoin place(const QString& room, const QString& caller, bool withVideo,
                       const QString& lineName = {}) {
        if (withVideo)
            line.videoRooms.insert(room);
        ScriptedJoin join;
        // Kept here so that the destructor can open the gate even if the test drops its join.
        gates.push_back(join.gate);
        controller.showOutgoing(IncomingCall{room, QStringLiteral("biz_bakery"), caller, lineName,
                                             QStringLiteral("team"), withVideo},
                                join.task());
        (void)QTest::qWaitFor([&] { return controller.call() != nullptr; }, 2000);
        return join;
    }
    // Connects the call on screen: the join succeeds and the line reports it connected.
    void connect(ScriptedJoin& join, const QString& room) {
        // The join succeeds before the line reports the room. The wait that follows ends when the
        // controller has set connectedAt, or after 2 s of real time; the manual clock stands still
        // meanwhile.
        join.answer(true);
        line.connect(room);
        (void)QTest::qWaitFor([&] { return controller.call() && controller.call()->connectedAt.has_value(); },
                              2000);
    }
    void advance(std::chrono::milliseconds by) {
        // The clock has to move first, since the timers judge what is due by it; the other way
        // round, a timer would wait for the next advance().
        clock.advance(by);
        timers.fireDue();
    }

    // The controller holds pointers to the clock, timers and line, so they are declared before it
    // and destroyed after it.
    platform::ManualClock clock{};
    platform::ClockTimers timers{clock};
    ScriptedCallLine line{};
    ScriptedCallVideo video{};
    CallController controller;
    std::vector<std::shared_ptr<platform::OnceResult>> gates{};
};

} // namespace brenvik::calls_ui_testing
