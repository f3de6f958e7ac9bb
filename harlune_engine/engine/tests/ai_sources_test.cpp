/*
 * Checks how the AI sources decide which engine and model answer, and how that choice is stored,
 * refreshed, switched and forgotten. Settings written straight to the database count only after
 * the next load, and changes to the fake Ollama's models only after the next refresh. Hardware,
 * catalog and the model for other languages are read through callbacks into the fixture, so a test
 * can change them between calls. Tables of cases reuse one instance and load it again in each
 * round.
 */
#include "harlune_engine/engine/ai_source_error.h"
#include "harlune_engine/engine/tests/ai_fixture.h"

namespace harlune::testing {
namespace {

// What a target is, in one line: its kind and the field that tells targets of that kind apart.
QString describe(const ModelTarget& target) {
    if (const auto* local = std::get_if<LocalTarget>(&target))
        return QStringLiteral("local ") + local->model;
    if (const auto* compat = std::get_if<OpenAiTarget>(&target))
        return QStringLiteral("openai ") + compat->server.baseUrl;
    // The last kind is fetched without a check, so a target of a further kind would throw here
    // instead of being described wrongly.
    return QStringLiteral("cloud ") + std::get<CloudTarget>(target).config.model;
}

// Both values matter to the context size: 15 GB with metal counts as 9 GB usable, 20 GB without it
// as 10.5 GB.
Hardware withMemory(double gb, bool metal) {
    Hardware hardware;
    hardware.memoryGb = gb;
    hardware.metal = metal;
    return hardware;
}

// The name is looked at first and the stored source only afterwards. With the source "local" and a
// cloud configuration, "cloud" still gives the cloud target. With the source "cloud", "qwen3:8b"
// still gives a local one.
TEST_F(AiSourcesTest, NamedModelOrSourceDecidesTheTarget) {
    struct Case {
        const char* source;
        bool cloudSet;
        bool serverSet;
        // Empty when the caller names no model, which leaves the decision to the source.
        std::optional<QString> model;
        const char* expected;
    };
    const QString url = QStringLiteral("http://127.0.0.1:1234/v1");
    const Case cases[] = {
        {"local", true, true, QStringLiteral("cloud"), "cloud claude-x"},
        {"local", true, true, QStringLiteral("server"), "openai http://127.0.0.1:1234/v1"},
        // Without a server, "server" is just an Ollama model of that name.
        {"openai", true, false, QStringLiteral("server"), "local server"},
        {"cloud", true, true, QStringLiteral("qwen3:8b"), "local qwen3:8b"},
        // "cloud" without a configuration leaves the choice to the source.
        {"openai", false, true, QStringLiteral("cloud"), "openai http://127.0.0.1:1234/v1"},
        {"local", false, false, QStringLiteral("cloud"), "local llama3.2:3b"},
        {"cloud", true, true, std::nullopt, "cloud claude-x"},
        {"openai", true, true, std::nullopt, "openai http://127.0.0.1:1234/v1"},
        {"builtin", true, true, std::nullopt, "openai http://127.0.0.1:8940/v1"},
        {"local", true, true, std::nullopt, "local llama3.2:3b"},
        // A stored source whose configuration is gone reads as Ollama.
        {"cloud", false, true, std::nullopt, "local llama3.2:3b"},
        {"openai", true, false, std::nullopt, "local llama3.2:3b"},
    };
    for (const Case& c : cases) {
        storeChoice(c.source, c.cloudSet, c.serverSet ? std::optional<QString>(url) : std::nullopt);
        // The model that the Ollama fallbacks end on. It is stored in every round, so a local
        // result with this name means that neither the named model nor the source led elsewhere.
        setSetting("llm.model", QStringLiteral("llama3.2:3b"));
        // Loading again replaces the choice left by the round before.
        ai.load(*db);
        EXPECT_EQ(describe(ai.targetFor(c.model)), QString::fromUtf8(c.expected))
            << c.source << " " << c.model.value_or(QStringLiteral("(none)")).toStdString();
    }
}

// With no stored model the current target cannot be built, but a name given by the caller is
// enough by itself, even though that model is not in any installed list.
TEST_F(AiSourcesTest, OllamaTurnWithoutAnyModelFails) {
    ai.load(*db);
    EXPECT_THROW(ai.currentTarget(), AiSourceError);
    EXPECT_EQ(describe(ai.targetFor(QStringLiteral("gemma3:4b"))), "local gemma3:4b");
}

// The model is looked up in the catalog by its id or its file name. One that is not found there,
// such as the owner's own file, keeps thinking as it is.
TEST_F(AiSourcesTest, BuiltinTargetSwitchesThinkingOffForModelsThatThink) {
    struct Case {
        QString builtin;
        bool disableThinking;
    };
    const Case cases[] = {
        {QStringLiteral("qwen3-8b"), true},
        // Matched by the entry's file name as well.
        {QStringLiteral("Qwen3-1.7B-Q4_K_M.gguf"), true},
        {QStringLiteral("qwen3-4b-instruct-2507"), false},
        {QStringLiteral("/models/own-file.gguf"), false},
    };
    setSetting("llm.source", QStringLiteral("builtin"));
    for (const Case& c : cases) {
        setSetting("llm.builtin", c.builtin);
        ai.load(*db);
        // The built-in engine is reached as an OpenAI-style server at a local address, so its
        // target has that type; any other kind would throw here.
        const auto target = std::get<OpenAiTarget>(ai.currentTarget());
        EXPECT_EQ(target.server.disableThinking, c.disableThinking) << c.builtin.toStdString();
        EXPECT_EQ(target.server.baseUrl, "http://127.0.0.1:8940/v1");
    }
}

// The model's size is taken from the usable memory and the rest picks one of three sizes. Unknown
// hardware with "three" leaves 6 - 3 = 3 GB and gives 8192; 15 GB shared leaves 9 - 3 = 6 and
// gives 16384; 20 GB leaves 10.5 - 3 = 7.5 and gives 32768. A model missing from the catalog does
// not count as free: on unknown hardware it gets 8192, where the entry of size 0 gets 16384.
TEST_F(AiSourcesTest, ContextSizeFollowsTheMemoryLeftBesideTheModel) {
    // A small catalog of its own keeps the sums independent of the real one. The sources hold a
    // callback returning this member's address, so assigning to it is enough.
    catalog = Catalog::parse(QStringLiteral(R"({"llm":[
        {"id":"three","name":"Three","note":"","sizeGb":3,"params":3},
        {"id":"free","name":"Free","note":"","sizeGb":0,"params":1,"think":"off"}],"stt":[],"tts":[]})"));
    struct Case {
        std::optional<Hardware> hardware;
        const char* model;
        int expected;
    };
    // Usable memory: 6 GB unknown; 15 GB with shared graphics gives 9; 20 GB without gives 10.5.
    const Case cases[] = {
        {std::nullopt, "unknown", 8192},
        {std::nullopt, "three", 8192}, // headroom exactly 3
        {std::nullopt, "free", 16384}, // headroom exactly 6
        {withMemory(15, true), "unknown", 16384},
        {withMemory(15, true), "three", 16384},
        {withMemory(20, false), "unknown", 32768},
        {withMemory(20, false), "three", 32768},
        {withMemory(4, false), "free", 8192},
    };
    for (const Case& c : cases) {
        hardware = c.hardware;
        const LocalTarget target = ai.localTarget(QString::fromUtf8(c.model));
        EXPECT_EQ(target.contextSize, c.expected)
            << c.model << " " << (c.hardware ? c.hardware->memoryGb : 0);
        EXPECT_EQ(target.model, c.model);
        // Only "free" has thinking set to off in the catalog above. The QByteArray makes this a
        // comparison of text and not of pointers.
        EXPECT_EQ(target.noThink, QByteArray(c.model) == "free");
        EXPECT_EQ(target.baseUrl, fake.peer.url());
    }
}

// Embedding models cannot chat, so they are dropped from the list before a model is picked. The
// names cover different spellings, upper and lower case, and markers in the middle of a name.
TEST_F(AiSourcesTest, FirstRefreshPicksTheBestInstalledModelAndNeverAnEmbeddingModel) {
    // Fixed memory, so that the pick does not depend on what is assumed for unknown hardware.
    hardware = withMemory(24, true);
    fake.installed = {QStringLiteral("embeddinggemma:latest"),
                      QStringLiteral("nomic-EMBED-text"),
                      QStringLiteral("BGE-m3"),
                      QStringLiteral("all-MiniLM-l6"),
                      QStringLiteral("multilingual-e5-large"),
                      QStringLiteral("gte-base"),
                      QStringLiteral("llama3.2:3b"),
                      QStringLiteral("qwen3:8b")};
    fake.loaded = {QStringLiteral("qwen3:8b")};
    ai.load(*db);
    runTask(ai.refreshEngine());

    QStringList names;
    for (const OllamaModel& model : ai.installedModels())
        names << model.name;
    // The models that remain keep the order in which Ollama listed them.
    EXPECT_EQ(names, (QStringList{"llama3.2:3b", "qwen3:8b"}));
    ASSERT_EQ(ai.loadedModels().size(), 1);
    EXPECT_EQ(ai.ollamaVersion(), QStringLiteral("0.9.0"));
    EXPECT_EQ(ai.llmModel(), QStringLiteral("qwen3:8b"));
    EXPECT_EQ(setting("llm.model"), QStringLiteral("qwen3:8b"));
    // An automatic pick is stored like any other but without the owner's mark, so later refreshes
    // may still replace it.
    EXPECT_FALSE(setting("llm.manual").has_value());
    EXPECT_TRUE(ai.refreshed());
    EXPECT_TRUE(ai.localModelReady());
    EXPECT_TRUE(ai.aiReady());
    EXPECT_EQ(ai.llmSourceLabel(), "Ollama");
}

// Once the embedding models are dropped nothing is left, and the sources stay without a model
// rather than fall back to one of them.
TEST_F(AiSourcesTest, OnlyEmbeddingModelsInstalledPicksNothing) {
    fake.installed = {QStringLiteral("embeddinggemma"), QStringLiteral("mxbai-embed-large")};
    ai.load(*db);
    runTask(ai.refreshEngine());
    EXPECT_TRUE(ai.installedModels().isEmpty());
    EXPECT_FALSE(ai.llmModel().has_value());
    EXPECT_FALSE(ai.aiReady());
}

TEST_F(AiSourcesTest, ModelChosenByHandStaysUntilItIsDeleted) {
    hardware = withMemory(24, true);
    fake.installed = {QStringLiteral("llama3.2:3b"), QStringLiteral("qwen3:8b")};
    ai.load(*db);
    // The second argument marks the choice as made by hand. Without it the refresh below would
    // move to qwen3:8b, as it does for an automatic choice with the same two models.
    runTask(ai.setLlmModel(QStringLiteral("llama3.2:3b"), true));
    EXPECT_EQ(setting("llm.manual"), QStringLiteral("1"));
    runTask(ai.refreshEngine());
    EXPECT_EQ(ai.llmModel(), QStringLiteral("llama3.2:3b"));

    // The chosen model is no longer installed, so the mark cannot hold it and the refresh picks
    // from what is left.
    fake.installed = {QStringLiteral("qwen3:8b")};
    runTask(ai.refreshEngine());
    EXPECT_EQ(ai.llmModel(), QStringLiteral("qwen3:8b"));
    EXPECT_EQ(setting("llm.model"), QStringLiteral("qwen3:8b"));
    // The refresh never clears the owner's mark.
    EXPECT_EQ(setting("llm.manual"), QStringLiteral("1"));
}

// Without the owner's mark each refresh picks again, so a better model installed later takes over
// by itself.
TEST_F(AiSourcesTest, AutomaticChoiceFollowsEveryRefresh) {
    hardware = withMemory(24, true);
    fake.installed = {QStringLiteral("llama3.2:3b")};
    ai.load(*db);
    runTask(ai.refreshEngine());
    EXPECT_EQ(ai.llmModel(), QStringLiteral("llama3.2:3b"));
    fake.installed = {QStringLiteral("llama3.2:3b"), QStringLiteral("qwen3:8b")};
    runTask(ai.refreshEngine());
    EXPECT_EQ(ai.llmModel(), QStringLiteral("qwen3:8b"));
}

TEST_F(AiSourcesTest, OllamaDownEmptiesTheListsWithoutFailing) {
    fake.installed = {QStringLiteral("llama3.2:3b")};
    ai.load(*db);
    runTask(ai.refreshEngine());
    ASSERT_EQ(ai.installedModels().size(), 1);

    // The fake still lists the model, so the emptied list can only come from the failed version
    // check.
    fake.version.reset();
    int notified = 0;
    // Added after the first refresh, so it counts the second one alone: one refresh, one
    // notification, although several values change.
    ai.addListener([&] { ++notified; });
    runTask(ai.refreshEngine());
    EXPECT_FALSE(ai.ollamaVersion().has_value());
    EXPECT_TRUE(ai.installedModels().isEmpty());
    EXPECT_TRUE(ai.loadedModels().isEmpty());
    // The choice outlives the outage and only its readiness is lost, so the same model is there
    // when Ollama comes back.
    EXPECT_EQ(ai.llmModel(), QStringLiteral("llama3.2:3b"));
    EXPECT_FALSE(ai.localModelReady());
    EXPECT_EQ(notified, 1);
}

// Unlike an Ollama that is down, this one answers the version but fails the model list. The old
// list must stay, or the chosen model would look deleted and be replaced.
TEST_F(AiSourcesTest, FailedModelListKeepsTheOldList) {
    fake.installed = {QStringLiteral("llama3.2:3b")};
    ai.load(*db);
    runTask(ai.refreshEngine());
    fake.installed = {QStringLiteral("qwen3:8b")};
    fake.tagsStatus = 500;
    runTask(ai.refreshEngine());
    ASSERT_EQ(ai.installedModels().size(), 1);
    EXPECT_EQ(ai.installedModels().at(0).name, "llama3.2:3b");
    EXPECT_EQ(ai.llmModel(), QStringLiteral("llama3.2:3b"));
}

TEST_F(AiSourcesTest, FailedWriteLeavesTheChoiceAsItWas) {
    ai.load(*db);
    runTask(ai.setLlmModel(QStringLiteral("llama3.2:3b")));
    // Without the table every later write of a setting throws.
    db->execute(QStringLiteral("DROP TABLE settings"));
    EXPECT_ANY_THROW(runTask(ai.setLlmModel(QStringLiteral("qwen3:8b"), true)));
    EXPECT_ANY_THROW(runTask(ai.setLlmSource(QStringLiteral("builtin"))));
    EXPECT_ANY_THROW(runTask(ai.connectCloudLlm(cloudConfig())));
    // Each setter has to write first and change its own state only afterwards. In the other order
    // the sources would run on a choice that is gone at the next start, or the built-in engine
    // would have been started for a switch that failed.
    EXPECT_EQ(ai.llmModel(), QStringLiteral("llama3.2:3b"));
    EXPECT_EQ(ai.source(), "local");
    EXPECT_FALSE(ai.cloud().has_value());
    EXPECT_EQ(builtinStarts, 0);
}

// The steps build on each other: the start count and the log run through the whole test, so a step
// added in the middle changes the numbers after it.
TEST_F(AiSourcesTest, SwitchingSourcesLogsAndStartsTheBuiltinEngineOnlyForIt) {
    ai.load(*db);
    runTask(ai.setLlmSource(QStringLiteral("builtin")));
    EXPECT_EQ(setting("llm.source"), QStringLiteral("builtin"));
    EXPECT_EQ(builtinStarts, 1);

    // Connecting a cloud configuration neither logs a switch nor touches the built-in engine.
    runTask(ai.connectCloudLlm(cloudConfig()));
    EXPECT_EQ(ai.source(), "cloud");
    EXPECT_EQ(setting("llm.source"), QStringLiteral("cloud"));
    EXPECT_EQ(builtinStarts, 1);

    runTask(ai.connectOpenAiServer(serverAt(QStringLiteral("127.0.0.1:1234/"))));
    EXPECT_EQ(ai.source(), "openai");
    EXPECT_EQ(logged,
              (QStringList{"Switched AI to Built into Brenvik", "Connected Anthropic Claude (claude-x)",
                           "Connected LM Studio at http://127.0.0.1:1234/v1 (big-model)",
                           "Switched AI to LM Studio"}));

    // Choosing a built-in model also makes the built-in engine the source, so this call switches
    // and starts it.
    runTask(ai.setBuiltinModel(QStringLiteral("qwen3-8b")));
    EXPECT_EQ(ai.source(), "builtin");
    EXPECT_EQ(setting("llm.builtin"), QStringLiteral("qwen3-8b"));
    EXPECT_EQ(builtinStarts, 2);
    // Already on the built-in engine: a new model restarts it without another switch.
    runTask(ai.setBuiltinModel(QStringLiteral("qwen3-1.7b")));
    EXPECT_EQ(builtinStarts, 3);
    // One switch from the first step and one from leaving the server; the last model change adds a
    // start but no log line of this kind.
    EXPECT_EQ(logged.count(QStringLiteral("Switched AI to Built into Brenvik")), 2);
}

TEST_F(AiSourcesTest, ForgettingGoesBackToOllama) {
    ai.load(*db);
    runTask(ai.connectCloudLlm(cloudConfig()));
    runTask(ai.forgetCloudLlm());
    EXPECT_EQ(ai.source(), "local");
    EXPECT_FALSE(ai.cloud().has_value());
    // The setting is emptied, not removed: a missing one would be an empty optional and would not
    // compare equal.
    EXPECT_EQ(setting("llm.cloud"), QString());
    // A second instance over the same database shows that the way back to Ollama was stored and
    // not only held in memory.
    EXPECT_EQ(reloaded()->source(), "local");
}

// Ollama is ready when its model is installed, and a cloud or server source when it is configured,
// without being contacted. The built-in engine is not ready in any case here, because nothing has
// started it. A model from the catalog is shown by its name, a file of the owner's by its file
// name alone.
TEST_F(AiSourcesTest, LabelsAndReadinessPerSource) {
    struct Case {
        const char* source;
        bool cloudSet;
        bool serverSet;
        const char* builtin;
        const char* sourceLabel;
        const char* modelLabel;
        bool ready;
    };
    fake.installed = {QStringLiteral("llama3.2:3b")};
    const Case cases[] = {
        {"local", false, false, "", "Ollama", "llama3.2:3b", true},
        {"cloud", true, false, "", "Anthropic Claude", "Anthropic Claude · claude-x", true},
        {"cloud", false, false, "", "Ollama", "llama3.2:3b", true},
        {"openai", false, true, "", "LM Studio", "LM Studio · big-model", true},
        {"builtin", false, false, "qwen3-8b", "Built into Brenvik", "Qwen3 8B", false},
        {"builtin", false, false, "/some/where/own.gguf", "Built into Brenvik", "own.gguf", false},
        {"builtin", false, false, "", "Built into Brenvik", "no model", false},
    };
    ai.load(*db);
    // Run once for all cases: it fills the installed list and stores llama3.2:3b as the model. The
    // loads in the loop read that model again and leave the list alone.
    runTask(ai.refreshEngine());
    for (const Case& c : cases) {
        storeChoice(c.source, c.cloudSet,
                    c.serverSet ? std::optional<QString>(QStringLiteral("http://h:1/v1")) : std::nullopt);
        setSetting("llm.builtin", QString::fromUtf8(c.builtin));
        ai.load(*db);
        EXPECT_EQ(ai.llmSourceLabel(), QString::fromUtf8(c.sourceLabel)) << c.source;
        EXPECT_EQ(ai.modelLabel(), QString::fromUtf8(c.modelLabel)) << c.source << c.builtin;
        EXPECT_EQ(ai.aiReady(), c.ready) << c.source << c.builtin;
    }
}

// A cloud configuration without a model can be connected and becomes the source, but it does not
// count as ready.
TEST_F(AiSourcesTest, CloudWithoutModelIsNotReady) {
    ai.load(*db);
    CloudConfig config = cloudConfig();
    config.model.clear();
    runTask(ai.connectCloudLlm(config));
    EXPECT_FALSE(ai.aiReady());
}

// A model chosen for other languages is used only if it can answer: "cloud" needs a configuration,
// another name must be installed. With nothing chosen, the Ollama source picks aya-expanse:8b by
// itself and the cloud source picks nothing.
TEST_F(AiSourcesTest, ModelForOtherLanguages) {
    struct Case {
        const char* chosen;
        const char* source;
        bool cloudSet;
        std::optional<QString> expected;
    };
    fake.installed = {QStringLiteral("aya-expanse:8b"), QStringLiteral("qwen3:8b")};
    const Case cases[] = {
        {"", "local", false, QStringLiteral("aya-expanse:8b")},
        {"", "cloud", true, std::nullopt},
        {"cloud", "local", true, QStringLiteral("cloud")},
        {"cloud", "local", false, std::nullopt},
        {"qwen3:8b", "cloud", true, QStringLiteral("qwen3:8b")},
        // Exactly the installed name, nothing near it.
        {"qwen3", "local", false, std::nullopt},
    };
    ai.load(*db);
    runTask(ai.refreshEngine());
    for (const Case& c : cases) {
        // This choice comes from the callback and not from the stored settings, so it applies
        // without a load.
        otherModel = QString::fromUtf8(c.chosen);
        storeChoice(c.source, c.cloudSet, std::nullopt);
        ai.load(*db);
        EXPECT_EQ(ai.translationTarget(), c.expected) << c.chosen << " " << c.source;
    }
    // With aya-expanse gone there is no automatic pick. The installed qwen3:8b counts only when it
    // is chosen by name, as in the table above.
    fake.installed = {QStringLiteral("qwen3:8b")};
    otherModel.clear();
    setSetting("llm.source", QStringLiteral("local"));
    ai.load(*db);
    runTask(ai.refreshEngine());
    EXPECT_EQ(ai.translationTarget(), std::nullopt);
}

TEST_F(AiSourcesTest, PictureReaderIsTheFirstModelThatSees) {
    fake.installed = {QStringLiteral("gemma3:4b"), QStringLiteral("llava:7b"), QStringLiteral("qwen3:8b")};
    fake.capabilities = {{QStringLiteral("gemma3:4b"), {"completion", "vision"}},
                         {QStringLiteral("llava:7b"), {"vision"}},
                         {QStringLiteral("qwen3:8b"), {"completion", "tools"}}};
    setSetting("llm.model", QStringLiteral("qwen3:8b"));
    // The mark keeps the refresh from moving to another model, which would change who is asked
    // first.
    setSetting("llm.manual", QStringLiteral("1"));
    ai.load(*db);
    runTask(ai.refreshEngine());
    // The model in use is asked first, then the others in Ollama's order.
    EXPECT_EQ(runTask(ai.visionModel()), QStringLiteral("gemma3:4b"));
    std::vector<std::string> asked;
    for (const HttpPeer::Seen& seen : fake.requestsTo("/api/show"))
        asked.push_back(seen.json()["model"].get<std::string>());
    // The search stops at the first model that sees. qwen3:8b has no "vision", gemma3:4b has it,
    // so llava:7b is never asked.
    EXPECT_EQ(asked, (std::vector<std::string>{"qwen3:8b", "gemma3:4b"}));

    // The same call now finds nothing, so the earlier answer was not remembered.
    fake.capabilities.clear();
    EXPECT_EQ(runTask(ai.visionModel()), std::nullopt);

    // For the other two sources the result is the source's own name, "cloud" or "server", which a
    // target can be asked for like a model. Nothing listens at the server address used here, so
    // the answer comes without asking it.
    runTask(ai.connectCloudLlm(cloudConfig()));
    EXPECT_EQ(runTask(ai.visionModel()), QStringLiteral("cloud"));
    runTask(ai.connectOpenAiServer(serverAt(QStringLiteral("http://h:1/v1"))));
    EXPECT_EQ(runTask(ai.visionModel()), QStringLiteral("server"));
}

} // namespace
} // namespace harlune::testing
