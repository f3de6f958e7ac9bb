// Knowledge search over 100,000 chunks with 768-value vectors and a fixed question set:
//   - BareFts: the full-text query alone (MATCH, ORDER BY bm25, LIMIT 30) with the search's own words;
//   - SearchEmbedderDown: the whole search while the model is down (after a time-out);
//   - SearchEmbedderUnreachable: the whole search while nothing listens at the embedding address;
//   - HybridCachedQuestion: the whole search with the question's vector already cached.
// Each reports the median and 95th percentile of single searches in milliseconds; at the end, over every
// repetition, the hybrid search against the bare query (goals: p50 at most 3x, p95 at most 2x) and the
// search by words alone against it (goal: parity, at most 1.15x: the whole search also reads its hits' rows).
//
//     build/harlune_core/services/knowledge/harlune_core_knowledge_bench [--chunks=100000]
//         [--benchmark_repetitions=7 --benchmark_enable_random_interleaving=true]

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_search.h"
#include "harlune_core/services/knowledge/vector_blob.h"
#include "platform/async/clock.h"
#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace harlune;

int gChunks = 100'000;
// Every search's time in ms by benchmark, over all repetitions.
std::map<std::string, QList<double>> gTimes;
// How long reading the vector index took, in ms, each time the hybrid search began.
QList<double> gLoads;
constexpr int kDim = 768;
constexpr int kWordsPerChunk = 60;

const char* const kQuestions[] = {
    "What is the price of the lamb tagine?",
    "do you deliver to the village on sundays",
    "opening hours over the bank holiday",
    "is there parking behind the shop",
    "gluten free options for children",
    "how much is a large pizza with extra cheese",
    "can I book a table for eight people",
    "refund policy for damaged items",
    "which wines go with fish",
    "vegan dessert menu",
    "loyalty card points and rewards",
    "what time does the kitchen close",
    "allergens in the satay sauce",
    "wheelchair access and toilets",
    "gift vouchers bought online",
    "catering for weddings and parties",
    "dog friendly garden seating",
    "student discount on weekdays",
    "spicy noodles with prawns",
    "the chef's special this week",
};

// A vocabulary of letter-only words, the question words among made-up ones at places picked by a fixed
// seed, drawn with a skewed frequency: some words are in many chunks and most in few, as in real documents.
QStringList vocabulary() {
    static const char* const syllables[] = {"ka",  "lo", "mi", "ren", "sa", "tor", "vel", "dun", "pe", "qui",
                                            "bra", "ne", "fo", "gal", "hi", "jus", "we",  "zo",  "ur", "ye"};
    QStringList words;
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 20; ++b)
            for (int c = 0; c < 20; ++c)
                words.append(QString::fromLatin1(syllables[a]) + QString::fromLatin1(syllables[b]) +
                             QString::fromLatin1(syllables[c]));
    QRandomGenerator shuffle(7);
    for (const char* question : kQuestions) {
        for (const QString& word : KnowledgeSearch::searchWords(QString::fromLatin1(question)))
            words.insert(qsizetype(shuffle.bounded(quint32(words.size()))), word);
    }
    words.removeDuplicates();
    return words;
}

QList<float> randomVector(QRandomGenerator& random) {
    QList<float> vector(kDim);
    for (float& value : vector)
        value = float(random.generateDouble() * 2 - 1);
    scaleToUnitLength(vector);
    return vector;
}

// The database, built once for all benchmarks.
struct Corpus {
    QTemporaryDir dir;
    std::unique_ptr<Db> db;

    Corpus() {
        db = Db::openFile(dir.filePath(QStringLiteral("bench.db")));
        const QStringList words = vocabulary();
        QRandomGenerator random(42);
        db->transaction([&] {
            qint64 file = 0;
            for (int i = 0; i < gChunks; ++i) {
                if (i % 100 == 0)
                    file = db->insert(QStringLiteral("kn_files"),
                                      {{"source_id", 1 + i / 20'000},
                                       {"path", QStringLiteral("/docs/file%1.txt").arg(i / 100)},
                                       {"size", 1},
                                       {"mtime", 1}});
                QStringList text;
                for (int w = 0; w < kWordsPerChunk; ++w) {
                    // Skewed: the square of a uniform number favours the first words.
                    const double u = random.generateDouble();
                    text.append(words.at(qsizetype(u * u * double(words.size()))));
                }
                const QString joined = text.join(u' ');
                const qint64 id =
                    db->insert(QStringLiteral("kn_chunks"), {{"file_id", file},
                                                             {"source_id", 1 + i / 20'000},
                                                             {"ord", i % 100},
                                                             {"text", joined},
                                                             {"vec", vectorToBlob(randomVector(random))}});
                db->execute(QStringLiteral("INSERT INTO kn_fts(rowid, text, heading) VALUES (?, ?, NULL)"),
                            {id, joined});
            }
        });
    }
};

Corpus& corpus() {
    static Corpus built;
    return built;
}

QCoro::Task<platform::http::Response> embedAnswer(platform::http::Request request, bool silent) {
    if (silent) {
        QTimer never;
        never.setSingleShot(true);
        never.start(std::chrono::minutes(10));
        co_await never;
    }
    const Json body = Json::parse(request.body().toStdString());
    Json vectors = Json::array();
    for (const Json& text : body["input"]) {
        QRandomGenerator random(uint(qHash(QString::fromStdString(text.get<std::string>()))));
        Json vector = Json::array();
        for (float value : randomVector(random))
            vector.push_back(value);
        vectors.push_back(vector);
    }
    co_return platform::http::Response::json(Json{{"embeddings", vectors}});
}

// Answers embedding requests with a fixed vector per text, as the model's server would, or (silent) never.
std::unique_ptr<platform::http::HttpServer> embeddingServer(bool silent) {
    platform::http::Router router;
    router.post(QStringLiteral("/api/embed"), [silent](platform::http::Request request) {
        return embedAnswer(std::move(request), silent);
    });
    auto server = std::make_unique<platform::http::HttpServer>(std::move(router));
    server->listen();
    return server;
}

double percentile(QList<double> times, double fraction) {
    std::sort(times.begin(), times.end());
    return times.at(std::min<qsizetype>(times.size() - 1, qsizetype(double(times.size()) * fraction)));
}

// Runs `once` (given the iteration's question) per iteration; only what it reports is timed, in ms.
template <typename Once>
void measure(benchmark::State& state, const std::string& name, Once once) {
    QList<double> times;
    int next = 0;
    for (auto _ : state) {
        const double ms = once(QString::fromLatin1(kQuestions[next++ % 20]));
        if (ms < 0) {
            state.SkipWithError("the search could not run");
            return;
        }
        state.SetIterationTime(ms / 1000);
        times.append(ms);
    }
    gTimes[name].append(times);
    state.counters["median_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
}

void printRatio(const char* what, const std::string& name, double p50Goal, double p95Goal) {
    if (!gTimes.count(name) || !gTimes.count("BareFts"))
        return;
    const QList<double>& bare = gTimes["BareFts"];
    const QList<double>& times = gTimes[name];
    std::printf(
        "%s / BareFts: p50 %.2f / %.2f ms = %.2fx (goal at most %.2fx), p95 %.2f / %.2f ms = %.2fx (goal "
        "at most %.2fx)\n",
        what, percentile(times, 0.5), percentile(bare, 0.5), percentile(times, 0.5) / percentile(bare, 0.5),
        p50Goal, percentile(times, 0.95), percentile(bare, 0.95),
        percentile(times, 0.95) / percentile(bare, 0.95), p95Goal);
}

void printSummary() {
    std::printf("\nOver %d chunks, every repetition's searches together:\n", gChunks);
    printRatio("HybridCachedQuestion", "HybridCachedQuestion", 3, 2);
    printRatio("SearchEmbedderDown (by words alone)", "SearchEmbedderDown", 1.15, 1.15);
    if (!gLoads.isEmpty())
        std::printf("Reading the vector index: median %.0f ms\n", percentile(gLoads, 0.5));
}

double timeSearch(KnowledgeSearch& search, const QString& question) {
    QElapsedTimer timer;
    timer.start();
    const KnowledgeSearchResult result = platform::testing::runTask(search.search(question, 5));
    benchmark::DoNotOptimize(result.hits.size());
    return double(timer.nsecsElapsed()) / 1e6;
}

void BareFts(benchmark::State& state) {
    Db& db = *corpus().db;
    measure(state, "BareFts", [&](const QString& question) {
        QStringList quoted;
        for (const QString& word : KnowledgeSearch::searchWords(question))
            quoted.append(u'"' + word + u'"');
        QElapsedTimer timer;
        timer.start();
        const QList<DbRow> rows = db.select(
            QStringLiteral(
                "SELECT rowid AS id FROM kn_fts WHERE kn_fts MATCH ? ORDER BY bm25(kn_fts) LIMIT 30"),
            {quoted.join(QStringLiteral(" OR "))});
        benchmark::DoNotOptimize(rows.size());
        return double(timer.nsecsElapsed()) / 1e6;
    });
}
BENCHMARK(BareFts)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The model is down as the embedder sees it: one request timed out, so every embedding fails at once for
// the next minute (the test clock never gets there).
void SearchEmbedderDown(benchmark::State& state) {
    std::unique_ptr<platform::http::HttpServer> server = embeddingServer(true);
    platform::ManualClock clock;
    Embedder embedder(*corpus().db, clock);
    EmbedderSettings settings;
    settings.ollamaUrl = QStringLiteral("http://127.0.0.1:%1").arg(server->port());
    settings.batchBase = std::chrono::milliseconds(50);
    embedder.setSettings(settings);
    embedder.loadVectors();
    if (platform::testing::runTask(embedder.queryVector(QStringLiteral("warm up")))) {
        state.SkipWithError("the silent server answered");
        return;
    }
    KnowledgeSearch search(*corpus().db, embedder);
    measure(state, "SearchEmbedderDown",
            [&](const QString& question) { return timeSearch(search, question); });
}
BENCHMARK(SearchEmbedderDown)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Nothing listens at the embedding address: every search tries to connect first.
void SearchEmbedderUnreachable(benchmark::State& state) {
    platform::SystemClock clock;
    Embedder embedder(*corpus().db, clock);
    EmbedderSettings settings;
    settings.ollamaUrl = QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort());
    embedder.setSettings(settings);
    embedder.loadVectors();
    KnowledgeSearch search(*corpus().db, embedder);
    measure(state, "SearchEmbedderUnreachable",
            [&](const QString& question) { return timeSearch(search, question); });
}
BENCHMARK(SearchEmbedderUnreachable)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void HybridCachedQuestion(benchmark::State& state) {
    std::unique_ptr<platform::http::HttpServer> server = embeddingServer(false);
    platform::SystemClock clock;
    Embedder embedder(*corpus().db, clock);
    EmbedderSettings settings;
    settings.ollamaUrl = QStringLiteral("http://127.0.0.1:%1").arg(server->port());
    embedder.setSettings(settings);
    QElapsedTimer loading;
    loading.start();
    embedder.loadVectors();
    gLoads.append(double(loading.nsecsElapsed()) / 1e6);
    KnowledgeSearch search(*corpus().db, embedder);
    measure(state, "HybridCachedQuestion", [&](const QString& question) {
        // The question's vector is fetched before the clock starts: the search finds it cached.
        if (!platform::testing::runTask(embedder.queryVector(question)))
            return -1.0;
        return timeSearch(search, question);
    });
}
BENCHMARK(HybridCachedQuestion)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--chunks="))
            gChunks = argument.mid(9).toInt();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
