#include "harlune/ui/desktop/ai_engines_section/ai_server_panel_model.h"

#include "harlune/ui/desktop/ai_engines_section/tests/ai_server_fixture.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_model/llm/server_kind.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/free_port.h"

#include <QJsonDocument>
#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using testing::AiServerTest;

class AiServerPanelTest : public AiServerTest {};

// Choosing a kind fills in that kind's default address when the field is empty or holds a default,
// and leaves another address alone. A default counts even when it belongs to a kind other than the
// chosen one: port 1234 typed while vLLM is chosen still gives way to port 1337 for Jan.
TEST_F(AiServerPanelTest, KindChipsCarryTheirDefaultAddressUnlessOneWasTyped) {
    startState();
    auto view = panel();
    EXPECT_TRUE(view->editing());
    EXPECT_FALSE(view->saved());
    EXPECT_EQ(view->kind(), "vllm");
    EXPECT_EQ(view->address(), "http://127.0.0.1:8000/v1");
    EXPECT_EQ(view->addressPlaceholder(), "http://127.0.0.1:8000/v1");

    struct Step {
        const char* typed; // nullptr: leave the field as it is
        const char* kind;
        const char* address;
    };
    const Step steps[] = {
        {nullptr, "lmStudio", "http://127.0.0.1:1234/v1"},
        {nullptr, "llamaCpp", "http://127.0.0.1:8080/v1"},
        {nullptr, "mlx", "http://127.0.0.1:8080/v1"},
        {nullptr, "localAi", "http://127.0.0.1:8080/v1"},
        {nullptr, "jan", "http://127.0.0.1:1337/v1"},
        {nullptr, "ollama", "http://127.0.0.1:11434/v1"},
        {nullptr, "other", ""},
        {nullptr, "vllm", "http://127.0.0.1:8000/v1"},
        {"  http://127.0.0.1:1234/v1 ", "jan", "http://127.0.0.1:1337/v1"},
        {"", "lmStudio", "http://127.0.0.1:1234/v1"},
        {"http://gpu-box:9000/v1", "ollama", "http://gpu-box:9000/v1"},
        {"http://gpu-box:9000/v1", "other", "http://gpu-box:9000/v1"},
    };
    // The steps share one view, so each starts from the kind and address the step before it left;
    // their order is part of the test.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.kind) + " after " + (step.typed ? step.typed : "(untouched)"));
        // A null pointer skips the edit, while an empty text really clears the field, after which
        // LM Studio's default on port 1234 is filled in.
        if (step.typed)
            view->setAddress(QString::fromUtf8(step.typed));
        view->chooseKind(QString::fromUtf8(step.kind));
        EXPECT_EQ(view->kind(), step.kind);
        EXPECT_EQ(view->address(), step.address);
    }

    QStringList labels;
    for (const QVariant& kind : view->kinds())
        labels.append(kind.toMap().value("label").toString());
    // Compared as a whole list, so the order of the chips is checked along with their labels.
    EXPECT_EQ(labels, (QStringList{"vLLM", "LM Studio", "llama.cpp server", "MLX (mlx_lm.server)", "LocalAI",
                                   "Jan", "Ollama (OpenAI mode)", "Other"}));
    view->chooseKind("no-such-kind");
    EXPECT_EQ(view->kind(), "other");
}

TEST_F(AiServerPanelTest, ATestListsTheModelsAsksForOkAndUseConnectsTheServer) {
    ASSERT_TRUE(standin.script(Json{{"key", "sk-secret-123"}}));
    startState();
    auto view = panel();
    QSignalSpy done(view.get(), &AiServerPanelModel::done);
    // The spaces around the address and the key must be trimmed. The address also lacks "/v1", yet
    // the requests below arrive under that path.
    view->setAddress(u' ' + standin.url() + u' ');
    view->setApiKey(QStringLiteral(" sk-secret-123 "));
    view->setDisableThinking(true);
    EXPECT_FALSE(view->ok());
    runTest(*view);

    EXPECT_EQ(view->message(), "Connected · the model answered “OK”. Press Use.");
    EXPECT_TRUE(view->ok());
    EXPECT_FALSE(view->testing());
    EXPECT_EQ(view->listedModels(), QStringList{"qwen3-8b"});
    EXPECT_EQ(view->oneModelLine(), "Model: qwen3-8b");
    // Exactly two requests, the listing first: the prompt needs a model name, and none was typed
    // here, so it comes from the list.
    EXPECT_EQ(standin.seen(), (QStringList{"GET /v1/models", "POST /v1/chat/completions"}));
    const Json chat = chats().value(0);
    EXPECT_EQ(chat["model"], "qwen3-8b");
    EXPECT_EQ(chat["messages"], Json::parse(R"([{"role": "user", "content": "Say OK."}])"));
    // The same 16 that checkServerPrompt sets as maxTokens.
    EXPECT_EQ(chat["max_tokens"], 16);
    EXPECT_EQ(chat["stream"], true);
    EXPECT_EQ(chat["chat_template_kwargs"], Json::parse(R"({"enable_thinking": false})"));
    EXPECT_EQ(standin.requests()[0]["headers"]["authorization"], "Bearer sk-secret-123");

    platform::testing::runTask(view->runUse());
    EXPECT_TRUE(toasted("Duz now thinks with vLLM (qwen3-8b)."));
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(view->editing());
    EXPECT_EQ(engine().ai().source(), AiSources::kOpenAi);
    // Stops the test here if no server was saved, because the next line dereferences the optional.
    ASSERT_TRUE(engine().ai().openAiServer());
    const OpenAiServer& saved = *engine().ai().openAiServer();
    // Saved as typed apart from the spaces, without "/v1"; the log line and the summary below show
    // the address with it.
    EXPECT_EQ(saved.baseUrl, standin.url());
    EXPECT_EQ(saved.apiKey, "sk-secret-123");
    EXPECT_EQ(saved.model, "qwen3-8b");
    EXPECT_EQ(saved.kind, ServerKind::vllm);
    // Nothing in this test sets the context size, so this is the value a server gets when the
    // owner leaves it alone.
    EXPECT_EQ(saved.maxCtx, 16384);
    EXPECT_TRUE(saved.disableThinking);
    const QString stored = setting("llm.openai").value_or(QString());
    EXPECT_TRUE(stored.contains("qwen3-8b"));
    EXPECT_FALSE(stored.contains("sk-secret-123")) << "the key is sealed at rest";
    EXPECT_TRUE(logged().contains("Connected vLLM at " + standinAddress() + " (qwen3-8b)"));
    EXPECT_EQ(view->summaryTitle(), "vLLM · qwen3-8b");
    EXPECT_EQ(view->summaryText(),
              "At " + standinAddress() + ". Calls and chats are answered by this server.");
}

// Whatever changes after a good test, "Use" waits for a new one, so untested values are never saved.
TEST_F(AiServerPanelTest, AnyEditAfterAGoodTestTakesBackUse) {
    ASSERT_TRUE(standin.script(Json{{"models", Json::array({"qwen3-8b", "llama-3.1-8b"})}}));
    startState();
    // keepsList tells whether the listed models survive the edit. They do for the address, the
    // key, the model and the thinking switch; a change of kind empties the list.
    struct Edit {
        const char* name;
        std::function<void(AiServerPanelModel&)> apply;
        bool keepsList;
    };
    const Edit edits[] = {
        {"address", [](AiServerPanelModel& v) { v.setAddress(v.address() + "/"); }, true},
        {"key", [](AiServerPanelModel& v) { v.setApiKey("sk-other"); }, true},
        {"model text", [](AiServerPanelModel& v) { v.setModelText("typed-model"); }, true},
        {"listed model", [](AiServerPanelModel& v) { v.chooseModel("llama-3.1-8b"); }, true},
        {"thinking switch", [](AiServerPanelModel& v) { v.setDisableThinking(true); }, true},
        {"kind", [](AiServerPanelModel& v) { v.chooseKind("lmStudio"); }, false},
    };
    // A new panel with a good test of its own for each edit, so that one edit cannot hide the
    // effect of another.
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        auto view = panel();
        view->setAddress(standinAddress());
        runTest(*view);
        ASSERT_TRUE(view->ok()) << view->message().toStdString();
        // Two models are listed and the first is shown, which makes choosing the second a real
        // edit.
        ASSERT_EQ(view->shownModel(), "qwen3-8b");
        edit.apply(*view);
        EXPECT_FALSE(view->ok());
        EXPECT_EQ(view->message(), "");
        EXPECT_EQ(view->listedCount(), edit.keepsList ? 2 : 0);
        // Use is run although ok() is false. It must connect nothing, which also leaves the engine
        // on its local source for the next edit.
        platform::testing::runTask(view->runUse());
        EXPECT_EQ(engine().ai().source(), AiSources::kLocal);
        EXPECT_FALSE(engine().ai().openAiServer());
    }
    // Picking the model already shown is no edit.
    auto view = panel();
    view->setAddress(standinAddress());
    runTest(*view);
    view->chooseModel("qwen3-8b");
    EXPECT_TRUE(view->ok());
}

TEST_F(AiServerPanelTest, TheReplyIsShownTrimmedAndCutAfterFortyCharacters) {
    startState();
    const QString forty = QStringLiteral("abcdefghij").repeated(4);
    struct Case {
        QString reply;
        QString shown;
    };
    // Forty characters are shown whole, and a forty-first is replaced by "…". Spaces and line
    // breaks at the ends go before the text is shown. An empty reply still counts as a good test
    // and leaves the quotes empty.
    const Case cases[] = {
        {"  OK. |\n", "OK."},
        {forty, forty},
        {forty + "k", forty + "…"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        ASSERT_TRUE(standin.script(Json{{"reply", platform::toStdString(c.reply)}}));
        auto view = panel();
        view->setAddress(standinAddress());
        runTest(*view);
        EXPECT_EQ(view->message(), "Connected · the model answered “" + c.shown + "”. Press Use.");
        EXPECT_TRUE(view->ok());
    }
}

TEST_F(AiServerPanelTest, AFailedListingGivesItsSentenceAndNothingChanges) {
    startState();
    // A port nobody listens on, so that connecting fails outright and the message differs from
    // that of a silent server.
    const quint16 closed = platform::testing::freePort();
    struct Case {
        const char* name;
        Json script;
        QString address;
        QString sentence; // a prefix when `prefix`
        bool prefix = false;
    };
    const QString at = standinAddress();
    // 401 and 403 both mean a refused key, while the other statuses keep their number in the
    // sentence. A listing that stalls and one that never ends both run into the fixture's 800 ms
    // wait and so share a sentence.
    const Case cases[] = {
        {"no address", Json::object(), "   ", "Type the server’s address first."},
        {"key refused", Json{{"key", "sk-right"}}, at, "The server refused the API key."},
        {"401", Json{{"fault", "401"}}, at, "The server refused the API key."},
        {"403", Json{{"fault", "403"}}, at, "The server refused the API key."},
        {"404", Json{{"fault", "404"}}, at, "The server answered with error 404."},
        {"429", Json{{"fault", "429"}}, at, "The server answered with error 429."},
        {"500", Json{{"fault", "500"}}, at, "The server answered with error 500."},
        {"web page", Json{{"fault", "html"}}, at, "The server’s list of models is not JSON."},
        {"not a list", Json{{"fault", "not-list"}}, at, "The server’s list of models has the wrong form."},
        {"stall", Json{{"fault", "stall"}}, at, "No answer from " + at + ". Is the server running?"},
        {"endless", Json{{"fault", "endless"}}, at, "No answer from " + at + ". Is the server running?"},
        {"nobody there", Json::object(), QStringLiteral("127.0.0.1:%1").arg(closed),
         QStringLiteral("Couldn’t reach http://127.0.0.1:%1/v1. Is the server running? (").arg(closed), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What one case scripts stays in force for the next, so the fault and the key are cleared
        // before the case's own script goes on top.
        ASSERT_TRUE(standin.script(Json{{"fault", ""}, {"key", ""}}));
        ASSERT_TRUE(standin.script(c.script));
        auto view = panel();
        view->setAddress(c.address);
        view->setApiKey("sk-wrong");
        runTest(*view);
        // The unreachable server's sentence ends in a reason in brackets that is not fixed here,
        // so only its beginning is compared.
        if (c.prefix)
            EXPECT_TRUE(view->message().startsWith(c.sentence)) << view->message().toStdString();
        else
            EXPECT_EQ(view->message(), c.sentence);
        EXPECT_FALSE(view->ok());
        EXPECT_FALSE(view->testing());
        // No failure message may repeat the typed key, least of all the one about a refused key.
        EXPECT_FALSE(view->message().contains("sk-wrong"));
    }
    // Checked once after all the cases: none of them may have switched the source or stored an
    // address.
    EXPECT_EQ(engine().ai().source(), AiSources::kLocal);
    EXPECT_FALSE(setting("llm.openai").value_or(QString()).contains("127.0.0.1"));
}

TEST_F(AiServerPanelTest, AFailedPromptCheckGivesTheServersSentence) {
    startState();
    struct Case {
        const char* name;
        Json script;
        QString sentence;
    };
    // The part after "@" limits a fault to that path, so the listing still succeeds and the prompt
    // is what fails. The last case has no fault: its list is empty and no name was typed, so there
    // is no model to ask.
    const Case cases[] = {
        {"500", Json{{"fault", "500@/v1/chat/completions"}},
         "The server had an error while processing your request."},
        {"web page", Json{{"fault", "html@/v1/chat/completions"}},
         "The model server’s answer was not a chat-completions reply."},
        {"endless", Json{{"fault", "endless@/v1/chat/completions"}},
         "The model’s answer was too long to read."},
        {"huge", Json{{"fault", "huge@/v1/chat/completions"}, {"hugeBytes", 1'000'000}},
         "The model’s answer was too long to read."},
        {"no models", Json{{"models", Json::array()}},
         "Connected, but the server lists no models. Type the model’s name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back a plain listing with one model, as a case may have left a fault or an empty
        // list behind.
        ASSERT_TRUE(standin.script(Json{{"fault", ""}, {"models", Json::array({"qwen3-8b"})}}));
        ASSERT_TRUE(standin.script(c.script));
        auto view = panel();
        view->setAddress(standinAddress());
        runTest(*view);
        // The endless and the huge reply both pass kMaxCheckReply, 4096 characters, and end there,
        // without the clock being moved.
        EXPECT_EQ(view->message(), c.sentence);
        EXPECT_FALSE(view->ok());
        EXPECT_FALSE(view->testing());
    }
}

TEST_F(AiServerPanelTest, OddModelListsStillTestWhatCanBeUsed) {
    startState();
    // A server that lists nothing is still asked with the model the owner typed.
    ASSERT_TRUE(standin.script(Json{{"models", Json::array()}}));
    auto typed = panel();
    typed->setAddress(standinAddress());
    typed->setModelText(" my-model ");
    runTest(*typed);
    EXPECT_TRUE(typed->ok()) << typed->message().toStdString();
    // The last chat recorded is this panel's; the typed name must reach the server without its
    // spaces.
    EXPECT_EQ(chats().back()["model"], "my-model");
    EXPECT_EQ(typed->current().model, "my-model");

    // Elements of other types are shown as text or left out; none is empty.
    ASSERT_TRUE(standin.script(
        Json{{"models", Json::array({"qwen3-8b", "text-embedding-3"})}, {"fault", "odd-types"}}));
    auto odd = panel();
    odd->setAddress(standinAddress());
    runTest(*odd);
    EXPECT_TRUE(odd->ok()) << odd->message().toStdString();
    EXPECT_EQ(odd->listedModels().value(0), "qwen3-8b");
    EXPECT_FALSE(odd->listedModels().contains("text-embedding-3"));
    EXPECT_FALSE(odd->listedModels().contains(""));
    // A lower bound, because the odd elements are shown or dropped by type; the first name is the
    // one checked exactly, and it is the one shown.
    EXPECT_GE(odd->listedCount(), 2);
    EXPECT_EQ(odd->shownModel(), "qwen3-8b");

    // A name of megabytes is shown cut; the check then fails with the server's sentence, also cut.
    ASSERT_TRUE(standin.script(Json{{"fault", "huge@/v1/models"}, {"hugeBytes", 2'000'000}}));
    auto huge = panel();
    huge->setAddress(standinAddress());
    runTest(*huge);
    ASSERT_EQ(huge->listedCount(), 1);
    // The limit covers the whole line, with "Model: " in front and the "…" at the end.
    EXPECT_LE(huge->oneModelLine().size(), 100);
    EXPECT_TRUE(huge->oneModelLine().endsWith(u'…'));
    EXPECT_FALSE(huge->ok());
    EXPECT_FALSE(huge->message().isEmpty());
    // Room for 400 characters and the one-character "…".
    EXPECT_LE(huge->message().size(), 401);
}

TEST_F(AiServerPanelTest, APromptCheckWithoutAPieceGivesUpAfterSixtySecondsOnTheClock) {
    ASSERT_TRUE(standin.script(Json{{"fault", "stall@/v1/chat/completions"}}));
    startState();
    auto view = panel();
    view->setAddress(standinAddress());
    // Started without being waited for, since the test itself has to move the clock while the
    // check is pending.
    auto pending = harlune::ui::testing::startVoid(view->runTest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chats().size() == 1; }, 10'000));
    clock.advance(std::chrono::seconds(59));
    // Moving the clock is followed by fireDue, which runs the timers that are now due. At 59
    // seconds the 60-second one is not.
    engine().timers().fireDue();
    EXPECT_TRUE(view->testing());
    EXPECT_EQ(view->message(), "");
    // 59 + 1 reaches the limit: the timer sets timedOut, and the check ends in the TimeoutError
    // whose text is expected below.
    clock.advance(std::chrono::seconds(1));
    engine().timers().fireDue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->testing(); }, 5'000));
    EXPECT_EQ(view->message(), "The model did not answer within 60 seconds.");
    EXPECT_FALSE(view->ok());

    // Silence shorter than the wait is no failure.
    ASSERT_TRUE(standin.script(Json{{"fault", ""}, {"silenceMs", 300}}));
    auto slow = panel();
    slow->setAddress(standinAddress());
    auto again = harlune::ui::testing::startVoid(slow->runTest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chats().size() == 2; }, 10'000));
    // 59 seconds stay under the limit whether or not the first piece has come by then, so the
    // outcome does not hang on timing.
    clock.advance(std::chrono::seconds(59));
    engine().timers().fireDue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slow->testing(); }, 10'000));
    EXPECT_TRUE(slow->ok()) << slow->message().toStdString();
}

TEST_F(AiServerPanelTest, ASavedServerOpensInItsSummaryWithTheNormalisedAddress) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"127.0.0.1:1234", "http://127.0.0.1:1234/v1"},
        {"http://gpu-box:8000/v1/chat/completions", "http://gpu-box:8000/v1"},
        {"https://models.example.test/v2/", "https://models.example.test/v2"},
        {"http://gpu-box:9000/", "http://gpu-box:9000/v1"},
    };
    startState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenAiServer server;
        server.baseUrl = QString::fromUtf8(c.typed);
        server.apiKey = "sk-saved-456";
        server.model = "big-model";
        server.kind = ServerKind::lmStudio;
        server.disableThinking = true;
        // Connects through the engine without a panel, so the view has to learn everything from
        // what was saved. Each round replaces the server of the round before.
        platform::testing::runTask(engine().ai().connectOpenAiServer(server));
        auto view = panel();
        EXPECT_TRUE(view->saved());
        EXPECT_FALSE(view->editing());
        EXPECT_EQ(view->summaryTitle(), "LM Studio · big-model");
        EXPECT_EQ(view->summaryText(),
                  QStringLiteral("At %1. Calls and chats are answered by this server.").arg(c.shown));
        EXPECT_EQ(view->kind(), "lmStudio");
        // The form gives back the text as it was saved; the normalised form appears in the summary
        // above.
        EXPECT_EQ(view->address(), c.typed);
        EXPECT_EQ(view->modelText(), "big-model");
        EXPECT_TRUE(view->hasSavedKey());
        EXPECT_TRUE(view->disableThinking());
        // current() is the C++ side's way to the key; the form itself says only that one is saved.
        EXPECT_EQ(view->current().apiKey, "sk-saved-456");
    }
}

TEST_F(AiServerPanelTest, CancelLeavesTheFormOrReturnsToTheSummaryKeepingTheEdits) {
    startState();
    auto fresh = panel();
    QSignalSpy closed(fresh.get(), &AiServerPanelModel::cancelled);
    fresh->cancel();
    // With no saved server there is no summary to return to, so cancel asks for the panel to be
    // left.
    EXPECT_EQ(closed.count(), 1);

    OpenAiServer server;
    server.baseUrl = standin.url();
    server.model = "qwen3-8b";
    platform::testing::runTask(engine().ai().connectOpenAiServer(server));
    auto view = panel();
    QSignalSpy cancelled(view.get(), &AiServerPanelModel::cancelled);
    view->change();
    EXPECT_TRUE(view->editing());
    view->setAddress("http://elsewhere:1/v1");
    view->cancel();
    EXPECT_FALSE(view->editing());
    // Here a summary exists, so cancel goes back to it and sends no signal.
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_EQ(engine().ai().openAiServer()->baseUrl, standin.url()) << "edits are not saved by Cancel";
    view->change();
    // The abandoned address is still in the form when it opens again on the same view.
    EXPECT_EQ(view->address(), "http://elsewhere:1/v1");
}

TEST_F(AiServerPanelTest, DisconnectForgetsTheServerAndGoesBackToOllama) {
    startState();
    OpenAiServer server;
    server.baseUrl = standin.url();
    server.model = "qwen3-8b";
    platform::testing::runTask(engine().ai().connectOpenAiServer(server));
    // Makes sure the source really was the server, or the return to the local one below would
    // prove nothing.
    ASSERT_EQ(engine().ai().source(), AiSources::kOpenAi);
    auto view = panel();
    QSignalSpy cancelled(view.get(), &AiServerPanelModel::cancelled);
    platform::testing::runTask(view->runDisconnect());
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(engine().ai().source(), AiSources::kLocal);
    EXPECT_EQ(setting("llm.source"), AiSources::kLocal);
    // The setting has to be there and hold an empty text: getSetting's optional without a value
    // would not equal a QString.
    EXPECT_EQ(setting("llm.openai"), QString());
    EXPECT_FALSE(engine().ai().openAiServer());
    EXPECT_FALSE(view->saved());
}

// Every property QML can read, as text.
QString everythingShown(const QObject& object) {
    QStringList values;
    const QMetaObject* meta = object.metaObject();
    // Starts at 0, which takes in inherited properties, and a property added to the class later is
    // covered without a change here.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(&object);
        // A value with no conversion to text, such as a list of maps, is written out as JSON so
        // that a key nested inside it would be found too.
        values.append(
            value.canConvert<QString>()
                ? value.toString()
                : QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact)));
    }
    return values.join(u'\n');
}

TEST_F(AiServerPanelTest, NoPropertyEverCarriesTheKey) {
    ASSERT_TRUE(standin.script(Json{{"key", "sk-typed-789"}}));
    startState();
    auto view = panel();
    view->setAddress(standinAddress());
    view->setApiKey("sk-typed-789");
    runTest(*view);
    ASSERT_TRUE(view->ok());
    EXPECT_FALSE(everythingShown(*view).contains("sk-typed-789"));
    EXPECT_TRUE(everythingShown(*view).contains("qwen3-8b")) << "the check reads the properties";
    platform::testing::runTask(view->runUse());
    // A second panel takes the key from the saved server instead of from typing. change() opens
    // its form, where hasSavedKey may tell that there is a key but nothing may tell which.
    auto reopened = panel();
    reopened->change();
    EXPECT_TRUE(reopened->hasSavedKey());
    EXPECT_FALSE(everythingShown(*reopened).contains("sk-typed-789"));
}

} // namespace
} // namespace harlune::desk
