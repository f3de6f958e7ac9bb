/*
 * Times text chunking, card number scrubbing and the compacting of JSON tool results on generated
 * text of a mebibyte and more. A benchmark builds its input before the timed loop, so generation
 * stays out of the figures, and hands each result to DoNotOptimize so the work cannot be dropped
 * as unused. The BENCHMARK lines run it at doubling sizes: a linear cost keeps the bytes per
 * second about level, a quadratic one halves them at each step. The bytes reported are the size
 * asked for, counted in QString characters.
 */
#include "harlune_model/knowledge/chunker.h"
#include "harlune_model/llm/card_guard.h"
#include "harlune_model/llm/tool_results.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// Prose with headings, prices, phone numbers and the odd card number, about `bytes` characters long.
QString document(qsizetype bytes) {
    static const QString paragraphs[] = {
        QStringLiteral(
            "OPENING HOURS:\nWe open every day from noon until eleven. Call 07700 900123 to book a "
            "table for two or more. Groups of eight get a set menu.\n\n"),
        QStringLiteral("## Starters\n1. Soup of the day \u00a34.50\n2. Garlic bread \u00a33.20\n3. Olives "
                       "\u00a32.90\n\n"),
        QStringLiteral(
            "A caller said: my card is four one one one, one one one one, one one one one, one one one "
            "one, expiry twelve twenty seven. Order 100234 was delivered at 7.30pm to flat 12.\n\n"),
        QStringLiteral(
            "Delivery covers three miles around the shop. Orders over \u00a325 travel free; smaller "
            "ones pay \u00a32.50. Payment is by card on the secure link, never over the phone! "
            "Questions? Ask the team.\n\n"),
    };
    QString text;
    // The loop stops at the first paragraph that reaches `bytes`, so the text overshoots by less
    // than one paragraph. Each is shorter than 400 characters, so this one reservation covers the
    // whole build.
    text.reserve(bytes + 400);
    for (int i = 0; text.size() < bytes; ++i)
        text += paragraphs[i % 4];
    return text;
}

// Builds a valid JSON array of orders at least `bytes` characters long. Values cycle with the
// index, so runs are repeatable: item 0 is "ord_0" of customer "c0", "done", total 1250, with a
// note, and item 1 is "pending", total 1251, with an empty note. A size of 0 or 1 gives "[]".
QString orderList(qsizetype bytes) {
    QString text = QStringLiteral("[");
    for (int i = 0; text.size() < bytes; ++i) {
        // Each arg() fills the lowest numbered marker still left, so the calls must stay in marker
        // order. The first one puts a comma before every item but item 0.
        text += QStringLiteral(
                    R"(%1{"id":"ord_%2","customerId":"c%3","status":"%4","total":%5,"imageUrl":"x.png",)"
                    R"("items":[{"name":"Margherita","qty":2},{"name":"Cola","qty":1}],"note":"%6"})")
                    .arg(i ? "," : "")
                    .arg(i)
                    .arg(i % 50)
                    .arg(i % 3 ? "pending" : "done")
                    .arg(1250 + i % 700)
                    .arg(i % 7 ? "" : "ring the bell twice, the flat is upstairs at the back");
    }
    return text + u']';
}

} // namespace

static void ChunkerSplit(benchmark::State& state) {
    const QString text = document(state.range(0));
    const harlune::Chunker chunker(900, 1400, 150);
    for (auto _ : state)
        benchmark::DoNotOptimize(chunker.split({harlune::Section{text, 1, false}}));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ChunkerSplit)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

static void ChunkerTabular(benchmark::State& state) {
    QString text;
    // The row number makes every line different; the closing newline keeps one record to a line.
    for (int i = 0; text.size() < state.range(0); ++i)
        text += QStringLiteral("row %1,Margherita,9.50,large,vegetarian\n").arg(i);
    const harlune::Chunker chunker(300, 700, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(chunker.split({harlune::Section{text, 0, true}}));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ChunkerTabular)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

static void CardGuardScrub(benchmark::State& state) {
    // One paragraph in four holds sixteen digit words in a row; the others mix in prices, a phone
    // number and short figures, so the scrubber meets long and short digit runs among prose.
    const QString text = document(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::CardGuard::scrub(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CardGuardScrub)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

// One run of spoken and written digits as long as the text: the window search at its worst.
static void CardGuardOneLongRun(benchmark::State& state) {
    QString text;
    // Three pieces repeat as "seven, 1 0 1 0 ", which is 15 characters with 5 digits. A text of
    // 1048576 characters thus holds about 350,000 digits with no other word to break the run.
    for (int i = 0; text.size() < state.range(0); ++i)
        text += i % 3 ? QStringLiteral("1 0 ") : QStringLiteral("seven, ");
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::CardGuard::scrub(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CardGuardOneLongRun)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

static void ToolResultsCompactList(benchmark::State& state) {
    const QString text = orderList(state.range(0));
    // Orders cycle through customers c0 to c49, so 2 orders in 50 name a customer found here and
    // the rest miss.
    const harlune::ToolResults::Lookups lookups{{"customer", {{"c1", "Ann"}, {"c2", "Bo"}}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::ToolResults::listText(text, int(4 * state.range(0)), lookups));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ToolResultsCompactList)->Arg(1 << 20)->Arg(2 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// A list that does not fit: every item is encoded three times and most lines are left out.
static void ToolResultsCompactOverBudget(benchmark::State& state) {
    const QString text = orderList(state.range(0));
    // The limit of 20,000 is about 2% of the smaller input, while the benchmark above allows four
    // times the input's length.
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::ToolResults::listText(text, 20'000));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ToolResultsCompactOverBudget)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

// One object with tens of thousands of keys (wide objects must not cost quadratic time).
static void ToolResultsWideObject(benchmark::State& state) {
    QString text = QStringLiteral("{");
    // arg() replaces both %1 markers at once, so item 7 reads "field7":7 and no key comes twice.
    for (int i = 0; text.size() < state.range(0); ++i)
        text += QStringLiteral("\"field%1\":%1,").arg(i);
    // Every generated field ends in a comma, so this last member is needed to make the object
    // valid JSON.
    text += QStringLiteral("\"end\":0}");
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::ToolResults::listText(text, int(4 * state.range(0))));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ToolResultsWideObject)->Arg(1 << 20)->Arg(2 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// Plain text that is not JSON but starts like it: the document scan runs over all of it.
static void ToolResultsConcatenatedDocuments(benchmark::State& state) {
    QString text;
    // Each line is an object of its own, so the text as a whole is no single JSON document. The
    // brackets and braces inside the string are plain characters, not structure.
    for (int i = 0; text.size() < state.range(0); ++i)
        text += QStringLiteral(
                    "{\"id\":\"e%1\",\"event\":\"call\",\"text\":\"caller asked about [opening] {hours}\"}\n")
                    .arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(harlune::ToolResults::listText(text, 100'000));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ToolResultsConcatenatedDocuments)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

// The allocator keeps freed memory between iterations: otherwise each iteration maps and faults in its
// megabytes afresh, and on a virtual machine those page faults swamp what is measured.
int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    // Free memory at the top of the heap goes back to the system only above 1 GiB, far more than
    // the few mebibytes of the largest input.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    // Initialize takes the flags it knows out of argv. Anything left over, such as a mistyped
    // flag, ends the program with 1 before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
