/*
 * Places team calls and holds the call services the process shares. A call is requested through a
 * client made for it; placeTeamCall then hands the answer to the line, which joins the room, and
 * to the controller, which shows the call and takes over the join. The controller and line are
 * used by reference and must outlive the placing.
 */
#include "brenvik_app/src/calls/team_calls.h"

#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/livekit_call_audio.h"
#include "brenvik_app/src/calls/team_call_line.h"
#include "brenvik_app/src/cloud/api.h"

#include <utility>

namespace brenvik {

namespace {

// The refusal of a call the service will not place now ("That driver is on another call.").
constexpr int kCallRefused = 409;

QCoro::Task<void> placeTeamCall(CallController& controller, TeamCallLine& line,
                                std::shared_ptr<TeamCallsApi> client, QString tenant, QString name,
                                bool video, QCoro::Task<PlacedCall> placing) {
    PlacedCall placed;
    std::optional<QString> refusal;
    try {
        placed = co_await std::move(placing);
    } catch (const ApiException& error) {
        // Only 409 becomes a message on the call screen; another status, such as 500, goes on to
        // the caller as an exception.
        if (error.status() != kCallRefused)
            throw;
        refusal = error.message();
    }
    if (refusal) {
        IncomingCall unplaced;
        // A refused call got no room from the service, so a fixed name fills the field. It is not
        // joined.
        unplaced.room = QStringLiteral("team-unplaced");
        unplaced.tenant = tenant;
        unplaced.caller = name;
        unplaced.kind = QStringLiteral("team");
        unplaced.video = video;
        controller.showUnplaced(std::move(unplaced), *refusal);
        co_return;
    }
    IncomingCall call;
    call.room = placed.room;
    call.tenant = tenant;
    call.caller = placed.to.isEmpty() ? name : placed.to;
    call.kind = QStringLiteral("team");
    // The answer decides whether the call has video, not what was asked for.
    call.video = placed.video;
    // The join is handed on without being awaited here, so placing completes while the callee may
    // still be ringing. The line keeps the client to report the end of the call.
    auto join = line.join(tenant, placed.room, placed.entry, std::move(client), placed.video);
    controller.showOutgoing(std::move(call), std::move(join));
}

} // namespace

TeamCalls::TeamCalls(CallController& controller, TeamCallLine& line, ApiFactory makeApi)
    : _controller(controller)
    , _line(line)
    , _makeApi(makeApi ? std::move(makeApi)
                       : ApiFactory([](ControlApi& api) -> std::unique_ptr<TeamCallsApi> {
                             return std::make_unique<HttpTeamCallsApi>(api);
                         })) {}

QCoro::Task<void> TeamCalls::callDriver(ControlApi& api, QString tenant, QString driverId, QString name,
                                        bool video) {
    // Shared because the line goes on using the client after this task is done.
    std::shared_ptr<TeamCallsApi> client = _makeApi(api);
    auto placing = client->callDriver(tenant, driverId, video);
    auto placed = placeTeamCall(_controller, _line, client, tenant, name, video, std::move(placing));
    co_await std::move(placed);
}

QCoro::Task<void> TeamCalls::callOrderCustomer(ControlApi& api, QString tenant, qint64 app, qint64 order,
                                               QString name) {
    std::shared_ptr<TeamCallsApi> client = _makeApi(api);
    auto placing = client->callOrderCustomer(tenant, app, order);
    // The false matters just for the screen of a refused call; a placed one takes its video flag
    // from the answer.
    auto placed = placeTeamCall(_controller, _line, client, tenant, name, false, std::move(placing));
    co_await std::move(placed);
}

namespace {

// Everything one pair stands on, destroyed in reverse order: the team calls and the controller before the
// sounds and the line they use.
struct HeldCallServices {
    TeamCallLine line{};
    LiveKitCallAudio audio{};
    CallController controller;
    TeamCalls teamCalls;

    // The controller gets the addresses of the sounds and the line, which are declared above it
    // and so already exist.
    HeldCallServices()
        : controller(controllerOptions(audio, line))
        , teamCalls(controller, line) {}

    static CallController::Options controllerOptions(LiveKitCallAudio& audio, TeamCallLine& line) {
        CallController::Options options;
        options.audio = &audio;
        options.teamLine = &line;
        return options;
    }
};

CallServices*& sharedCallServices() {
    // Kept for the life of the process, never destroyed at exit.
    static CallServices* shared = nullptr;
    return shared;
}

} // namespace

CallServices makeCallServices() {
    const auto held = std::make_shared<HeldCallServices>();
    // Both pointers share ownership of the whole holder, so keeping either one alone keeps the
    // line and the sounds alive too.
    return CallServices{std::shared_ptr<CallController>(held, &held->controller),
                        std::shared_ptr<TeamCalls>(held, &held->teamCalls)};
}

CallServices callServices() {
    CallServices*& shared = sharedCallServices();
    if (!shared)
        shared = new CallServices(makeCallServices());
    return *shared;
}

void setCallServices(CallServices services) {
    CallServices*& shared = sharedCallServices();
    // Replaces the pair in the slot. Copies handed out earlier keep their own pair alive, so a
    // holder of one does not see the new services.
    if (shared)
        *shared = std::move(services);
    else
        shared = new CallServices(std::move(services));
}

} // namespace brenvik
