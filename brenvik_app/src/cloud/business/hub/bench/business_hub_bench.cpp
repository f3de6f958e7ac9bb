// The business hub offscreen, from making the screen to its first frame, with all 20 sections offered and a
// delivery board of 200 deliveries (goal: within 50 ms). Every request answers at once. Not run by the tests.
//
//     build/brenvik_app/src/cloud/business/hub/brenvik_business_hub_bench

#include "brenvik_app/src/cloud/business/hub/business_hub.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QCoreApplication>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace brenvik;

// Sets the size of the generated board and is also the count the hub must hold before its frame is
// drawn.
constexpr int kDeliveries = 200;

// Orders whose index is divisible by 3 are on the way and the rest are ready: 67 against 133 of
// the 200. Ready orders have a null driver; the others take i % 12, which for multiples of 3 gives
// only drv_0, drv_3, drv_6 or drv_9.
DeliveryBoard busyBoard() {
    Json drivers = Json::array();
    for (int i = 0; i < 12; ++i)
        drivers.push_back(Json{
            {"id", "drv_" + std::to_string(i)}, {"name", "Driver " + std::to_string(i)}, {"online", true}});
    Json orders = Json::array();
    for (int i = 0; i < kDeliveries; ++i)
        orders.push_back(Json{{"id", 5000 + i},
                              {"order_no", 5000 + i},
                              {"name", "Customer " + std::to_string(i)},
                              {"address", std::to_string(i + 1) + " High Street"},
                              {"postcode", "AB1 2CD"},
                              {"status", i % 3 == 0 ? "on_the_way" : "ready"},
                              {"driver", i % 3 == 0 ? Json("drv_" + std::to_string(i % 12)) : Json()},
                              {"total", 2450},
                              {"currency", "gbp"}});
    return DeliveryBoard::fromJson(Json{{"app", 1}, {"drivers", drivers}, {"orders", orders}});
}

// firstFrame() fails when a section is not offered, so a new section that depends on the overview
// needs its field set here as well.
BusinessOverview fullOverview() {
    BusinessOverview overview;
    overview.app = 1;
    overview.name = QStringLiteral("Olive Kitchen");
    overview.website = true;
    overview.open = QStringLiteral("running");
    overview.listed = true;
    overview.menuItems = 48;
    overview.dishGaps.any = 5;
    overview.delivery = true;
    overview.bookings = true;
    overview.steps = {QStringLiteral("type"), QStringLiteral("menu"), QStringLiteral("ordering")};
    overview.setup = {QStringLiteral("type")};
    return overview;
}

// Requests that answer at once, as a warm engine and cloud would within the frame.
BusinessHubState::Loaders readyLoaders(std::shared_ptr<const DeliveryBoard> board) {
    // None of these tasks awaits anything, so each has its answer as soon as it runs and no
    // network time enters the measurement.
    BusinessHubState::Loaders loaders;
    loaders.overview = [](RpcBusinessApi) -> QCoro::Task<BusinessOverview> { co_return fullOverview(); };
    loaders.drivers = [](CloudSession*, QString) -> QCoro::Task<QStringList> {
        co_return QStringList{QStringLiteral("drv_1"), QStringLiteral("drv_2")};
    };
    // The captured pointer keeps the board alive and co_return copies it, so each round hands the
    // hub 200 deliveries of its own while the building of the board stays outside the timing.
    loaders.board = [board](RpcBusinessApi) -> QCoro::Task<DeliveryBoard> { co_return *board; };
    loaders.phone = [](CloudSession*, harlune::ui::AppModel*) -> QCoro::Task<PhoneAvailability::Answer> {
        co_return PhoneAvailability::Answer{QStringLiteral("+442079460123"), true};
    };
    loaders.rewards = [](CloudSession*, QString) -> QCoro::Task<bool> { co_return true; };
    return loaders;
}

// autoStart is off so that the ready answers can be put in with setLoaders() before firstFrame()
// calls start() itself.
const char* const kPage = "import QtQuick\nimport Brenvik.Hub\nItem { anchors.fill: parent; "
                          "BusinessHub { anchors.fill: parent; autoStart: false; wording: \"en\" } }";

void firstFrame(benchmark::State& state) {
    // A region that offers every service, so that no section waits on one.
    setCurrentRegion(ServerRegion::uk);
    bench::OffscreenView view({1100, 1600});
    auto owner = std::make_shared<Workspace>();
    owner->id = QStringLiteral("biz_bakery");
    owner->name = QStringLiteral("Olivia's Bakery");
    owner->role = QStringLiteral("owner");
    const auto board = std::make_shared<const DeliveryBoard>(busyBoard());
    // The calls and builder pages exist, so their sections are offered too.
    QQmlComponent page(&view.engine);
    // One empty component serves both pages, since only its presence counts here.
    page.setData("import QtQuick\nItem {}", QUrl());
    harlune::ui::UiExtras extras;
    extras.pages[QStringLiteral("calls")] = QVariant::fromValue<QObject*>(&page);
    extras.pages[QStringLiteral("builder")] = QVariant::fromValue<QObject*>(&page);
    QStringList missing;
    int offered = 0;
    bench::timeFirstFrames(
        state, view,
        [&] {
            view.make(kPage);
            auto* hub = view.find<BusinessHubState>("business hub state");
            hub->setOpenable({});
            hub->setSeenWorkspace(owner);
            hub->setExtras(&extras);
            hub->setLoaders(readyLoaders(board));
            // The setters have to come first, because the loaders must be in place when the hub
            // starts. The pass over the event loop then delivers what was queued.
            hub->start();
            QCoreApplication::processEvents();
            // A frame drawn before the answers arrived would time an emptier hub and look too
            // fast, so the round ends with an exception instead.
            if (!hub->overviewLoaded() || !hub->boardLoaded() || hub->board()->orders.size() != kDeliveries)
                throw std::runtime_error("the hub did not take its answers before the frame");
            // Overwritten in each round, so the line printed after the timing tells of the last
            // one.
            offered = int(hub->visibleSections().size());
            missing.clear();
            for (const HubSection& section : hubSections()) {
                if (!hub->offered(section.id))
                    missing << section.id;
            }
            // The grab renders the window before it returns, which puts the first frame inside the
            // round.
            view.window.grabWindow();
        },
        "business hub, 20 sections, 200 deliveries on the board", 50);
    std::printf("sections offered: %d of %d%s%s\n", offered, int(hubSections().size()),
                missing.isEmpty() ? "" : "; not offered: ", qPrintable(missing.join(u' ')));
    if (offered != int(hubSections().size()))
        state.SkipWithError("not every section was offered");
}
// The time is the one reported for each round and not the library's own clock, and the number of
// rounds is fixed at 10.
BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
