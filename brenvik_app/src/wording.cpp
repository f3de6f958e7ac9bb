/*
 * Builds short English and Persian sentences by joining fixed pieces around the values passed in.
 * The functions share no state and can be called in any order. Days, times and refunds arrive as
 * finished text and are inserted as given, while counts go through QString::number, which ignores
 * the locale. pointsNoteFa works the other way round: it recognises a finished English sentence
 * and rebuilds it in Persian.
 */
#include "brenvik_app/src/wording.h"

#include <QRegularExpression>

namespace brenvik::wording {

QString noOrdersForMonthsFa(int months) {
    return QStringLiteral("بدون سفارش در ") + QString::number(months) + QStringLiteral(" ماه گذشته");
}

// For 6 this gives "No orders for 6 months", the form that the pattern in pointsNoteFa accepts.
// Change the two together, or such notes stay in English.
QString noOrdersForMonthsEn(int months) {
    return QStringLiteral("No orders for ") + QString::number(months) + QStringLiteral(" months");
}

QString timeLeftFa(int hours, int minutes) {
    return QString::number(hours) + QStringLiteral(" ساعت و ") + QString::number(minutes) +
           QStringLiteral(" دقیقه باقی‌مانده");
}

// The numbers are neither padded nor carried over: 1 and 5 give "1h 5m left", and 0 and 75 give
// "0h 75m left".
QString timeLeftEn(int hours, int minutes) {
    return QString::number(hours) + QStringLiteral("h ") + QString::number(minutes) +
           QStringLiteral("m left");
}

QString bookingAtFa(const QString& day, const QString& time) {
    return day + QStringLiteral(" ساعت ") + time;
}

QString bookingAtEn(const QString& day, const QString& time) {
    return day + QStringLiteral(" at ") + time;
}

QString bookingWithGuestsFa(const QString& day, const QString& time, int guests) {
    return day + QStringLiteral(" ساعت ") + time + QStringLiteral(" ، ") + QString::number(guests) +
           QStringLiteral(" نفر");
}

QString bookingWithGuestsEn(const QString& day, const QString& time, int guests) {
    // Only exactly 1 takes the singular, so 0 gives "0 guests". The Persian sentence needs no such
    // case, as its noun stays the same after a number.
    const QString party =
        guests == 1 ? QStringLiteral("1 guest") : QString::number(guests) + QStringLiteral(" guests");
    return day + QStringLiteral(" at ") + time + QStringLiteral(" · ") + party;
}

QString orderRemainsActiveFa(const QString& refund) {
    return QStringLiteral("سفارش فعال می‌ماند. بازپرداخت: ") + refund +
           QLatin1Char('.');
}

QString orderRemainsActiveEn(const QString& refund) {
    return QStringLiteral("The order remains active. Refund: ") + refund + QLatin1Char('.');
}

QString refundAmountFa(const QString& refund) {
    return QStringLiteral("مبلغ بازپرداخت (") + refund + QLatin1Char(')');
}

QString refundAmountEn(const QString& refund) {
    return QStringLiteral("Refund amount (") + refund + QLatin1Char(')');
}

QString noVisionModel(const QString& productName) {
    return QStringLiteral("None of your downloaded AI models can read pictures. In ") + productName +
           QStringLiteral(", add a picture once to download one (Gemma 3).");
}

QString unreadablePicture() {
    return QStringLiteral(
        "This picture’s format can’t be read here. Take it again with the camera, or save it as a "
        "JPEG first.");
}

QString downloadCancelled() {
    return QStringLiteral("Download cancelled");
}

QString pointsNoteFa(const QString& kind, const QString& note) {
    static const QRegularExpression pattern(QStringLiteral("^No orders for (\\d+) months$"));
    // The captured digits are reused as text and never parsed, so a long number cannot overflow. A
    // note of another kind or form is returned unchanged.
    const auto match = pattern.match(note);
    if (kind != QStringLiteral("expire") || !match.hasMatch())
        return note;
    return QStringLiteral("بدون سفارش در ") + match.captured(1) + QStringLiteral(" ماه گذشته");
}

} // namespace brenvik::wording
