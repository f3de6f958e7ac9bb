// Feeds arbitrary bytes to the engine's text and tool-call helpers: none may crash, hang or throw, and
// scrubbed text must hold no card number.
#include "harlune_model/knowledge/chunker.h"
#include "harlune_model/llm/card_guard.h"
#include "harlune_model/llm/id_memory.h"
#include "harlune_model/llm/tool_args.h"
#include "harlune_model/llm/tool_results.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Inputs above 65,536 bytes are skipped; exactly 65,536 still runs.
    if (size > 1 << 16)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const harlune::ToolResults::Lookups lookups{{"customer", {{"c1", "Ann"}}}};
    // The budget follows from the input length, so a failing input repeats exactly: 1,599 bytes
    // give 1,999 and 1,600 bytes give 400.
    const int budget = 400 + int(size % 1600);
    const auto [cut, compact] = harlune::ToolResults::listText(text, budget, lookups);
    // A listing that was not cut may outgrow its source by up to the budget, no further.
    if (!cut && compact.size() > text.size() + budget)
        std::abort();
    harlune::ToolResults::idNames(text);

    const QString scrubbed = harlune::CardGuard::scrub(text);
    if (harlune::CardGuard::hasCard(scrubbed))
        std::abort();

    // The same text goes in as prose and as tabular, so one input drives both paths of split. The
    // small limits let short inputs reach the overlap and sentence cuts.
    for (const harlune::Chunk& chunk :
         harlune::Chunker(90, 140, 15)
             .split({harlune::Section{text, 1, false}, harlune::Section{text, 2, true}}))
        if (chunk.text.isEmpty() || chunk.text != chunk.text.trimmed())
            std::abort();

    // The ids remembered come from the input itself, so the input decides which checks isSuspect
    // gets to.
    harlune::IdMemory memory;
    memory.remember(text);
    memory.isSuspect(text, false);

    if (const std::optional<Json> arguments = platform::parseJson(text); arguments) {
        static const Json schema = Json::parse(
            R"({"properties":{"customer_id":{"type":"string"},"n":{"type":"integer"},"on":{"type":"boolean"},
                "tags":{"type":"array"},"date":{"type":"string"},"kind":{"enum":["a","b"]}},"required":["n"]})");
        platform::ManualClock clock;
        auto suspect = [&memory](const QString&, const QString& value) {
            return memory.isSuspect(value, false);
        };
        harlune::ToolArgs::check(schema, *arguments, suspect, nullptr, "fuzz", clock);
        // Here the input is its own schema, so check also meets schemas of arbitrary shape.
        harlune::ToolArgs::check(*arguments, *arguments, nullptr, nullptr, "fuzz", clock);
    }
    return 0;
}
