/*
 * Runs the message safety net over finished conversations, with a scripted loopback model in place
 * of a real one. The net first asks the model for arguments to the app's own save tool; when that
 * yields nothing, it asks again with the abilities' prompt and stores a row in `requests`. The
 * fixture's deps() ties the net's hooks to members that the tests set beforehand or read
 * afterwards. Scripted replies are used up in order, so their number and order must match the
 * extractions a test expects.
 */
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_engine/engine/message_safety_net.h"
#include "harlune_engine/engine/tests/after_reply_fixture.h"
#include "harlune_engine/engine/tests/turn_fixture.h"
#include "harlune_engine/testing/model_peer.h"
#include "platform/testing/signal_wait.h"

#include <QCoreApplication>

#include <utility>

namespace harlune::testing {
namespace {

// The extraction prompt is built from this schema. A property with a description is listed with
// it, as "name (Customer name)"; one without is listed with its type, as "items (string)".
// Changing the schema changes the prompt expected below.
ToolBindingPtr orderTool() {
    const Json schema{
        {"type", "object"},
        {"properties", Json{{"name", Json{{"type", "string"}, {"description", "Customer name"}}},
                            {"items", Json{{"type", "string"}}}}}};
    return makeBinding(7, QStringLiteral("Luigi's Shop"),
                       McpTool::make(QStringLiteral("add_order"), {}, schema, false, false),
                       QStringLiteral("shop__add_order"));
}

// The message safety net against a loopback model, with the engine database for the abilities' requests.
class MessageSafetyNetTest : public TurnServicesTest {
protected:
    MessageSafetyNetTest() {
        // The default call is a confirmed order, and tests about messages replace the
        // conversation. 'u' marks the caller's turns and 'a' the assistant's.
        calls.roomByNumber.insert(number, QStringLiteral("pstn-in-1-_+447700900123_"));
        conversation = lines({{'u', QStringLiteral("I'd like to order two margheritas for collection")},
                              {'a', QStringLiteral("Two margheritas, anything else?")},
                              {'u', QStringLiteral("No, that's it. It's Sara.")},
                              {'a', QStringLiteral("Lovely Sara, your order is confirmed.")}});
    }

    // The hooks capture the fixture and read its members when they are called, so `wanted`,
    // `tools` and `appOutcome` take effect even if changed after the net is built. The fixture has
    // to outlive the net.
    MessageNetDeps deps() {
        MessageNetDeps d;
        d.db = db.get();
        d.memory = &calls;
        d.clock = &clock;
        d.aiReady = [] { return true; };
        d.chatStream = [this](QList<ChatMessage> messages, bool json,
                              MessageNetDeps::PieceFn onPiece) -> QCoro::Task<void> {
            OpenAiCompat::StreamOptions options;
            // Reaches the model as "response_format": the app path asks for it and the abilities
            // path does not.
            options.json = json;
            // Counted however it ends, so a test can let the streams it gave up on finish first.
            struct Ended {
                int* count;
                ~Ended() { ++*count; }
            } ended{&streamsEnded};
            co_await compat.stream(modelTarget().server, std::move(messages), options, std::move(onPiece));
        };
        // Both arguments are ignored, so clearing `tools` is enough to leave the app with nothing
        // to save through.
        d.customerAppTools = [this](QSet<QString>, std::optional<QString>) -> QCoro::Task<ToolBindings> {
            ToolBindings offered = tools;
            co_return offered;
        };
        // Yields the call that does the saving. It records the arguments and nothing else, so the
        // size of `saved` is the number of saves the app was asked for.
        d.executor = [this](ToolBindingPtr, Conversation, std::optional<QString>) {
            return ToolLoop::Call([this](ToolBindingPtr, Json arguments) -> QCoro::Task<ToolOutcome> {
                saved.push_back(arguments);
                // A copy: every save gets the scripted outcome.
                co_return std::as_const(appOutcome);
            });
        };
        d.wantsMessage = [this](const Conversation&) { return wanted; };
        // A plain word search in any case: "Can you take a message for the manager?" matches, "Is
        // the manager in today?" does not.
        d.asksForMessage = [](const QString& words) {
            return words.contains(QStringLiteral("message"), Qt::CaseInsensitive);
        };
        d.log = [this](QString what) -> QCoro::Task<void> {
            logged.append(what);
            co_return;
        };
        d.changed = [this] { ++changes; };
        return d;
    }

    // "Nora" labels the assistant's lines in the transcript of the abilities path; the app path
    // writes "Assistant" instead.
    void runNet(MessageSafetyNet& net, const QStringList& abilities) {
        runTask(net.messageSafetyNet(abilities, conversation, QStringLiteral("Nora"), number),
                std::chrono::seconds(20));
    }

    QList<DbRow> requests() const { return db->query(QStringLiteral("requests"), DbQuery{}); }

    OpenAiCompat compat{client};
    QString number = QStringLiteral("+447700900123");
    CallMemory calls;
    Conversation conversation;
    ToolBindings tools{orderTool()};
    ToolOutcome appOutcome{QStringLiteral("Done. Order 12 saved."), false};
    std::vector<Json> saved;
    QStringList logged;
    int changes = 0;
    // The caller's last turns also ask for the team: the net runs although the app has its own tools.
    bool wanted = true;
    int streamsEnded = 0;
};

TEST_F(MessageSafetyNetTest, AConfirmedOrderIsExtractedAndSavedThroughTheApp) {
    // The object is wrapped in ordinary words, so this also covers picking the JSON out of a
    // longer reply.
    model.then(modelSays({QStringLiteral("Here it is: {\"name\": \"Sara\", \"items\": \"2 margherita\"}")}));
    MessageSafetyNet net(deps());
    runNet(net, {QStringLiteral("order")});
    ASSERT_EQ(model.seen().size(), 1u);
    const Json request = model.seen()[0].json();
    EXPECT_TRUE(request.contains("response_format"));
    const QString system = platform::stringOf(request["messages"][0]["content"]);
    // The prompt is compared in two halves because the date between them is not fixed by the test.
    EXPECT_TRUE(
        system.startsWith(QStringLiteral("From this phone call, extract the confirmed order as one JSON "
                                         "object with these keys: name (Customer name), items (string). "
                                         "Dates as YYYY-MM-DD (today is ")));
    EXPECT_TRUE(system.endsWith(QStringLiteral(
        "), times as HH:MM. Use only what was said; leave unknown keys out. Output only the JSON.")));
    EXPECT_EQ(platform::stringOf(request["messages"][1]["content"]),
              QStringLiteral(
                  "Caller: I'd like to order two margheritas for collection\nAssistant: Two margheritas, "
                  "anything else?\nCaller: No, that's it. It's Sara.\nAssistant: Lovely Sara, your order "
                  "is confirmed."));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], (Json{{"name", "Sara"}, {"items", "2 margherita"}}));
    EXPECT_EQ(logged, QStringList{QStringLiteral("Saved a order from a call into Luigi's Shop")});
    EXPECT_EQ(changes, 1);
    // A save through the app ends the run: the model was asked once and no request is stored
    // beside it.
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(MessageSafetyNetTest, WithoutJsonFromTheAppPathTheAbilitiesSaveARequestOnce) {
    // The first reply holds no JSON, so the app path has nothing to save and the second reply goes
    // to the abilities path.
    model.then(modelSays({QStringLiteral("Sorry, I can't.")}));
    model.then(modelSays({QStringLiteral(
        "{\"name\": \"Sara\", \"items\": [\"2 margherita\"], \"delivery\": \"collection\"}")}));
    MessageSafetyNet net(deps());
    runNet(net, {QStringLiteral("order")});
    ASSERT_EQ(model.seen().size(), 2u);
    const Json request = model.seen()[1].json();
    EXPECT_FALSE(request.contains("response_format"));
    EXPECT_EQ(platform::stringOf(request["messages"][0]["content"]),
              QStringLiteral(
                  "From this phone call, extract the confirmed order as one JSON object with keys: name, "
                  "phone, items (with quantities and prices), total, delivery (address and postcode, or "
                  "\"collection\"), notes. Use only what was said; leave unknown keys out. Output only the "
                  "JSON."));
    EXPECT_TRUE(platform::stringOf(request["messages"][1]["content"])
                    .endsWith(QStringLiteral("\nNora: Lovely Sara, your order is confirmed.")));
    EXPECT_TRUE(saved.empty());
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests()[0].text(QStringLiteral("kind")), QStringLiteral("order"));

    // The same call's net running again updates that request instead of adding one.
    model.then(modelSays({QStringLiteral("no json")}));
    // Two replies are needed again, since each run tries the app path first. The changed quantity
    // makes this a real update, though only the number of rows is checked.
    model.then(modelSays({QStringLiteral("{\"name\": \"Sara\", \"items\": [\"3 margherita\"]}")}));
    runNet(net, {QStringLiteral("order")});
    EXPECT_EQ(requests().size(), 1);
}

TEST_F(MessageSafetyNetTest, AnAppWithItsOwnToolsLeavesOrdersToItsSaveUnlessTheCallerWantsTheTeam) {
    // The app's order tool is still offered, so this flag alone keeps the net from asking the
    // model.
    wanted = false;
    MessageSafetyNet net(deps());
    runNet(net, {QStringLiteral("order")});
    EXPECT_TRUE(model.seen().empty());
    EXPECT_TRUE(saved.empty());
}

TEST_F(MessageSafetyNetTest, NothingIsSavedWhenTheCallerNeverAskedForAMessage) {
    // The assistant claims to have passed something on, but the caller's words never ask for it,
    // and the claim alone is not enough.
    conversation = lines({{'u', QStringLiteral("Is the manager in today?")},
                          {'a', QStringLiteral("I've passed it on to the team.")}});
    // With no app tools left, their presence can't be the reason that nothing is asked.
    tools.clear();
    MessageSafetyNet net(deps());
    runNet(net, {QStringLiteral("message")});
    // The same call with no abilities at all must stay silent too.
    runNet(net, {});
    EXPECT_TRUE(model.seen().empty());
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(MessageSafetyNetTest, AMessageTheCallerAskedForIsSavedAsARequest) {
    conversation =
        lines({{'u', QStringLiteral("Can you take a message for the manager? It's Sara, call me back.")},
               {'a', QStringLiteral("Of course, I'll pass that on.")}});
    // Without app tools the abilities path is the first to ask, so one scripted reply is enough.
    tools.clear();
    model.then(modelSays(
        {QStringLiteral("{\"name\": \"Sara\", \"message\": \"Please call back\", \"urgent\": false}")}));
    MessageSafetyNet net(deps());
    // Both abilities are on, yet the model is asked once, for the message; the conversation holds
    // no confirmed order.
    runNet(net, {QStringLiteral("message"), QStringLiteral("order")});
    ASSERT_EQ(model.seen().size(), 1u);
    EXPECT_TRUE(platform::stringOf(model.seen()[0].json()["messages"][0]["content"])
                    .contains(QStringLiteral("keys: name, phone, message, urgent (true/false).")));
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests()[0].text(QStringLiteral("kind")), QStringLiteral("message"));
}

TEST_F(MessageSafetyNetTest, EachExtractionGivesUpAfterFortySecondsOnTheClock) {
    // One held reply for each path, so neither extraction can end except by its time limit.
    model.then(model.hold());
    model.then(model.hold());
    MessageSafetyNet net(deps());
    bool done = false;
    // Task and flag are parameters because a coroutine keeps those in its own frame, while
    // captures would stay in the lambda object.
    auto finished = [](QCoro::Task<void> task, bool* flag) -> QCoro::Task<void> {
        co_await std::move(task);
        *flag = true;
    };
    auto run = finished(
        net.messageSafetyNet({QStringLiteral("order")}, conversation, QStringLiteral("Nora"), number), &done);
    ASSERT_TRUE(model.waitForRequests(1));
    clock.advance(std::chrono::seconds(39));
    // Moving the clock does not run the timers by itself; they fire here. The events processed
    // next give a limit that is too short the chance to show.
    net.timers().fireDue();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.seen().size(), 1u);
    EXPECT_FALSE(done);
    // The app path gives up and the abilities path asks once more, with its own forty seconds.
    clock.advance(std::chrono::seconds(1));
    net.timers().fireDue();
    ASSERT_TRUE(model.waitForRequests(2));
    EXPECT_FALSE(done);
    // The second limit counts from the second request: the app path ended at 40 seconds, so this
    // one ends at 80, not together with the first.
    clock.advance(std::chrono::seconds(40));
    net.timers().fireDue();
    runTask(std::move(run), std::chrono::seconds(10));
    EXPECT_TRUE(done);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(saved.empty());
    // The streams given up on end once the model answers.
    model.release(platform::http::Response(200, "data: [DONE]\n\n", "text/event-stream"));
    (void)platform::testing::runEventsUntil([&] { return streamsEnded >= 2; }, std::chrono::seconds(10));
    // The wait's own result is dropped because this line reports the actual count if a stream is
    // still open.
    EXPECT_EQ(streamsEnded, 2);
}

} // namespace
} // namespace harlune::testing
