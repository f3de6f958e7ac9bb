/*
 * Checks the on-device engine and its helper functions against a scripted runtime that logs its
 * calls and plays back prepared answers, so no real model is needed. The helpers for device
 * support, file format and df output are tested with plain values. The engine tests share one
 * runtime between the engine and the test body: a test sets files, holds or failures on it, drives
 * the engine's tasks with runTask, then compares the call log and the state left behind. The
 * free-space test starts real child processes.
 */
#include "brenvik_app/src/local_ai/engine_edge.h"
#include "brenvik_app/src/local_ai/tests/scripted_runtime.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::testing;
using platform::testing::runTask;

namespace {

// Eight magic bytes and eight filler bytes, 16 in all. modelNamed() takes its expected size from
// here, so a download has to match both the length and the start of this content.
const QByteArray goodFile = QByteArrayLiteral("LITERTLM") + QByteArray(8, 'x');

// The address ends in the id plus ".litertlm", and the tests rely on that for the file name: id
// "a" is stored as "a.litertlm".
LocalModel modelNamed(const QString& id, bool pictures = true) {
    return {id,       "Model " + id,
            "",       goodFile.size(),
            pictures, "https://host/x/" + id + ".litertlm",
            "gemma4", "Apache 2.0",
            6,        6};
}

// `runtime` has to be declared before `engine`, because members are initialised in order and the
// engine's initialiser uses the pointer.
struct EngineFixture : ::testing::Test {
    std::shared_ptr<ScriptedRuntime> runtime = std::make_shared<ScriptedRuntime>();
    EdgeAiEngine engine{
        runtime, {DeviceFacts{"linux", "x86_64", [] { return std::optional<qint64>(8LL << 30); }}, "df"}};
};

} // namespace

TEST(DeviceCheck, SupportedSystemsAndProcessors) {
    struct Case {
        const char* os;
        const char* cpu;
        bool supported;
    };
    const std::vector<Case> cases = {
        {"android", "arm64", true},   {"ios", "arm64", true},     {"macos", "arm64", true},
        {"windows", "x86_64", true},  {"linux", "x86_64", true},  {"linux", "arm64", true},
        {"android", "x86_64", false}, {"macos", "x86_64", false}, {"windows", "arm64", false},
        {"linux", "i386", false},     {"linux", "arm", false},    {"freebsd", "x86_64", false},
    };
    for (const Case& c : cases) {
        // 6 << 30 bytes divided by 1,048,576 gives the 6144 MB expected below.
        const LocalAiDevice device =
            deviceFor({c.os, c.cpu, [] { return std::optional<qint64>(6LL << 30); }});
        EXPECT_EQ(device.supported, c.supported) << c.os << " " << c.cpu;
        if (c.supported) {
            EXPECT_EQ(device.memoryMb, 6144) << c.os;
            EXPECT_EQ(device.reason, std::nullopt);
        } else {
            // The sentence is the same for an unknown system as for an unsupported processor.
            EXPECT_EQ(device.reason,
                      "This device's processor can't run the AI models (it needs a 64-bit ARM phone, "
                      "an Apple silicon Mac or a 64-bit Windows PC).");
        }
    }
}

TEST(DeviceCheck, FailedMemoryReadingKeepsTheDeviceSupported) {
    // The reading can fail in three ways: it throws, it returns an empty optional, or there is no
    // function to call. In all three the device stays supported and just the memory figure is
    // missing.
    const auto throwing = []() -> std::optional<qint64> { throw std::runtime_error("no sysinfo"); };
    for (const auto& reading : std::vector<std::function<std::optional<qint64>()>>{
             throwing, [] { return std::optional<qint64>(); }, nullptr}) {
        const LocalAiDevice device = deviceFor({"linux", "x86_64", reading});
        EXPECT_TRUE(device.supported);
        EXPECT_EQ(device.memoryMb, std::nullopt);
    }
    // One byte less than 2 MiB counts as 1, so the figure is rounded down to whole megabytes.
    EXPECT_EQ(deviceFor({"linux", "x86_64", [] { return std::optional<qint64>(2'097'151); }}).memoryMb, 1);
    // These two checks read the real host, so the test has to run on a supported system whose
    // memory can be read.
    EXPECT_EQ(deviceFor(DeviceFacts::current()).supported, true); // this machine
    EXPECT_GT(deviceFor(DeviceFacts::current()).memoryMb.value_or(0), 0);
}

TEST(LiteRtLmFile, SizeAndMagicBothCount) {
    // The two sizes have to be equal and the first bytes have to match the magic exactly. The
    // "LITERT" case has equal sizes but is too short for the magic, and the lower-case one shows
    // that case matters.
    EXPECT_TRUE(isLiteRtLmFile("LITERTLM", 100, 100));
    EXPECT_FALSE(isLiteRtLmFile("LITERTLM", 99, 100));
    EXPECT_FALSE(isLiteRtLmFile("GGUFxxxx", 100, 100));
    EXPECT_FALSE(isLiteRtLmFile("LITERT", 6, 6));
    EXPECT_FALSE(isLiteRtLmFile("litertlm", 100, 100));
}

TEST(DfOutput, FourthFieldOfTheLastLine) {
    // The fourth field is a count of KiB, so 60 becomes 61,440 bytes. The last case fits in 64
    // bits as read, but 9007199254740993 times 1024 passes the largest qint64; the one before it
    // doesn't fit even before multiplying. Negative numbers and words give no reading either.
    const std::vector<std::pair<QByteArray, std::optional<qint64>>> cases = {
        {"Filesystem 1K-blocks Used Available Use% Mounted on\n/dev/sda1 100 40 60 40% /\n", 60 * 1024},
        // A wrapped line (POSIX df with a long device name) has the percentage fourth: no reading.
        {"Filesystem 1K-blocks Used Available Use% Mounted on\n/dev/mapper/very-long-name\n  100 40 61 40% "
         "/\n",
         std::nullopt},
        {"only three fields\n", std::nullopt},
        {"a b c\n", std::nullopt},
        {"", std::nullopt},
        {"x 1 2 lots 4 /", std::nullopt},
        {"x 1 2 -5 4 /", std::nullopt},
        {"x 1 2 99999999999999999999 4 /", std::nullopt},
        {"x 1 2 9007199254740993 4 /", std::nullopt},
    };
    for (const auto& [output, bytes] : cases)
        EXPECT_EQ(freeBytesFromDf(output), bytes) << output.toStdString();
}

TEST_F(EngineFixture, InitRegistersOnceAndRemembersFailure) {
    runTask(engine.init());
    // The second init adds nothing to the log, so other engine methods can call init without
    // registering twice.
    runTask(engine.init());
    EXPECT_EQ(runtime->calls, QStringList({"startServices", "registerEngine litert-lm",
                                           "registerResolver litert-lm", "initialiseModels"}));

    auto failing = std::make_shared<ScriptedRuntime>();
    failing->initFailure = std::make_exception_ptr(platform::UserError("runtime broke"));
    EdgeAiEngine broken(failing);
    // Both calls throw, yet the runtime is asked to initialise once: the first failure is kept and
    // reported again instead of being retried on the same engine.
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(runTask(broken.installedFiles()), platform::UserError);
    EXPECT_EQ(failing->calls.count("initialiseModels"), 1);
}

TEST_F(EngineFixture, FreeBytesFromRealDfAndFailures) {
    // The fixture names plain "df", so this runs the system's own command and needs it to be on
    // the path.
    const auto free = runTask(engine.freeBytes());
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0);

    // A program that can't be started, one that exits with an error and one that prints something
    // unreadable all end as "no reading", not as an exception.
    EdgeAiEngine missing(runtime, {DeviceFacts::current(), "/nonexistent/df"});
    EXPECT_EQ(runTask(missing.freeBytes()), std::nullopt);
    EdgeAiEngine failing(runtime, {DeviceFacts::current(), "false"});
    EXPECT_EQ(runTask(failing.freeBytes()), std::nullopt);
    EdgeAiEngine odd(runtime, {DeviceFacts::current(), "echo"}); // prints "-k <folder>": two fields
    EXPECT_EQ(runTask(odd.freeBytes()), std::nullopt);
}

TEST_F(EngineFixture, DownloadChecksTheFileAndReportsFractions) {
    const LocalModel model = modelNamed("a");
    runtime->installBytes = goodFile;
    // The runtime reports whole percents and the engine passes on fractions, so 50 arrives as 0.5.
    runtime->percents = {0, 50, 100};
    std::vector<double> reports;
    runTask(engine.download(model, [&](double p) { reports.push_back(p); }));
    EXPECT_EQ(reports, std::vector<double>({0, 0.5, 1}));
    EXPECT_TRUE(QFile::exists(runtime->modelPath("a.litertlm")));
    // The token exists just while a download runs; a leftover one would make the model look as if
    // it were still downloading.
    EXPECT_FALSE(engine.hasDownloadToken("a"));

    struct Bad {
        const char* name;
        QByteArray bytes;
    };
    // Each bad file breaks one rule alone: the first has the right 16 bytes of length but another
    // magic, the second has the right magic but 15 bytes.
    for (const Bad& bad : {Bad{"other magic", QByteArray("GGUF0000") + QByteArray(8, 'x')},
                           Bad{"one byte short", goodFile.left(goodFile.size() - 1)}}) {
        const LocalModel other = modelNamed("b");
        runtime->installBytes = bad.bytes;
        // Clears what the earlier download or pass left active, so the last check sees the effect
        // of this download alone.
        runtime->active.reset();
        // A null progress callback is allowed.
        EXPECT_THROW(runTask(engine.download(other, nullptr)), ModelFormatError) << bad.name;
        EXPECT_FALSE(QFile::exists(runtime->modelPath("b.litertlm"))) << bad.name;
        EXPECT_EQ(runtime->active, std::nullopt) << bad.name; // it was active, so the record is cleared
    }
}

TEST_F(EngineFixture, CancelDuringInstallEndsWithCancelled) {
    const LocalModel model = modelNamed("a");
    runtime->installBytes = goodFile;
    runtime->holdInstall = true;
    // The task is kept instead of being run to its end, so the test can act while the install is
    // held.
    auto task = engine.download(model, nullptr);
    runTask(engine.init()); // let the download reach the held install
    ASSERT_TRUE(engine.hasDownloadToken("a"));
    engine.cancel(model);
    engine.cancel(model); // a second cancel changes nothing
    // The held install has to be released after the cancel, or the task would never finish.
    runtime->releaseInstall.wake();
    EXPECT_THROW(runTask(std::move(task)), LocalAiCancelled);
    EXPECT_FALSE(engine.hasDownloadToken("a"));

    // Any failure after a cancel counts as the cancel.
    runtime->installFailure =
        std::make_exception_ptr(RuntimeDownloadError(RuntimeDownloadError::Kind::network, "x"));
    // `holdInstall` is still set, so this download waits as well. Once released it fails with the
    // network error, but the cancel came first and decides which exception the caller sees.
    auto second = engine.download(model, nullptr);
    runTask(engine.init());
    engine.cancel(model);
    runtime->releaseInstall.wake();
    EXPECT_THROW(runTask(std::move(second)), LocalAiCancelled);
}

TEST_F(EngineFixture, DeleteClearsTheActiveModelOnlyWhenItWasActive) {
    runtime->writeFile("a.litertlm", goodFile);
    runtime->writeFile("b.litertlm", goodFile);
    runtime->active = "b.litertlm";
    // The record names b at this point, so deleting a must leave it alone.
    runTask(engine.deleteModel(modelNamed("a")));
    EXPECT_EQ(runtime->active, "b.litertlm");
    runTask(engine.deleteModel(modelNamed("b")));
    EXPECT_EQ(runtime->active, std::nullopt);
    // The pattern keeps the deletes and clears from the log in order, which shows a single clear,
    // made after the file of the active model was deleted.
    EXPECT_EQ(runtime->calls.filter(QRegularExpression("^(delete|clearActive)")),
              QStringList({"delete a.litertlm", "delete b.litertlm", "clearActive"}));
    runTask(engine.deleteModel(modelNamed("missing"))); // not installed: left alone
    EXPECT_EQ(runtime->calls.count("delete missing.litertlm"), 0);
}

TEST_F(EngineFixture, LoadKeepsOneHandleOpen) {
    runtime->writeFile("a.litertlm", goodFile);
    runtime->writeFile("b.litertlm", goodFile);
    runTask(engine.load(modelNamed("a")));
    // Remembers the length of the log, so the later checks see just the calls made after the first
    // load.
    const qsizetype before = runtime->calls.size();
    runTask(engine.load(modelNamed("a")));
    EXPECT_EQ(runtime->calls.size(), before); // already loaded: the runtime is not touched
    runTask(engine.load(modelNamed("b", false)));
    // The old model is closed before the new one is created, so two models don't take up memory
    // together.
    EXPECT_EQ(runtime->calls.mid(before),
              QStringList({"closeModel", "install b.litertlm", "createModel b.litertlm"}));
    EXPECT_EQ(runtime->openModels, 1);
    // front() belongs to model a, which reads pictures and gets 4096 tokens and 6 images. back()
    // belongs to the text-only b, which gets 2048 tokens and no image limit.
    EXPECT_EQ(runtime->modelOptions.front().maxTokens, 4096);
    EXPECT_EQ(runtime->modelOptions.front().maxImages, 6);
    EXPECT_EQ(runtime->modelOptions.back().maxTokens, 2048);
    EXPECT_FALSE(runtime->modelOptions.back().images);
    EXPECT_EQ(runtime->modelOptions.back().maxImages, std::nullopt);

    try {
        runTask(engine.load(modelNamed("c")));
        ADD_FAILURE();
    } catch (const ModelStateError& error) {
        EXPECT_EQ(error.message(), "Model c isn't downloaded");
    }
    EXPECT_EQ(engine.loadedModel(), std::nullopt); // the earlier model was released first
    EXPECT_EQ(runtime->openModels, 0);
}

TEST_F(EngineFixture, GenerateCollectsTextAndAlwaysClosesTheChat) {
    // Without a loaded model generate fails before a chat is opened, which is why this call is
    // missing from the count of closed chats below.
    try {
        runTask(engine.generate("hi", {}, 100, std::nullopt));
        ADD_FAILURE();
    } catch (const ModelStateError& error) {
        EXPECT_EQ(error.message(), "No model is loaded");
    }
    runtime->writeFile("a.litertlm", goodFile);
    runTask(engine.load(modelNamed("a")));
    // Each entry holds the items of one answer and the exception that ends it, or null. Items
    // without text are skipped, so the first gives "Hel" + "lo" and the second an empty string.
    // The third fails after "part", and that text is not returned.
    runtime->answers = {
        {{textItem("Hel"), RuntimeAnswerItem{}, textItem(""), textItem("lo")}, nullptr},
        {{RuntimeAnswerItem{false, "not text"}}, nullptr},
        {{textItem("part")}, std::make_exception_ptr(platform::UserError("stream broke"))},
    };
    EXPECT_EQ(runTask(engine.generate("hi", {"img1", "img2"}, 1536, QString("sys"))), "Hello");
    EXPECT_EQ(runTask(engine.generate("again", {}, 100, std::nullopt)), "");
    EXPECT_THROW(runTask(engine.generate("fail", {}, 100, std::nullopt)), platform::UserError);
    // Three chats were opened after the load and three were closed, the failing one included.
    EXPECT_EQ(runtime->chatsClosed, 3);
    EXPECT_EQ(runtime->chatOptions[0].tokenBudget, 1536);
    EXPECT_TRUE(runtime->chatOptions[0].images);
    EXPECT_EQ(runtime->chatOptions[0].systemInstruction, "sys");
    EXPECT_FALSE(runtime->chatOptions[1].images);
    // The log pairs the prompt with the number of images sent with it, here two.
    EXPECT_EQ(runtime->queries[0], std::make_pair(QString("hi"), size_t(2)));
}

namespace {

TEST(EdgeAiDevice, TheDeviceStaysTheSameOnEveryAsk) {
    // An unsupported device carries its reason, which a second ask must still see.
    EdgeAiEngine engine(
        std::make_shared<ScriptedRuntime>(),
        {DeviceFacts{"freebsd", "x86_64", [] { return std::optional<qint64>(8LL << 30); }}, "df"});
    const LocalAiDevice first = runTask(engine.device());
    ASSERT_FALSE(first.supported);
    // Checked before the comparison, because two answers that both lacked a reason would also be
    // equal.
    ASSERT_TRUE(first.reason && !first.reason->isEmpty());
    EXPECT_EQ(runTask(engine.device()), first);
}

} // namespace
