// The backups page offscreen with 1,000 backups: the time from handing it the list to its first frame
// (goal: within 50 ms). Not run by the tests.
//
//     build/brenvik_app/src/cloud/settings/ui/brenvik_backups_page_bench

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/backups/backups_page.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"

#include <string>

namespace {

using namespace brenvik;

// The three kinds take turns by index, and each fiftieth backup from index 0 is failed: 20 of the
// 1,000. The others are stored, yet each row carries the same error text. Sizes climb from
// 1,000,000 to 1,000,000,000 bytes.
Json thousandBackups() {
    Json backups = Json::array();
    const char* kinds[] = {"daily", "manual", "pre_restore"};
    for (int i = 0; i < 1000; ++i)
        backups.push_back(Json{{"id", "bk_" + std::to_string(i)},
                               {"kind", kinds[i % 3]},
                               {"state", i % 50 == 0 ? "failed" : "stored"},
                               {"createdAt", "2026-05-01T03:00:00Z"},
                               {"expiresAt", "2026-05-15T03:00:00Z"},
                               {"sizeBytes", 1000LL * 1000 * (i + 1)},
                               {"error", "Disk full"}});
    return Json{{"entitled", true}, {"via", "addon"}, {"retentionDays", 14}, {"backups", std::move(backups)}};
}

void firstFrame(benchmark::State& state) {
    // Parsed once, ahead of the rounds, so reading the JSON is no part of a frame.
    const Backups backups = Backups::fromJson(thousandBackups());
    bench::OffscreenView view({1000, 1100});
    bench::timeFirstFrames(
        state, view,
        [&] {
            view.make("import QtQuick\nimport Brenvik.Settings\nItem { anchors.fill: parent; "
                      "BackupsPage { width: parent.width; wording: \"en\" } }");
            // The list goes straight to the page state, with no request. showLoaded takes it by
            // value, so each round hands over a copy and this one stays whole for the next.
            view.find<BackupsPageState>("page state")->showLoaded(backups);
            // Grabbing renders the scene at once, which ends the round with a drawn frame.
            view.window.grabWindow();
        },
        "backups page, 1000 backups");
}
BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
