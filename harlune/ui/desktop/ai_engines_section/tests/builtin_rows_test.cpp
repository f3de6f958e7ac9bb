/*
 * Checks the functions that turn plain facts into what the panel shows: the status line with its
 * buttons, the short log and the rows of models. No engine, window or event loop takes part; a
 * test fills a facts struct, calls one function and compares the fields of the result. The status
 * tests start from ready(), where nothing stands in the way of running, and spoil one or two facts
 * to see which one wins. Sentences are compared letter by letter, and several are expected in
 * builtin_panel_test.cpp as well, so a new wording touches both.
 */
#include "harlune/ui/desktop/ai_engines_section/builtin_rows.h"
#include "harlune/ui/desktop/ai_engines_section/builtin_status.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace harlune::desk {
namespace {

// Leaves calls, contextSize and error at their defaults; "running one call" relies on the first
// two to read as 1 call and 16k.
BuiltinFacts ready(EngineRun run) {
    BuiltinFacts facts;
    facts.checked = true;
    facts.hasServer = true;
    facts.modelFound = true;
    facts.run = run;
    facts.modelLabel = QStringLiteral("Qwen3 8B");
    facts.productName = QStringLiteral("Brenvik");
    return facts;
}

TEST(BuiltinStatusRow, TheFirstMatchingCaseSaysWhatIsGoingOn) {
    struct Case {
        const char* name;
        BuiltinFacts facts;
        const char* lamp;
        const char* title;
        const char* detail;
    };
    // Without the check these facts would ask for llama.cpp. The unanswered check outranks that,
    // so no verdict shows too early.
    BuiltinFacts unchecked = ready(EngineRun::missing);
    unchecked.checked = false;
    unchecked.hasServer = false;
    // The run state says running, yet the missing server decides the title. noModel tests the same
    // precedence for a missing model file.
    BuiltinFacts noServer = ready(EngineRun::running);
    noServer.hasServer = false;
    BuiltinFacts noModel = ready(EngineRun::running);
    noModel.modelFound = false;
    BuiltinFacts four = ready(EngineRun::running);
    four.calls = 4;
    // contextSize is what each call gets and is not divided by calls: 8192 / 1024 gives "8k each"
    // with four calls.
    four.contextSize = 8192;
    BuiltinFacts crashed = ready(EngineRun::failed);
    crashed.error = QStringLiteral("The engine stopped (exit 1). See builtin-llm.log.");
    // With an error, missing reads as "Stopped" and shows that reason; without one, as in the last
    // case, it reads as "Not running".
    BuiltinFacts vanished = ready(EngineRun::missing);
    vanished.error = QStringLiteral("llama.cpp is not installed");
    const Case cases[] = {
        {"before the check answers", unchecked, "off", "Checking…", ""},
        {"no llama.cpp", noServer, "off", "Needs llama.cpp (free, open source)",
         "Put llama.cpp's llama-server on your PATH (from github.com/ggml-org/llama.cpp/releases, or built "
         "yourself) and press Install. It runs the model inside Brenvik."},
        {"no model file", noModel, "off", "Choose a model below",
         "It downloads once and stays on this computer."},
        {"running one call", ready(EngineRun::running), "on", "Running · Qwen3 8B",
         "Ready for 1 call at once · 16k each · nothing leaves this computer"},
        {"running four calls", four, "on", "Running · Qwen3 8B",
         "Ready for 4 calls at once · 8k each · nothing leaves this computer"},
        {"starting", ready(EngineRun::starting), "off", "Starting Qwen3 8B…",
         "Loading the model into memory."},
        {"failed with a reason", crashed, "off", "Stopped",
         "The engine stopped (exit 1). See builtin-llm.log."},
        {"failed without one", ready(EngineRun::failed), "off", "Stopped",
         "It stopped. Press Start to try again."},
        {"program gone at start", vanished, "off", "Stopped", "llama.cpp is not installed"},
        {"stopped", ready(EngineRun::stopped), "off", "Not running", "Press Start."},
        {"missing without a start", ready(EngineRun::missing), "off", "Not running", "Press Start."},
    };
    for (const Case& c : cases) {
        const BuiltinStatus status = builtinStatus(c.facts);
        EXPECT_EQ(status.lamp, QLatin1String(c.lamp)) << c.name;
        // Titles and details hold "…" and "·", which take several bytes in UTF-8, so they cannot
        // be read as Latin-1 like the lamp.
        EXPECT_EQ(status.title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(status.detail, QString::fromUtf8(c.detail)) << c.name;
    }
}

TEST(BuiltinStatusRow, ButtonsFollowTheCheckTheModelAndTheRunState) {
    struct Case {
        const char* name;
        BuiltinFacts facts;
        bool install;
        bool start;
        // Start stays in view while busy, so this is true only together with start.
        bool startBusy;
        bool stop;
    };
    // hasServer is false here, which after the check would show Install.
    BuiltinFacts unchecked = ready(EngineRun::stopped);
    unchecked.checked = false;
    unchecked.hasServer = false;
    // The model file is there, but Start would have no program to run, so Install stands alone.
    BuiltinFacts noServerWithModel = ready(EngineRun::missing);
    noServerWithModel.hasServer = false;
    BuiltinFacts noModel = ready(EngineRun::stopped);
    noModel.modelFound = false;
    // No case shows more than one of Install, Start and Stop.
    const Case cases[] = {
        {"nothing before the check, even without llama.cpp", unchecked, false, false, false, false},
        {"only Install while llama.cpp is missing", noServerWithModel, true, false, false, false},
        {"no Start without a model file", noModel, false, false, false, false},
        {"Start when stopped", ready(EngineRun::stopped), false, true, false, false},
        {"Start again after a failure", ready(EngineRun::failed), false, true, false, false},
        {"Starting… while it starts", ready(EngineRun::starting), false, true, true, false},
        {"only Stop while it runs", ready(EngineRun::running), false, false, false, true},
    };
    for (const Case& c : cases) {
        const BuiltinStatus status = builtinStatus(c.facts);
        EXPECT_EQ(status.showInstall, c.install) << c.name;
        EXPECT_EQ(status.showStart, c.start) << c.name;
        EXPECT_EQ(status.startBusy, c.startBusy) << c.name;
        EXPECT_EQ(status.showStop, c.stop) << c.name;
    }
}

TEST(BuiltinStatusRow, TheLogShowsItsNewestFourLinesOldestFirst) {
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("line %1").arg(i);
    // An empty log gives an empty string, and fewer than four lines come back whole.
    EXPECT_EQ(lastLogLines({}), QString());
    EXPECT_EQ(lastLogLines(ten.mid(0, 2)), QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(lastLogLines(ten), QStringLiteral("line 7\nline 8\nline 9\nline 10"));
}

// The id has to be in the catalogue, since the result of byId() is dereferenced at once.
const BuiltinModel& entry(const char* id) {
    return *BuiltinModel::byId(QString::fromLatin1(id));
}

TEST(BuiltinModelRows, ACatalogueRowShowsWhatCanBeDoneWithItsModel) {
    const BuiltinModel& qwen = entry("qwen3-8b");
    struct Case {
        const char* name;
        CatalogueFacts facts;
        const char* subtitle;
        bool inUse;
        bool download;
        // Compared only when download is true; in the other cases it is a filler.
        const char* downloadLabel;
        bool downloadEnabled;
        // Stands for showUse, showDelete and canTap together: a catalogue row offers all three
        // when its file is here and not in use, and otherwise none.
        bool useAndDelete;
    };
    auto facts = [](bool downloaded, std::optional<QString> chosen) {
        CatalogueFacts made;
        made.downloaded = downloaded;
        made.builtinModel = std::move(chosen);
        made.fit = Fit::fits;
        return made;
    };
    CatalogueFacts waiting = facts(false, std::nullopt);
    // Two layers of optional: the outer one is set, so a download is under way, and the inner one
    // is empty, so its progress is unknown. Assigning std::nullopt would mean no download at all.
    waiting.pull = std::optional<double>();
    CatalogueFacts halfway = facts(false, std::nullopt);
    // 0.426 is 42.6 %, which the label rounds to "43%"; fraction keeps the exact value.
    halfway.pull = std::optional<double>(0.426);
    CatalogueFacts tooLarge = facts(false, std::nullopt);
    tooLarge.fit = Fit::tooLarge;
    // The grade blocks only the download. A file that is already here can still be used or
    // deleted.
    CatalogueFacts tooLargePresent = facts(true, std::nullopt);
    tooLargePresent.fit = Fit::tooLarge;
    // A choice counts as in use only when the file is here, and it may name the model by its id or
    // by its file name.
    const Case cases[] = {
        {"not downloaded", facts(false, std::nullopt), "Smarter, a little slower. Needs 16 GB or more.",
         false, true, "Download", true, false},
        {"chosen but not downloaded", facts(false, QStringLiteral("qwen3-8b")),
         "Smarter, a little slower. Needs 16 GB or more.", false, true, "Download", true, false},
        {"downloaded", facts(true, QStringLiteral("qwen3-1.7b")), "Downloaded · tap to use", false, false,
         "Download", false, true},
        {"in use by id", facts(true, QStringLiteral("qwen3-8b")), "Downloaded · in use", true, false,
         "Download", false, false},
        {"in use by file", facts(true, QStringLiteral("Qwen3-8B-Q4_K_M.gguf")), "Downloaded · in use", true,
         false, "Download", false, false},
        {"size not known yet", waiting, "Smarter, a little slower. Needs 16 GB or more.", false, true, "0%",
         false, false},
        {"halfway", halfway, "Smarter, a little slower. Needs 16 GB or more.", false, true, "43%", false,
         false},
        {"too large to download", tooLarge, "Smarter, a little slower. Needs 16 GB or more.", false, true,
         "Download", false, false},
        {"too large but present", tooLargePresent, "Downloaded · tap to use", false, false, "Download", false,
         true},
    };
    for (const Case& c : cases) {
        const BuiltinRow row = catalogueRow(qwen, c.facts);
        EXPECT_EQ(row.subtitle, QString::fromUtf8(c.subtitle)) << c.name;
        EXPECT_EQ(row.inUse, c.inUse) << c.name;
        EXPECT_EQ(row.showDownload, c.download) << c.name;
        if (c.download) {
            EXPECT_EQ(row.downloadLabel, QLatin1String(c.downloadLabel)) << c.name;
            EXPECT_EQ(row.downloadEnabled, c.downloadEnabled) << c.name;
        }
        EXPECT_EQ(row.showUse, c.useAndDelete) << c.name;
        EXPECT_EQ(row.showDelete, c.useAndDelete) << c.name;
        EXPECT_EQ(row.canTap, c.useAndDelete) << c.name;
    }
    EXPECT_DOUBLE_EQ(catalogueRow(qwen, halfway).fraction, 0.426);
    // Unknown progress gives a fraction of 0, so only the downloading flag tells it from a row
    // where nothing is being fetched.
    EXPECT_DOUBLE_EQ(catalogueRow(qwen, waiting).fraction, 0.0);
    EXPECT_TRUE(catalogueRow(qwen, waiting).downloading);
}

TEST(BuiltinModelRows, TitlesSizesAndTheDeleteQuestion) {
    CatalogueFacts facts;
    facts.downloaded = true;
    facts.recommended = true;
    facts.path = QStringLiteral("/data/models/llm/Qwen3-4B-Instruct-2507-Q4_K_M.gguf");
    const BuiltinRow row = catalogueRow(entry("qwen3-4b-instruct-2507"), facts);
    EXPECT_EQ(row.title, QStringLiteral("Qwen3 4B Instruct (2507)"));
    // The facts set no size, so this one and the amount in the delete question come from the
    // catalogue entry.
    EXPECT_EQ(row.size, QStringLiteral("2.5 GB"));
    EXPECT_TRUE(row.recommended);
    // Follows recommended alone: it is true even though this model is already downloaded.
    EXPECT_TRUE(row.downloadPrimary);
    EXPECT_EQ(row.fit, QString()) << "no fit without the computer's facts";
    EXPECT_EQ(row.reference, QStringLiteral("qwen3-4b-instruct-2507"));
    EXPECT_EQ(row.path, facts.path);
    EXPECT_EQ(row.deleteTitle, QStringLiteral("Delete Qwen3 4B Instruct (2507)?"));
    EXPECT_EQ(row.deleteText, QStringLiteral("This frees 2.5 GB. You can download it again later."));
    EXPECT_FALSE(catalogueRow(entry("qwen3-8b"), {}).downloadPrimary);

    // The dot inside the name matters: the title may drop only the last suffix and has to keep
    // "my.model-Q4_K_M" whole.
    const QString path = QStringLiteral("/data/models/llm/my.model-Q4_K_M.gguf");
    struct Case {
        const char* name;
        std::optional<QString> chosen;
        bool inUse;
    };
    // A file from a link has no catalogue id, so a choice matches it by file name or by full path.
    const Case cases[] = {
        {"another model", QStringLiteral("qwen3-8b"), false},
        {"none chosen", std::nullopt, false},
        {"by file name", QStringLiteral("my.model-Q4_K_M.gguf"), true},
        {"by path", path, true},
    };
    for (const Case& c : cases) {
        // Sizes count in powers of ten: 1,260,000,000 / 10^9 is 1.26, shown as "1.3 GB". Dividing
        // by 1024^3 would give 1.2.
        const BuiltinRow file = linkRow(path, 1'260'000'000, c.chosen);
        EXPECT_EQ(file.title, QStringLiteral("my.model-Q4_K_M")) << c.name;
        EXPECT_EQ(file.size, QStringLiteral("1.3 GB")) << c.name;
        EXPECT_EQ(file.inUse, c.inUse) << c.name;
        EXPECT_EQ(file.subtitle, c.inUse ? QStringLiteral("Added from a link · in use")
                                         : QStringLiteral("Added from a link · tap to use"))
            << c.name;
        // The model in use can be neither deleted nor tapped again.
        EXPECT_EQ(file.showDelete, !c.inUse) << c.name;
        EXPECT_EQ(file.canTap, !c.inUse) << c.name;
        // Unlike a catalogue row, this one never has a Use button; tapping the row is how it is
        // chosen.
        EXPECT_FALSE(file.showUse) << c.name;
        EXPECT_FALSE(file.showDownload) << c.name;
    }
    const BuiltinRow file = linkRow(path, 1, std::nullopt);
    EXPECT_EQ(file.reference, QStringLiteral("my.model-Q4_K_M.gguf"));
    // The question names the file with its suffix, which the title leaves out, and the text below
    // promises no freed space.
    EXPECT_EQ(file.deleteTitle, QStringLiteral("Delete my.model-Q4_K_M.gguf?"));
    EXPECT_EQ(file.deleteText, QStringLiteral("You can download it again later."));
}

} // namespace
} // namespace harlune::desk
