// The wallet section offscreen with 1,000 activity rows: the time from handing it the wallet to its first
// frame (goal: within 50 ms). Not run by the tests.
//
//     build/brenvik_app/src/cloud/pages/brenvik_wallet_section_bench

#include "brenvik_app/src/cloud/pages/bench/bench_wallet.h"
#include "brenvik_app/src/cloud/pages/wallet/business_wallet_section.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"

namespace {

using namespace brenvik;

void firstFrame(benchmark::State& state) {
    const BusinessWallet wallet = BusinessWallet::fromJson(money_bench::walletWithActivity(1000));
    bench::OffscreenView view({1000, 1400});
    bench::timeFirstFrames(
        state, view,
        [&] {
            view.make("import QtQuick\nimport Brenvik.Money\nItem { anchors.fill: parent; "
                      "BusinessWalletSection { width: parent.width; wording: \"en\"; canBuy: true } }");
            view.find<BusinessWalletSectionState>("wallet state")->showWallet(wallet);
            view.window.grabWindow();
        },
        "wallet section, 1000 activity rows");
}
BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
