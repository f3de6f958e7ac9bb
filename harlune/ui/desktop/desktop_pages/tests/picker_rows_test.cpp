/*
 * Checks the picker's rows and the hardware page's texts as plain functions, with no window or
 * engine. Made-up computers go in together with the loaded catalogue, and the rows or texts that
 * come out are compared whole or field by field. Memory size is what mostly sets the cases apart,
 * since it decides the suggestions, the fits and the budget. As the catalogue is the one the
 * program loads, a change to its models can call for new expectations here.
 */
#include "harlune/ui/desktop/desktop_pages/picker_rows.h"

#include "harlune/ui/desktop/desktop_pages/hardware_page_model.h"
#include "harlune_model/models/catalog.h"
#include "harlune_model/models/hardware.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace harlune::desk {
namespace {

// Only memory and Metal differ between most cases; tests that need other facts change them on the
// result.
Hardware pickerComputer(double memoryGb, bool metal = false) {
    Hardware made;
    made.os = QStringLiteral("Linux 6.1");
    made.chip = QStringLiteral("Test CPU");
    made.gpu = QStringLiteral("Test graphics");
    made.cores = 8;
    made.memoryGb = memoryGb;
    made.diskFreeGb = 212.4;
    made.metal = metal;
    return made;
}

// Fills just the name and the size, the two fields pickerRows reads.
OllamaModel installedModel(const char* name, qint64 bytes) {
    OllamaModel model;
    model.name = QString::fromLatin1(name);
    model.size = bytes;
    return model;
}

// What a suggestion row is checked for here. Display names and sizes are compared in the next
// test, and the last flag follows from the row's position.
struct ExpectedRow {
    const char* id;
    const char* note;
    std::optional<Fit> fit;
};

TEST(PickerRowsTest, SuggestionsFollowTheComputer) {
    const Catalog catalog = Catalog::load();
    struct Case {
        const char* name;
        double memoryGb;
        std::vector<ExpectedRow> rows;
        const char* fitsHere;
    };
    // Memory goes down from case to case: fewer models fit, and the notes change with them. 16 GB
    // gives four rows, 11 GB three, and the two smallest computers one each.
    const Case cases[] = {
        {"16 GB: best, smarter and two lighter ones",
         16,
         {{"qwen3:4b-instruct", "Best for this computer", Fit::great},
          {"gemma3:4b", "Smarter, a little slower", Fit::fits},
          {"llama3.2:3b", "Faster, lighter", Fit::great},
          {"qwen3:1.7b", "Faster, lighter", Fit::great}},
         "Up to 8 GB fits here"},
        {"11 GB: the smallest lighter model is for testing",
         11,
         {{"qwen3:1.7b", "Best for this computer", Fit::great},
          {"llama3.2:3b", "Smarter, a little slower", Fit::fits},
          {"qwen2.5:0.5b", "Tiny \u00b7 for testing", Fit::great}},
         "Up to 5 GB fits here"},
        {"6.5 GB: the best is the largest that fits, so nothing smarter",
         6.5,
         {{"qwen2.5:0.5b", "Best for this computer", Fit::fits}},
         "Up to 2 GB fits here"},
        {"no memory found: the first model, too large",
         0,
         {{"qwen2.5:0.5b", "Best for this computer", Fit::tooLarge}},
         "Up to 0 GB fits here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is installed, so the rows are the suggestions alone.
        const QList<PickerRow> rows = pickerRows(catalog, pickerComputer(c.memoryGb), {});
        // Stops the test on a different count, as the loop below uses one index for both lists.
        ASSERT_EQ(rows.size(), qsizetype(c.rows.size()));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].id, QString::fromLatin1(c.rows[size_t(i)].id));
            // Notes may hold a middle dot and are read as UTF-8; ids are plain ASCII.
            EXPECT_EQ(rows[i].note, QString::fromUtf8(c.rows[size_t(i)].note));
            EXPECT_EQ(rows[i].fit, c.rows[size_t(i)].fit);
            // Only the final row has the flag. With a single suggestion, the first row is also the
            // last.
            EXPECT_EQ(rows[i].last, i == rows.size() - 1);
        }
        EXPECT_EQ(fitsHereText(pickerComputer(c.memoryGb)), QString::fromLatin1(c.fitsHere));
    }
}

TEST(PickerRowsTest, InstalledModelsFollowTheSuggestionsOnceEach) {
    const Catalog catalog = Catalog::load();
    // The installed list covers each path: mistral:7b is unknown to the catalogue and listed
    // twice, qwen3:1.7b is already suggested for 11 GB, and qwen3:14b is in the catalogue but not
    // suggested.
    const QList<PickerRow> rows =
        pickerRows(catalog, pickerComputer(11),
                   {installedModel("mistral:7b", 4'113'301'824), installedModel("qwen3:1.7b", 1'359'000'000),
                    installedModel("qwen3:14b", 9'276'000'000), installedModel("mistral:7b", 4'113'301'824)});
    // The suggested qwen3:1.7b keeps the catalogue's "1.4 GB" and its note although it is
    // installed. mistral:7b appears once, without a fit. qwen3:14b takes its name and fit from the
    // catalogue but its size from the bytes: 9.276 reads "9.28 GB".
    const QList<PickerRow> expected = {
        pickerRow("qwen3:1.7b", "Qwen 3 1.7B", "1.4 GB", "Best for this computer", Fit::great),
        pickerRow("llama3.2:3b", "Llama 3.2 3B", "2.0 GB", "Smarter, a little slower", Fit::fits),
        pickerRow("qwen2.5:0.5b", "Qwen 2.5 0.5B", "0.4 GB", QString::fromUtf16(u"Tiny \u00b7 for testing"),
                  Fit::great),
        pickerRow("mistral:7b", "mistral:7b", "4.11 GB", "Downloaded earlier", std::nullopt),
        pickerRow("qwen3:14b", "Qwen 3 14B", "9.28 GB", "Downloaded earlier", Fit::tooLarge, true),
    };
    // Compares every field of every row, the order and the last flag included.
    EXPECT_EQ(rows, expected);
}

TEST(PickerRowsTest, SizesReadAsTheyAreWritten) {
    // Whole numbers are the special case: 20 is first written "20" and then gets its ".0".
    const std::pair<double, const char*> catalogue[] = {
        {5.2, "5.2 GB"}, {19.0, "19.0 GB"}, {0.4, "0.4 GB"}, {20, "20.0 GB"}};
    for (const auto& [gb, text] : catalogue)
        EXPECT_EQ(catalogueSizeText(gb), QString::fromLatin1(text)) << gb;
    // Zero keeps its two decimals, and 19,999,999,999 bytes carry over to "20.00" instead of
    // stopping at 19.99.
    const std::pair<qint64, const char*> bytes[] = {
        {4'113'301'824, "4.11 GB"}, {0, "0.00 GB"}, {987'654'321, "0.99 GB"}, {19'999'999'999, "20.00 GB"}};
    for (const auto& [size, text] : bytes)
        EXPECT_EQ(installedSizeText(size), QString::fromLatin1(text)) << size;
    // A half rounds up, where plain formatting would round 2.5 to the even 2.
    const std::tuple<double, int, const char*> rounded[] = {
        {2.5, 0, "3"}, {3.5, 0, "4"}, {0.25, 1, "0.3"}, {8.149, 1, "8.1"}, {0.0, 1, "0.0"}};
    // 8.149 with one decimal becomes 81.49, rounds to 81 and reads "8.1": digits further down do
    // not add up to a half.
    for (const auto& [value, decimals, text] : rounded)
        EXPECT_EQ(fixedDecimals(value, decimals), QString::fromLatin1(text)) << value;
}

TEST(HardwareStatsTest, FiguresOfTheComputer) {
    Hardware mac = pickerComputer(24, true);
    mac.os = QStringLiteral("macOS 14.5");
    mac.chip = QStringLiteral("Apple M3 Pro");
    mac.gpu = QStringLiteral("Apple M3 Pro");
    mac.cores = 12;
    // Rounds up to the "100 GB" expected below, so free disk is shown in whole GB.
    mac.diskFreeGb = 99.6;
    // Metal decides the details of Memory and Graphics, and the system's name goes under Free
    // disk.
    EXPECT_EQ(hardwareStats(mac), (QList<HardwareStat>{
                                      hardwareStat("Processor", "Apple M3 Pro", "12 cores"),
                                      hardwareStat("Memory", "24 GB", "Unified (shared with GPU)"),
                                      hardwareStat("Graphics", "Apple M3 Pro",
                                                   QString::fromUtf16(u"GPU (Metal) \u00b7 shared memory")),
                                      hardwareStat("Free disk", "100 GB", "macOS 14.5"),
                                  }));
    // Without Metal the same panels read "System RAM" and "CPU only"; 15.6 GB of memory is shown
    // as 16.
    const QList<HardwareStat> pc = hardwareStats(pickerComputer(15.6));
    EXPECT_EQ(pc[1], hardwareStat("Memory", "16 GB", "System RAM"));
    EXPECT_EQ(pc[2].detail, "CPU only");
}

TEST(HardwareStatsTest, RecommendationAndBudget) {
    const Catalog catalog = Catalog::load();
    struct Case {
        Hardware hardware;
        const char* recommendation;
        const char* budget;
    };
    // The budget keeps one decimal, so 16 GB gives 8.1 here where the picker's line says 8. The
    // last case has no memory at all and still gets a recommendation.
    const Case cases[] = {
        {pickerComputer(16), "Qwen 3 4B Instruct for thinking", "8.1"},
        {pickerComputer(32, true), "Qwen 3 8B for thinking", "20.9"},
        {pickerComputer(0), "Qwen 2.5 0.5B for thinking", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recommendation);
        EXPECT_EQ(recommendationText(catalog, c.hardware), QString::fromLatin1(c.recommendation));
        EXPECT_EQ(modelBudgetText(c.hardware),
                  QStringLiteral("Models may use up to %1 GB here, keeping room for "
                                 "hearing and voice.")
                      .arg(QString::fromLatin1(c.budget)));
    }
    // With no models to name, the text is empty rather than a sentence with a gap in it.
    EXPECT_EQ(recommendationText(Catalog{}, pickerComputer(16)), QString())
        << "a catalogue without its defaults";
}

} // namespace
} // namespace harlune::desk
