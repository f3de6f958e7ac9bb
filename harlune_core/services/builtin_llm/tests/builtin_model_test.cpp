/*
 * Pins down the model catalogue and the memory arithmetic that rates a model against a computer
 * and picks a default. The fit tests state usable memory directly and turn it into a Hardware
 * value, so their limits can be compared with the sums in the comments.
 */
#include "harlune_core/services/builtin_llm/builtin_model.h"
#include "harlune_model/models/hardware.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

// A computer whose usable memory is exactly `usable` GB.
Hardware withUsable(double usable) {
    Hardware hardware;
    // Inverts usable = 0.6 x memoryGb - 1.5: for 6 GB usable, memoryGb is 7.5 / 0.6 = 12.5.
    hardware.memoryGb = (usable + 1.5) / 0.6;
    return hardware;
}

TEST(BuiltinModelCatalogue, ListsTheNineEntriesInPageOrder) {
    QStringList ids;
    for (const BuiltinModel& entry : BuiltinModel::catalogue())
        ids << entry.id;
    EXPECT_EQ(ids, QStringList({"qwen3-4b-instruct-2507", "qwen3-8b", "qwen2.5-7b-instruct",
                                "llama-3.2-3b-instruct", "phi-4-mini-instruct", "gemma-3-4b-it",
                                "granite-4.0-micro", "qwen3-1.7b", "qwen2.5-0.5b-instruct"}));
}

TEST(BuiltinModelCatalogue, FindsByIdOrFileExactly) {
    ASSERT_NE(BuiltinModel::byId("qwen3-8b"), nullptr);
    // Compares pointers, so the file name must lead to the same catalogue entry as the id, not to
    // an equal copy.
    EXPECT_EQ(BuiltinModel::byId("Qwen3-8B-Q4_K_M.gguf"), BuiltinModel::byId("qwen3-8b"));
    EXPECT_TRUE(BuiltinModel::byId("qwen3-8b")->thinks);
    EXPECT_EQ(BuiltinModel::byId("QWEN3-8B"), nullptr);
    EXPECT_EQ(BuiltinModel::byId(""), nullptr);
}

TEST(BuiltinModelCatalogue, DownloadAddressesPointAtHuggingFace) {
    EXPECT_EQ(BuiltinModel::byId("qwen2.5-0.5b-instruct")->downloadUrl().toString(),
              "https://huggingface.co/bartowski/Qwen2.5-0.5B-Instruct-GGUF/resolve/main/"
              "Qwen2.5-0.5B-Instruct-Q4_K_M.gguf");
    // A raw ? or # would start the query or the fragment and cut the path short, so both must be
    // percent-encoded while the slashes stay.
    EXPECT_EQ(hfUri("/acme/a b/resolve/main/é?#.gguf").toEncoded(),
              "https://huggingface.co/acme/a%20b/resolve/main/%C3%A9%3F%23.gguf");
    EXPECT_EQ(hfUri("acme/x").toEncoded(), "https://huggingface.co/acme/x");
}

TEST(BuiltinModelFit, CacheSizeBoundsAreInclusive) {
    const std::vector<std::pair<double, int>> cases = {{0.5, 12},  {1.0, 12},   {1.01, 30},
                                                       {2.0, 30},  {4.5, 80},   {4.51, 140},
                                                       {9.0, 140}, {9.01, 200}, {70, 200}};
    for (const auto& [params, kb] : cases)
        EXPECT_EQ(kvKbPerToken(params), kb) << params;
}

TEST(BuiltinModelFit, FourBillionModelMovesThroughTheBands) {
    // need = 2.497 + 1 + 80 x 16384 x 2 / 10^6 = 6.118 GB
    const BuiltinModel& model = *BuiltinModel::byId("qwen3-4b-instruct-2507");
    // needGb() leaves the cache out: 2.497 for the file plus 1. The bands below use the full
    // 6.118.
    EXPECT_NEAR(model.needGb(), 3.497281120, 1e-9);
    // Pairs sit just either side of a limit. Need divided by usable is 0.597 at 10.25 and 0.603 at
    // 10.15, crosses 1 between 6.12 and 6.11, and is 1.148 at 5.33 and 1.152 at 5.31.
    const std::vector<std::pair<double, Fit>> cases = {
        {10.25, Fit::great}, {10.15, Fit::fits}, {6.12, Fit::fits},
        {6.11, Fit::tight},  {5.33, Fit::tight}, {5.31, Fit::tooLarge},
    };
    for (const auto& [usable, fit] : cases)
        EXPECT_EQ(model.fit(withUsable(usable)), fit) << usable;
}

TEST(BuiltinModelFit, PicksTheLargestRecommendedModelThatFits) {
    EXPECT_EQ(BuiltinModel::pickDefault(nullptr).id, "qwen3-4b-instruct-2507");
    // A tight fit is not enough: at 6.0 the 4B model needs 6.118 and gives way to the 3B one, and
    // at 5.0 the 3B one needs 5.64 and gives way in turn. Below 1.79 nothing fits, yet the
    // smallest model is still returned.
    const std::vector<std::pair<double, QString>> cases = {
        {16, "qwen3-4b-instruct-2507"},
        // 3B: 2.019 + 1 + 2.621 = 5.64 GB; 1.7B: 1.107 + 1 + 0.983 = 3.09 GB; 0.5B: 0.398 + 1 + 0.393 = 1.79
        // GB
        {6.0, "llama-3.2-3b-instruct"},
        {5.0, "qwen3-1.7b"},
        {2.0, "qwen2.5-0.5b-instruct"},
        {1.0, "qwen2.5-0.5b-instruct"},
        {0.0, "qwen2.5-0.5b-instruct"},
    };
    for (const auto& [usable, id] : cases) {
        const Hardware hardware = withUsable(usable);
        EXPECT_EQ(BuiltinModel::pickDefault(&hardware).id, id) << usable;
    }
}

} // namespace
} // namespace harlune
