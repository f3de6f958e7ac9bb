/*
 * Measures the chat history list over 2,000 made-up chats: its first frame, its row computation
 * and its scrolling. The cases go through fixture(), whose feed reads the chats by a callback and
 * hears of changes through a notifier. Cases that draw build a list item, grab the window to force
 * a frame, and dispose of the item before they end so that it does not linger into the next case.
 * report() does one long pass by hand and prints frame times and delegate counts that the
 * registered benchmarks do not give.
 */
#include "harlune_ui/bench/bench_view.h"
#include "harlune_ui/ui/chat_history/chat_history_feed.h"
#include "harlune_ui/ui/chat_history/chat_history_rows.h"
#include "platform/async/clock.h"
#include "platform/core/notifier.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace {

using harlune::ui::ChatHistoryEntry;

constexpr int chatCount = 2000;

// Two thousand chats over about a year, newest first, a few a day.
QList<ChatHistoryEntry> manyChats(qint64 nowMs) {
    static const char* topics[] = {"Pizza orders",  "Opening hours",  "Staff rota",     "Menu prices",
                                   "Supplier call", "Table bookings", "Delivery areas", "Gift cards"};
    QList<ChatHistoryEntry> chats;
    chats.reserve(chatCount);
    for (int i = 0; i < chatCount; ++i) {
        // The chats lie four hours apart, six to a day: chat 6 is 24 hours older than chat 0, and
        // chat 1999 lies 7,996 hours, about 333 days, back. The cast comes before the product
        // because that reaches about 2.9e10 ms, too much for a 32-bit int.
        const qint64 at = nowMs - qint64(i) * 4 * 3600 * 1000;
        // The topic repeats after eight chats, so chat 8 is "Pizza orders #8" and 250 of the 2,000
        // titles hold the word that the search benchmark looks for.
        chats.append({QStringLiteral("chat-%1").arg(i),
                      QStringLiteral("%1 #%2").arg(QLatin1String(topics[i % 8])).arg(i),
                      QDateTime::fromMSecsSinceEpoch(at, QTimeZone::utc())});
    }
    return chats;
}

struct Fixture {
    platform::ManualClock clock{1'744'700'000'000};
    platform::Notifier changes;
    harlune::ui::ChatHistoryFeed feed;
    // Members are initialised in the order they are declared, so clock must stay above chats, and
    // view above the window reference taken from it.
    QList<ChatHistoryEntry> chats = manyChats(clock.nowMs());
    BenchView view{"import Harlune.Ui.ChatHistory\nChatHistoryList { feed: source", 360, 760};
    QQuickWindow& window = view.window;

    Fixture() {
        feed.clock = harlune::ui::HistoryClock{&clock, QTimeZone(QByteArrayLiteral("Europe/London"))};
        // Each call returns the chats as they are then, so an edit to them is seen at the next
        // read. The lambda holds this, so the fixture must stay at its address.
        feed.entries = [this] { return chats; };
        feed.setChanges(&changes);
    }

    QQuickItem* build() { return view.build(&feed); }
    static void dispose(QQuickItem* item) { BenchView::dispose(item); }
};

Fixture& fixture() {
    return BenchFixtures::get<Fixture>();
}

QQuickItem* listViewOf(QQuickItem* history) {
    return history->findChild<QQuickItem*>(QStringLiteral("chat-history-list"));
}

// Building the list over 2,000 chats and rendering its first frame.
void BM_HistoryFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QQuickItem* history = f.build();
        benchmark::DoNotOptimize(f.window.grabWindow());
        // Disposal is left out of the figure but has to happen in each pass, or the lists of
        // earlier passes would pile up.
        state.PauseTiming();
        Fixture::dispose(history);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The lines for 2,000 chats with a search, as a redraw computes them.
void BM_HistoryRowsWithSearch(benchmark::State& state) {
    // No list item is built here: historyRows() is called directly, so the figure holds no QML or
    // drawing.
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::ui::historyRows(f.chats, QStringLiteral(" pizza "),
                                                          QStringLiteral("chat-3"), {}, f.feed.clock));
}
BENCHMARK(BM_HistoryRowsWithSearch)->Unit(benchmark::kMicrosecond);

// One scroll step of 120 pixels and its frame.
void BM_HistoryScrollStep(benchmark::State& state) {
    Fixture& f = fixture();
    QQuickItem* history = f.build();
    QQuickItem* view = listViewOf(history);
    // The first frame is drawn before the loop, which keeps the cost of building the list out of
    // the scroll figure.
    f.window.grabWindow();
    qreal y = 0;
    for (auto _ : state) {
        // The end is worked out again at each step, so a content height that changes as delegates
        // are made is followed. With an end of 1000, y climbs to 960, and the next step, 1080,
        // wraps to 0.
        const qreal end = view->property("contentHeight").toReal() - view->height();
        y = y + 120 > end ? 0 : y + 120;
        view->setProperty("contentY", y);
        benchmark::DoNotOptimize(f.window.grabWindow());
    }
    Fixture::dispose(history);
}
BENCHMARK(BM_HistoryScrollStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The figures asked of the list: the first frame from cold, then a scroll through all of it counting the
// delegates that were made and destroyed on the way.
void report() {
    Fixture& f = fixture();
    QElapsedTimer timer;
    timer.start();
    QQuickItem* history = f.build();
    f.window.grabWindow();
    const double cold = timer.nsecsElapsed() / 1e6;
    QQuickItem* view = listViewOf(history);
    auto* content = qvariant_cast<QQuickItem*>(view->property("contentItem"));
    const int lines = view->property("count").toInt();

    std::set<QQuickItem*> seen;
    int destroyed = 0;
    const auto collect = [&] {
        for (QQuickItem* child : content->childItems()) {
            // insert() reports true only for a pointer not yet in the set, so calling collect()
            // after each frame does not connect the same delegate twice.
            if (seen.insert(child).second)
                QObject::connect(child, &QObject::destroyed, [&destroyed] { ++destroyed; });
        }
    };
    collect();
    const std::size_t atStart = seen.size();
    std::vector<double> frames;
    const qreal end = view->property("contentHeight").toReal() - view->height();
    for (qreal y = 0; y <= end; y += 120) {
        timer.restart();
        view->setProperty("contentY", y);
        f.window.grabWindow();
        frames.push_back(timer.nsecsElapsed() / 1e6);
        collect();
    }
    // Back to the top, as a user returning to today.
    view->setProperty("contentY", 0);
    f.window.grabWindow();
    collect();
    const qreal scrolled = view->property("contentHeight").toReal();
    // Sorting lets the percentiles be read by index: of 200 frames, entry 100 is the median, entry
    // 190 the p95 and the last the maximum.
    std::sort(frames.begin(), frames.end());

    timer.restart();
    f.chats.first().title = QStringLiteral("Renamed chat");
    f.changes.notifyListeners();
    f.window.grabWindow();
    const double redraw = timer.nsecsElapsed() / 1e6;
    // The count is copied before the list goes, as its remaining delegates are destroyed with it
    // and would raise the number. Disposal must also come while the counter is in scope, because
    // the connections write to it by reference.
    const int destroyedWhileScrolling = destroyed;
    Fixture::dispose(history);

    std::printf("history of %d chats (%d lines): build + first frame (cold) %.1f ms\n", chatCount, lines,
                cold);
    std::printf("scroll through %.0f px in %zu steps: median %.2f ms, p95 %.2f ms, max %.2f ms per frame\n",
                scrolled, frames.size(), frames[frames.size() / 2], frames[frames.size() * 95 / 100],
                frames.back());
    std::printf(
        "delegates: %zu at the first frame, %zu distinct after the scroll, %d destroyed while scrolling\n",
        atStart, seen.size(), destroyedWhileScrolling);
    std::printf("one chat renamed (notifier, redraw, frame): %.2f ms\n", redraw);
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
