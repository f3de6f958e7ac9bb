/*
 * Checks how a model's memory need and a computer's memory together decide the fit, the default
 * model, the choice among installed models and the suggestions, and how a catalogue is parsed and
 * loaded. Most tests combine fixture(), whose entries have known needs, with machine(), which sets
 * the usable memory, so an expected result can be worked out by hand. The parsing tests use inline
 * JSON, and the last test reads the bundled catalogue.
 */
#include "harlune_model/models/catalog.h"
#include "harlune_model/models/hardware.h"
#include "platform/json/record_error.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace {

// Sets the two fields that usableMemoryGb reads; the others keep their defaults and play no part
// in the fit.
Hardware machine(double memoryGb, bool metal) {
    Hardware hardware;
    hardware.memoryGb = memoryGb;
    hardware.metal = metal;
    return hardware;
}

// The name repeats the id, while note and think stay empty, since the fit depends on sizeGb and
// params alone.
LlmEntry entry(const char* id, double sizeGb, double params, bool slow = false) {
    LlmEntry e;
    e.id = QString::fromUtf8(id);
    e.name = e.id;
    e.sizeGb = sizeGb;
    e.params = params;
    e.slow = slow;
    return e;
}

// A small catalogue with the four default models and some others around them.
Catalog fixture() {
    Catalog catalog;
    catalog.llm = {
        entry("qwen2.5:0.5b", 0.4, 0.5),    // needs 1.8
        entry("qwen3:1.7b", 1.4, 1.7),      // needs 2.8
        entry("qwen3:4b-instruct", 2.5, 4), // needs 3.9
        entry("gemma3:4b", 3.3, 4.3),       // needs 5.1
        entry("qwen3:8b", 5.2, 8.2),        // needs 7.0
        entry("qwen3:14b", 9.3, 14.8),      // needs 12.3
        entry("qwen3:32b", 20, 32.8, true), // needs 23.0, slow
    };
    return catalog;
}

// Flattens each pair to "id = label", so one comparison covers the models, their labels and their
// order, and a failure prints readable text.
QStringList ids(const QList<QPair<LlmEntry, QString>>& pairs) {
    QStringList out;
    for (const auto& [e, label] : pairs)
        out << e.id + QStringLiteral(" = ") + label;
    return out;
}

} // namespace

TEST(Catalog, UsableMemory) {
    // 16 * 0.7 - 1.5 = 9.7 and 8 * 0.6 - 1.5 = 3.3, compared with a tolerance because these
    // products are not exact in binary.
    EXPECT_NEAR(usableMemoryGb(machine(16, true)), 9.7, 1e-9);
    EXPECT_NEAR(usableMemoryGb(machine(8, false)), 3.3, 1e-9);
    // Both sums fall below zero, -1.5 and -0.3, and are raised to exactly 0, so no tolerance is
    // needed.
    EXPECT_EQ(usableMemoryGb(machine(0, true)), 0);
    EXPECT_EQ(usableMemoryGb(machine(2, false)), 0);
}

TEST(Catalog, FitTable) {
    struct Case {
        const char* name;
        LlmEntry model;
        Hardware hardware;
        Fit expected;
    };
    // On 16 GiB metal 9.7 is usable and great ends at 5.82, so a need of 7.0 fits and 3.9 is
    // great. On 8 GiB without metal 3.3 is usable and tight ends at 3.795, so 3.5 is tight and 3.9
    // too large. In the pairs around each step the size stays the same and only the overhead
    // changes: 1.2 + 0.4 + 1.0 = 2.6 is great, 1.2 + 0.8 + 1.0 = 3.0 merely fits.
    const Case cases[] = {
        {"8B on 16 GiB metal fits but is not great", entry("m", 5.2, 8), machine(16, true), Fit::fits},
        {"needs 3.5 on 8 GiB is tight", entry("m", 2.1, 4), machine(8, false), Fit::tight},
        {"needs 3.9 on 8 GiB is too large", entry("m", 2.5, 4), machine(8, false), Fit::tooLarge},
        {"small model on 16 GiB metal is great", entry("m", 2.5, 4), machine(16, true), Fit::great},
        {"unknown memory makes everything too large", entry("m", 0.1, 0.1), machine(0, false), Fit::tooLarge},
        // params exactly at a step take the lower overhead (10 GiB without metal: great up to 2.7)
        {"4B exactly: 0.4 overhead", entry("m", 1.2, 4), machine(10, false), Fit::great},
        {"just above 4B: 0.8 overhead", entry("m", 1.2, 4.01), machine(10, false), Fit::fits},
        {"8B exactly: 0.8 overhead", entry("m", 0.8, 8), machine(10, false), Fit::great},
        {"just above 8B: 1.2 overhead", entry("m", 0.8, 8.01), machine(10, false), Fit::fits},
        {"14B exactly: 1.2 overhead", entry("m", 0.4, 14), machine(10, false), Fit::great},
        {"above 14B: 2.0 overhead", entry("m", 0.4, 14.1), machine(10, false), Fit::fits},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.model.fit(c.hardware), c.expected) << c.name;
}

TEST(Catalog, PickDefaultTakesTheFirstGreatDefault) {
    // A larger great model outside the defaults must not win: at 32 GiB qwen3:14b is great too
    // (12.3 <= 12.54), and at 16 GiB so is gemma3:4b (5.1 <= 5.82), yet neither is expected.
    const Catalog catalog = fixture();
    EXPECT_EQ(catalog.pickDefault(machine(32, true)).id, "qwen3:8b");          // 7.0 <= 0.6 * 20.9
    EXPECT_EQ(catalog.pickDefault(machine(16, true)).id, "qwen3:4b-instruct"); // 3.9 <= 5.82 < 7.0
    EXPECT_EQ(catalog.pickDefault(machine(10, true)).id, "qwen3:1.7b");        // 2.8 <= 3.3 < 3.9
    EXPECT_EQ(catalog.pickDefault(machine(8, true)).id, "qwen2.5:0.5b");       // 1.8 <= 2.46 < 2.8
    EXPECT_EQ(catalog.pickDefault(machine(0, false)).id, "qwen2.5:0.5b"); // nothing qualifies: first entry
}

TEST(Catalog, PickDefaultFailsOnlyWhenItReachesAMissingId) {
    Catalog catalog = fixture();
    // With 32 GiB the search ends at qwen3:8b and does not notice the gap. With 4 GiB without
    // metal just 0.9 is usable, so the larger defaults fail and the search reaches the removed id.
    catalog.llm.removeIf([](const LlmEntry& e) { return e.id == "qwen3:1.7b"; });
    EXPECT_EQ(catalog.pickDefault(machine(32, true)).id, "qwen3:8b");
    EXPECT_THROW(catalog.pickDefault(machine(4, false)), platform::RecordError);
}

TEST(Catalog, PickInstalled) {
    const Catalog catalog = fixture();
    // 64 GiB leaves 43.3 usable, with great up to 25.98. The slow qwen3:32b needs 23.0 and would
    // be great as well, so the cases with it test the slow flag and not the memory.
    const std::optional<Hardware> big = machine(64, true); // every non-slow model is great; default 8b
    const std::optional<Hardware> mid = machine(16, true); // default 4b-instruct; 8b only fits
    struct Case {
        const char* name;
        std::optional<Hardware> hardware;
        QStringList installed;
        std::optional<QString> expected;
    };
    // A slow model alone is still returned, but loses to qwen2.5:0.5b when both are installed. On
    // mid, qwen3:14b needs 12.3 and exceeds even the tight limit of 11.155, which leaves qwen3:8b.
    // In the two fallback cases qwen3:14b is listed first as installed but comes later in the
    // catalogue, so they show that catalogue order decides.
    const Case cases[] = {
        {"nothing installed", big, {}, std::nullopt},
        {"only an unknown model", big, {"mistral:7b"}, QStringLiteral("mistral:7b")},
        {"preferred even beside a larger great one",
         big,
         {"qwen3:14b", "qwen3:8b"},
         QStringLiteral("qwen3:8b")},
        {"largest great one", big, {"qwen3:1.7b", "qwen3:14b"}, QStringLiteral("qwen3:14b")},
        {"slow models are skipped", big, {"qwen3:32b"}, QStringLiteral("qwen3:32b")},
        {"slow beside a small one", big, {"qwen3:32b", "qwen2.5:0.5b"}, QStringLiteral("qwen2.5:0.5b")},
        {"smallest merely fitting one", mid, {"qwen3:14b", "qwen3:8b"}, QStringLiteral("qwen3:8b")},
        {"nothing fits: first candidate",
         machine(4, false),
         {"qwen3:14b", "qwen3:8b"},
         QStringLiteral("qwen3:8b")},
        {"no hardware: first candidate in catalogue order",
         std::nullopt,
         {"qwen3:14b", "qwen3:1.7b"},
         QStringLiteral("qwen3:1.7b")},
    };
    // The case name is printed on failure, because the loop's line number is the same for all
    // cases.
    for (const Case& c : cases)
        EXPECT_EQ(catalog.pickInstalled(c.hardware, c.installed), c.expected) << c.name;
}

TEST(Catalog, SuggestionsBestSmarterAndSmaller) {
    // On 16 GiB the smarter suggestion is gemma3:4b, the next one above the best, although
    // qwen3:8b is usable too. On 64 GiB the two entries just below the best are expected, so
    // qwen3:1.7b and qwen2.5:0.5b do not appear.
    const Catalog catalog = fixture();
    // 16 GiB metal: best 4b-instruct; usable (great or fits) = 8b, gemma3:4b, 4b-instruct, 1.7b, 0.5b.
    EXPECT_EQ(ids(catalog.suggestions(machine(16, true))),
              (QStringList{QString::fromUtf16(u"qwen3:4b-instruct = Best for this computer"),
                           "gemma3:4b = Smarter, a little slower", "qwen3:1.7b = Faster, lighter",
                           QString::fromUtf16(u"qwen2.5:0.5b = Tiny \u00b7 for testing")}));
    // 64 GiB: best 8b; the smarter one is the smallest above it; the slow 32b never shows.
    EXPECT_EQ(ids(catalog.suggestions(machine(64, true))),
              (QStringList{"qwen3:8b = Best for this computer", "qwen3:14b = Smarter, a little slower",
                           "gemma3:4b = Faster, lighter", "qwen3:4b-instruct = Faster, lighter"}));
}

TEST(Catalog, SuggestionsAtTheEnds) {
    // With 3.54 usable, qwen3:4b-instruct needs 3.9 and is merely tight (limit 4.07), so it is not
    // offered as a smarter model.
    const Catalog catalog = fixture();
    // Best is the smallest usable: no smaller entries.
    const auto small = catalog.suggestions(machine(7.2, true)); // usable 3.54: 0.5b great, 1.7b fits
    EXPECT_EQ(ids(small), (QStringList{"qwen2.5:0.5b = Best for this computer",
                                       "qwen3:1.7b = Smarter, a little slower"}));
    // Memory 0: best is the first entry and nothing else is usable.
    EXPECT_EQ(catalog.suggestions(machine(0, false)).size(), 1);
}

TEST(Catalog, ParseReadsEntriesAndRefusesBrokenOnes) {
    // The first entry gives slow as the text "true" and the second as a JSON boolean; just the
    // boolean is expected to count. The whole number in sizeGb and the empty tts list must both be
    // accepted.
    const Catalog catalog = Catalog::parse(QStringLiteral(R"({
        "llm":[{"id":"a","name":"A","note":"n","sizeGb":1,"params":2.5,"think":"off","slow":"true"},
               {"id":"b","name":"B","note":"n","sizeGb":1.5,"params":3,"slow":true}],
        "stt":[{"id":"s","name":"S","url":"https://example.com/s.bin","note":"n","sizeMb":141.9}],
        "tts":[]})"));
    // Stops the test here if the count is wrong, since the lines below index both entries.
    ASSERT_EQ(catalog.llm.size(), 2);
    EXPECT_EQ(catalog.llm[0].think, QStringLiteral("off"));
    EXPECT_FALSE(catalog.llm[0].slow);
    EXPECT_TRUE(catalog.llm[1].slow);
    EXPECT_FALSE(catalog.llm[1].think.has_value());
    // 141.9 is cut to 141, not rounded to 142.
    EXPECT_EQ(catalog.stt[0].sizeMb, 141);
    EXPECT_TRUE(catalog.tts.isEmpty());

    // Each text breaks one rule: invalid JSON, a root that is no object, a missing list, a list of
    // the wrong type, a size given as text, a missing note, a think that is not text, a missing
    // url, and an entry that is no object. A think of the wrong type is refused, whereas a slow of
    // the wrong type was read as false above.
    const char* broken[] = {
        "not json",
        "[]",
        R"({"llm":[],"stt":[]})",
        R"({"llm":{},"stt":[],"tts":[]})",
        R"({"llm":[{"id":"a","name":"A","note":"n","sizeGb":"1","params":2}],"stt":[],"tts":[]})",
        R"({"llm":[{"id":"a","name":"A","sizeGb":1,"params":2}],"stt":[],"tts":[]})",
        R"({"llm":[{"id":"a","name":"A","note":"n","sizeGb":1,"params":2,"think":1}],"stt":[],"tts":[]})",
        R"({"llm":[],"stt":[{"id":"s","name":"S","note":"n","sizeMb":1}],"tts":[]})",
        R"({"llm":[],"stt":[],"tts":["voice"]})",
    };
    for (const char* text : broken)
        EXPECT_THROW(Catalog::parse(QString::fromUtf8(text)), platform::RecordError) << text;
}

TEST(Catalog, LoadReadsTheAssetPathThroughTheReader) {
    QString asked;
    // The reader stands in for the file system: it records the path it is asked for and returns
    // three empty lists, which must count as a valid catalogue.
    const Catalog catalog = Catalog::load([&asked](const QString& path) {
        asked = path;
        return QStringLiteral(R"({"llm":[],"stt":[],"tts":[]})");
    });
    EXPECT_EQ(asked, "assets/catalog/models.json");
    EXPECT_TRUE(catalog.llm.isEmpty());
}

TEST(Catalog, BundledCatalogueHasTheDefaultsAndPicksForRealMachines) {
    // Without a reader argument the real asset is loaded, so this test depends on the bundled file
    // being available to the test program.
    const Catalog catalog = Catalog::load();
    // These ids are the ones pickDefault is expected to return in the tests above. If one is
    // missing, pickDefault can throw on a computer whose memory leads the search to it.
    for (const char* id : {"qwen3:8b", "qwen3:4b-instruct", "qwen3:1.7b", "qwen2.5:0.5b"}) {
        EXPECT_TRUE(std::any_of(catalog.llm.begin(), catalog.llm.end(), [id](const LlmEntry& e) {
            return e.id == QLatin1String(id);
        })) << id;
    }
    EXPECT_FALSE(catalog.stt.isEmpty());
    EXPECT_FALSE(catalog.tts.isEmpty());
    // Memory 0 is included because a computer that does not tell its memory must still get a
    // default model and at least one suggestion.
    for (double memory : {0.0, 4.0, 8.0, 16.0, 32.0, 128.0}) {
        EXPECT_NO_THROW(catalog.pickDefault(machine(memory, true))) << memory;
        EXPECT_FALSE(catalog.suggestions(machine(memory, false)).isEmpty()) << memory;
    }
}
