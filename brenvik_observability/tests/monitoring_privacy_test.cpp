/*
 * Checks the scrubbing rules from the smallest to the whole: paths, file names and diagnostic
 * texts first, then events and breadcrumbs as JSON in and JSON out. The last test takes the
 * opposite view and searches the finished output for planted personal values. The tests share no
 * state, and most run a table in which a failure prints the input or the case name.
 */
#include "brenvik_observability/monitoring_privacy.h"

#include <gtest/gtest.h>

using namespace brenvik::MonitoringPrivacy;

namespace {

Json j(const char* text) {
    return Json::parse(text);
}

} // namespace

TEST(MonitoringPrivacy, ScrubPath) {
    struct Case {
        const char* url;
        std::optional<QString> expected;
    };
    // The first URL loses host and query, and 42 becomes ":id". "/42/7" and "/" have no word
    // segment and give nothing. "Orders" fails on its capital, the long segment has 31 letters
    // against a limit of 30, and the mail address fails on its @ and dots.
    const std::vector<Case> cases = {
        {"https://api.example.com/api/t/42/orders?x=1", QString("/api/t/:id/orders")},
        {"/42/7", std::nullopt},
        {"/", std::nullopt},
        {"/Orders/list", QString("/:id/list")},
        {"/abcdefghijklmnopqrstuvwxyzabcde/x", QString("/:id/x")},
        {"/_chat/alice@example.com", QString("/_chat/:id")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrubPath(Json(c.url)), c.expected) << c.url;
    // A value that is not a text gives nothing and does not throw.
    EXPECT_EQ(scrubPath(Json(5)), std::nullopt);
}

TEST(MonitoringPrivacy, ScrubFilename) {
    // Backslashes become slashes and the query is cut before the last segment is taken, so the
    // user's directory disappears.
    EXPECT_EQ(scrubFilename("C:\\Users\\alice\\src\\main.dart?v=2"), "main.dart");
    EXPECT_EQ(scrubFilename("package:brenvik/src/app.dart"), "package:brenvik/src/app.dart");
    // The last segment holds a space, which the pattern refuses; the next path has nothing after
    // its final slash.
    EXPECT_EQ(scrubFilename("/home/alice/my file.cpp"), "[redacted]");
    EXPECT_EQ(scrubFilename("/home/alice/"), "[redacted]");
}

TEST(MonitoringPrivacy, SafeText) {
    EXPECT_EQ(safeText(Json("API failure: timeout (TimeoutException), attempt 1")),
              QString("API failure: timeout (TimeoutException), attempt 1"));
    // The typographic apostrophe is the one character outside ASCII that the pattern admits.
    EXPECT_EQ(safeText(Json("It\u2019s fine")), QString("It\u2019s fine"));
    // Each text breaks a limit: "12345" has five digits in a row, the letters a to x make a run of
    // 24, 161 characters exceed 160, and @ and a line break are not permitted characters.
    const std::vector<std::string> refused = {"order 12345 failed",
                                              "token abcdefghijklmnopqrstuvwx",
                                              std::string(161, 'a'),
                                              "mail alice@example.com",
                                              "",
                                              "a\nb"};
    for (const std::string& text : refused)
        EXPECT_EQ(safeText(Json(text)), std::nullopt) << text;
    EXPECT_EQ(safeText(Json(3)), std::nullopt);
}

TEST(MonitoringPrivacy, ScrubEventRules) {
    struct Case {
        const char* name;
        const char* input;
        const char* expected;
    };
    // Each case isolates a rule by mixing members to keep with members to drop. In the first, the
    // list item 7 is not an object and vanishes, while the four exceptions keep their order. In
    // the frames case the second frame loses everything, since its path is not a web address, its
    // function has a space and its symbol address lacks 0x, yet it stays as {}.
    const std::vector<Case> cases = {
        {"types and values",
         R"({"exception":{"values":[{"type":"StateError","value":"Bad state: alice"},
             {"type":"Map<String, int>","value":"x"},
             {"type":"LoggedError","value":"Model loading: Timeout"},
             {"type":"ApiDiagnostic","value":"user 123456 failed"},7]}})",
         R"({"exception":{"values":[{"type":"StateError","value":"[redacted]"},
             {"type":"Error","value":"[redacted]"},
             {"type":"LoggedError","value":"Model loading: Timeout"},
             {"type":"ApiDiagnostic","value":"[redacted]"}]}})"},
        {"mechanism",
         R"({"exception":{"values":[{"type":"E","mechanism":{"type":"bad type!","handled":"yes","data":{"a":1}}}]}})",
         R"({"exception":{"values":[{"type":"E","value":"[redacted]","mechanism":{"type":"generic"}}]}})"},
        {"user, tags and message",
         R"({"event_id":"e1","user":{"email":"a@b.c"},"tags":{"a":"b"},"message":"hello alice","level":null})",
         R"({"event_id":"e1","message":{"formatted":"[redacted]"}})"},
        {"request keeps the verb only", R"({"request":{"method":"POST","url":"https://x/y?token=1"}})",
         R"({"request":{"method":"POST"}})"},
        {"unknown verb", R"({"request":{"method":"post"}})", "{}"},
        {"frames",
         R"({"threads":{"values":[{"id":1,"current":"yes","stacktrace":{"frames":[
             {"lineno":3,"platform":"dart","filename":"/Users/alice/a.dart","function":"main",
              "abs_path":"https://cdn.example.com/app/main.mjs?v=1","instruction_addr":"0x1f","vars":{"x":1}},
             {"abs_path":"file:///home/alice/a.js","function":"Foo.bar baz","symbol_addr":"12"}]}}]}})",
         R"({"threads":{"values":[{"id":1,"stacktrace":{"frames":[
             {"lineno":3,"platform":"dart","filename":"a.dart","abs_path":"~/main.mjs","function":"main",
              "instruction_addr":"0x1f"},{}]}}]}})"},
        {"breadcrumbs inside the event",
         R"({"breadcrumbs":[{"category":"ui.click","message":"tapped alice","data":{"x":1}},"text"]})",
         R"({"breadcrumbs":[{"category":"diagnostic","message":"[redacted]","data":{}}]})"},
        {"os", R"({"contexts":{"os":{"name":"Linux","version":"12"},"device":{"name":"alice-laptop"}}})",
         R"({"contexts":{"os":{"name":"Linux","version":"12"}}})"},
    };
    // Both sides are parsed, so the comparison ignores key order and spacing in the literals. It
    // is exact otherwise: a member that slips through fails the case just as a missing one does.
    for (const Case& c : cases)
        EXPECT_EQ(scrubEvent(j(c.input)), j(c.expected)) << c.name << "\n" << scrubEvent(j(c.input)).dump();
}

// The members type, reason and body are not on the lists and disappear. The URL comes back under
// another key, path, without its host and query and with 42 replaced.
TEST(MonitoringPrivacy, ScrubBreadcrumb) {
    EXPECT_EQ(scrubBreadcrumb(j(R"({"type":"http","timestamp":"t","level":"info","category":"http",
        "message":"GET /api","data":{"method":"GET","url":"https://x/api/t/42?q=alice","status_code":200,
        "reason":"OK","body":"secret"}})")),
              j(R"({"timestamp":"t","level":"info","category":"http","message":"[redacted]",
        "data":{"method":"GET","path":"/api/t/:id","status_code":200}})"));
}

TEST(MonitoringPrivacy, HostileEventsKeepNothingPersonal) {
    // Every secret is searched for in the output of every event, including events that do not
    // contain it.
    const std::vector<const char*> secrets = {
        "alice", "a@b.c", "7700900123", "4111111111111111", "hunter2", "eyJhbGciOiJIUzI1NiJ9"};
    // The first event hides secrets mostly under keys that are not copied, plus a version that is
    // not numeric. The second puts them under permitted keys: a release that is an object, a dist
    // that is a list, a uuid with an @, and a URL whose identifying segments must turn into ":id".
    const std::vector<const char*> hostile = {
        R"({"user":{"email":"a@b.c","username":"alice"},"extra":{"card":{"number":"4111111111111111"}},
            "tags":{"phone":"7700900123"},"server_name":"alice-pc","fingerprint":["hunter2"],
            "contexts":{"os":{"name":"Linux","version":"alice"},"app":{"token":"eyJhbGciOiJIUzI1NiJ9"}}})",
        R"({"exception":{"values":[{"type":"LoggedError","value":"call 7700900123 from a@b.c",
            "stacktrace":{"frames":[{"filename":"/home/alice/x.cpp","function":"a@b.c",
            "abs_path":"https://h/app.js?t=eyJhbGciOiJIUzI1NiJ9","vars":{"pw":"hunter2"}}]}}]},
            "breadcrumbs":[{"message":"alice","data":{"url":"https://x/users/a@b.c/cards/4111111111111111",
            "body":"hunter2"},"category":"console"}],"request":{"method":"GET","cookies":"hunter2"},
            "release":{"nested":"alice"},"dist":["hunter2"],"debug_meta":{"images":[{"code_file":"/home/alice/a.so",
            "uuid":"alice@b.c","extra":"hunter2"}]}})",
    };
    for (const char* text : hostile) {
        // The search runs over the serialized text, so it finds a secret at any depth, in a key or
        // inside a longer value.
        const std::string out = scrubEvent(j(text)).dump();
        for (const char* secret : secrets)
            EXPECT_EQ(out.find(secret), std::string::npos) << secret << " in " << out;
    }
}
