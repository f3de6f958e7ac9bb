/*
 * Checks vincentyMetres against GeodSolve, an outside program that must be installed for the
 * comparison to run. The pairs go through it in one run, and its distances are matched to them by
 * position. Further tests pin the zero distance and the nearly opposite points for which the
 * iteration does not settle.
 */
#include "brenvik_routing/src/vincenty.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

struct VincentyPair {
    const char* name = "";
    LatLng from{};
    LatLng to{};
};

// The "nearlyOpposite" pairs lie close to the region where the method fails but must still give a
// distance; the pairs that must throw are in the last test.
const VincentyPair vincentyPairs[] = {
    {"acrossTheStreet", {53.9594, -1.0830}, {53.9594, -1.0829}},
    {"acrossTown", {53.9590, -1.0815}, {53.9700, -1.0500}},
    {"londonToEdinburgh", {51.5074, -0.1278}, {55.9533, -3.1883}},
    {"londonToSydney", {51.5074, -0.1278}, {-33.8688, 151.2093}},
    {"alongTheEquator", {0, 0}, {0, 90}},
    {"alongAMeridian", {-10, 20}, {70, 20}},
    {"overThePole", {80, 0}, {80, 180}},
    {"acrossTheDateLine", {-16.5, 179.9}, {-16.6, -179.8}},
    {"nearlyOppositeButSettling", {60, 0}, {-59.5, 179.5}},
    {"nearlyOppositeFarNorth", {70, 0}, {-69.9, 179.8}},
    {"nearlyOppositeNearTheEquator", {20, 0}, {-20.3, 179.2}},
};

// GeodSolve's exact answers, all pairs in one run.
std::vector<double> geodSolveMetres() {
    QStringList lines;
    // 17 significant digits carry a double through text unchanged, so both sides measure the same
    // points.
    for (const VincentyPair& pair : vincentyPairs)
        lines.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(pair.from.lat, 0, 'g', 17)
                         .arg(pair.from.lng, 0, 'g', 17)
                         .arg(pair.to.lat, 0, 'g', 17)
                         .arg(pair.to.lng, 0, 'g', 17));
    platform::ProcessCommand command;
    command.program = QStringLiteral("GeodSolve");
    command.arguments = {QStringLiteral("-i"), QStringLiteral("-p"), QStringLiteral("6"),
                         QStringLiteral("--input-string"), lines.join(u';')};
    const platform::CapturedRun run = platform::testing::runTask(platform::runAndCapture(command, 20s), 30s);
    EXPECT_TRUE(run.exit.succeeded()) << run.standardError.toStdString();
    std::vector<double> metres;
    for (const QString& line : QString::fromUtf8(run.standardOutput).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        // GeodSolve's inverse answer is two azimuths and then the distance. A line of another form
        // becomes -1 instead of being dropped, so later distances stay with their pairs and the
        // bad one fails by name.
        metres.push_back(fields.size() == 3 ? fields[2].toDouble() : -1);
    }
    return metres;
}

TEST(Vincenty, AgreesWithGeodSolveToAMillimetre) {
    const std::vector<double> expected = geodSolveMetres();
    // Stops before the loop when lines are missing, since the index is used on both lists.
    ASSERT_EQ(expected.size(), std::size(vincentyPairs));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const VincentyPair& pair = vincentyPairs[i];
        EXPECT_NEAR(vincentyMetres(pair.from, pair.to), expected[i], 1e-3) << pair.name;
        // The distance must not depend on the direction, though the calculation treats its two
        // points differently.
        EXPECT_NEAR(vincentyMetres(pair.to, pair.from), expected[i], 1e-3) << pair.name << " backwards";
    }
}

TEST(Vincenty, TheSamePointIsZero) {
    EXPECT_EQ(vincentyMetres({53.9594, -1.083}, {53.9594, -1.083}), 0);
    EXPECT_EQ(vincentyMetres({0, 0}, {0, 0}), 0);
}

TEST(Vincenty, SomeNearlyOppositePointsDoNotSettle) {
    // The last pair is 180.2° apart in longitude, so it also covers a difference that passes the
    // half turn.
    const std::pair<LatLng, LatLng> pairs[] = {
        {{0, 0}, {0.5, 179.7}}, {{0, 0}, {0, 179.9}}, {{0, 0}, {0.2, 179.8}}, {{30, 10}, {-29.9, -170.2}}};
    for (const auto& [from, to] : pairs) {
        EXPECT_THROW(vincentyMetres(from, to), DistanceNotConverged)
            << from.lat << " " << to.lat << " " << to.lng;
    }
}

} // namespace
} // namespace brenvik
