/*
 * Checks the plain functions behind the models page on hand-made values, with no engine or Ollama
 * running. Small helpers build catalogue entries and a computer of a given memory, and reduce a
 * result to its ids so that order is compared as well as membership. The tests go from number
 * texts through list filtering to a whole row, where one set of facts is changed step by step and
 * the row is built again after each change.
 */
#include "harlune/ui/desktop/engine_pages/models_logic.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

// The name and note are made from the id but differ from it, so a result that mixed the fields up
// would show.
LlmEntry entry(const char* id, double sizeGb, double params) {
    LlmEntry made;
    made.id = QString::fromLatin1(id);
    made.name = made.id.toUpper();
    made.note = QStringLiteral("note of ") + made.id;
    made.sizeGb = sizeGb;
    made.params = params;
    return made;
}

Hardware computer(double memoryGb) {
    Hardware made;
    made.memoryGb = memoryGb;
    return made;
}

QStringList ids(const QList<LlmEntry>& entries) {
    QStringList list;
    for (const LlmEntry& e : entries)
        list.append(e.id);
    return list;
}

TEST(ModelsLogic, SizesPrintAsDecimalNumbers) {
    const std::pair<double, const char*> cases[] = {
        {5, "5.0"}, {4.7, "4.7"}, {2.02, "2.02"}, {0.4, "0.4"}, {19, "19.0"}, {0, "0.0"},
    };
    for (const auto& [gb, text] : cases)
        EXPECT_EQ(gbText(gb), QLatin1String(text)) << gb;
}

TEST(ModelsLogic, AnInstalledModelOutsideTheCatalogueGetsAnEntryOfItsOwn) {
    const LlmEntry extra = installedExtra({"mistral-nemo:12b", "12.2B", "Q4_0", 7071713232});
    EXPECT_EQ(extra.id, "mistral-nemo:12b");
    EXPECT_EQ(extra.name, "mistral-nemo:12b");
    // 7071713232 bytes are 7.0717 decimal GB, kept to two places.
    EXPECT_DOUBLE_EQ(extra.sizeGb, 7.07);
    EXPECT_EQ(extra.params, 0);
    EXPECT_EQ(extra.note, "Downloaded · 12.2B Q4_0");
    // 4995000000 bytes are 4.995 GB; cutting after two decimals would give 4.99.
    EXPECT_DOUBLE_EQ(installedExtra({"x", "", "", 4995000000}).sizeGb, 5.0) << "rounded, not cut";
}

TEST(ModelsLogic, FiltersKeepCatalogueOrderAndListExtrasUnderEach) {
    // On 16 GB (8.1 usable) "big" needs 12.3 GB: too large.
    const QList<LlmEntry> catalogue{entry("small", 2, 3), entry("big", 9.3, 14.8), entry("mid", 5.2, 8.2)};
    // "mid" is in both lists and must appear once, at its catalogue place; "other:1b" matches no
    // entry and goes last.
    const QList<OllamaModel> installed{{"mid", "8.2B", "Q4", 5200000000},
                                       {"other:1b", "1B", "Q8", 1000000000}};
    struct Case {
        const char* filter;
        std::optional<Hardware> hardware;
        QStringList expected;
    };
    // Without hardware nothing can be judged too large, so "fits" gives the same list as "all".
    const Case cases[] = {
        {"fits", computer(16), {"small", "mid", "other:1b"}},
        {"fits", std::nullopt, {"small", "big", "mid", "other:1b"}},
        {"all", computer(16), {"small", "big", "mid", "other:1b"}},
        {"downloaded", computer(16), {"mid", "other:1b"}},
        {"downloaded", std::nullopt, {"mid", "other:1b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(listedEntries(catalogue, installed, QLatin1String(c.filter), c.hardware)), c.expected)
            << c.filter << (c.hardware ? " with hardware" : " without hardware");
}

TEST(ModelsLogic, MemoryLines) {
    // The third value is the part held in graphics memory. The sizes add up to 7.41 GB, printed
    // with one decimal in the total.
    const QList<LoadedModel> loaded{{"a", 4620000000, 4620000000}, {"b", 2790000000, 0}};
    EXPECT_EQ(loadedTotalText(loaded, computer(16)), "Using 7.4 GB of 16 GB");
    EXPECT_EQ(loadedTotalText(loaded, std::nullopt), "Using 7.4 GB");
    // The computer's memory is rounded to whole GB, so 15.6 reads as 16.
    EXPECT_EQ(loadedTotalText({}, computer(15.6)), "Using 0.0 GB of 16 GB");
    EXPECT_EQ(loadedDetailText(loaded[0]), "4.62 GB · GPU");
    EXPECT_EQ(loadedDetailText(loaded[1]), "2.79 GB · CPU");
    EXPECT_EQ(loadedDetailText({"c", 1000000000, 1}), "1.00 GB · GPU")
        << "one byte in graphics memory counts";
}

TEST(ModelsLogic, RowFacts) {
    RowFacts facts;
    facts.hardware = computer(16);
    facts.installed = {"mid"};
    facts.loaded = {"mid"};
    facts.chosen = QStringLiteral("mid");
    facts.pulls.insert(QStringLiteral("small"), std::nullopt);
    facts.busy = {"mid"};

    const ModelRow small = modelRow(entry("small", 2, 3), facts);
    EXPECT_TRUE(small.pulling);
    EXPECT_EQ(small.progress, 0) << "an unknown total is an empty bar";
    EXPECT_EQ(small.downloadLabel, "0%");
    EXPECT_FALSE(small.canDownload);
    EXPECT_EQ(small.fit, "great");
    EXPECT_EQ(small.sizeText, "2.0 GB");

    // The label rounds 42.6 to a whole percent, while the bar keeps the exact fraction.
    facts.pulls[QStringLiteral("small")] = 0.426;
    EXPECT_EQ(modelRow(entry("small", 2, 3), facts).downloadLabel, "43%");
    EXPECT_DOUBLE_EQ(modelRow(entry("small", 2, 3), facts).progress, 0.426);

    const ModelRow big = modelRow(entry("big", 9.3, 14.8), facts);
    EXPECT_EQ(big.fit, "tooLarge");
    EXPECT_FALSE(big.canDownload) << "a model too large for this computer is not offered";
    EXPECT_EQ(big.downloadLabel, "Download");

    const ModelRow mid = modelRow(entry("mid", 5.2, 8.2), facts);
    EXPECT_TRUE(mid.installed && mid.loaded && mid.chosen && mid.busy);
    EXPECT_EQ(mid.loadLabel, "Loading…");
    // "mid" is still among the loaded models here, so it is the busy mark alone that turns the
    // label into "Loading…".
    facts.busy.clear();
    EXPECT_EQ(modelRow(entry("mid", 5.2, 8.2), facts).loadLabel, "Load");

    EXPECT_EQ(modelRow(entry("extra", 7.07, 0), facts).fit, "") << "no parameters, no pill";
    // With the memory unknown the same entry loses its verdict, and with it the bar on
    // downloading.
    facts.hardware.reset();
    const ModelRow unknown = modelRow(entry("big", 9.3, 14.8), facts);
    EXPECT_EQ(unknown.fit, "");
    EXPECT_TRUE(unknown.canDownload);
}

} // namespace
} // namespace harlune::desk
