#include "harlune_ui/bench/bench_view.h"
#include "harlune_ui/ui/pages/chat/chat_messages.h"
#include "harlune_ui/ui/pages/chat/chat_page_labels.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using harlune::ChatMessage;
using harlune::ui::ChatMessages;

constexpr int messageCount = 200;
constexpr int pieceCount = 1000;

QString note(int i) {
    return QStringLiteral(R"({"server":"Bella Pizza","tool":"find_tables","args":{"day":"Friday","n":%1},)"
                          R"("ok":%2,"denied":false,"result":"2 tables free at 19:30 and 20:00"})")
        .arg(i)
        .arg(i % 5 ? QStringLiteral("true") : QStringLiteral("false"));
}

// A chat of `count` rows: a question, a tool note and an answer in markdown, over and over.
void fill(ChatMessages& messages, int count) {
    QList<ChatMessage> rows;
    QList<std::optional<QDateTime>> times;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0:
            rows.append(
                ChatMessage(QStringLiteral("user"), QStringLiteral("Is there a table for four on Friday?")));
            break;
        case 1:
        case 2:
            rows.append(ChatMessage(QStringLiteral("tool"), note(i)));
            break;
        default:
            rows.append(ChatMessage(
                QStringLiteral("assistant"),
                QStringLiteral("**Yes.** Two tables are free:\n\n- 19:30\n- 20:00\n\nShall I book one?")));
        }
        times.append(now.addSecs(i - count));
    }
    messages.replace(rows, times);
}

struct Fixture {
    ChatMessages messages;
    BenchView view{"import Harlune.Ui.Chat\nChatMessageList { messages: source", 1280, 900};

    QQuickItem* build() {
        QQuickItem* item = view.build(&messages);
        item->setProperty("labels", QVariant::fromValue(harlune::ui::ChatPageLabels{}));
        // A chat opens at its newest message.
        QMetaObject::invokeMethod(item, "positionViewAtEnd");
        view.window.grabWindow();
        return item;
    }
    static void collect(QQuickItem* item, QSet<QQuickItem*>& into) {
        if (item->objectName().startsWith(QLatin1String("chat-row-")))
            into.insert(item);
        for (QQuickItem* child : item->childItems())
            collect(child, into);
    }
    static QSet<QQuickItem*> delegates(QQuickItem* list) {
        QSet<QQuickItem*> items;
        collect(list, items);
        return items;
    }
};

Fixture& fixture() {
    return BenchFixtures::get<Fixture>();
}

void BM_ChatFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    fill(f.messages, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QQuickItem* list = f.build();
        state.PauseTiming();
        BenchView::dispose(list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatFirstFrame)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_StreamedPiece(benchmark::State& state) {
    Fixture& f = fixture();
    fill(f.messages, messageCount);
    const QString key = f.messages.append(ChatMessage(QStringLiteral("assistant"), QString()));
    QQuickItem* list = f.build();
    QString text;
    for (auto _ : state) {
        text += QStringLiteral("word ");
        if (text.size() > 6000)
            text = QStringLiteral("word ");
        f.messages.setContent(key, text);
        QCoreApplication::processEvents();
    }
    BenchView::dispose(list);
}
BENCHMARK(BM_StreamedPiece)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The first frame of `count` rows, after one cold build.
double firstFrame(Fixture& f, int count) {
    fill(f.messages, count);
    BenchView::dispose(f.build());
    QElapsedTimer timer;
    timer.start();
    QQuickItem* list = f.build();
    const double ms = timer.nsecsElapsed() / 1e6;
    BenchView::dispose(list);
    return ms;
}

void report() {
    Fixture& f = fixture();
    const double small = firstFrame(f, 50);
    const double first = firstFrame(f, messageCount);
    const double large = firstFrame(f, 800);

    fill(f.messages, messageCount);
    const QString key = f.messages.append(ChatMessage(QStringLiteral("assistant"), QString()));
    QQuickItem* list = f.build();
    // The shown window takes its size on the event loop: the answer streams into a chat already on screen.
    QCoreApplication::processEvents();
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    f.view.window.grabWindow();
    auto answerRow = [&]() -> QQuickItem* {
        for (QQuickItem* row : Fixture::delegates(list))
            if (row->objectName() == QStringLiteral("chat-row-") + key)
                return row;
        return nullptr;
    };
    QQuickItem* const before = answerRow();
    int changedRows = 0;
    QObject::connect(
        &f.messages, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& from, const QModelIndex& to) { changedRows += to.row() - from.row() + 1; });
    QElapsedTimer timer;
    timer.start();
    QString text;
    // Each piece with the turn of the event loop after it: its drawing, and any frame, cut or clean-up it set
    // off.
    std::vector<qint64> pieces;
    pieces.reserve(pieceCount);
    // The frames drawn on the way (synchronised and rendered), apart: the list scrolls with the answer, so a
    // frame repaints the whole window.
    QElapsedTimer frameTimer;
    qint64 frameNs = 0;
    qint64 worstFrame = 0;
    int framed = 0;
    int framedOver = 0;
    const auto begun =
        QObject::connect(&f.view.window, &QQuickWindow::beforeFrameBegin, [&] { frameTimer.start(); });
    const auto ended = QObject::connect(&f.view.window, &QQuickWindow::afterFrameEnd,
                                        [&] { frameNs += frameTimer.nsecsElapsed(); });
    // A piece counts as drawn when the answer's Markdown view shows it once its turn is over: a view that put
    // drawing off to a later turn would look fast here while the owner saw old text.
    const QQuickItem* const answerText =
        before ? before->findChild<QQuickItem*>(QStringLiteral("chat-bubble-markdown")) : nullptr;
    int undrawn = 0;
    // Pieces whose paragraph was cut, so the Markdown view made a row (its delegate) in the piece's turn.
    const QAbstractItemModel* const answerRows =
        answerText ? answerText->findChild<QAbstractItemModel*>() : nullptr;
    int madeRows = 0;
    const auto made =
        answerRows ? QObject::connect(answerRows, &QAbstractItemModel::rowsInserted, [&] { ++madeRows; })
                   : QMetaObject::Connection();
    int cut = 0;
    int cutOver = 0;
    int bothOver = 0;
    for (int piece = 0; piece < pieceCount; ++piece) {
        QElapsedTimer one;
        one.start();
        frameNs = 0;
        madeRows = 0;
        text += QStringLiteral("word ");
        f.messages.setContent(key, text);
        QCoreApplication::processEvents();
        pieces.push_back(one.nsecsElapsed());
        undrawn += !answerText || answerText->property("text").toString() != text;
        const bool slow = pieces.back() > 1000000;
        if (frameNs > 0) {
            ++framed;
            framedOver += slow;
            worstFrame = std::max(worstFrame, frameNs);
        }
        if (madeRows > 0) {
            ++cut;
            cutOver += slow;
            bothOver += slow && frameNs > 0;
        }
    }
    QObject::disconnect(made);
    QObject::disconnect(begun);
    QObject::disconnect(ended);
    const double perPiece = timer.nsecsElapsed() / 1e6 / pieceCount;
    std::vector<qint64> sorted = pieces;
    std::sort(sorted.begin(), sorted.end());
    const qint64 worst = sorted.back();
    const auto slowest = std::max_element(pieces.begin(), pieces.end()) - pieces.begin();
    const auto over = std::count_if(pieces.begin(), pieces.end(), [](qint64 ns) { return ns > 1000000; });
    // The answer's whole text drawn anew with a word more at its end: the cost of one such redraw, and of the
    // frame after it.
    QQuickItem* bubble = nullptr;
    for (QQuickItem* row : Fixture::delegates(list))
        if (row->objectName() == QStringLiteral("chat-row-") + key)
            bubble = row->findChild<QQuickItem*>(QStringLiteral("chat-bubble-markdown"));
    timer.restart();
    if (bubble)
        bubble->setProperty("text", text + QStringLiteral("end"));
    QCoreApplication::processEvents();
    const double redraw = timer.nsecsElapsed() / 1e6;
    timer.restart();
    f.view.window.grabWindow();
    const double frame = timer.nsecsElapsed() / 1e6;
    // The list scrolls with the growing answer, so rows above leave the view; the answer's own row stays.
    const bool kept = before && answerRow() == before;
    BenchView::dispose(list);
    std::printf("chat of %d messages with tool notes: build + first frame %.1f ms (budget 60 ms); "
                "50 rows %.1f ms, 800 rows %.1f ms (linear in rows: %s)\n",
                messageCount, first, small, large, large < 4 * first + 10 ? "yes" : "NO");
    std::printf(
        "%d streamed pieces: %.3f ms apiece on average, worst %.3f ms (budget 1 ms), rows changed per "
        "piece %.2f, the answer's delegate kept: %s, pieces not yet shown at the end of their turn: %d; one "
        "redraw of the %d-character answer "
        "%.2f ms%s, the frame after it %.1f ms\n",
        pieceCount, perPiece, worst / 1e6, double(changedRows) / pieceCount, kept ? "yes" : "NO", undrawn,
        int(text.size()), redraw, bubble ? "" : " (answer bubble NOT FOUND)", frame);
    std::printf(
        "streamed pieces: median %.3f ms, 90th percentile %.3f ms, 99th %.3f ms, the slowest is piece %d "
        "of %d; %d over 1 ms, %d of them with a frame, %d with a new row (%d with both); %d pieces drew a "
        "frame, the frame alone up to %.2f ms; %d pieces made a new row\n",
        sorted[sorted.size() / 2] / 1e6, sorted[sorted.size() * 9 / 10] / 1e6,
        sorted[sorted.size() * 99 / 100] / 1e6, int(slowest) + 1, pieceCount, int(over), framedOver, cutOver,
        bothOver, framed, worstFrame / 1e6, cut);
}

} // namespace

int main(int argc, char** argv) {
    return runViewBenchmarks(argc, argv, report);
}
