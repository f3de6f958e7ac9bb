#pragma once

#include "harlune/state/app_state.h"
#include "platform/json/json.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <string>

namespace harlune::desk {

// A lane's live file that has not changed for longer than this belongs to a lane that stopped without
// cleaning up.
inline constexpr qint64 kLiveTestStaleMs = 240'000;

// The live records of the lanes of a running batch: the objects in the folder's files "live.json" and
// "live-<n>.json" (plain files directly in it), in path order, leaving out files last changed more than
// 240 s before `nowMs` and files that cannot be read or are not a JSON object. An array; empty when the
// folder does not exist.
Json readLiveTests(const QString& folder, qint64 nowMs);
// The same for the desktop's results folder, on the engine's clock.
Json readLiveTests(const AppState& state);

// What a lane's card shows: "title", "pill", "meta", "goal" (empty when none), "turns" (as the details
// dialog lays out a call's turns) and "tools" ([{text, error}]).
QVariantMap liveTestCard(const Json& record);

// The banner's first line ("Test calls running…: <done> of <total> done, <passed> passed") and second line
// ("Now: <app> · <intent>" and the latest turn).
QString liveBannerHeadline(const Json& record);
QString liveBannerNow(const Json& record);

// Follows the live files by polling on the engine's clock while the state lives. `pick` takes what a view
// shows out of the records; `show` hears it only when it differs from the last shown (compared as JSON
// text), so an idle lane costs one listing and a few small reads per poll.
class LiveTestsPoll {
public:
    using Pick = std::function<Json(Json records)>;
    using Show = std::function<void(const Json& picked)>;

    LiveTestsPoll(std::chrono::milliseconds every, Pick pick, Show show);
    ~LiveTestsPoll();
    LiveTestsPoll(const LiveTestsPoll&) = delete;
    LiveTestsPoll& operator=(const LiveTestsPoll&) = delete;

    // Polls now, then every period.
    void start(AppState* state);
    void poll();

private:
    void schedule();

    std::chrono::milliseconds _every;
    Pick _pick;
    Show _show;
    QPointer<AppState> _state;
    quint64 _timer = 0;
    std::string _shownText;
};

} // namespace harlune::desk
