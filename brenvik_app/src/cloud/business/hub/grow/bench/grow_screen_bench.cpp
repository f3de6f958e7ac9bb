// The grow page offscreen, from making the page to its first frame, with 50 kit places (a QR code each in
// the app section and in the links section) and a full results answer (goal: within 80 ms). Every request
// answers at once. Scrolling through the page once every place is there must encode no QR code: codes are
// kept per link.
// Not run by the tests.
//
//     build/brenvik_app/src/cloud/business/hub/brenvik_grow_screen_bench

#include "brenvik_app/src/cloud/business/hub/grow/grow_screen.h"
#include "brenvik_app/src/cloud/business/hub/grow/grow_section.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"
#include "brenvik_app/src/views/qr_code.h"
#include "brenvik_app/src/workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace brenvik;

constexpr int kPlaces = 50;

// Each place gets links of its own, such as one ending in olive-7 for the eighth. Codes are kept
// per link, so places sharing a link would share a code and the page would have less to encode
// than it should.
std::vector<KitPlace> manyPlaces() {
    std::vector<KitPlace> places;
    for (int i = 0; i < kPlaces; ++i) {
        KitPlace place;
        const QString n = QString::number(i);
        place.placeId = QStringLiteral("place_") + n;
        place.name = QStringLiteral("Olive Kitchen ") + n;
        place.code = QStringLiteral("OLIVE") + n;
        place.link = QStringLiteral("https://order.brenvik.test/r/olive-") + n;
        for (const QString& channel : kitChannels())
            place.links.insert(channel, place.link + QStringLiteral("?ch=") + channel);
        place.appLink = QStringLiteral("https://food.brenvik.test/p/olive-") + n;
        place.appAdded = i;
        places.push_back(std::move(place));
    }
    return places;
}

// The figures agree with one another, so keep them in step when changing one: 180 registrations of
// 1200 visitors give 0.15, 50 repeat orders of 160 give 0.3125, and 384500 less 23100 and 12000
// leaves 349400 pence.
Json fullMetrics() {
    return Json{{"funnel",
                 {{"qr_scans", 420},
                  {"unique_visitors", 1200},
                  {"installs_verified", 90},
                  {"registrations", 180},
                  {"first_orders", 110},
                  {"repeat_orders", 50}}},
                {"rates", {{"registration_rate", 0.15}, {"repeat_rate", 0.3125}}},
                {"confirmed",
                 {{"orders", 160},
                  {"gmv_pence", 384500},
                  {"fees_pence", 23100},
                  {"discounts_restaurant_pence", 12000},
                  {"liabilities_restaurant_pence", 3000},
                  {"net_revenue_restaurant_pence", 349400}}},
                {"estimates", {{"cac_restaurant_pence", 109}}},
                {"loyalty", {{"stamps", 240}, {"vouchers", 30}, {"used", 20}, {"cost_pence", 6000}}},
                {"fee_reductions",
                 Json::array({Json{{"points", 5}, {"ends_at", "2027-03-15"}, {"cap_pence", 2500}}})},
                {"notes", Json::array({"Figures are updated every hour."})}};
}

// Neither loader waits for anything before returning, so no network time enters the measurement.
// The list is shared with the loader and copied for each answer, not built again.
GrowScreenState::Loaders readyLoaders(std::shared_ptr<const std::vector<KitPlace>> places) {
    GrowScreenState::Loaders loaders;
    loaders.kit = [places](CloudSession*, QString) -> QCoro::Task<std::vector<KitPlace>> {
        co_return *places;
    };
    loaders.metrics = [](CloudSession*, QString) -> QCoro::Task<Json> { co_return fullMetrics(); };
    return loaders;
}

// The page inside a scrolling frame as the hub page holds it; the sections are made once the scope is given.
const char* const kPage = "import QtQuick\nimport Brenvik.Hub\nFlickable { id: scroll; anchors.fill: parent; "
                          "contentHeight: page.implicitHeight; GrowScreen { id: page; width: scroll.width; "
                          "wording: \"en\" } }";

void firstFrame(benchmark::State& state) {
    bench::OffscreenView view({1000, 1600});
    auto owner = std::make_shared<Workspace>();
    owner->id = QStringLiteral("biz_bakery");
    owner->name = QStringLiteral("Olivia's Bakery");
    owner->role = QStringLiteral("owner");
    HubScope scope;
    scope.seenWorkspace = owner;
    // Built once, outside the timed part, so making the test data does not count towards the
    // frame.
    const auto places = std::make_shared<const std::vector<KitPlace>>(manyPlaces());
    const auto show = [&] {
        QQuickItem* made = view.make(kPage);
        auto* screen = view.find<GrowScreenState>("grow page state");
        // The loaders go in before the scope: giving the scope makes the sections, and they must
        // find these loaders instead of asking the cloud.
        screen->setLoaders(readyLoaders(places));
        screen->setScope(scope);
        QCoreApplication::processEvents();
        const auto sections = made->findChildren<GrowSectionState*>();
        // A page with missing or still empty sections would draw faster and give a flattering
        // time, so both cases stop the run.
        if (sections.size() != 3)
            throw std::runtime_error("the page did not make its three sections");
        for (GrowSectionState* section : sections) {
            if (!section->hasData())
                throw std::runtime_error("a section did not take its answer before the frame");
        }
        // Grabbing the window forces the frame to be drawn now and ends the work being timed.
        view.window.grabWindow();
        return made;
    };
    bench::timeFirstFrames(
        state, view, [&] { show(); }, "grow page, 50 kit places with a QR code each and the results", 80);

    // Once every place is there, scrolling through the whole page encodes no code again.
    QQuickItem* made = show();
    QElapsedTimer waited;
    waited.start();
    // Place blocks are filled in after the first frame, and a block's item stays null until then.
    // The wait ends when they are filled, or after two seconds.
    while (waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const auto blocks = made->findChildren<QQuickItem*>(QStringLiteral("grow-place-block"));
        if (std::all_of(blocks.begin(), blocks.end(),
                        [](QQuickItem* block) { return block->property("item").value<QObject*>(); }))
            break;
    }
    // Taken after the wait, so codes encoded while the blocks were being filled are left out of
    // the difference.
    const int before = qrEncodings();
    // A page shorter than its frame gives zero here, so the loop still draws one frame.
    const qreal end = std::max<qreal>(0, made->property("contentHeight").toReal() - made->height());
    // Steps of half the frame's height make neighbouring frames overlap.
    for (qreal y = 0; y <= end; y += made->height() / 2) {
        made->setProperty("contentY", y);
        view.window.grabWindow();
    }
    const int encodedWhileScrolling = qrEncodings() - before;
    std::printf("QR codes encoded while scrolling: %d (goal 0)\n", encodedWhileScrolling);
    if (encodedWhileScrolling != 0)
        state.SkipWithError("scrolling encoded QR codes again");
}
// Manual time means that the times reported per iteration count, not the whole function, so the
// scrolling check does not affect the result.
BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
