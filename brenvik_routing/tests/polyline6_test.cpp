/*
 * Checks the polyline decoder against fixed vectors, against cut and overlong texts, and against
 * what the Python polyline package writes. The last check runs /usr/bin/python3 with that package,
 * so both must be installed. Its points come from a seeded generator, which makes a failing round
 * repeatable.
 */
#include "brenvik_routing/src/polyline6.h"
#include "platform/json/json.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace brenvik {
namespace {

struct PolylineCase {
    const char* name;
    const char* encoded;
    std::vector<LatLng> points;
};

class Polyline6Decoding : public ::testing::TestWithParam<PolylineCase> {};

TEST_P(Polyline6Decoding, GivesThePoints) {
    const PolylineCase& c = GetParam();
    const std::vector<LatLng> points = decodePolyline6(QString::fromLatin1(c.encoded));
    // The sizes must match before the loop indexes both lists. The tolerance of 1e-9 is far below
    // the format's step of 1e-6, so it forgives floating-point noise but not a wrong digit.
    ASSERT_EQ(points.size(), c.points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].lat, c.points[i].lat, 1e-9) << i;
        EXPECT_NEAR(points[i].lng, c.points[i].lng, 1e-9) << i;
    }
}

// After the first point a polyline holds differences: in "twoPoints" the latitude 4.07 is stored
// as 0.22 on top of 3.85, so this row also checks the running sum.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Polyline6Decoding,
    ::testing::Values(PolylineCase{"empty", "", {}}, PolylineCase{"onePoint", "_p~iF~ps|U", {{3.85, -12.02}}},
                      PolylineCase{"twoPoints", "_p~iF~ps|U_ulLnnqC", {{3.85, -12.02}, {4.07, -12.095}}},
                      // York at precision 6, each coordinate a longer run of groups.
                      PolylineCase{"york", "_vi|eB~j|`A", {{53.958, -1.08}}}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(Polyline6, ATextCutInsideANumberFails) {
    // The cuts fall after a whole latitude with no longitude, inside the longitude, and inside the
    // very first number.
    for (const char* cut : {"_p~iF", "_p~iF~ps|", "_"}) {
        try {
            decodePolyline6(QString::fromLatin1(cut));
            ADD_FAILURE() << cut;
        } catch (const PolylineFormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("A polyline ends half way.")) << cut;
        }
    }
    // The lenient variant turns the same failure into an empty list, which reading a leg's shape
    // relies on.
    EXPECT_TRUE(decodePolyline6OrEmpty(QStringLiteral("_p~iF")).empty());
}

TEST(Polyline6, ALongRunOfContinuationCharactersNeitherHangsNorOverflows) {
    // 40 characters each carrying the continuation bit, then an end: 200 bits, most of them lost.
    const QString text = QString(40, QChar(u'~')) + QStringLiteral("?") + QStringLiteral("?");
    const std::vector<LatLng> points = decodePolyline6(text);
    // The first "?" ends the overlong latitude and the second is the whole longitude, which makes
    // one point. Its latitude has no meaningful value, so it only has to be finite.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(std::isfinite(points[0].lat));
}

// The reference encoder (python3-polyline) at precision 6, from Debian's own Python.
QString pythonPolyline6(const std::vector<LatLng>& points) {
    Json list = Json::array();
    // Latitude comes first in each pair, the order that polyline.encode expects by default.
    for (const LatLng& point : points)
        list.push_back(Json::array({point.lat, point.lng}));
    platform::ProcessCommand command;
    command.program = QStringLiteral("/usr/bin/python3");
    command.arguments = {
        QStringLiteral("-c"),
        QStringLiteral("import json, polyline, sys\n"
                       "print(polyline.encode([tuple(p) for p in json.loads(sys.argv[1])], 6))"),
        platform::dumpJsonQ(list)};
    // The process gets 20 s and the waiting task 30 s, so the process's own limit is reached
    // first.
    const platform::CapturedRun run = platform::testing::runTask(
        platform::runAndCapture(command, std::chrono::seconds(20)), std::chrono::seconds(30));
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(run.exit.succeeded()) << run.standardError.toStdString();
    // print ends its output with a newline, which is not part of the polyline.
    return QString::fromLatin1(run.standardOutput).trimmed();
}

TEST(Polyline6, DecodesWhatTheReferenceEncoderWrites) {
    QRandomGenerator random(20270102);
    for (int round = 0; round < 8; ++round) {
        std::vector<LatLng> points;
        // Gives 1 to 200 points, never none, so there is always a last number to cut at the end of
        // the round.
        const int count = 1 + int(random.bounded(200));
        // Rounds alternate between a town's worth of small steps and jumps across the whole globe.
        const bool wide = round % 2 == 1;
        LatLng at{random.bounded(170.0) - 85, random.bounded(358.0) - 179};
        for (int i = 0; i < count; ++i) {
            if (wide) {
                at = {random.bounded(180.0) - 90, random.bounded(360.0) - 180};
            } else {
                // Each small step lies between -0.01 and 0.01 degrees; clamping keeps a walk that
                // starts near an edge inside the valid range.
                at.lat = std::clamp(at.lat + random.bounded(0.02) - 0.01, -90.0, 90.0);
                at.lng = std::clamp(at.lng + random.bounded(0.02) - 0.01, -180.0, 180.0);
            }
            // The encoding keeps six decimals, so the expected points are rounded to the same
            // grid; unrounded ones could differ by up to 5e-7 and fail the 1e-9 comparison.
            points.push_back({std::round(at.lat * 1e6) / 1e6, std::round(at.lng * 1e6) / 1e6});
        }
        const QString encoded = pythonPolyline6(points);
        // Stops the round when Python gave no output, as the decoder would read an empty text as
        // no points.
        ASSERT_FALSE(encoded.isEmpty());
        const std::vector<LatLng> decoded = decodePolyline6(encoded);
        ASSERT_EQ(decoded.size(), points.size()) << round;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(decoded[i].lat, points[i].lat, 1e-9) << round << " " << i;
            EXPECT_NEAR(decoded[i].lng, points[i].lng, 1e-9) << round << " " << i;
        }
        // Every cut inside the last number leaves a text that ends half way.
        EXPECT_THROW(decodePolyline6(encoded.left(encoded.size() - 1)), PolylineFormatError) << round;
    }
}

} // namespace
} // namespace brenvik
