// Feeds arbitrary text to every reader of outside or stored records: none may crash, and the only
// exception any of them may throw is platform::RecordError.
#include "harlune_model/business/current_details.h"
#include "harlune_model/knowledge/index_progress.h"
#include "harlune_model/llm/cloud_config.h"
#include "harlune_model/llm/loose_json.h"
#include "harlune_model/llm/open_ai_server.h"
#include "harlune_model/mcp/mcp_tool.h"
#include "harlune_model/models/catalog.h"
#include "harlune_model/models/hardware.h"
#include "harlune_model/phone/fxo_gateway_steps.h"
#include "harlune_model/phone/line_answer.h"
#include "harlune_model/phone/sip_line.h"
#include "platform/json/record_error.h"

#include <cstddef>
#include <cstdint>

namespace {

// Runs one reader and swallows RecordError alone. Any other exception passes through and ends the
// run as a failure.
template <typename Read>
void refusedCleanly(Read read) {
    try {
        read();
    } catch (const platform::RecordError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Text that cannot be read as JSON becomes a JSON string holding it, so the readers below
    // still get a value to refuse.
    const Json json = harlune::looseJson(text).value_or(Json(platform::toStdString(text)));

    refusedCleanly([&] { harlune::McpTool::fromJson(json).toJson(); });
    refusedCleanly([&] { harlune::OpenAiServer::fromJson(json); });
    refusedCleanly([&] { harlune::CloudConfig::fromJson(json); });
    // The inner guards keep the two queries apart: a refusal from suggestions does not skip
    // pickInstalled. A refusal from parse skips both, as there is no catalog to ask.
    refusedCleanly([&] {
        const harlune::Catalog catalog = harlune::Catalog::parse(text);
        harlune::Hardware hardware;
        hardware.memoryGb = 16;
        refusedCleanly([&] { catalog.suggestions(hardware); });
        refusedCleanly([&] { catalog.pickInstalled(hardware, {QStringLiteral("qwen3:8b")}); });
    });

    // No guard from here on: these calls must accept whatever JSON they get, and even a
    // RecordError would end the run. Dumping the results also puts the written JSON through
    // serialisation.
    const harlune::SipLine line = harlune::SipLine::fromJson(json);
    line.problem();
    platform::dumpJson(line.toJson());
    platform::dumpJson(line.toGatewayJson(true));
    const harlune::LineAnswer answer = harlune::LineAnswer::fromJson(json);
    answer.putInto(json);
    answer.summary();
    harlune::fxoGatewaySteps(json, text, 5080);
    platform::dumpJson(harlune::CurrentDetails::fromJson(json).toJson());
    harlune::IndexProgress::fromJson(json).toJson();
    harlune::looksReadOnly(text, text);
    return 0;
}
