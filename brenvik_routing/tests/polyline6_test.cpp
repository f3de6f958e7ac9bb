#include "brenvik_routing/src/polyline6.h"

#include <gtest/gtest.h>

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
    ASSERT_EQ(points.size(), c.points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].lat, c.points[i].lat, 1e-9) << i;
        EXPECT_NEAR(points[i].lng, c.points[i].lng, 1e-9) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Polyline6Decoding,
    ::testing::Values(PolylineCase{"empty", "", {}}, PolylineCase{"onePoint", "_p~iF~ps|U", {{3.85, -12.02}}},
                      PolylineCase{"twoPoints", "_p~iF~ps|U_ulLnnqC", {{3.85, -12.02}, {4.07, -12.095}}},
                      // York at precision 6, each coordinate a longer run of groups.
                      PolylineCase{"york", "_vi|eB~j|`A", {{53.958, -1.08}}}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(Polyline6, ATextCutInsideANumberFails) {
    for (const char* cut : {"_p~iF", "_p~iF~ps|", "_"}) {
        try {
            decodePolyline6(QString::fromLatin1(cut));
            ADD_FAILURE() << cut;
        } catch (const PolylineFormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("A polyline ends half way.")) << cut;
        }
    }
    EXPECT_TRUE(decodePolyline6OrEmpty(QStringLiteral("_p~iF")).empty());
}

TEST(Polyline6, ALongRunOfContinuationCharactersNeitherHangsNorOverflows) {
    // 40 characters each carrying the continuation bit, then an end: 200 bits, most of them lost.
    const QString text = QString(40, QChar(u'~')) + QStringLiteral("?") + QStringLiteral("?");
    const std::vector<LatLng> points = decodePolyline6(text);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(std::isfinite(points[0].lat));
}

} // namespace
} // namespace brenvik
