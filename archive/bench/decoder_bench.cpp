// Decodes the same mixed text and binary (64 MiB; 100 MB for Zstandard, the size its goal is stated
// for) with this package's decoders and with the reference libraries, and prints our throughput as a
// ratio of theirs, the Zstandard ones beside their goal. On a shared machine, pin it to one core and
// run with --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true: the ratios then come
// from medians of runs that met the same load.
#include "archive/bzip2/bzip2_decoder.h"
#include "archive/lzma/lzma_decoder.h"
#include "archive/testing/reference_tools.h"
#include "archive/testing/sample_data.h"
#include "archive/xz/xz_decoder.h"
#include "archive/zstd/zstd_decoder.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <lzma.h>
#include <zstd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using archive::Bytes;
namespace fs = std::filesystem;

const size_t dataSize = size_t(64) << 20;
const size_t zstdDataSize = 100000000;
// Our Zstandard throughput against libzstd's, at every level.
constexpr double zstdGoal = 0.9;

const Bytes& original(size_t size = dataSize) {
    static std::map<size_t, Bytes> samples;
    auto found = samples.find(size);
    if (found == samples.end()) {
        found = samples.emplace(size, archive::testing::sampleData(size, 2024)).first;
    }
    return found->second;
}

// Compressed with the command-line tool once and kept in a cache folder between runs.
const Bytes& compressed(const std::string& name, const std::vector<std::string>& tool,
                        const std::string& suffix, size_t size = dataSize) {
    static std::map<std::string, Bytes> cache;
    auto found = cache.find(name);
    if (found != cache.end()) {
        return found->second;
    }
    const fs::path folder = fs::temp_directory_path() / "archive-bench-cache";
    fs::create_directories(folder);
    const fs::path file = folder / (name + suffix);
    if (!fs::exists(file)) {
        archive::testing::writeFile(folder / name, original(size));
        std::vector<std::string> arguments = tool;
        arguments.push_back(name);
        if (archive::testing::runTool(arguments, folder) != 0) {
            throw std::runtime_error("compressing failed: " + name);
        }
        fs::remove(folder / name);
    }
    return cache[name] = archive::testing::readFile(file);
}

const Bytes& bz2() {
    return compressed("data-bz2", {"bzip2", "-9"}, ".bz2");
}
const Bytes& xz() {
    return compressed("data-xz", {"xz", "-6", "-T4"}, ".xz");
}
const Bytes& xzX86() {
    return compressed("data-xz-x86", {"xz", "--x86", "--lzma2=preset=6", "-T4"}, ".xz");
}
const Bytes& lzmaAlone() {
    return compressed("data-lzma", {"xz", "--format=lzma", "-6"}, ".lzma");
}
// The cache names carry the size, so a cache left by a run on other data is not taken for this one.
const Bytes& zst3() {
    return compressed("data-100mb-zst3", {"zstd", "-q", "-3"}, ".zst", zstdDataSize);
}
const Bytes& zst19() {
    return compressed("data-100mb-zst19", {"zstd", "-q", "-19", "-T4"}, ".zst", zstdDataSize);
}
// A window as large as the data: far matches, and no window smaller than the output to reuse.
const Bytes& zstLong() {
    return compressed("data-100mb-zst-long27", {"zstd", "-q", "--long=27", "-19", "-T4"}, ".zst",
                      zstdDataSize);
}

void check(benchmark::State& state, const Bytes& out, size_t size = dataSize) {
    if (out.size() != size || out != original(size)) {
        state.SkipWithError("output differs from the original");
    }
}

void oursBzip2(benchmark::State& state) {
    Bytes out(dataSize);
    for (auto _ : state) {
        archive::InputMemoryStream input{archive::ByteSpan(bz2())};
        archive::OutputMemoryStream output(std::move(out));
        if (!archive::BZip2Decoder().decodeStream(input, output))
            state.SkipWithError("the bzip2 sample was refused");
        out = output.takeBytes();
    }
    check(state, out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSize));
}

void referenceBzip2(benchmark::State& state) {
    Bytes out(dataSize);
    for (auto _ : state) {
        unsigned int size = static_cast<unsigned int>(out.size());
        Bytes& in = const_cast<Bytes&>(bz2());
        if (BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &size,
                                       reinterpret_cast<char*>(in.data()),
                                       static_cast<unsigned int>(in.size()), 0, 0) != BZ_OK) {
            state.SkipWithError("libbz2 failed");
        }
    }
    check(state, out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSize));
}

void oursXz(benchmark::State& state, const Bytes& (*source)()) {
    Bytes out(dataSize);
    for (auto _ : state) {
        archive::InputMemoryStream input{archive::ByteSpan(source())};
        archive::OutputMemoryStream output(std::move(out));
        archive::XZDecoder().decodeStream(input, output);
        out = output.takeBytes();
    }
    check(state, out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSize));
}

void referenceXz(benchmark::State& state, const Bytes& (*source)()) {
    Bytes out(dataSize);
    for (auto _ : state) {
        uint64_t memlimit = UINT64_MAX;
        size_t inPos = 0;
        size_t outPos = 0;
        if (lzma_stream_buffer_decode(&memlimit, 0, nullptr, source().data(), &inPos, source().size(),
                                      out.data(), &outPos, out.size()) != LZMA_OK) {
            state.SkipWithError("liblzma failed");
        }
    }
    check(state, out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSize));
}

// An .lzma file: properties, dictionary size and an unknown length in a 13-byte header, then raw LZMA
// data with an end marker.
void oursLzma(benchmark::State& state) {
    const Bytes& file = lzmaAlone();
    const int properties = file[0];
    uint32_t dictionary = 0;
    for (int i = 0; i < 4; ++i) {
        dictionary |= uint32_t(file[1 + i]) << (8 * i);
    }
    Bytes out(dataSize);
    for (auto _ : state) {
        archive::LzmaDecoder decoder;
        decoder.dictionarySize = dictionary;
        decoder.reset(properties % 9, properties / 9 % 5, properties / 45, true);
        archive::InputMemoryStream input{archive::ByteSpan(file).subspan(13)};
        archive::OutputMemoryStream output(std::move(out));
        decoder.decode(input, int64_t(1) << 40, output);
        out = output.takeBytes();
    }
    check(state, out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSize));
}

void referenceLzma(benchmark::State& state) {
    Bytes out(dataSize);
    for (auto _ : state) {
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK) {
            state.SkipWithError("liblzma failed");
            break;
        }
        stream.next_in = lzmaAlone().data();
        stream.avail_in = lzmaAlone().size();
        stream.next_out = out.data();
        stream.avail_out = out.size();
        if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END) {
            state.SkipWithError("liblzma failed");
        }
        lzma_end(&stream);
    }
    check(state, out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSize));
}

// Both Zstandard decoders write into one buffer allocated once, as a caller that reads many files
// would; it has room past the data for the block our decoder writes in place before committing it.
constexpr size_t zstdHeadroom = size_t(1) << 20;

void oursZstd(benchmark::State& state, const Bytes& (*source)()) {
    Bytes out(zstdDataSize + zstdHeadroom);
    for (auto _ : state) {
        archive::InputMemoryStream input{archive::ByteSpan(source())};
        archive::OutputMemoryStream output(std::move(out));
        archive::ZstdDecoder().decodeStream(input, output);
        out = output.takeBytes();
    }
    check(state, out, zstdDataSize);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zstdDataSize));
}

void referenceZstd(benchmark::State& state, const Bytes& (*source)()) {
    Bytes out(zstdDataSize + zstdHeadroom);
    ZSTD_DCtx* context = ZSTD_createDCtx();
    size_t result = 0;
    for (auto _ : state) {
        result = ZSTD_decompressDCtx(context, out.data(), out.size(), source().data(), source().size());
        if (ZSTD_isError(result)) {
            state.SkipWithError("libzstd failed");
            result = 0;
        }
    }
    ZSTD_freeDCtx(context);
    out.resize(result);
    check(state, out, zstdDataSize);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zstdDataSize));
}

// Keeps each benchmark's throughput so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions (--benchmark_repetitions), the median stands for the benchmark: other
            // work on the machine slows single runs down, never speeds them up.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            const auto found = run.counters.find("bytes_per_second");
            if (found != run.counters.end()) {
                const std::string name = run.benchmark_name();
                rates[name.substr(0, name.find("/min_time"))] = found->second.value;
            }
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv) {
    // Compress (or load from the cache) before anything is timed.
    bz2();
    xz();
    xzX86();
    lzmaAlone();
    zst3();
    zst19();
    zstLong();
    benchmark::RegisterBenchmark("bzip2/ours", oursBzip2)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("bzip2/reference", referenceBzip2)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::RegisterBenchmark("xz/ours", oursXz, xz)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("xz/reference", referenceXz, xz)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("xz-x86/ours", oursXz, xzX86)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("xz-x86/reference", referenceXz, xzX86)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::RegisterBenchmark("lzma/ours", oursLzma)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("lzma/reference", referenceLzma)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("zstd3/ours", oursZstd, zst3)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("zstd3/reference", referenceZstd, zst3)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::RegisterBenchmark("zstd19/ours", oursZstd, zst19)->Unit(benchmark::kMillisecond)->MinTime(2);
    benchmark::RegisterBenchmark("zstd19/reference", referenceZstd, zst19)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::RegisterBenchmark("zstd-long27/ours", oursZstd, zstLong)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::RegisterBenchmark("zstd-long27/reference", referenceZstd, zstLong)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThroughput of this package relative to the reference library:\n");
    for (const char* format : {"bzip2", "xz", "xz-x86", "lzma", "zstd3", "zstd19", "zstd-long27"}) {
        const auto ours = reporter.rates.find(std::string(format) + "/ours");
        const auto reference = reporter.rates.find(std::string(format) + "/reference");
        if (ours != reporter.rates.end() && reference != reporter.rates.end() && reference->second > 0) {
            const double ratio = ours->second / reference->second;
            std::printf("  %-11s %.2fx  (%.1f MB/s vs %.1f MB/s)", format, ratio, ours->second / 1e6,
                        reference->second / 1e6);
            if (std::string(format).starts_with("zstd")) {
                std::printf("  goal >= %.2fx: %s", zstdGoal, ratio >= zstdGoal ? "met" : "not met");
            }
            std::printf("\n");
        }
    }
    benchmark::Shutdown();
    return 0;
}
