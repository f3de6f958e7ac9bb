// A live transcript of 2,000 lines, appended one segment at a time while the list is shown: the model never
// resets, each append makes at most the delegate of the new line, and an append's cost stays flat.
#include "harlune/ui/desktop/live_talk/live_talk_model.h"
#include "harlune/ui/desktop/live_talk/live_transcript.h"
#include "harlune_ui/bench/bench_view.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr int kLines = 2000;

QString lineText(int i) {
    return QStringLiteral("Line %1: a sentence as long as people say them, with a few more words in it.")
        .arg(i);
}

// The transcript list as the panel shows it, over a view model with no engine behind it.
struct Fixture {
    harlune::desk::LiveTalkModel talk;
    BenchView view{"import Harlune.Desk.LiveTalk\nLiveTranscriptList { talk: source", 900, 600};
    QQuickItem* item = nullptr;
    int next = 0;

    Fixture() {
        talk.setName(QStringLiteral("Duz"));
        item = view.build(&talk);
        view.window.grabWindow();
    }

    // One person's or agent's line: first its start, then its whole text, as the stream sends them.
    void append() {
        const QString segment = QStringLiteral("s%1").arg(next);
        const QString who = next % 2 == 0 ? QStringLiteral("you") : QStringLiteral("ai");
        const QString text = lineText(next);
        talk.lines().apply(segment, who, text.left(12));
        talk.lines().apply(segment, who, text);
        emit talk.transcriptMoved();
        ++next;
        QCoreApplication::processEvents();
        view.window.grabWindow();
    }
};

Fixture& fixture() {
    static Fixture* instance = new Fixture;
    return *instance;
}

void collectLines(QQuickItem* root, QList<QQuickItem*>& found) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == QLatin1String("live-line"))
            found.append(child);
        collectLines(child, found);
    }
}

// The delegates alive now that were not alive before.
int newDelegates(QQuickItem* root, QSet<QObject*>& alive) {
    int made = 0;
    QList<QQuickItem*> lines;
    collectLines(root, lines);
    for (QQuickItem* line : lines) {
        if (alive.contains(line))
            continue;
        alive.insert(line);
        QObject::connect(line, &QObject::destroyed, [&alive, line] { alive.remove(line); });
        ++made;
    }
    return made;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void report() {
    Fixture f;
    harlune::desk::LiveTranscript& lines = f.talk.lines();
    QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
    QSet<QObject*> alive;
    newDelegates(f.item, alive);
    std::vector<double> ms;
    std::vector<int> made;
    ms.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        QElapsedTimer timer;
        timer.start();
        f.append();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        made.push_back(newDelegates(f.item, alive));
    }
    const auto mean = [](auto begin, auto end) {
        return std::accumulate(begin, end, 0.0) / double(end - begin);
    };
    std::printf("live transcript: %d lines, %d model resets\n", lines.count(), int(resets.count()));
    std::printf("delegates made per append: mean %.2f, most %d\n", mean(made.begin(), made.end()),
                *std::max_element(made.begin(), made.end()));
    std::printf("append + frame (ms): mean %.3f, median %.3f, p95 %.3f, most %.3f\n",
                mean(ms.begin(), ms.end()), percentile(ms, 0.5), percentile(ms, 0.95),
                *std::max_element(ms.begin(), ms.end()));
    std::printf("mean of lines 1-100: %.3f ms; of lines 1901-2000: %.3f ms\n",
                mean(ms.begin(), ms.begin() + 100), mean(ms.end() - 100, ms.end()));
    for (int at : {1, 10, 100, 500, 1000, 1500, 2000})
        std::printf("  append %4d: %.3f ms\n", at, ms[size_t(at - 1)]);
    std::fflush(stdout);
    BenchView::dispose(f.item);
    f.item = nullptr;
}

void BM_LiveTranscriptAppend(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.append();
    state.counters["lines"] = f.talk.lines().count();
}
BENCHMARK(BM_LiveTranscriptAppend)->Unit(benchmark::kMillisecond)->Iterations(kLines);

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
