// The Plan & billing page of a business on the current catalogue, offscreen, with its wallet holding 1,000
// activity rows: the time from handing it its load to its first frame (goal: within 50 ms). Not run by the
// tests.
//
//     build/brenvik_app/src/cloud/pages/brenvik_billing_page_bench

#include "brenvik_app/src/cloud/pages/bench/bench_wallet.h"
#include "brenvik_app/src/cloud/pages/billing/billing_page.h"
#include "brenvik_app/src/cloud/pages/wallet/business_wallet_section.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"

namespace {

using namespace brenvik;

// The code doubles as the plan's name. The catalogue version matters: the page compares it with
// kCurrentCatalogue to pick its layout, and reads the overage price only in the current one.
Json catalogPlan(const char* code, qint64 cents) {
    return Json{{"code", code},
                {"name", code},
                {"currency", "gbp"},
                {"interval", "month"},
                {"priceCents", cents},
                {"includedMinutes", 100},
                {"catalogVersion", 20261019},
                {"overageCentsPerMinute", 25}};
}

BillingPageData pageData() {
    BillingPageData data;
    // The business is on "growth", which is also in the plan list below, so planCards() marks that
    // card as the current one and the other two as offers.
    data.billing = Billing::fromJson(Json{{"status", "active"},
                                          {"plan", catalogPlan("growth", 4900)},
                                          {"onlinePayment", true},
                                          {"subscription", {{"status", "active"}, {"cancellable", true}}}});
    data.usage = Usage::fromJson(Json{{"month", "2026-05"}, {"callMinutes", 42.5}, {"includedMinutes", 100}});
    for (const auto& [code, cents] :
         {std::pair{"starter", 1500}, std::pair{"growth", 4900}, std::pair{"pro", 9900}})
        data.plans.push_back(Plan::fromJson(catalogPlan(code, cents)));
    data.packs.push_back(
        MinutePack::fromJson(Json{{"code", "m100"}, {"minutes", 100}, {"priceCents", 1500}}));
    return data;
}

// The data and the wallet are decoded once, before the timed part, so JSON parsing does not count
// towards the frame.
void firstFrame(benchmark::State& state) {
    const BillingPageData data = pageData();
    const BusinessWallet wallet = BusinessWallet::fromJson(money_bench::walletWithActivity(1000));
    bench::OffscreenView view({1000, 1400});
    bench::timeFirstFrames(
        state, view,
        [&] {
            // Each pass builds the page anew, so no earlier rows or layout shorten the frame.
            view.make("import QtQuick\nimport Brenvik.Money\nItem { anchors.fill: parent; "
                      "BillingPage { width: parent.width; wording: \"en\" } }");
            // The load is handed over directly, without a session or a request. Without a session
            // isOwner() is false, so the page is drawn as someone other than the owner sees it.
            view.find<BillingPageState>("billing page state")->showLoaded(data);
            view.find<BusinessWalletSectionState>("wallet section")->showWallet(wallet);
            // Grabbing the window forces the frame to be rendered before the pass ends.
            view.window.grabWindow();
        },
        "billing page with its wallet, 1000 activity rows");
}
// Manual time makes the library report the durations handed to it instead of timing the whole
// loop. The fixed count keeps it from choosing its own number of passes.
BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
