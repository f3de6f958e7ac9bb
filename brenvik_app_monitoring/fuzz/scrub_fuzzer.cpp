// Both scrubbers take events built from outside text: they must never throw, and whatever the input, their
// output may hold only the allow-listed members.
#include "brenvik_app_monitoring/native_privacy.h"
#include "brenvik_observability/monitoring_privacy.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

namespace {

// Records the path of every object member at any depth. List elements share the marker "[]",
// whatever their index: {"frames":[{"lineno":1},{"lineno":2}]} gives "/frames" and
// "/frames[]/lineno". Plain values add nothing themselves.
void collect(const Json& value, const std::string& prefix, std::set<std::string>& out) {
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            out.insert(prefix + "/" + key);
            collect(item, prefix + "/" + key, out);
        }
    } else if (value.is_array()) {
        for (const Json& item : value)
            collect(item, prefix + "[]", out);
    }
}

// The expression must match a whole path, so an allowed prefix does not excuse an unknown member
// below it. The abort makes the fuzzer report the input as a crash.
void check(const Json& out, const std::regex& allowed, const char* which) {
    std::set<std::string> paths;
    collect(out, "", paths);
    for (const std::string& path : paths) {
        if (!std::regex_match(path, allowed)) {
            std::fprintf(stderr, "%s let through %s\n", which, path.c_str());
            std::abort();
        }
    }
}

// Shared tail for exceptions and threads. The nested optional groups also accept each parent path,
// which collect() records separately: "/stacktrace", "/stacktrace/frames" and
// "/stacktrace/frames[]/lineno" all match.
const char* const frame =
    R"((/stacktrace(/frames(\[\]/(lineno|colno|in_app|platform|filename|abs_path|function|)"
    R"(instruction_addr|symbol_addr|image_addr))?)?)?)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Text that is not JSON ends the run here without an exception. Valid JSON that is not an
    // object, such as a bare number, still goes to the scrubbers.
    const Json input = Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (input.is_discarded())
        return 0;
    static const std::regex inApp(
        std::string(
            R"(/(event_id|timestamp|platform|level|release|dist|environment)|/contexts(/os(/(name|version))?)?)") +
        R"(|/exception(/values(\[\]/(type|value|mechanism(/(type|handled))?)|\[\])" + frame + R"()?)?)" +
        R"(|/threads(/values(\[\]/(id|crashed|current)|\[\])" + frame + R"()?)?)" +
        R"(|/breadcrumbs(\[\]/(timestamp|level|category|message|data(/(method|path|status_code))?))?)" +
        R"(|/request(/method)?|/message(/formatted)?)" +
        R"(|/debug_meta(/images(\[\]/(type|debug_id|code_id|image_addr|image_size|arch|uuid|code_file|debug_file))?)?)");
    // A breadcrumb is scrubbed on its own here, so its paths start at its own members, without
    // "/breadcrumbs[]".
    static const std::regex crumb(R"(/(timestamp|level|category|message|data(/(method|path|status_code))?))");
    // Narrower than the in-app list: it has no mechanism, breadcrumbs, request or message. A
    // member newly kept by NativePrivacy::scrub must be added here too, or the check aborts.
    static const std::regex native(
        std::string(
            R"(/(event_id|timestamp|platform|level|release|dist|environment)|/contexts(/os(/(name|version))?)?)") +
        R"(|/exception(/values(\[\]/(type|value)|\[\])" + frame + R"()?)?)" +
        R"(|/threads(/values(\[\]/(id|crashed|current)|\[\])" + frame + R"()?)?)" +
        R"(|/debug_meta(/images(\[\]/(type|debug_id|code_id|image_addr|image_size|arch|uuid|code_file|debug_file))?)?)");
    check(brenvik::MonitoringPrivacy::scrubEvent(input), inApp, "scrubEvent");
    check(brenvik::MonitoringPrivacy::scrubBreadcrumb(input), crumb, "scrubBreadcrumb");
    check(brenvik::NativePrivacy::scrub(input), native, "NativePrivacy::scrub");
    return 0;
}
