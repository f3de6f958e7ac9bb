/*
 * Turns a watch plan and its accuracy into short readable text, with intervals in whole seconds
 * and the distance with a decimal part.
 */
#include "brenvik_app/src/cloud/deliveries/tracking/track_plan.h"

#include <QLocale>

namespace brenvik {

namespace {

QString trackPlanAccuracyName(FixAccuracy accuracy) {
    switch (accuracy) {
    case FixAccuracy::high:
        return QStringLiteral("high");
    case FixAccuracy::medium:
        return QStringLiteral("medium");
    case FixAccuracy::low:
        return QStringLiteral("low");
    }
    // Reached only by a value outside the named ones, which then reads as the lowest accuracy.
    return QStringLiteral("low");
}

// The shortest text that reads back as the same number, always with a decimal part ("10.0", "24.6").
QString trackPlanRealText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Text with an exponent, an infinity or a NaN is left alone, since ".0" at its end would spoil
    // it.
    const bool plain = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
                       !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan"));
    if (plain)
        text += QStringLiteral(".0");
    return text;
}

qint64 trackPlanSeconds(std::chrono::milliseconds time) {
    // Part seconds are cut off, not rounded: 1,900 ms reads as 1.
    return std::chrono::duration_cast<std::chrono::seconds>(time).count();
}

} // namespace

QString fixAccuracyText(FixAccuracy accuracy) {
    return QStringLiteral("FixAccuracy.") + trackPlanAccuracyName(accuracy);
}

QString TrackPlan::toString() const {
    return QStringLiteral("TrackPlan(%1, every %2s, %3m, send %4s)")
        .arg(trackPlanAccuracyName(accuracy))
        .arg(trackPlanSeconds(interval))
        .arg(trackPlanRealText(distance))
        .arg(trackPlanSeconds(sendEvery));
}

} // namespace brenvik
