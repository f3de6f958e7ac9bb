/*
 * Times the calls page with a long history, a list of requests and a few live calls: its build, a
 * notification that changes nothing, and one more line on a live call. One fixture holds the
 * scripted data, the model, the monitor and the window, and the report and all the benchmarks
 * share it. A step changes the model, notifies it, turns the event loop until the data or the list
 * shows the effect, then grabs the window to force the drawing. The report also compares the drawn
 * items by address, to show whether rows were kept or made again.
 */
#include "harlune_ui/bench/bench_view.h"
#include "harlune_ui/state/call_monitor.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/pages/calls/rows.h"
#include "harlune_ui/ui/pages/calls/tests/calls_fixture.h"
#include "harlune_ui/ui/pages/calls/tests/live_fixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int callCount = 1000;
constexpr int requestCount = 100;
constexpr int turnsPerCall = 40;
constexpr int liveCount = 3;
constexpr int linesPerLiveCall = 12;

QList<Json> manyCalls() {
    static const char* directions[] = {"incoming", "outgoing", "test"};
    static const char* outcomes[] = {"Answered", "No answer", "Test", "Blocked", "Screened"};
    Json turns = Json::array();
    for (int t = 0; t < turnsPerCall; ++t)
        turns.push_back(
            {{"who", t % 2 ? "ai" : "them"},
             {"text", "A sentence of about the length people say on the phone, turn " + std::to_string(t)},
             {"ms", 900 + t}});
    // The turns are written out once and every call carries the same text, 40 turns that alternate
    // from the caller to the AI.
    const std::string transcript = turns.dump();
    QList<Json> rows;
    // The newest call comes first: ids run down from 1000 and each id starts one minute after the
    // id below it. Direction repeats every 3 ids and outcome every 5, so the pairs of the two
    // repeat every 15 rows.
    for (int id = callCount; id >= 1; --id)
        rows.append(Json{{"id", id},
                         {"direction", directions[id % 3]},
                         {"name", "Caller " + std::to_string(id)},
                         {"number", "+44 20 7946 " + std::to_string(1000 + id)},
                         {"line", "Office"},
                         {"started_at", 1'790'000'000'000 + qint64(id) * 60'000},
                         {"outcome", outcomes[id % 5]},
                         {"summary", "Asked about a table for two on Friday evening"},
                         {"transcript", transcript},
                         {"recording", nullptr},
                         {"deleted_at", nullptr}});
    return rows;
}

QList<Json> manyRequests() {
    QList<Json> rows;
    // The kinds fall about evenly, 33 bookings, 34 orders and 33 messages, and every fourth
    // request is new, which makes 25 of the 100.
    for (int id = requestCount; id >= 1; --id)
        rows.append(Json{{"id", id},
                         {"kind", id % 3 == 0   ? "booking"
                                  : id % 3 == 1 ? "order"
                                                : "message"},
                         {"name", "Sam"},
                         {"phone", "0207 946 0000"},
                         {"summary", "Table for two at eight"},
                         {"agent", "Ava"},
                         {"status", id % 4 ? "done" : "new"},
                         {"created_at", 1'790'000'000'000}});
    return rows;
}

// This is the key of a live call in both of the model's maps and also part of the item name that
// firstCallLines looks for, so the three must keep using the same string.
QString liveRoom(int call) {
    return QStringLiteral("pstn-in-_+4420794600%1_").arg(call);
}

// An even index is the caller and an odd one the AI, so a line appended at the index equal to the
// list's size keeps the turns alternating.
harlune::LiveLine liveLine(int index) {
    return harlune::LiveLine{index % 2 ? QStringLiteral("ai") : QStringLiteral("caller"),
                             QStringLiteral("Something said on a live call, line %1").arg(index),
                             std::nullopt, true, QDateTime::currentDateTimeUtc()};
}

// The monitor is built from the model and the view shows pages over it, so both are declared after
// it and destroyed before it.
struct Fixture {
    harlune::ui::testing::ScriptedData data;
    harlune::ui::testing::LiveFakeModel model;
    // Only read by the live calls' controls: nobody listens or takes over here.
    harlune::ui::CallMonitor monitor{model};
    BenchView view{"import Harlune.Ui.Calls\nCallsPage { model: source", 1280, 900};
    QQuickWindow& window = view.window;

    Fixture() {
        data.answer = manyCalls();
        data.tables[QStringLiteral("requests")] = manyRequests();
        model.dataService = &data;
        model.monitor = &monitor;
        // The calls began 30, 60 and 90 seconds ago, and each starts with 12 lines of text.
        for (int call = 1; call <= liveCount; ++call) {
            model.live[liveRoom(call)] = harlune::ui::LiveCallInfo{
                QStringLiteral("listening"), QDateTime::currentDateTime().addSecs(-30 * call),
                QStringLiteral("speaking"), QStringLiteral("Caller %1").arg(call),
                QStringLiteral("+44 20 7946 00%1").arg(call)};
            QList<harlune::LiveLine>& lines = model.text[liveRoom(call)];
            for (int line = 0; line < linesPerLiveCall; ++line)
                lines.append(liveLine(line));
        }
    }

    // The page with both lists read and its first frame drawn.
    QQuickItem* build() {
        QQuickItem* item = view.build(&model);
        auto* rows = item->findChild<harlune::ui::Rows*>();
        // The calls reach the rows over turns of the event loop, so that waiting is part of the
        // build time the benchmark measures.
        while (!rows->loaded() || rows->count() != callCount)
            QCoreApplication::processEvents();
        window.grabWindow();
        return item;
    }
    // The call rows and live lines drawn now (delegates are visual children, not object children, of their
    // lists).
    static void collect(QQuickItem* item, QSet<QQuickItem*>& into) {
        if (item->objectName().startsWith(QLatin1String("call-tile-")) ||
            item->objectName() == QLatin1String("live-bubble"))
            into.insert(item);
        for (QQuickItem* child : item->childItems())
            collect(child, into);
    }
    // The set holds bare addresses, good for telling whether an item is still the same one and
    // valid only while the page lives.
    QSet<QQuickItem*> delegates(QQuickItem* page) const {
        QSet<QQuickItem*> items;
        collect(page, items);
        return items;
    }
    // Up to five seconds of the event loop until `done`; false when it never came.
    static bool pump(const std::function<bool()>& done) {
        // The condition is tested before the first turn, so one that already holds costs nothing.
        // The loop spins without sleeping, which keeps a timed wait close to the real moment of
        // change; the limit is looked at between turns, so one long turn can run past it.
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    }
    // The live lines of the first call, found once: a line that shows grows this list, not a new one.
    static QQuickItem* find(QQuickItem* item, const QString& name) {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = find(child, name))
                return found;
        return nullptr;
    }
    // The list's own name carries no call number, so the search first finds the item of call 1 and
    // then looks beneath it. The result is null when either is absent.
    static QQuickItem* firstCallLines(QQuickItem* page) {
        QQuickItem* call = find(page, QStringLiteral("live-call-") + liveRoom(1));
        return call ? find(call, QStringLiteral("live-call-lines")) : nullptr;
    }
    // One more line on the first live call, as the engine tells it: drawn once its list holds it and the
    // frame is drawn.
    bool oneMoreLine(QQuickItem* lines) {
        QList<harlune::LiveLine>& text = model.text[liveRoom(1)];
        text.append(liveLine(int(text.size())));
        // The count is read before the notification: if the list grew within that call, a later
        // reading would already include the new line and the wait would run to its limit.
        const int shown = lines->property("count").toInt();
        model.notifyListeners();
        const bool drawn = pump([&] { return lines->property("count").toInt() > shown; });
        window.grabWindow();
        return drawn;
    }
    // A notification as the engine gives after any change: both lists read again, nothing redrawn anew.
    void notifyOnce() {
        // One notification should bring two reads, the calls and the requests, so with 10 answers
        // so far the wait ends at 12.
        const int asked = data.answered;
        model.notifyListeners();
        pump([&] { return data.answered >= asked + 2; });
        window.grabWindow();
    }
    // Back to the calls as they were, so every measured line is the thirteenth.
    void dropLastLine(QQuickItem* lines) {
        model.text[liveRoom(1)].removeLast();
        const int shown = lines->property("count").toInt();
        model.notifyListeners();
        // The wait lets the list shrink before the next measured line reads its count; otherwise
        // that line would be compared with a stale, larger number.
        pump([&] { return lines->property("count").toInt() < shown; });
    }
};

Fixture& fixture() {
    return BenchFixtures::get<Fixture>();
}

void BM_CallsFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QQuickItem* page = f.build();
        state.PauseTiming();
        BenchView::dispose(page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CallsFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CallsNotification(benchmark::State& state) {
    Fixture& f = fixture();
    QQuickItem* page = f.build();
    for (auto _ : state)
        f.notifyOnce();
    BenchView::dispose(page);
}
BENCHMARK(BM_CallsNotification)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_OneMoreLiveLine(benchmark::State& state) {
    Fixture& f = fixture();
    QQuickItem* page = f.build();
    QQuickItem* lines = Fixture::firstCallLines(page);
    if (!lines)
        state.SkipWithError("the first live call shows no lines");
    for (auto _ : state) {
        if (!lines || !f.oneMoreLine(lines)) {
            // SkipWithError marks the run as failed but does not leave a loop already running,
            // hence the break; the page is still disposed below.
            state.SkipWithError("the new live line never showed");
            break;
        }
        // Taking the line away is untimed, and it brings the list back to the same length before
        // each measured line.
        state.PauseTiming();
        f.dropLastLine(lines);
        state.ResumeTiming();
    }
    BenchView::dispose(page);
}
BENCHMARK(BM_OneMoreLiveLine)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void report() {
    Fixture& f = fixture();
    QElapsedTimer timer;
    // This build is thrown away and runs before the timer starts, so the figure printed for the
    // first frame is that of a warm page.
    QQuickItem* cold = f.build();
    BenchView::dispose(cold);
    timer.start();
    QQuickItem* page = f.build();
    const double first = timer.nsecsElapsed() / 1e6;
    // The items are gathered after one reading and before the timer restarts, so walking the tree
    // is in none of the figures.
    const QSet<QQuickItem*> before = f.delegates(page);
    timer.restart();
    f.notifyOnce();
    const double again = timer.nsecsElapsed() / 1e6;
    const QSet<QQuickItem*> notified = f.delegates(page);
    // Equal sets mean that no row or live line was added, dropped or replaced. The test for empty
    // is needed because two empty sets are equal too and would pass on a page that drew nothing.
    const bool kept = notified == before && !before.isEmpty();
    QQuickItem* lines = Fixture::firstCallLines(page);
    timer.restart();
    const bool drawn = lines && f.oneMoreLine(lines);
    const double line = timer.nsecsElapsed() / 1e6;
    const QSet<QQuickItem*> after = f.delegates(page);
    // Every earlier item must still be there with exactly one more: 40 before must give 41 that
    // include those 40. A remade row would lose its old address and fail the first test, and an
    // extra item would fail the second.
    const bool lineKept = drawn && after.contains(before) && after.size() == before.size() + 1;
    BenchView::dispose(page);
    std::printf(
        "calls page with %d calls (%d turns each), %d requests and %d live calls: build + first frame "
        "%.1f ms (budget 80 ms); a notification %.2f ms, rows kept: %s; one more live line %.2f ms "
        "(budget 4 ms), no row or line made again: %s\n",
        callCount, turnsPerCall, requestCount, liveCount, first, again, kept ? "yes" : "NO", line,
        lineKept ? "yes" : "NO");
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
