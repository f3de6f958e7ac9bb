// Pasting into a code field: 10,000 pasted texts through the six-digit filter, each a message of the given
// length with its code at the end (the whole text is searched), and a paste with no code at all (every
// character is looked at twice). The time per 10,000 pastes should stay within 20 ms at message length and
// grow in step with the length.

#include "brenvik_app/src/cloud/sign_in/six_digits.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPastes = 10'000;

// Texts of `length` characters: words and short numbers, then a six-digit code, varied so no two are alike.
QStringList pastedTexts(int length, bool withCode) {
    QStringList texts;
    texts.reserve(kPastes);
    for (int i = 0; i < kPastes; ++i) {
        QString text;
        text.reserve(length);
        const QString code = QString::number(100'000 + i % 900'000);
        while (text.size() < length - 8)
            text += QStringLiteral("Order %1 is ready, ").arg(i % 97);
        text.truncate(length - 8);
        text += withCode ? QStringLiteral(" ") + code + QStringLiteral(".") : QStringLiteral(" no code");
        texts.append(text);
    }
    return texts;
}

void pasteAll(benchmark::State& state, bool withCode) {
    const QStringList texts = pastedTexts(int(state.range(0)), withCode);
    qsizetype kept = 0;
    for (auto _ : state) {
        for (const QString& text : texts)
            kept += brenvik::SixDigits::filter(QString(), text).size();
        benchmark::DoNotOptimize(kept);
    }
    state.SetComplexityN(state.range(0));
    state.counters["pastes"] = kPastes;
}

void PastedMessagesWithACode(benchmark::State& state) {
    pasteAll(state, true);
}

void PastedTextsWithoutACode(benchmark::State& state) {
    pasteAll(state, false);
}

} // namespace

// 80 characters is a text message; 800 and 8,000 show the growth with the length.
BENCHMARK(PastedMessagesWithACode)
    ->Unit(benchmark::kMillisecond)
    ->Arg(80)
    ->Arg(800)
    ->Arg(8'000)
    ->Complexity();
BENCHMARK(PastedTextsWithoutACode)
    ->Unit(benchmark::kMillisecond)
    ->Arg(80)
    ->Arg(800)
    ->Arg(8'000)
    ->Complexity();

BENCHMARK_MAIN();
