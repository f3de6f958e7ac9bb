#include "harlune_engine/host/tests/caller_turn_fixture.h"

namespace harlune::testing {
namespace {

using platform::testing::HttpPeer;
using CallerTurnReplies = CallerTurnTest;

// A price no source holds is cut; the second pass is told to look it up, and either mends it with the
// app's own price or leaves the caller with the line that the price is not to hand.
TEST_F(CallerTurnReplies, AWrongPriceIsCutAndTheSecondPassLooksItUp) {
    struct Case {
        const char* name;
        const char* lang;
        QString asked;
        QString wrong;
        // What the second pass says after its look-up of the menu; none: it answers without looking.
        std::optional<QString> lookedUp;
        QString heard;
    };
    const std::vector<Case> cases{
        {"mended", "en", QStringLiteral("How much is the lamb bhuna?"),
         QStringLiteral("The lamb bhuna is \u00a313.49."), QStringLiteral("The lamb bhuna is \u00a312.00."),
         QStringLiteral(" The lamb bhuna is \u00a312.00.")},
        {"still wrong", "en", QStringLiteral("How much is the lamb bhuna?"),
         QStringLiteral("The lamb bhuna is \u00a313.49."), std::nullopt,
         QStringLiteral("I don\u2019t have that price to hand, sorry.")},
        {"still wrong in Persian", "fa", QStringLiteral("قیمت لمب بونا چنده؟"),
         QStringLiteral("قیمتش \u00a313.49 است."), std::nullopt,
         QStringLiteral("قیمتش رو الان دقیق ندارم، ببخشید.")},
    };
    const QString instruction = QStringLiteral(
        "(The price you gave isn't what the business has. Look it up now with your tools and say the price "
        "exactly "
        "as the tool gives it, in one sentence. If no tool has it, say you don't have that price to hand.)");
    startEngine();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::size_t asked = model.seen().size();
        model.then(modelSays({c.wrong}));
        if (c.lookedUp) {
            model.then(modelCalls(offered("list_menu"), Json::object()));
            model.then(modelSays({*c.lookedUp}));
        } else {
            model.then(modelSays({c.wrong}));
        }

        const int call = static_cast<int>(i) + 1;
        const HeardStream heard = turn(callerModel(QString::fromLatin1(c.lang), roomOf(call)),
                                       {assistant(kGreeting), caller(c.asked)});
        expectEventStream(heard, "caller");
        EXPECT_EQ(withoutJoiners(heard.heard()), withoutJoiners(c.heard));
        EXPECT_EQ(model.remaining(), 0u);

        const Json second = modelRequest(asked + 1);
        EXPECT_EQ(lastContent(second), instruction);
        const Json& messages = second["messages"];
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[messages.size() - 2], (Json{{"role", "assistant"}, {"content", ""}}));
        EXPECT_EQ(callsOf("list_menu").size(), c.lookedUp ? 1u : 0u);
        ASSERT_FALSE(voiceTurns().empty());
        EXPECT_EQ(voiceTurns().back().value("said", ""), heard.heard().toStdString());
        postTo(_app->url(QStringLiteral("/reset")));
    }
}

// The filler comes 1.8 s after the turn is routed when nothing was said, and is one the caller has not heard.
TEST_F(CallerTurnReplies, ACallerKeptWaitingHearsAFillerNotHeardOnThisCallBefore) {
    using namespace std::chrono_literals;
    startEngine();
    const HttpPeer::Script says = modelSays({QStringLiteral("Sunday is free as well.")});
    model.then(heldUntilReleased(says));
    // The fillers of earlier turns are not among the last two replies, which would keep the line back.
    const std::vector<Said> conversation{assistant(QStringLiteral("One moment. Friday is free at 7pm.")),
                                         caller(QStringLiteral("Great, and Saturday?")),
                                         assistant(QStringLiteral("Just a second. Saturday is free too.")),
                                         caller(QStringLiteral("Lovely.")),
                                         assistant(QStringLiteral("Of course.")),
                                         caller(QStringLiteral("We might come on Sunday instead.")),
                                         assistant(QStringLiteral("Happy to help with that.")),
                                         caller(QStringLiteral("Is Sunday free as well?"))};

    const std::unique_ptr<RawExchange> exchange = startTurn(callerModel(), conversation);
    ASSERT_TRUE(model.waitForRequests(1));
    const QByteArray filler = "Bear with me a moment. ";
    auto saidFiller = [&](const QByteArray& raw) { return raw.contains(filler); };
    fireAfter(*engine, 1799ms);
    EXPECT_FALSE(exchange->waitFor(saidFiller, 300ms));
    fireAfter(*engine, 1ms);
    EXPECT_TRUE(exchange->waitFor(saidFiller));
    model.release(platform::http::Response());

    const HeardStream heard = exchange->finish();
    expectEventStream(heard, "caller");
    EXPECT_EQ(heard.heard(), QString::fromUtf8(filler) + QStringLiteral("Sunday is free as well."));
    // The filler is not part of the reply the log keeps.
    ASSERT_EQ(voiceTurns().size(), 1u);
    EXPECT_EQ(voiceTurns()[0].value("said", ""), "Sunday is free as well.");
}

TEST_F(CallerTurnReplies, ALongReplyIsCutAtASentenceEndWithTheHearMoreQuestionAndTheModelStopped) {
    const QStringList sentences{
        QStringLiteral(
            "Our kitchen makes every pizza by hand with dough that rests overnight for a light crust."),
        QStringLiteral(
            "The tomato sauce is cooked slowly with garlic and fresh basil from a farm down the road."),
        QStringLiteral(
            "For something richer there is the lamb bhuna, which is slow cooked with warm spices."),
        QStringLiteral("Many guests like to share a few small plates before the mains arrive at the table."),
        QStringLiteral(
            "Desserts change with the seasons, and the chocolate tart is a favourite with children."),
        QStringLiteral(
            "We also make a fresh lemonade every morning, which goes well with the spicier dishes."),
        QStringLiteral(
            "If you have a favourite dish from an earlier visit, the team is always happy to cook it.")};
    const QString reply = sentences.join(u' ');
    ASSERT_EQ(reply.size(), 607);
    startEngine();
    // The reply arrives whole, then more that the caller must never hear.
    model.then(modelSays({reply + u' ', QStringLiteral("And one more thing nobody should hear. ")}));

    const HeardStream heard =
        turn(callerModel(), {assistant(kGreeting), caller(QStringLiteral("Tell me about your food."))});
    expectEventStream(heard, "caller");
    // The last sentence end at or before character 450 closes the first five sentences.
    EXPECT_EQ(heard.heard(),
              sentences.mid(0, 5).join(u' ') + QStringLiteral(" Would you like to hear more?"));
    const std::vector<Json> log = voiceTurns();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value("said", ""), heard.heard().toStdString());
    EXPECT_FALSE(log[0].contains("dropped"));
}

TEST_F(CallerTurnReplies, AFailureAfterAToolRanIsAnsweredWithTheApologyAndTheStreamEndsNormally) {
    startEngine();
    model.then(modelCalls(offered("list_menu"), Json::object()));
    model.then(HttpPeer::raw("the model fell over", 500));

    const HeardStream heard =
        turn(callerModel(), {assistant(kGreeting), caller(QStringLiteral("What pizzas do you have?"))});
    expectEventStream(heard, "caller");
    EXPECT_EQ(heard.heard(), QStringLiteral(" Sorry, I had a problem answering that."));
    EXPECT_EQ(callsOf("list_menu").size(), 1u);
    const std::vector<Json> log = voiceTurns();
    ASSERT_EQ(log.size(), 1u);
    // The error reaches the log, not the caller.
    const QString said = QString::fromStdString(log[0].value("said", ""));
    EXPECT_TRUE(said.startsWith(QStringLiteral(" [error: ")) && said.endsWith(u']')) << said.toStdString();
    EXPECT_FALSE(log[0].contains("dropped"));
}

// Without streaming the turn is one model run and one JSON completion: no notes of the streamed steps (the
// caller's yes names no tool here), no saves after the reply, no log line.
TEST_F(CallerTurnReplies, ARequestWithoutStreamingGetsOneJsonCompletion) {
    startEngine();
    model.then(modelSays({QStringLiteral("  Lovely, "), QStringLiteral("see you on Friday.  ")}));

    const HeardStream answer =
        turn(callerModel(),
             {assistant(kGreeting),
              caller(QStringLiteral(
                  "Hi, I'd like to book a table for four on Friday at 7pm. My name is Sam Taylor.")),
              assistant(
                  QStringLiteral("Lovely. Shall I book a table for four at 7pm on Friday under Sam Taylor?")),
              caller(QStringLiteral("Yes please."))},
             false);
    EXPECT_EQ(answer.status(), 200);
    EXPECT_FALSE(answer.body.contains("[DONE]"));
    const Json body = answer.json();
    ASSERT_TRUE(body.is_object()) << answer.body.toStdString();
    Json message = Json::object();
    message["role"] = "assistant";
    message["content"] = "Lovely, see you on Friday.";
    Json choice = Json::object();
    choice["index"] = 0;
    choice["message"] = message;
    choice["finish_reason"] = "stop";
    const Json expected{{"id", body.value("id", "")},
                        {"object", "chat.completion"},
                        {"model", "caller"},
                        {"choices", Json::array({choice})}};
    EXPECT_EQ(answer.body.toStdString(), expected.dump());
    EXPECT_EQ(body.value("id", "").rfind("chatcmpl-", 0), 0u);

    ASSERT_EQ(model.seen().size(), 1u);
    EXPECT_FALSE(lastContent(modelRequest(0)).contains(QStringLiteral("the caller just agreed")));
    EXPECT_TRUE(callsOf("add_bookings").empty());
    EXPECT_TRUE(voiceTurns().empty());
}

} // namespace
} // namespace harlune::testing
