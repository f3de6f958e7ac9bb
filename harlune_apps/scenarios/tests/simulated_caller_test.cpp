/*
 * Tests how ScenarioRunner plays the person on the phone: the voice it picks, the request it sends
 * to get the next line, how the answer is cleaned, and the optional spoken roundtrip through a
 * speech lab. The fixture points a runner at a loopback HTTP peer in Ollama's place. A test queues
 * an answer with ollamaSays, runs a turn with turnWith, then reads back the recorded request. The
 * answer has to be queued first, because the peer replies while the turn runs. Recorded requests
 * add up over a test, so counts and indexes cover all its turns so far.
 */
#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_apps/testing/bench_fixture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing {
namespace {
namespace simulated_caller_test {

using platform::testing::HttpPeer;
using platform::testing::runTask;

// Reads a file below the fixture directory named by the SCENARIO_FIXTURES macro. A missing file is
// reported with ADD_FAILURE, because the ASSERT macros need a function that returns void; the
// empty string returned then goes on into the caller's comparison.
QString fixtureText(const QString& name) {
    QFile file(platform::testing::sourcePath(QStringLiteral(SCENARIO_FIXTURES)) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no fixture " << name.toStdString();
        return {};
    }
    // The file is opened without QIODevice::Text, so line endings arrive as stored and the
    // comparison with a prompt is exact.
    return QString::fromUtf8(file.readAll());
}

Json message(const char* role, const char* content) {
    return Json{{"role", role}, {"content", content}};
}

// ---- Voices: no engine needed ----

struct VoiceCase {
    // Printed when the expectation fails, to tell which row of the table it was.
    const char* name;
    Json scenario;
    const char* voice;
};

// The voice is picked by n, wrapped to the length of the language's list. English has eight
// voices, so n = 9 gives 9 - 8 = 1, the second one. The lookup is lenient: a missing n or an n
// given as text counts as 0, and an unlisted language falls back to the English list. The -1 row
// matters because % in C++ keeps the sign, so a plain remainder could index before the start of
// the list.
TEST(CallerVoice, EachLanguageHasItsListAndOthersSpeakEnglish) {
    const std::vector<VoiceCase> cases = {
        {"english first", Json{{"lang", "en"}, {"n", 0}}, "am_adam"},
        {"english wraps round eight", Json{{"lang", "en"}, {"n", 9}}, "bf_alice"},
        {"no language is english", Json{{"n", 3}}, "af_sarah"},
        {"spanish", Json{{"lang", "es"}, {"n", 3}}, "em_alex"},
        {"french has one voice", Json{{"lang", "fr"}, {"n", 5}}, "ff_siwis"},
        {"portuguese", Json{{"lang", "pt"}, {"n", 4}}, "pf_dora"},
        {"hindi", Json{{"lang", "hi"}, {"n", 1}}, "hm_omega"},
        {"japanese", Json{{"lang", "ja"}, {"n", 2}}, "jf_alpha"},
        {"chinese without n counts as 0", Json{{"lang", "zh"}}, "zf_xiaobei"},
        {"german speaks with the english list", Json{{"lang", "de"}, {"n", 2}}, "am_eric"},
        {"n as text counts as 0", Json{{"lang", "en"}, {"n", "7"}}, "am_adam"},
        {"negative n stays in the list", Json{{"lang", "it"}, {"n", -1}}, "im_nicola"},
    };
    for (const VoiceCase& c : cases)
        EXPECT_EQ(ScenarioRunner::callerVoice(c.scenario), QString::fromLatin1(c.voice)) << c.name;
}

// ---- The caller's line: a runner over the bench, the model on loopback ----

class SimulatedCallerTest : public BenchTest {
protected:
    void SetUp() override {
        BenchTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a half-built bench.
        if (HasFatalFailure())
            return;
        // The argument is the caller model's name; it comes back as "model" in the request body. A
        // runner made without it takes another route, tested further down.
        runner = makeRunner(QStringLiteral("caller-test"));
        runner->ollamaChatUrl = ollama.url() + QStringLiteral("/api/chat");
        AppSpec spec;
        spec.name = "Harbour Bistro";
        // callerTurn needs a spec under the case's "app" to build its prompt. "restaurant" is the
        // one entry here, which is why a case for "salon" fails later on.
        runner->appSpecs.insert(QStringLiteral("restaurant"), spec);
    }

    // The caller's line; the Ollama peer answers `content` when it is asked.
    QString turnWith(const Json& step, const Json& turns, const Json& scenario, int turn) {
        // Runs the task to its end and hands back its result. An exception from the turn comes out
        // here too, which the EXPECT_THROW checks depend on.
        return runTask(runner->callerTurn(step, turns, scenario, turn));
    }
    // Queues one answer in the shape of Ollama's chat reply. The content is Json and not a string,
    // so that a test can also send null.
    void ollamaSays(const Json& content) {
        ollama.then(HttpPeer::json(
            Json{{"model", "caller-test"}, {"message", Json{{"role", "assistant"}, {"content", content}}}}));
    }

    // A step with all the optional parts filled in: a mistake to make, a style and a caller name.
    // Tests that need less erase keys from a copy or build their own step.
    static Json bookingStep() {
        return Json{{"goal", "Book a table for two on Friday at 7pm."},
                    {"facts", Json::array({"Your name: Ann Lee", "2 people", "Friday at 7pm (flexible)"})},
                    {"wrong", "Say 3 people first, then correct it."},
                    {"style_text", "Chatty and warm."},
                    {"caller", Json{{"name", "Ann Lee"}}}};
    }
    // n is 4, so the seed expected for a turn is 31 * 4 = 124 plus the turn number.
    static Json bookingCase() { return Json{{"app", "restaurant"}, {"intent", "book_table"}, {"n", 4}}; }
    static Json greetingOnly() {
        return Json::array({message("assistant", "Harbour Bistro, how can I help?")});
    }

    // Declared before the runner, so it is destroyed after it and the address the runner holds
    // stays served for the runner's whole life.
    HttpPeer ollama;
    std::unique_ptr<ScenarioRunner> runner;
};

// The turn number indexes the script. With two script lines, turns 0 and 1 are read from it and
// turn 2 is the first to reach the model. The number 42 shows that an entry that is not a string
// is spoken as its JSON text.
TEST_F(SimulatedCallerTest, ScriptLinesComeFirstThenTheModelPlaysOn) {
    Json step = bookingStep();
    step["script"] = Json::array({"Hi, a table for two please.", 42});
    EXPECT_EQ(turnWith(step, greetingOnly(), bookingCase(), 0), "Hi, a table for two please.");
    EXPECT_EQ(turnWith(step, greetingOnly(), bookingCase(), 1), "42");
    // No answer was queued for the two scripted turns, and no request may have been made for them.
    EXPECT_TRUE(ollama.seen().empty());

    ollamaSays("Friday at seven, please.");
    EXPECT_EQ(turnWith(step, greetingOnly(), bookingCase(), 2), "Friday at seven, please.");
    ASSERT_EQ(ollama.seen().size(), 1u);
    // The seed is turn + 31 * n, here 2 + 124 = 126, so the same turn of the same case is asked
    // with the same seed on every run.
    EXPECT_EQ(ollama.seen()[0].json()["options"]["seed"], 2 + 31 * 4);
}

TEST_F(SimulatedCallerTest, OllamaIsAskedWithTheWholePromptAndFixedOptions) {
    ollamaSays("Hello!");
    // The system prompt and these three turns make four messages. No hint is added even though the
    // step has a caller name and a flexible time: this is turn 1, not the opening, and "For when?"
    // refuses nothing.
    const Json turns = Json::array({message("assistant", "Harbour Bistro, how can I help?"),
                                    message("user", "A table please."), message("assistant", "For when?")});
    turnWith(bookingStep(), turns, bookingCase(), 1);

    ASSERT_EQ(ollama.seen().size(), 1u);
    const HttpPeer::Seen& asked = ollama.seen()[0];
    EXPECT_EQ(asked.method, "POST");
    EXPECT_EQ(asked.target, "/api/chat");
    EXPECT_EQ(asked.header("content-type"), "application/json; charset=utf-8");
    // The keys are compared in the order they were sent, so reordering the body fails here as
    // well.
    EXPECT_EQ(asked.keys(),
              (std::vector<std::string>{"model", "messages", "stream", "keep_alive", "options"}));
    const Json body = asked.json();
    EXPECT_EQ(body["model"], "caller-test");
    EXPECT_EQ(body["stream"], false);
    EXPECT_EQ(body["keep_alive"], -1);
    // Compared as text, which pins the order and the number format along with the values. The seed
    // is 1 + 31 * 4 = 125.
    EXPECT_EQ(body["options"].dump(), R"({"num_ctx":16384,"num_predict":90,"temperature":0.6,"seed":125})");
    ASSERT_EQ(body["messages"].size(), 4u);
    EXPECT_EQ(body["messages"][0]["role"], "system");
    EXPECT_EQ(QString::fromStdString(body["messages"][0]["content"].get<std::string>()),
              fixtureText(QStringLiteral("caller_prompt_booking.txt")));
    // Roles swapped: the caller model plays the user's side.
    EXPECT_EQ(body["messages"][1], message("user", "Harbour Bistro, how can I help?"));
    EXPECT_EQ(body["messages"][2], message("assistant", "A table please."));
    EXPECT_EQ(body["messages"][3], message("user", "For when?"));
}

TEST_F(SimulatedCallerTest, APromptWithoutMistakeOrStyleAndAboutAnExistingBooking) {
    ollamaSays("Hi, I need to cancel.");
    // Goal and facts are enough for a turn. "wrong", "style_text" and "caller" are left out, and
    // the fixture shows the prompt without them.
    const Json step =
        Json{{"goal", "Cancel your booking for Saturday."}, {"facts", Json::array({"Your name: Tom Ray"})}};
    const Json scenario = Json{{"app", "restaurant"}, {"intent", "cancel_booking"}, {"n", 0}};
    turnWith(step, greetingOnly(), scenario, 0);
    ASSERT_EQ(ollama.seen().size(), 1u);
    const Json body = ollama.seen()[0].json();
    EXPECT_EQ(QString::fromStdString(body["messages"][0]["content"].get<std::string>()),
              fixtureText(QStringLiteral("caller_prompt_cancel.txt")));
    // No caller name: no opening-line hint.
    EXPECT_EQ(body["messages"].size(), 2u);
}

// One conversation and the messages the model should get for it. The expected list has the roles
// already swapped.
struct HintCase {
    const char* name;
    Json facts;
    Json turns;
    // Zero-based; 0 is the caller's opening line, the turn on which the caller's name is hinted.
    int turn;
    // The messages after the system prompt.
    Json expected;
};

// Three hints are covered: the opening line on turn 0, "(continue)" when the caller spoke last,
// and the flexible-time hint. The last needs three things at once: a fact marked "(flexible)", a
// refusal in the assistant's last message, and a digit in that message as a sign that another time
// was offered. "Sorry, 7pm isn't free. 8pm?" meets them, "That is already booked." has no digit,
// and "7pm is free for 2." has a digit but no refusal.
TEST_F(SimulatedCallerTest, HintsFollowTheConversation) {
    const Json greeting = message("assistant", "Hello?");
    const char* flexibleHint =
        "(Your time is not free and it is flexible: say yes to the other time they just offered.)";
    const std::vector<HintCase> cases = {
        {"first turn names the caller", Json::array({"Friday"}), Json::array({greeting}), 0,
         Json::array(
             {message("user", "Hello?"), message("user", "(You are Ann. Say your opening line now.)")})},
        {"later turns do not", Json::array({"Friday"}),
         Json::array({greeting, message("user", "Hi"), greeting}), 1,
         Json::array({message("user", "Hello?"), message("assistant", "Hi"), message("user", "Hello?")})},
        {"caller spoke last", Json::array({"Friday"}), Json::array({greeting, message("user", "Hi")}), 1,
         Json::array({message("user", "Hello?"), message("assistant", "Hi"), message("user", "(continue)")})},
        {"flexible time taken, with a digit", Json::array({"Friday at 7pm (flexible)"}),
         Json::array(
             {greeting, message("user", "7pm"), message("assistant", "Sorry, 7pm isn\u2019t free. 8pm?")}),
         1,
         Json::array({message("user", "Hello?"), message("assistant", "7pm"),
                      message("user", "Sorry, 7pm isn\u2019t free. 8pm?"), message("user", flexibleHint)})},
        {"nothing is free, any case", Json::array({"Friday (flexible)"}),
         Json::array(
             {greeting, message("user", "Friday"), message("assistant", "NOTHING IS FREE before 9.")}),
         1,
         Json::array({message("user", "Hello?"), message("assistant", "Friday"),
                      message("user", "NOTHING IS FREE before 9."), message("user", flexibleHint)})},
        {"taken but no digit", Json::array({"Friday (flexible)"}),
         Json::array({greeting, message("user", "Friday"), message("assistant", "That is already booked.")}),
         1,
         Json::array({message("user", "Hello?"), message("assistant", "Friday"),
                      message("user", "That is already booked.")})},
        {"taken but not flexible", Json::array({"Friday at 7pm"}),
         Json::array({greeting, message("user", "7pm"), message("assistant", "7pm is already taken, 8pm?")}),
         1,
         Json::array({message("user", "Hello?"), message("assistant", "7pm"),
                      message("user", "7pm is already taken, 8pm?")})},
        {"free is not taken", Json::array({"Friday at 7pm (flexible)"}),
         Json::array({greeting, message("user", "7pm"), message("assistant", "7pm is free for 2.")}), 1,
         Json::array({message("user", "Hello?"), message("assistant", "7pm"),
                      message("user", "7pm is free for 2.")})},
    };
    // All cases share one runner and one peer, so request i belongs to case i. The ASSERT on the
    // count stops the loop if a case sends no request or more than one, since later indexes would
    // then point at the wrong request.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const HintCase& c = cases[i];
        ollamaSays("Fine.");
        const Json step = Json{{"goal", "Book."}, {"facts", c.facts}, {"caller", Json{{"name", "Ann"}}}};
        turnWith(step, c.turns, bookingCase(), c.turn);
        ASSERT_EQ(ollama.seen().size(), i + 1) << c.name;
        Json messages = ollama.seen()[i].json()["messages"];
        // Drops the system prompt, which other tests compare with a fixture, and leaves the
        // conversation and the hints.
        messages.erase(messages.begin());
        EXPECT_EQ(messages.dump(), c.expected.dump()) << c.name;
    }
}

struct CleaningCase {
    Json content;
    const char* line;
};

// A leading speaker label goes first, in any case and with or without a space before the colon,
// then at most one quote from each end. So ""Two quotes"" keeps its inner pair. The label must be
// the whole word before the colon: "Meanwhile:" starts with "me" but stays. If nothing is left, or
// the content is null, the line becomes "[END]".
TEST_F(SimulatedCallerTest, AnswersLoseLabelsAndQuotesAndEmptyOnesEndTheCall) {
    const std::vector<CleaningCase> cases = {
        {"Customer: \"Yes, Friday please.\"", "Yes, Friday please."},
        {"CALLER : Hi there", "Hi there"},
        {"me:Bye [END]", "Bye [END]"},
        {"\"Just a quote at the start", "Just a quote at the start"},
        {"\"\"Two quotes\"\"", "\"Two quotes\""},
        {"Meanwhile: that works", "Meanwhile: that works"},
        {"The customer: no", "The customer: no"},
        {"Customer:", "[END]"},
        {"   \n ", "[END]"},
        {"\"\"", "[END]"},
        {Json(), "[END]"},
    };
    for (const CleaningCase& c : cases) {
        ollamaSays(c.content);
        EXPECT_EQ(turnWith(bookingStep(), greetingOnly(), bookingCase(), 0), QString::fromUtf8(c.line))
            << c.content.dump();
    }
}

TEST_F(SimulatedCallerTest, WithoutACallerModelTheEnginesOwnServerPlaysTheCaller) {
    model.reply([](const Json& body) {
        // The caller's line must be asked for without streaming; a streamed request would get
        // "unexpected" and fail the comparison. The answer comes in two pieces to show that the
        // thinking part is dropped before the label and quotes are stripped.
        if (!ModelPeer::streamed(body))
            return ModelAnswer::says(
                {"<think>They asked for a day.</think>", "Customer: \"Friday, please.\""});
        return ModelAnswer::says({"unexpected"});
    });
    std::unique_ptr<ScenarioRunner> own = makeRunner();
    // This runner knows the Ollama address as well, so the empty record there shows that the
    // missing model name decides the route, not a missing address.
    own->ollamaChatUrl = runner->ollamaChatUrl;
    own->appSpecs = runner->appSpecs;
    EXPECT_EQ(runTask(own->callerTurn(bookingStep(), greetingOnly(), bookingCase(), 3)), "Friday, please.");

    EXPECT_TRUE(ollama.seen().empty());
    const std::vector<Json> chats = model.chats();
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0]["stream"], false);
    EXPECT_EQ(chats[0]["max_tokens"], 90);
    EXPECT_EQ(chats[0]["temperature"], 0.6);
    // The same formula as on the Ollama route: 3 + 31 * 4 = 127.
    EXPECT_EQ(chats[0]["seed"], 3 + 31 * 4);
    EXPECT_EQ(chats[0]["messages"][0]["role"], "system");
    EXPECT_EQ(QString::fromStdString(chats[0]["messages"][0]["content"].get<std::string>()),
              fixtureText(QStringLiteral("caller_prompt_booking.txt")));
}

// First three failures on the wire, then five bad inputs that must throw before a request is sent.
// Unlike the voice lookup, a turn that needs the model does not replace a missing or fractional n
// with 0.
TEST_F(SimulatedCallerTest, ModelFailuresAndBadCasesFailTheTurn) {
    ollama.then(HttpPeer::raw("model not found", 404));
    EXPECT_THROW(turnWith(bookingStep(), greetingOnly(), bookingCase(), 0), std::exception);
    ollama.then(HttpPeer::raw("<html>not json</html>", 200, "text/html"));
    EXPECT_THROW(turnWith(bookingStep(), greetingOnly(), bookingCase(), 0), std::exception);
    ollama.then(HttpPeer::hangUp());
    EXPECT_THROW(turnWith(bookingStep(), greetingOnly(), bookingCase(), 0), std::exception);
    // (The HTTP client may try a dropped request once more.)
    const std::size_t asked = ollama.seen().size();
    // At least three and not exactly three, because of the possible second try. The count is saved
    // so that the bad inputs below can be checked against it.
    ASSERT_GE(asked, 3u);

    Json noFacts = bookingStep();
    noFacts.erase("facts");
    EXPECT_THROW(turnWith(noFacts, greetingOnly(), bookingCase(), 0), std::exception);
    Json factsAsText = bookingStep();
    factsAsText["facts"] = "Your name: Ann";
    EXPECT_THROW(turnWith(factsAsText, greetingOnly(), bookingCase(), 0), std::exception);
    Json fractionalN = bookingCase();
    fractionalN["n"] = 2.5;
    EXPECT_THROW(turnWith(bookingStep(), greetingOnly(), fractionalN, 0), std::exception);
    Json noN = bookingCase();
    noN.erase("n");
    EXPECT_THROW(turnWith(bookingStep(), greetingOnly(), noN, 0), std::exception);
    Json otherBusiness = bookingCase();
    otherBusiness["app"] = "salon";
    EXPECT_THROW(turnWith(bookingStep(), greetingOnly(), otherBusiness, 0), std::exception);
    // None of these got as far as the model.
    EXPECT_EQ(ollama.seen().size(), asked);

    // A scripted line needs none of it.
    Json scripted = noFacts;
    // The script is looked at before facts and n are, so a step without facts in a case without n
    // still gets its line.
    scripted["script"] = Json::array({"Hello."});
    EXPECT_EQ(turnWith(scripted, greetingOnly(), noN, 0), "Hello.");
}

TEST_F(SimulatedCallerTest, RoundtripsGoOnlyToTheLabAndOnlyWhenItCanHear) {
    // The result is empty when no roundtrip took place and holds the lab's JSON when it did, which
    // is why it is tested both as a truth value and against the JSON.
    const auto trip = [this](const QString& text, const QString& voice, const QString& lang) {
        return runTask(runner->roundtrip(text, voice, lang));
    };
    // No lab address has been set yet, so nothing is sent and the result is empty.
    EXPECT_FALSE(trip(QStringLiteral("Hello there."), QStringLiteral("am_adam"), QStringLiteral("en")));

    HttpPeer lab;
    runner->speechLab = lab.url();
    const Json heard{
        {"heard", "hello there"}, {"tts_ms", 12}, {"stt_ms", 30}, {"first_ms", 5}, {"match", 1.0}};
    lab.then(HttpPeer::json(heard));
    EXPECT_EQ(trip(QStringLiteral("Hello there."), QStringLiteral("kokoro:am_adam"), QStringLiteral("en")),
              heard);
    ASSERT_EQ(lab.seen().size(), 1u);
    EXPECT_EQ(lab.seen()[0].target, "/roundtrip");
    EXPECT_EQ(lab.seen()[0].header("content-type"), "application/json; charset=utf-8");
    // The "kokoro:" in front of the voice is removed before sending. The body is compared as text,
    // so the key order counts too.
    EXPECT_EQ(lab.seen()[0].body, R"({"text":"Hello there.","voice":"am_adam","lang":"en"})");

    // Nothing to say, no voice, or a language the lab cannot hear: no request at all.
    EXPECT_FALSE(trip(QStringLiteral(" \n "), QStringLiteral("am_adam"), QStringLiteral("en")));
    // German can be given a voice from the English list, but a roundtrip in it is refused.
    EXPECT_FALSE(trip(QStringLiteral("Hallo."), QStringLiteral("am_adam"), QStringLiteral("de")));
    EXPECT_FALSE(trip(QStringLiteral("Hello."), QString(), QStringLiteral("en")));
    EXPECT_EQ(lab.seen().size(), 1u);

    // Whatever goes wrong with the lab, the turn goes on as text.
    lab.then(HttpPeer::raw("busy", 503));
    lab.then(HttpPeer::raw("not json"));
    // Valid JSON that is not an object, so parsing alone is not enough for an answer to be
    // accepted.
    lab.then(HttpPeer::json(Json::array({1, 2})));
    lab.then(HttpPeer::hangUp());
    // The client may repeat the dropped request, and that repeat needs an answer after the queue
    // has run out.
    lab.otherwise(HttpPeer::hangUp());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(trip(QStringLiteral("Hola."), QStringLiteral("ef_dora"), QStringLiteral("es"))) << i;
    // One request from the good roundtrip and at least one for each of the four failures; a
    // repeated request may add more.
    EXPECT_GE(lab.seen().size(), 5u);
}

} // namespace simulated_caller_test
} // namespace
} // namespace harlune::testing
