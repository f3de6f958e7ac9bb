#include "brenvik_app_monitoring/native_privacy.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using brenvik::NativePrivacy::filename;
using brenvik::NativePrivacy::scrub;

namespace {

Json j(const char* text) {
    return Json::parse(text);
}

// Every key path of a scrubbed event, with list indexes written as [].
void collectPaths(const Json& value, const std::string& prefix, std::set<std::string>& out) {
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            out.insert(prefix + "/" + key);
            collectPaths(item, prefix + "/" + key, out);
        }
    } else if (value.is_array()) {
        for (const Json& item : value)
            collectPaths(item, prefix + "[]", out);
    }
}

const std::set<std::string>& allowedPaths() {
    static const std::set<std::string> allowed = [] {
        std::set<std::string> paths = {"/event_id",
                                       "/timestamp",
                                       "/platform",
                                       "/level",
                                       "/release",
                                       "/dist",
                                       "/environment",
                                       "/contexts",
                                       "/contexts/os",
                                       "/contexts/os/name",
                                       "/contexts/os/version",
                                       "/exception",
                                       "/exception/values",
                                       "/threads",
                                       "/threads/values",
                                       "/debug_meta",
                                       "/debug_meta/images"};
        const std::vector<std::string> frameKeys = {"lineno",           "colno",       "in_app",
                                                    "instruction_addr", "symbol_addr", "image_addr",
                                                    "filename",         "function"};
        for (const std::string base : {"/exception/values[]", "/threads/values[]"}) {
            paths.insert(base + "/stacktrace");
            paths.insert(base + "/stacktrace/frames");
            for (const auto& key : frameKeys)
                paths.insert(base + "/stacktrace/frames[]/" + key);
        }
        for (const char* key : {"type", "value"})
            paths.insert(std::string("/exception/values[]/") + key);
        for (const char* key : {"id", "crashed", "current"})
            paths.insert(std::string("/threads/values[]/") + key);
        for (const char* key : {"type", "debug_id", "code_id", "image_addr", "image_size", "arch", "uuid",
                                "code_file", "debug_file"})
            paths.insert(std::string("/debug_meta/images[]/") + key);
        return paths;
    }();
    return allowed;
}

} // namespace

TEST(NativePrivacy, RulesOfTheAllowList) {
    struct Case {
        const char* name;
        const char* input;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"only unlisted keys", R"({"message":"x","user":{"id":1},"breadcrumbs":[{}]})", "{}"},
        {"os kept, device dropped",
         R"({"contexts":{"os":{"name":"macOS","version":"14.2.1","build":"23C71"},"device":{"model":"x"}}})",
         R"({"contexts":{"os":{"name":"macOS","version":"14.2.1"}}})"},
        {"os version with letters", R"({"contexts":{"os":{"name":"Linux","version":"6.1 [Debian]"}}})",
         R"({"contexts":{"os":{"name":"Linux"}}})"},
        {"unknown os", R"({"contexts":{"os":{"name":"linux","version":"6"}}})", "{}"},
        {"exception value and mechanism",
         R"({"exception":{"values":[{"type":"SIGSEGV","value":"at /home/alice","mechanism":{"type":"signal"}}]}})",
         R"({"exception":{"values":[{"type":"SIGSEGV","value":"[redacted]"}]}})"},
        {"bad types", R"({"exception":{"values":[{"type":"Bad Type"},{"type":"9lives"},{}]}})",
         R"({"exception":{"values":[{"type":"NativeError","value":"[redacted]"},{"type":"NativeError","value":"[redacted]"},{"type":"NativeError","value":"[redacted]"}]}})"},
        {"values not all maps", R"({"exception":{"values":[{"type":"A"},3]}})", "{}"},
        {"frames",
         R"({"threads":{"values":[{"id":1,"crashed":true,"name":"main","stacktrace":{"frames":[
            {"function":"-[NSView display]","filename":"/Users/alice/app/main.cpp","lineno":7,"vars":{"a":1}},
            {"function":"main","filename":"C:\\Users\\bob\\a.cpp?x=1","instruction_addr":"0x10"},
            {"filename":"/tmp/my file.c"},{"filename":"/tmp/dir/"},{"filename":"/tmp/caf\u00e9.c"}]}}]}})",
         R"({"threads":{"values":[{"id":1,"crashed":true,"stacktrace":{"frames":[
            {"lineno":7,"filename":"main.cpp"},
            {"instruction_addr":"0x10","filename":"a.cpp","function":"main"},
            {"filename":"[redacted]"},{"filename":"[redacted]"},{"filename":"[redacted]"}]}}]}})"},
        {"frames not a list of maps",
         R"({"threads":{"values":[{"stacktrace":{"frames":[1]}},{"stacktrace":{}}]}})",
         R"({"threads":{"values":[{"stacktrace":{"frames":[]}},{"stacktrace":{"frames":[]}}]}})"},
        {"debug images",
         R"({"debug_meta":{"images":[{"code_file":42,"image_addr":"0x1000","debug_file":"/Users/alice/Lib.dylib#x"}]}})",
         R"({"debug_meta":{"images":[{"image_addr":"0x1000","debug_file":"Lib.dylib"}]}})"},
        {"top-level scalars copied, nested values not",
         R"({"event_id":"abc","level":"fatal","release":{"email":"a@b.c"},"dist":["x"]})",
         R"({"event_id":"abc","level":"fatal"})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrub(j(c.input)), j(c.expected)) << c.name << "\n" << scrub(j(c.input)).dump();
}

TEST(NativePrivacy, HostileEventsLeaveNothingOutsideTheAllowList) {
    const std::vector<const char*> secrets = {"alice@example.com",
                                              "+44 7700 900123",
                                              "4111 1111 1111 1111",
                                              "eyJhbGciOiJIUzI1NiJ9.secret",
                                              "/home/alice",
                                              "alice",
                                              "hunter2"};
    const std::vector<const char*> hostile = {
        R"({"user":{"email":"alice@example.com","ip_address":"1.2.3.4"},"tags":{"t":"hunter2"},
            "extra":{"nested":{"deeper":{"card":"4111 1111 1111 1111"}}},"request":{"url":"https://x/alice"}})",
        R"({"exception":{"values":[{"type":"Error","value":"token eyJhbGciOiJIUzI1NiJ9.secret",
            "stacktrace":{"frames":[{"filename":"/home/alice/src/a.cpp","function":"alice@example.com",
            "vars":{"password":"hunter2"},"context_line":"call +44 7700 900123"}],"registers":{"rax":"0x1"}}}]}})",
        R"({"threads":{"values":[{"id":"alice","name":"hunter2","stacktrace":{"frames":[{"abs_path":"/home/alice/a"}]}}]},
            "contexts":{"os":{"name":"Linux","version":"alice"},"app":{"app_name":"alice"}},"modules":{"alice":"1"}})",
        R"({"debug_meta":{"images":[{"code_file":"/home/alice/lib.so","extra":{"email":"alice@example.com"}}]},
            "breadcrumbs":[{"message":"+44 7700 900123"}],"fingerprint":["hunter2"],"server_name":"alice-pc"})",
    };
    for (const char* text : hostile) {
        const Json out = scrub(j(text));
        std::set<std::string> paths;
        collectPaths(out, "", paths);
        for (const std::string& path : paths)
            EXPECT_TRUE(allowedPaths().count(path)) << path << " in " << out.dump();
        const std::string dumped = out.dump();
        for (const char* secret : secrets)
            EXPECT_EQ(dumped.find(secret), std::string::npos) << secret << " in " << dumped;
    }
}

TEST(NativePrivacy, BaseNameRule) {
    EXPECT_EQ(filename("/a/b/c.so"), "c.so");
    EXPECT_EQ(filename("C:\\x\\y.dll"), "y.dll");
    EXPECT_EQ(filename("/a/b.js?q=1#f"), "b.js");
    EXPECT_EQ(filename("?only"), "only");
    EXPECT_EQ(filename(""), "[redacted]");
    EXPECT_EQ(filename("/a/"), "[redacted]");
}
