/*
 * Drives askForJson with scripted replies and then inspects the requests it made. A reply that
 * can't be read, or that the caller's check complains about, is sent back to the model together
 * with a correction, so the conversation grows until a reply passes or the tries run out. The
 * tests pin down the exact messages, the length limit on the echoed reply, the error after the
 * last try and what reaches the model from the options. Tasks are run to their end by runTask, so
 * the recorded requests are complete when they are checked.
 */
#include "harlune_model/llm/ask_for_json.h"
#include "harlune_model/llm/build_error.h"
#include "harlune_model/llm/tests/scripted_model.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <memory>

using harlune::askForJson;
using harlune::AskForJsonOptions;
using harlune::BuildError;
using harlune::ChatMessage;
using harlune::testing::ScriptedModel;
using platform::testing::runTask;

namespace {

// Gives the message of a BuildError, or a marker text when the task succeeds, so that a test can
// compare both outcomes as plain text. Another exception type passes through and fails the test.
QString refusal(QCoro::Task<Json> task) {
    try {
        runTask(std::move(task));
    } catch (const BuildError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

TEST(AskForJson, ProseThreeTimesFailsWithNotValidJsonAndGrowsTheConversation) {
    ScriptedModel model;
    // No options are given, so three bad replies use up the default number of tries.
    model.replies = {"I think a booking app", "Sure, here it is", "Bookings!"};
    EXPECT_EQ(refusal(askForJson(model.ask(), "Plan my app")), "That was not valid JSON.");
    ASSERT_EQ(model.requests.size(), 3);
    // The first request holds the system text and the prompt. A failed try adds two messages, the
    // reply and the correction, which gives 2, 4 and 6.
    EXPECT_EQ(model.requests[0].messages.size(), 2);
    EXPECT_EQ(model.requests[1].messages.size(), 4);
    EXPECT_EQ(model.requests[2].messages.size(), 6);

    const auto& first = model.requests[0].messages;
    EXPECT_EQ(first[0].role(), "system");
    EXPECT_EQ(first[0].content(),
              "You help a non-technical person build a simple app for their business. You "
              "answer with one JSON object only: no explanations, no markdown.");
    EXPECT_EQ(first[1].role(), "user");
    EXPECT_EQ(first[1].content(), "Plan my app");

    const auto& second = model.requests[1].messages;
    EXPECT_EQ(second[2].role(), "assistant");
    EXPECT_EQ(second[2].content(), "I think a booking app");
    EXPECT_EQ(second[3].role(), "user");
    EXPECT_EQ(second[3].content(),
              "That was not valid JSON. Answer again with only the corrected JSON object.");
    // The JSON flag has to be set on the retries too, not just on the first request.
    for (const auto& request : model.requests)
        EXPECT_TRUE(request.json);
}

TEST(AskForJson, LongFailingReplyIsEchoedAsItsFirst3000Characters) {
    ScriptedModel model;
    // The opening has 6 characters and the ending 2, so 6 + 4992 + 2 = 5000. The text is valid
    // JSON, so it is the check that turns it down, not the parser.
    const QString reply =
        QStringLiteral("{\"a\":\"") + QString(4992, QLatin1Char('x')) + QStringLiteral("\"}");
    ASSERT_EQ(reply.size(), 5000);
    model.replies = {reply, R"({"a":"ok"})"};
    AskForJsonOptions options;
    options.check = [](const Json& object) -> std::optional<QString> {
        if (object.at("a") == "ok")
            return std::nullopt;
        return QStringLiteral("Keep \"a\" short.");
    };
    const Json result = runTask(askForJson(model.ask(), "p", options));
    EXPECT_EQ(result.at("a"), "ok");
    ASSERT_EQ(model.requests.size(), 2);
    // Index 2 is the assistant's echo and index 3 the correction. The cut applies to the echo
    // alone, while the check has seen the whole object.
    EXPECT_EQ(model.requests[1].messages[2].content(), reply.left(3000));
    EXPECT_EQ(model.requests[1].messages[3].content(),
              "Keep \"a\" short. Answer again with only the corrected JSON object.");
}

TEST(AskForJson, ReplyOfExactly3000CharactersIsEchoedWhole) {
    ScriptedModel model;
    // The boundary case: 3000 characters are not yet cut. The text has no braces, so it fails as
    // JSON and forces the second request whose echo is compared.
    const QString reply(3000, QLatin1Char('y'));
    model.replies = {reply, R"({"ok":true})"};
    runTask(askForJson(model.ask(), "p"));
    EXPECT_EQ(model.requests[1].messages[2].content(), reply);
}

TEST(AskForJson, CheckComplaintIsTheErrorAfterTheLastTry) {
    ScriptedModel model;
    model.replies = {R"({"n":1})", R"({"n":2})"};
    AskForJsonOptions options;
    options.tries = 2;
    options.check = [](const Json& object) -> std::optional<QString> {
        // The number shows which reply the complaint belongs to: the error must carry 2, from the
        // last try, and not 1 from the first.
        return QStringLiteral("Give \"m\", not \"n\" (%1).").arg(object.at("n").get<int>());
    };
    EXPECT_EQ(refusal(askForJson(model.ask(), "p", options)), "Give \"m\", not \"n\" (2).");
    EXPECT_EQ(model.requests.size(), 2);
}

TEST(AskForJson, EmptyComplaintAcceptsTheObject) {
    ScriptedModel model;
    // The words in front and the trailing comma are repaired, while the apostrophe inside the name
    // must survive. One request shows that the repair costs no retry.
    model.replies = {R"(Here: {"name": "Luigi's",})"};
    AskForJsonOptions options;
    // The optional holds a value here, an empty text, and that still counts as no complaint, just
    // like nullopt.
    options.check = [](const Json&) -> std::optional<QString> { return QString(); };
    const Json result = runTask(askForJson(model.ask(), "p", options));
    EXPECT_EQ(platform::dumpJson(result), R"({"name":"Luigi's"})");
    EXPECT_EQ(model.requests.size(), 1);
}

TEST(AskForJson, PicturesAndModelTravelWithThePrompt) {
    ScriptedModel model;
    model.replies = {R"({"ok":1})"};
    AskForJsonOptions options;
    options.images = {"aW1n"};
    options.model = QStringLiteral("qwen3:8b");
    runTask(askForJson(model.ask(), "Read the menu", options));
    ASSERT_EQ(model.requests.size(), 1);
    EXPECT_EQ(model.requests[0].model, QStringLiteral("qwen3:8b"));
    // Pictures belong to the user message at index 1, and the system message must stay without
    // them.
    EXPECT_EQ(model.requests[0].messages[1].images(), QStringList{"aW1n"});
    EXPECT_TRUE(model.requests[0].messages[0].images().isEmpty());
}

TEST(AskForJson, ModelFailureReachesTheCaller) {
    harlune::AskFunction failing = [](QList<ChatMessage>, bool,
                                      std::optional<QString>) -> QCoro::Task<QString> {
        throw std::runtime_error("server down");
        // Never reached, but a co_return makes the lambda a coroutine. Without it the exception
        // would leave the call itself instead of travelling through the awaited task.
        co_return QString();
    };
    EXPECT_THROW(runTask(askForJson(failing, "p")), std::runtime_error);
}

namespace {
// How the engine calls it: from inside another coroutine.
QCoro::Task<Json> askFromACoroutine(harlune::AskFunction ask) {
    // The function object is a by-value parameter, so it lives in this coroutine's frame for as
    // long as the inner task is awaited.
    const Json object = co_await askForJson(ask, QStringLiteral("p"));
    co_return object;
}
} // namespace

TEST(AskForJson, AwaitedFromACoroutineWithDefaults) {
    ScriptedModel model;
    // The first reply fails, so the inner task has to go through a retry while the outer coroutine
    // waits.
    model.replies = {"no", R"({"n":1})"};
    EXPECT_EQ(runTask(askFromACoroutine(model.ask())).at("n"), 1);
    EXPECT_EQ(model.requests.size(), 2);
}
