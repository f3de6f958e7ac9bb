/*
 * Holds the fixed table of recommended models and answers which one to offer, whether it fits and
 * where to fetch it. Lookups hand out pointers and references into that one static table, so
 * callers own nothing and must not free them. pickDefault finds entries through byId and judges
 * them with fit, which adds the attention cache from kvKbPerToken to needGb. downloadUrl leaves
 * the encoding of its path to hfUri.
 */
#include "harlune_core/services/builtin_llm/builtin_model.h"

#include "harlune_model/models/hardware.h"

#include <QStringList>

#include <array>

namespace harlune {

namespace {

const QString kHfHost = QStringLiteral("huggingface.co");

const std::array<BuiltinModel, 9>& entries() {
    // Built on first use and never changed, so addresses into it stay valid until the program
    // exits. The array size must match the rows: an extra row fails to compile, but a missing one
    // leaves a blank entry that byId would return for an empty text.
    static const std::array<BuiltinModel, 9> list = {{
        {"qwen3-4b-instruct-2507", "Qwen3 4B Instruct (2507)", "unsloth/Qwen3-4B-Instruct-2507-GGUF",
         "Qwen3-4B-Instruct-2507-Q4_K_M.gguf", "Quick and good with tools. Our pick for most computers.",
         2497281120, 4.0, false},
        {"qwen3-8b", "Qwen3 8B", "unsloth/Qwen3-8B-GGUF", "Qwen3-8B-Q4_K_M.gguf",
         "Smarter, a little slower. Needs 16 GB or more.", 5027784512, 8.0, true},
        {"qwen2.5-7b-instruct", "Qwen2.5 7B Instruct", "bartowski/Qwen2.5-7B-Instruct-GGUF",
         "Qwen2.5-7B-Instruct-Q4_K_M.gguf", "Steady all-rounder, good with tools.", 4683074240, 7.0, false},
        {"llama-3.2-3b-instruct", "Llama 3.2 3B Instruct", "bartowski/Llama-3.2-3B-Instruct-GGUF",
         "Llama-3.2-3B-Instruct-Q4_K_M.gguf", "Small and fast (Meta).", 2019377696, 3.0, false},
        {"phi-4-mini-instruct", "Phi-4 mini Instruct", "unsloth/Phi-4-mini-instruct-GGUF",
         "Phi-4-mini-instruct-Q4_K_M.gguf", "Small and careful (Microsoft).", 2491874272, 3.8, false},
        {"gemma-3-4b-it", "Gemma 3 4B", "ggml-org/gemma-3-4b-it-GGUF", "gemma-3-4b-it-Q4_K_M.gguf",
         "Friendly writing, many languages (Google). Weaker with tools.", 2489757856, 4.0, false},
        {"granite-4.0-micro", "Granite 4.0 Micro", "ibm-granite/granite-4.0-micro-GGUF",
         "granite-4.0-micro-Q4_K_M.gguf", "Small business model with tool use (IBM).", 2099502528, 3.0,
         false},
        {"qwen3-1.7b", "Qwen3 1.7B", "unsloth/Qwen3-1.7B-GGUF", "Qwen3-1.7B-Q4_K_M.gguf",
         "Very light, for older computers.", 1107409472, 1.7, true},
        {"qwen2.5-0.5b-instruct", "Qwen2.5 0.5B Instruct", "bartowski/Qwen2.5-0.5B-Instruct-GGUF",
         "Qwen2.5-0.5B-Instruct-Q4_K_M.gguf", "Tiny · for testing only.", 397808192, 0.5, false},
    }};
    return list;
}

} // namespace

std::span<const BuiltinModel> BuiltinModel::catalogue() {
    return entries();
}

const BuiltinModel* BuiltinModel::byId(const QString& text) {
    for (const BuiltinModel& entry : entries()) {
        if (entry.id == text || entry.file == text)
            return &entry;
    }
    return nullptr;
}

const BuiltinModel& BuiltinModel::pickDefault(const Hardware* hardware) {
    // Tried from the largest model to the smallest; the first that fits wins. Each id must exist
    // in the table, because the result of byId is dereferenced untested.
    static const char* const smallestFirst[] = {"qwen3-4b-instruct-2507", "llama-3.2-3b-instruct",
                                                "qwen3-1.7b", "qwen2.5-0.5b-instruct"};
    const BuiltinModel& fallback = *byId(QStringLiteral("qwen2.5-0.5b-instruct"));
    if (!hardware)
        return *byId(QStringLiteral("qwen3-4b-instruct-2507"));
    for (const char* id : smallestFirst) {
        const BuiltinModel& entry = *byId(QString::fromLatin1(id));
        const Fit fit = entry.fit(*hardware);
        if (fit == Fit::great || fit == Fit::fits)
            return entry;
    }
    return fallback;
}

double BuiltinModel::needGb() const {
    return double(sizeBytes) / 1e9 + 1;
}

// For the 4.0 billion entry: 3.50 GB from needGb plus 80 KB for each of 32768 tokens, 2.62 GB, so
// about 6.12 GB is weighed against the usable memory.
Fit BuiltinModel::fit(const Hardware& hardware) const {
    // Room for two slots of 16384 tokens.
    return fitFor(needGb() + kvKbPerToken(params) * 16384.0 * 2 / 1e6, usableMemoryGb(hardware));
}

QUrl BuiltinModel::downloadUrl() const {
    return hfUri(QStringLiteral("/%1/resolve/main/%2").arg(repo, file));
}

// Upper bounds are inclusive and tested in rising order: 4.0 gives 80, 7.0 gives 140, above 9
// gives 200.
int kvKbPerToken(double params) {
    if (params <= 1)
        return 12;
    if (params <= 2)
        return 30;
    if (params <= 4.5)
        return 80;
    if (params <= 9)
        return 140;
    return 200;
}

QUrl hfUri(const QString& path) {
    QStringList segments;
    // Encoding the path in one go would turn its slashes into %2F. It must arrive unencoded, since
    // a % becomes %25.
    for (const QString& segment : path.split(u'/'))
        segments << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    QString encoded = segments.join(u'/');
    if (!encoded.startsWith(u'/'))
        encoded.prepend(u'/');
    return QUrl::fromEncoded(QStringLiteral("https://%1%2").arg(kHfHost, encoded).toLatin1(),
                             QUrl::StrictMode);
}

} // namespace harlune
