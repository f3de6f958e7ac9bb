// A 200-part bill on the pay-in-person page to its first frame, offscreen: the bill handed to the page as the
// service answers it, the parts list filled and the page drawn, once closed (the receipt lists the parts)
// and once open (the pay-now section). Then a poll answer that moves one part of the 200, which redraws
// that row only. Goal: first frame within 30 ms. Not run by the tests.
//
//     build/brenvik_app/src/cloud/pay_in_person/ui/brenvik_pay_page_bench

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pay_in_person/pay_in_person_page.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using namespace brenvik;

// A bill whose totals agree with its parts. The amounts run from 1000 to 2393 pence and add up to
// 339300, the 50 tips to 7500. Refunds stand on the parts only and do not lower paidPence.
Bill bigBill(const char* status) {
    Bill bill;
    bill.id = QStringLiteral("bill_bench");
    bill.description = QStringLiteral("Wedding party, table 12");
    bill.status = QString::fromLatin1(status);
    for (int i = 0; i < 200; ++i) {
        BillPart part;
        part.id = QStringLiteral("part_%1").arg(i);
        part.kind = i % 3 == 0 ? QStringLiteral("card") : QStringLiteral("cash");
        part.state = QStringLiteral("paid");
        part.amountPence = 1000 + i * 7;
        part.tipPence = i % 4 == 0 ? 150 : 0;
        part.refundedPence = i % 10 == 0 ? 200 : 0;
        bill.parts.push_back(part);
        bill.paidPence += part.amountPence;
        bill.tipsPence += part.tipPence;
    }
    // "open" gives 344300 due and 5000 left; another status gives 339300 due and nothing left.
    bill.duePence = bill.paidPence + (bill.status == u"open" ? 5000 : 0);
    bill.leftPence = bill.duePence - bill.paidPence;
    return bill;
}

// The alias lets C++ reach the inner page through the root item's "shown" property and hand it its
// state object.
const char* const kView =
    "import QtQuick\nimport Brenvik.PayInPerson\nItem { anchors.fill: parent\n"
    "  property alias shown: page\n  PayInPersonPage { id: page; anchors.fill: parent } }";

// What a page needs around it. page() passes on `api` and the address of `timers`, so a Setup is
// declared before its page and outlives it. `timers` is built on `clock` and must stay declared
// after it.
struct Setup {
    ControlApi api{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};

    std::unique_ptr<PayInPersonPage> page() {
        PayInPersonPage::Options options;
        options.tenant = QStringLiteral("biz_bench");
        options.timers = &timers;
        return std::make_unique<PayInPersonPage>(api, std::move(options));
    }
};

void firstFrameOf(benchmark::State& state, const char* status, const char* what) {
    Setup setup;
    const Bill bill = bigBill(status);
    bench::OffscreenView view({640, 900});
    // Declared outside the lambda so the state object still exists after a run returns, while the
    // QML page points to it.
    std::unique_ptr<PayInPersonPage> page;
    bench::timeFirstFrames(
        state, view,
        [&] {
            // Each run starts from a new page object; the assignment destroys the one of the run
            // before.
            page = setup.page();
            page->showBill(bill);
            QObject* shown = view.make(kView)->property("shown").value<QObject*>();
            shown->setProperty("page", QVariant::fromValue<QObject*>(page.get()));
            // Renders the scene and reads the image back before it returns, so the drawing falls
            // within the measured step.
            view.window.grabWindow();
            // Keeps the benchmark from reporting a good time for a list that was never filled.
            if (page->parts()->rowCount() != 200)
                throw std::runtime_error("the parts did not arrive");
        },
        what, 30);
}

void receiptFirstFrame(benchmark::State& state) {
    firstFrameOf(state, "paid", "pay page, 200-part receipt");
}

void openBillFirstFrame(benchmark::State& state) {
    firstFrameOf(state, "open", "pay page, open 200-part bill");
}

// One part of the 200 refunded by a poll answer: the list hears of that row alone.
void onePartMoves(benchmark::State& state) {
    Setup setup;
    Bill bill = bigBill("paid");
    bench::OffscreenView view({640, 900});
    std::unique_ptr<PayInPersonPage> page = setup.page();
    // The first fill and draw happen before the loop and before the signals are counted, so only
    // the later updates are measured.
    page->showBill(bill);
    QObject* shown = view.make(kView)->property("shown").value<QObject*>();
    shown->setProperty("page", QVariant::fromValue<QObject*>(page.get()));
    view.window.grabWindow();
    int resets = 0;
    int rows = 0;
    QObject::connect(page->parts(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    QObject::connect(page->parts(), &QAbstractItemModel::dataChanged, [&rows] { ++rows; });
    double slowest = 0;
    qint64 refunded = 0;
    for (auto _ : state) {
        // Part 3 starts with no refund and gets 1, 2, 3 and so on, so every round brings a real
        // change; an equal bill might not touch the row at all.
        bill.parts[3].refundedPence = ++refunded;
        const double ms = bench::millisecondsOf([&] {
            page->showBill(bill);
            view.window.grabWindow();
        });
        // The library reports an average, which would hide a single slow frame.
        slowest = std::max(slowest, ms);
    }
    // 20 iterations must give exactly 20 dataChanged signals and no reset. More signals mean that
    // other rows were told too, fewer that a change was missed.
    if (resets != 0 || rows != int(state.iterations()))
        throw std::runtime_error("a moved part redrew more than its row");
    state.counters["slowest_ms"] = slowest;
    std::printf("pay page, one of 200 parts moves: slowest %.1f ms, %d row changes, %d resets\n", slowest,
                rows, resets);
}

BENCHMARK(receiptFirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(openBillFirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
// No manual time here: the library times the loop itself, while slowest_ms comes from
// millisecondsOf().
BENCHMARK(onePartMoves)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv);
}
