/*
 * Tests the view model behind the engine setup page: the computer's grade, the rows for thinking,
 * hearing and voice, the choice of source, and the starting of Ollama. Local programs take the
 * place of Ollama, whisper.cpp and Piper. A test first sets the fixture's catalogue, hardware,
 * tools or options hook, then calls startState(), and then attaches a model to the state. Rows
 * come back as variant maps whose texts and buttons are compared with the expected ones, while
 * press() and choose() act as the user would.
 */
#include "harlune/ui/desktop/engine_pages/engine_setup_model.h"

#include "harlune/ui/desktop/engine_pages/tests/setup_fixture.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/downloads.h"
#include "platform/process/process_ids.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::desk {
namespace {

using platform::testing::runTask;
using testing::installed;
using testing::SetupTest;

// Collects one field from each button, in the row's order, so comparing the result also checks the
// order. A row without buttons gives an empty list, and a button lacking the field gives an empty
// string. Booleans come out as "true" or "false", which the Ollama start test uses for "enabled".
QStringList keysOf(const QVariantMap& row, const char* what = "key") {
    QStringList keys;
    for (const QVariant& button : row.value(QStringLiteral("buttons")).toList())
        keys.append(button.toMap().value(QString::fromLatin1(what)).toString());
    return keys;
}

// A missing key reads as an empty string, so a misspelt one fails against any expected text that
// is not empty.
QString text(const QVariantMap& row, const char* key) {
    return row.value(QString::fromLatin1(key)).toString();
}

// The Ollama stand-in started as "ollama serve" by the engine, never another process.
bool isOllamaStandin(const QStringList& commandLine) {
    // The size is tested first because at() must not be called past the end of the list. The whole
    // path is compared, so an Ollama installed elsewhere on the computer does not match even when
    // it was also started with "serve".
    return commandLine.size() == 2 &&
           commandLine.at(0) == platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH)) &&
           commandLine.at(1) == u"serve";
}

class EngineSetupTest : public SetupTest {
protected:
    // The view model over the started state, once it has the speech tools' answer.
    std::unique_ptr<EngineSetupModel> attachedModel() {
        auto model = std::make_unique<EngineSetupModel>();
        model->setModelObject(state.get());
        // The speech status stays empty until the tools have been looked for, and the hearing and
        // voice rows depend on it. EXPECT is used because the ASSERT macros return without a value
        // and so cannot stand in a function that returns one; after a time-out the model is still
        // handed back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->speechStatus().has_value(); }, 10'000));
        return model;
    }
};

// The state is built by hand instead of through startState(), so that the model can be attached
// between construction and launch(). That is the moment when checking() must already be true.
TEST_F(EngineSetupTest, OnlyTheCheckShowsUntilTheEngineHasLookedAtThisComputer) {
    state = std::make_unique<AppState>(deskOptions());
    EngineSetupModel setup;
    setup.setModelObject(state.get());
    EXPECT_TRUE(setup.checking());
    state->launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !setup.checking(); }, 30'000));
    // The end of checking means that both answers are in: the hardware is known and the AI sources
    // have been refreshed once. Rows and grade may be shown from then on.
    EXPECT_TRUE(engine().hardware().has_value());
    EXPECT_TRUE(engine().ai().refreshed());
}

// The grade comes from the parameters, in billions, of the best model this computer can run. The
// tone is the name of the colour shown with it.
struct GradeCase {
    const char* name;
    double bestParams;
    const char* grade;
    const char* tone;
};

class ComputerGradeTest : public EngineSetupTest, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(ComputerGradeTest, TheBestModelsParametersGradeTheComputer) {
    // The catalogue must be replaced before startState(). Its address is on this computer, so the
    // case does not depend on an outside network.
    catalogue = smallCatalogue(GetParam().bestParams, QStringLiteral("http://127.0.0.1:9"));
    startState();
    EngineSetupModel setup;
    setup.setModelObject(state.get());
    EXPECT_EQ(setup.grade(), QString::fromUtf8(GetParam().grade));
    EXPECT_EQ(setup.gradeTone(), QString::fromUtf8(GetParam().tone));
    // Title and detail describe the fixture's computer, so they stay the same in all four cases
    // while the catalogue varies.
    EXPECT_EQ(setup.computerTitle(), QStringLiteral("Test CPU 8-core · 16 GB memory"));
    EXPECT_EQ(setup.computerDetail(), QStringLiteral("Linux 6.1 · CPU only"));
}

// Both limits belong to the higher grade: 8 is "Great" and 7.9 is "Good", 3 is still "Good" and
// 2.9 is "Light". The tone changes at the lower limit alone, since "Great" and "Good" are both
// green.
INSTANTIATE_TEST_SUITE_P(Edges, ComputerGradeTest,
                         ::testing::Values(GradeCase{"EightBillion", 8, "Great for AI", "green"},
                                           GradeCase{"JustBelowEight", 7.9, "Good for AI", "green"},
                                           GradeCase{"ThreeBillion", 3, "Good for AI", "green"},
                                           GradeCase{"JustBelowThree", 2.9, "Light AI only", "amber"}),
                         [](const auto& each) { return std::string(each.param.name); });

// Follows the whole path from memory to grade with the real catalogue. Memory decides which model
// is the best, and that model's parameters decide the grade: 12 GB leads to the 1.7 billion model,
// which is under 3, hence "Light AI only". A change to the bundled catalogue can therefore change
// the results here.
TEST_F(EngineSetupTest, TheBundledCatalogueGradesBySizeOfMemory) {
    struct Case {
        double memoryGb;
        const char* grade;
    };
    // 24 GB runs Qwen 3 8B (8.2 billion), 14 GB the 4B model, 12 GB only the 1.7B one.
    for (const Case& one : {Case{24, "Great for AI"}, Case{14, "Good for AI"}, Case{12, "Light AI only"}}) {
        hardware = testComputer(one.memoryGb);
        // The former state goes first, so that the next one starts with the hardware just set. The
        // view model of the previous round is already gone, because it is local to the loop's
        // body.
        state.reset();
        startState();
        EngineSetupModel setup;
        setup.setModelObject(state.get());
        EXPECT_EQ(setup.grade(), QString::fromUtf8(one.grade)) << one.memoryGb << " GB";
    }
}

// Null and an empty array are different situations for the models: null means that Ollama does not
// answer, while an empty array means that it runs and has no model yet.
struct ThinkingCase {
    const char* name;
    // Null: no Ollama answers.
    Json models;
    // Whether the engine is told where an Ollama program lies. It separates "not installed" from
    // "installed but not running" when nothing answers.
    bool program;
    const char* title;
    const char* detail;
    const char* lamp;
    // The keys of the buttons in their order on the row; an empty list means that the row must
    // offer none.
    QStringList buttons;
};

class ThinkingRowTest : public EngineSetupTest, public ::testing::WithParamInterface<ThinkingCase> {};

TEST_P(ThinkingRowTest, TheRowFollowsOllamaAndTheChosenModel) {
    const ThinkingCase& c = GetParam();
    if (!c.models.is_null())
        withOllama(c.models);
    // Like the models above, the program's path has to be set before startState(), which is when
    // the options are used.
    if (c.program)
        more = [](AppStateOptions& o) {
            o.engine.ollamaPlaces.programPaths = {
                platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH))};
        };
    startState();
    auto setup = attachedModel();
    const QVariantMap row = setup->thinking();
    EXPECT_EQ(text(row, "title"), QString::fromUtf8(c.title));
    EXPECT_EQ(text(row, "detail"), QString::fromUtf8(c.detail));
    EXPECT_EQ(text(row, "lamp"), QString::fromUtf8(c.lamp));
    EXPECT_EQ(keysOf(row), c.buttons);
    // The picker depends on Ollama answering and not on a model being there, so NoModel shows it
    // with nothing downloaded.
    EXPECT_EQ(setup->pickerShown(), !c.models.is_null());
}

// In TheBest two models are installed and the row must show the catalogue's best one, not the
// other. AnotherOne has just Gemma, which is used as it is while the detail names the better
// choice. A model the catalogue does not know is titled with its own id, tag included. The nullptr
// entries become a null Json, the sign for no Ollama.
INSTANTIATE_TEST_SUITE_P(
    States, ThinkingRowTest,
    ::testing::Values(ThinkingCase{"NotInstalled",
                                   nullptr,
                                   false,
                                   "Ollama is not installed",
                                   "Ollama runs the language model. It’s free and open source.",
                                   "off",
                                   {"download-ollama", "check-again"}},
                      ThinkingCase{"InstalledNotRunning",
                                   nullptr,
                                   true,
                                   "Ollama is installed but not running",
                                   "Start it to load a model.",
                                   "off",
                                   {"start-ollama", "check-again"}},
                      ThinkingCase{"NoModel",
                                   Json::array(),
                                   false,
                                   "Choose a model below",
                                   "Pick one to download. We marked the best for this computer.",
                                   "off",
                                   {}},
                      ThinkingCase{"TheBest",
                                   Json::array({installed("qwen3:4b-instruct"), installed("gemma3:4b")}),
                                   false,
                                   "Qwen 3 4B Instruct",
                                   "Best for this computer · downloaded",
                                   "on",
                                   {}},
                      ThinkingCase{"AnotherOne",
                                   Json::array({installed("gemma3:4b")}),
                                   false,
                                   "Gemma 3 4B",
                                   "Downloaded · best here: Qwen 3 4B Instruct",
                                   "on",
                                   {}},
                      ThinkingCase{"NotInTheCatalogue",
                                   Json::array({installed("my-own-model:latest")}),
                                   false,
                                   "my-own-model:latest",
                                   "Downloaded · best here: Qwen 3 4B Instruct",
                                   "on",
                                   {}}),
    [](const auto& each) { return std::string(each.param.name); });

// Whisper and piper say which tools are installed, and files which model files are there, since a
// row needs both its tool and its files to be ready. There is no field for the voice's lamp,
// because it is expected to be on in every case.
struct SpeechCase {
    const char* name;
    bool whisper;
    bool piper;
    QStringList files;
    const char* hearingTitle;
    const char* hearingDetail;
    const char* hearingLamp;
    QStringList hearingButtons;
    const char* voiceTitle;
    const char* voiceDetail;
    QStringList voiceButtons;
};

class SpeechRowsTest : public EngineSetupTest, public ::testing::WithParamInterface<SpeechCase> {};

TEST_P(SpeechRowsTest, HearingAndVoiceFollowTheToolsAndFiles) {
    const SpeechCase& c = GetParam();
    // Tools are linked before the state starts, and the model files are placed once it runs. Both
    // are done before attachedModel(), so the rows are read with everything in place.
    if (c.whisper)
        linkTool(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
                 QStringLiteral("whisper-cli"));
    if (c.piper)
        linkTool(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)), QStringLiteral("piper"));
    startState();
    for (const QString& file : c.files)
        placeModelFile(file);
    auto setup = attachedModel();
    const QVariantMap hearing = setup->hearing();
    EXPECT_EQ(text(hearing, "title"), QString::fromUtf8(c.hearingTitle));
    EXPECT_EQ(text(hearing, "detail"), QString::fromUtf8(c.hearingDetail));
    EXPECT_EQ(text(hearing, "lamp"), QString::fromUtf8(c.hearingLamp));
    EXPECT_EQ(keysOf(hearing), c.hearingButtons);
    const QVariantMap voice = setup->voice();
    EXPECT_EQ(text(voice, "title"), QString::fromUtf8(c.voiceTitle));
    EXPECT_EQ(text(voice, "detail"), QString::fromUtf8(c.voiceDetail));
    EXPECT_EQ(text(voice, "lamp"), QStringLiteral("on")) << "the computer's own voice always works";
    EXPECT_EQ(keysOf(voice), c.voiceButtons);
}

// Hearing needs one file but a Piper voice needs two, the model and the JSON beside it.
const QStringList kBothFiles = {QStringLiteral("stt/ggml-base.en.bin"),
                                QStringLiteral("tts/en_GB-alba-medium.onnx"),
                                QStringLiteral("tts/en_GB-alba-medium.onnx.json")};

// The tool is judged before the files: NoToolsButFiles has all three files and still reads exactly
// like NoTools. Hearing and voice are judged apart, so in VoiceWithoutItsJson hearing is ready
// while the voice is offered for download again, its JSON being absent. Until Alba is complete the
// voice row names the computer's own voice, and its detail tells what is needed for a better one.
INSTANTIATE_TEST_SUITE_P(
    Tools, SpeechRowsTest,
    ::testing::Values(SpeechCase{"NoTools",
                                 false,
                                 false,
                                 {},
                                 "whisper.cpp is not installed",
                                 "Needed to understand speech. Typing to Duz still works without it.",
                                 "off",
                                 {"how-to-install"},
                                 "Built-in computer voice",
                                 "Works now. Install Piper for more natural voices.",
                                 {}},
                      SpeechCase{"NoToolsButFiles",
                                 false,
                                 false,
                                 kBothFiles,
                                 "whisper.cpp is not installed",
                                 "Needed to understand speech. Typing to Duz still works without it.",
                                 "off",
                                 {"how-to-install"},
                                 "Built-in computer voice",
                                 "Works now. Install Piper for more natural voices.",
                                 {}},
                      SpeechCase{"ToolsWithoutFiles",
                                 true,
                                 true,
                                 {},
                                 "Whisper base (English)",
                                 "142 MB download.",
                                 "off",
                                 {"download-hearing"},
                                 "Built-in computer voice",
                                 "Download Alba (British English) (63 MB) for a natural voice.",
                                 {"download-voice"}},
                      SpeechCase{"VoiceWithoutItsJson",
                                 true,
                                 true,
                                 {QStringLiteral("stt/ggml-base.en.bin"),
                                  QStringLiteral("tts/en_GB-alba-medium.onnx")},
                                 "Whisper base (English) · ready",
                                 "Runs on this computer.",
                                 "on",
                                 {},
                                 "Built-in computer voice",
                                 "Download Alba (British English) (63 MB) for a natural voice.",
                                 {"download-voice"}},
                      SpeechCase{"Ready",
                                 true,
                                 true,
                                 kBothFiles,
                                 "Whisper base (English) · ready",
                                 "Runs on this computer.",
                                 "on",
                                 {},
                                 "Alba (British English) · ready",
                                 "Piper · runs on this computer.",
                                 {}}),
    [](const auto& each) { return std::string(each.param.name); });

// Both tools are present and no model file is, so the rows show the download size of whatever is
// chosen. The choices are made after startState() and must replace the defaults, Whisper base and
// Alba, that the cases above show.
TEST_F(EngineSetupTest, TheChosenHearingModelAndVoiceAreTheOnesShown) {
    linkTool(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
             QStringLiteral("whisper-cli"));
    linkTool(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)), QStringLiteral("piper"));
    startState();
    engine().downloads().setSttModel(QStringLiteral("ggml-small.bin"));
    engine().downloads().setTtsVoice(QStringLiteral("fa_IR-amir-medium"));
    auto setup = attachedModel();
    EXPECT_EQ(text(setup->hearing(), "title"), QStringLiteral("Whisper small"));
    EXPECT_EQ(text(setup->hearing(), "detail"), QStringLiteral("466 MB download."));
    EXPECT_EQ(text(setup->voice(), "detail"),
              QStringLiteral("Download Amir (Persian) (63 MB) for a natural voice."));
    // An id the catalogue does not know falls back to its first entry.
    engine().downloads().setSttModel(QStringLiteral("ggml-gone.bin"));
    // The first entry is not the default: with no choice made the row shows Whisper base, but an
    // unknown id leads to Whisper tiny. The same model is asked again without being attached anew,
    // so the row must follow the engine's present choice.
    EXPECT_EQ(text(setup->hearing(), "title"), QStringLiteral("Whisper tiny (English)"));
}

struct ChoiceCase {
    const char* name;
    // Must be spelled as in the AiSources constants, because the test compares it with them to
    // decide what to prepare.
    const char* source;
    // Prepares the engine so that the source is ready.
    bool ready;
};

class SourceChoiceTest : public EngineSetupTest, public ::testing::WithParamInterface<ChoiceCase> {};

// A source that is ready is switched to and stored. One that is not set up is shown by the
// selector and kept as pending, while the engine goes on with the local source.
TEST_P(SourceChoiceTest, ASourceThatNeedsSettingUpIsOnlyHeld) {
    const ChoiceCase& c = GetParam();
    const QString source = QString::fromUtf8(c.source);
    startState();
    // Each preparation connects the source and then returns to local. What stays behind is the
    // saved set-up, which makes the source ready, and the choice below still has something to
    // switch.
    if (c.ready && source == AiSources::kCloud) {
        CloudConfig config;
        config.apiKey = QStringLiteral("sk-test");
        config.model = QStringLiteral("gpt-5-mini");
        ASSERT_NO_THROW(runTask(engine().ai().connectCloudLlm(config)));
        ASSERT_NO_THROW(runTask(engine().ai().setLlmSource(AiSources::kLocal)));
    } else if (c.ready && source == AiSources::kOpenAi) {
        OpenAiServer server;
        server.baseUrl = QStringLiteral("http://127.0.0.1:9/v1");
        server.model = QStringLiteral("served");
        ASSERT_NO_THROW(runTask(engine().ai().connectOpenAiServer(server)));
        ASSERT_NO_THROW(runTask(engine().ai().setLlmSource(AiSources::kLocal)));
    } else if (c.ready && source == AiSources::kBuiltin) {
        const QString file = engine().builtinEngine().modelsDir() + QStringLiteral("/mine.gguf");
        // Opening a file for writing does not create its folder, so the folder has to be made
        // first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        // These four letters are the mark a GGUF file begins with. They are enough for
        // setBuiltinModel() to accept the file here; no model has to be loaded.
        made.write("GGUF");
        // Closing writes out the buffered bytes, so that the engine finds them when it looks at
        // the file on the next line.
        made.close();
        ASSERT_NO_THROW(runTask(engine().ai().setBuiltinModel(file)));
        ASSERT_NO_THROW(runTask(engine().ai().setLlmSource(AiSources::kLocal)));
    }
    // Common starting point of the six cases. Without it a ready case could pass although choose()
    // had switched nothing.
    ASSERT_EQ(engine().ai().source(), AiSources::kLocal);
    EngineSetupModel setup;
    setup.setModelObject(state.get());
    setup.choose(source);
    // The selector follows the choice at once in both kinds of case, before the engine has changed
    // its source.
    EXPECT_EQ(setup.shownSource(), source);
    if (c.ready) {
        EXPECT_FALSE(setup.pending());
        // The switch finishes later than choose() returns, so the engine's source is waited for,
        // while pending() must be clear already.
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine().ai().source() == source; }, 5000));
        EXPECT_EQ(engine().db().getSetting(QStringLiteral("llm.source")), source);
    } else {
        EXPECT_EQ(setup.pending(), source);
        EXPECT_EQ(engine().ai().source(), AiSources::kLocal) << "nothing is switched before it is set up";
        // The setting may never have been written, and a missing one counts as local here.
        EXPECT_EQ(engine().db().getSetting(QStringLiteral("llm.source")).value_or(AiSources::kLocal),
                  AiSources::kLocal);
        setup.done();
        EXPECT_EQ(setup.shownSource(), AiSources::kLocal)
            << "done brings the selector back to the engine's source";
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceChoiceTest,
                         ::testing::Values(ChoiceCase{"CloudUnset", "cloud", false},
                                           ChoiceCase{"CloudSaved", "cloud", true},
                                           ChoiceCase{"ServerUnset", "openai", false},
                                           ChoiceCase{"ServerSaved", "openai", true},
                                           ChoiceCase{"BuiltinWithoutFile", "builtin", false},
                                           ChoiceCase{"BuiltinWithFile", "builtin", true}),
                         [](const auto& each) { return std::string(each.param.name); });

// Local needs no set-up to be chosen, even with no Ollama running as in this test. Choosing it
// must drop the held cloud source, or the selector would go on showing a source the engine does
// not use.
TEST_F(EngineSetupTest, PickingAReadySourceClearsTheHeldOne) {
    startState();
    EngineSetupModel setup;
    setup.setModelObject(state.get());
    setup.choose(AiSources::kCloud);
    ASSERT_EQ(setup.pending(), AiSources::kCloud);
    setup.choose(AiSources::kLocal);
    EXPECT_FALSE(setup.pending());
    EXPECT_EQ(setup.shownSource(), AiSources::kLocal);
}

TEST_F(EngineSetupTest, TheLinksOpenThroughTheEngine) {
    startState();
    auto setup = attachedModel();
    setup->press(QStringLiteral("download-ollama"));
    setup->press(QStringLiteral("how-to-install"));
    // The links are opened after press() has returned, so both calls are waited for before they
    // are read by position. They are recorded by the fixture's command object and must keep the
    // order of the presses.
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands->calls.size() == 2; }, 5000));
    EXPECT_EQ(commands->calls.at(0), QStringLiteral("open https://ollama.com/download"));
    EXPECT_EQ(commands->calls.at(1),
              QStringLiteral("open https://github.com/ggml-org/whisper.cpp#quick-start"));
}

// Ollama's program is the stand-in, told by OLLAMA_HOST to listen where the engine looks.
class StartOllamaTest : public EngineSetupTest {
protected:
    // The program is ended before the base class clears up. The variable is removed because it
    // belongs to the whole test process and would otherwise reach later tests and the programs
    // they start.
    void TearDown() override {
        if (pid)
            runTask(platform::endOurProcess(pid, isOllamaStandin, std::chrono::seconds(2)));
        qunsetenv("OLLAMA_HOST");
        EngineSetupTest::TearDown();
    }
    // Zero means that no started program is known, and TearDown() then ends nothing. The test
    // fills it in from the program's own answer.
    qint64 pid = 0;
};

TEST_F(StartOllamaTest, StartingOllamaShowsItOnceItAnswers) {
    // One port serves both sides: OLLAMA_HOST tells the program where to listen, and baseUrl tells
    // the engine where to look. The variable has to be set before the button is pressed, because a
    // program gets its environment when it starts.
    const quint16 port = platform::testing::freePort();
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(port);
    qputenv("OLLAMA_HOST", QStringLiteral("127.0.0.1:%1").arg(port).toUtf8());
    more = [&](AppStateOptions& o) {
        o.engine.ollamaPlaces.baseUrl = url;
        o.engine.ollamaPlaces.programPaths = {
            platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH))};
        // Names a folder that the test does not create, so that an Ollama app installed on this
        // computer is not started instead.
        o.engine.ollamaPlaces.appFolder = dir.filePath(QStringLiteral("NoOllama.app"));
    };
    startState();
    auto setup = attachedModel();
    ASSERT_EQ(keysOf(setup->thinking()).first(), QStringLiteral("start-ollama"));
    setup->press(QStringLiteral("start-ollama"));
    // Checked straight after press(), with no wait between: the row must show the start at once,
    // so that the button cannot be pressed a second time.
    EXPECT_TRUE(setup->starting());
    EXPECT_EQ(keysOf(setup->thinking(), "label").first(), QStringLiteral("Starting…"));
    EXPECT_EQ(keysOf(setup->thinking(), "enabled").first(), QStringLiteral("false"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !setup->starting(); }, 20'000));
    // The engine started the program, so the test has no handle to it and asks the program itself
    // for its process id. The default is a 64-bit zero, which fits pid and means that none is
    // known.
    harlune::testing::StandinControl control(url);
    pid = control.get("/standin/info").value("pid", qint64(0));
    EXPECT_TRUE(engine().ai().ollamaVersion().has_value());
    // The stand-in comes with models of its own: the row shows the one the engine chose.
    EXPECT_EQ(text(setup->thinking(), "title"), engine().catalog().llm.value(2).name);
    // With Ollama running and a model chosen nothing is left to do on the row, so the start button
    // must be gone as well.
    EXPECT_TRUE(keysOf(setup->thinking()).isEmpty());
    EXPECT_TRUE(setup->pickerShown());
    EXPECT_FALSE(
        toasts.contains(QStringLiteral("Ollama did not start. Open it from your Applications folder.")));
}

// The file exists, so the row says that Ollama is installed, but it is plain text without
// permission to run, so starting it fails.
TEST_F(StartOllamaTest, AnOllamaThatCannotStartIsToldAndStillOffered) {
    const QString program = dir.filePath(QStringLiteral("ollama"));
    QFile notRunnable(program);
    ASSERT_TRUE(notRunnable.open(QIODevice::WriteOnly));
    notRunnable.write("not a program");
    notRunnable.close();
    more = [&](AppStateOptions& o) {
        o.engine.ollamaPlaces.programPaths = {program};
        o.engine.ollamaPlaces.appFolder = dir.filePath(QStringLiteral("NoOllama.app"));
    };
    startState();
    auto setup = attachedModel();
    setup->press(QStringLiteral("start-ollama"));
    EXPECT_TRUE(toasted(QStringLiteral("Ollama did not start. Open it from your Applications folder.")));
    // The failure must also end the starting state. The row then returns to its earlier title with
    // the button labelled "Start Ollama" again, so the user can try once more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !setup->starting(); }, 5000));
    EXPECT_EQ(text(setup->thinking(), "title"), QStringLiteral("Ollama is installed but not running"));
    EXPECT_EQ(keysOf(setup->thinking(), "label").first(), QStringLiteral("Start Ollama"));
}

} // namespace
} // namespace harlune::desk
