// Local speech costs:
// - the endpointer per chunk of 20, 200 and 2,000 ms (the cost should grow linearly with the chunk);
// - from the chunk that ends an utterance to its transcript, against the recogniser (the whisper-cli
//   stand-in) run directly on the same WAV file (counter added_ms);
// - from say() to the player's start, against the system speech command run directly on the same text
//   (counter added_ms).
//
//     build/harlune_core/services/speech/harlune_core_speech_bench

#include "harlune_core/services/speech/speech.h"
#include "harlune_core/services/speech/speech_endpointer.h"
#include "harlune_core/services/speech/tool_run.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

QTemporaryDir* gFolder = nullptr;

void mustRun(const QString& program, const QStringList& arguments) {
    const platform::CapturedRun run =
        runTask(platform::runAndCapture(harlune::toolCommand(program, arguments), 60s), 70s);
    if (!run.exit.succeeded())
        qFatal("%s failed: %s", qPrintable(program), run.standardError.constData());
}

QString file(const QString& name) {
    return gFolder->filePath(name);
}

// A chunk of `ms` of a 220 Hz tone at about a tenth of full scale: speech to the endpointer.
QByteArray tone(int ms) {
    QByteArray bytes(ms * 32, Qt::Uninitialized);
    for (int i = 0; i < ms * 16; ++i)
        qToLittleEndian<qint16>(qint16(3000 * std::sin(i * 2 * M_PI * 220 / 16000)), bytes.data() + 2 * i);
    return bytes;
}

QByteArray wav(const QByteArray& pcm) {
    QByteArray header(44, '\0');
    char* h = header.data();
    memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(quint32(36 + pcm.size()), h + 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(1, h + 22);
    qToLittleEndian<quint32>(16000, h + 24);
    qToLittleEndian<quint32>(32000, h + 28);
    qToLittleEndian<quint16>(2, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(quint32(pcm.size()), h + 40);
    return header + pcm;
}

void EndpointerChunk(benchmark::State& state) {
    const int ms = int(state.range(0));
    const QByteArray chunk = tone(ms);
    // Up to just under the 30 s limit, so every chunk is measured while speech is collected.
    const int chunks = 29000 / ms;
    for (auto _ : state) {
        harlune::SpeechEndpointer endpointer;
        for (int i = 0; i < chunks; ++i)
            benchmark::DoNotOptimize(endpointer.add(chunk));
    }
    state.counters["per_chunk"] = benchmark::Counter(chunks, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(EndpointerChunk)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// An utterance of speech between silences at 16 kHz, as the device records it.
QByteArray utterance() {
    static QByteArray audio;
    if (audio.isEmpty()) {
        mustRun("espeak-ng",
                {"-v", "en-us", "-w", file("spoken.wav"), "please book a table for two people tomorrow"});
        mustRun("sox", {file("spoken.wav"), "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer",
                        "-t", "raw", file("utterance.raw"), "pad", "0.5", "1"});
        QFile raw(file("utterance.raw"));
        raw.open(QIODevice::ReadOnly);
        audio = raw.readAll();
    }
    return audio;
}

QString model() {
    QFile model(file("ggml-base.en.bin"));
    if (!model.exists() && model.open(QIODevice::WriteOnly))
        model.write(QByteArray("lmgg") + QByteArray(60, '\0'));
    return model.fileName();
}

harlune::SpeechTools benchTools() {
    harlune::SpeechTools tools;
    QDir().mkpath(file("bin"));
    QFile::link(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
                file("bin/whisper-cli"));
    tools.locations.folders.prepend(file("bin"));
    tools.player = platform::testing::buildPath(QStringLiteral(PLAYER_STANDIN_PATH));
    return tools;
}

// The WAV file the endpointer's collected audio becomes.
QString writeWav(const QByteArray& pcm, const QString& name) {
    QFile clip(file(name));
    clip.open(QIODevice::WriteOnly | QIODevice::Truncate);
    clip.write(wav(pcm));
    return clip.fileName();
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Each iteration runs both ways, one right after the other, so the machine's load changes both alike:
// the recogniser alone on the utterance's WAV file, and the whole path from the chunk that ends the
// utterance to Speech's transcript. Counters: the mean of each and of their difference.
void UtteranceToTranscript(benchmark::State& state) {
    const auto speech = runTask(harlune::Speech::create(file("data"), benchTools()));
    const QByteArray audio = utterance();
    double direct = 0;
    double path = 0;
    for (auto _ : state) {
        harlune::SpeechEndpointer endpointer;
        qsizetype at = 0;
        // Everything up to the chunk that ends the utterance, untimed.
        while (at + 1024 < audio.size()) {
            harlune::SpeechEndpointer probe = endpointer;
            if (probe.add(audio.mid(at, 1024)))
                break;
            endpointer.add(audio.mid(at, 1024));
            at += 1024;
        }
        const QByteArray last = audio.mid(at, 1024);
        QElapsedTimer timer;
        timer.start();
        if (!endpointer.add(last))
            state.SkipWithError("the utterance did not end");
        const QString text = runTask(
            speech->transcribe(writeWav(endpointer.collected(), "utterance.wav"), "en", model()), 60s);
        const double viaSpeech = msSince(timer);
        if (!text.contains("table"))
            state.SkipWithError("the transcript lost its key word");
        timer.restart();
        mustRun(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
                {"-m", model(), "-f", file("utterance.wav"), "-nt", "-np", "-l", "en"});
        direct += msSince(timer);
        path += viaSpeech;
        state.SetIterationTime(viaSpeech / 1000);
    }
    state.counters["recogniser_ms"] = benchmark::Counter(direct, benchmark::Counter::kAvgIterations);
    state.counters["speech_ms"] = benchmark::Counter(path, benchmark::Counter::kAvgIterations);
    state.counters["added_ms"] = benchmark::Counter(path - direct, benchmark::Counter::kAvgIterations);
}
BENCHMARK(UtteranceToTranscript)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

const QString sentence = QStringLiteral("Your table for two is booked for seven o'clock tomorrow evening.");

// The player stand-in notes the time it started (microseconds since 1970) first thing.
qint64 playerStartedUs() {
    QFile log(file("player.log"));
    log.open(QIODevice::ReadOnly);
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.startsWith("started "))
            return line.split(' ').value(1).toLongLong();
    return 0;
}

qint64 nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Paired as above: the system speech command alone on the sentence, and say() until the player starts.
void SayToPlayerStart(benchmark::State& state) {
    qputenv("PLAYER_STANDIN_LOG", file("player.log").toUtf8());
    const auto speech = runTask(harlune::Speech::create(file("data"), benchTools()));
    double direct = 0;
    double path = 0;
    for (auto _ : state) {
        QFile::remove(file("player.log"));
        const qint64 asked = nowUs();
        runTask(speech->say(sentence, std::nullopt, std::nullopt), 60s);
        const qint64 started = playerStartedUs();
        if (started == 0)
            state.SkipWithError("the player did not start");
        const double viaSpeech = double(started - asked) / 1000;
        QElapsedTimer timer;
        timer.start();
        mustRun("espeak-ng", {"-w", file("alone.wav"), sentence});
        direct += msSince(timer);
        path += viaSpeech;
        state.SetIterationTime(viaSpeech / 1000);
    }
    state.counters["synthesiser_ms"] = benchmark::Counter(direct, benchmark::Counter::kAvgIterations);
    state.counters["say_ms"] = benchmark::Counter(path, benchmark::Counter::kAvgIterations);
    state.counters["added_ms"] = benchmark::Counter(path - direct, benchmark::Counter::kAvgIterations);
}
BENCHMARK(SayToPlayerStart)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    gFolder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
