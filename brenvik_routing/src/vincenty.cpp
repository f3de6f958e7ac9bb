/*
 * Finds the distance by correcting the longitude difference on an auxiliary sphere until it stops
 * moving, then turns the angle between the points into metres with a series. The loop leaves its
 * last angles behind for that series, so the two parts must stay in this order.
 */
#include "brenvik_routing/src/vincenty.h"

#include <cmath>
#include <numbers>

namespace brenvik {

DistanceNotConverged::DistanceNotConverged()
    : platform::UserError(
          QStringLiteral("The distance between two nearly opposite points could not be computed.")) {}

double vincentyMetres(LatLng from, LatLng to) {
    constexpr double a = 6378137.0;
    constexpr double f = 1 / 298.257223563;
    constexpr double b = a * (1 - f);
    constexpr double degree = std::numbers::pi / 180.0;
    constexpr int maxIterations = 200;
    constexpr double threshold = 1e-12;

    // The difference needs no wrapping at the 180th meridian, because it takes effect only through
    // sine and cosine: from 179 to -179 it is -358 degrees, which acts as 2.
    const double L = (to.lng - from.lng) * degree;
    // Latitudes are reduced to the auxiliary sphere. At a pole tan() is huge but finite, and
    // atan() brings it back to a quarter turn.
    const double U1 = std::atan((1 - f) * std::tan(from.lat * degree));
    const double U2 = std::atan((1 - f) * std::tan(to.lat * degree));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

    double lambda = L;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    bool settled = false;
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double t1 = cosU2 * sinLambda;
        const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        sinSigma = std::sqrt(t1 * t1 + t2 * t2);
        // Leaving here also keeps the division by sinSigma below from being 0 / 0.
        if (sinSigma == 0)
            return 0; // the same point
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // On the equator cos²α is 0 and the term drops out.
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
        const double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
        const double previous = lambda;
        lambda =
            L + (1 - C) * f * sinAlpha *
                    (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // Written so that a NaN (a point that is not a number) ends the loop and yields NaN, not a failure.
        if (!(std::abs(lambda - previous) > threshold)) {
            settled = true;
            break;
        }
    }
    // The flag tells settling in the last permitted round apart from running out of rounds.
    if (!settled)
        throw DistanceNotConverged();

    // Along the equator uSq is 0, so A is 1, B is 0 and the result is b * sigma: one degree of
    // longitude gives about 111319.5 m.
    const double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
    const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    const double deltaSigma = B * sinSigma *
                              (cos2SigmaM + B / 4 *
                                                (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                                                 B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) *
                                                     (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    return b * A * (sigma - deltaSigma);
}

} // namespace brenvik
