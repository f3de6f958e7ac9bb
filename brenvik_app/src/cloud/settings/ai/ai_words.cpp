/*
 * Puts amounts, months, counts and bill states into English or Persian words for the AI pages.
 * penceText does all the rounding and gives the English form, and pencePerUnitText builds the
 * Persian form from that result, so a change to the English form also affects the Persian one.
 * purposeRowTexts joins the amount and count texts into maps for a list. Nothing is kept between
 * calls except constant tables and a compiled pattern.
 */
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QVariantMap>

#include <cmath>
#include <cstdlib>

namespace brenvik {

namespace {

// Zero is left out because it has its own text. An amount such as 0.3 would otherwise round to 0
// and hide that something was charged.
bool aiUnderHalfPenny(double pence) {
    return pence > 0 && pence < 0.5;
}

// The singular text brings its own number, while the plural one starts with a space and gets the
// number put before it: 1 gives "1 call", 3 gives "3 calls". Persian uses the same unit for every
// count.
QString aiCountText(const QString& wording, qint64 count, const QString& persianUnit, const QString& one,
                    const QString& many) {
    const QString english = count == 1 ? one : QString::number(count) + many;
    return inWording(wording, QString::number(count) + u' ' + persianUnit, english);
}

} // namespace

QString penceText(double pence) {
    if (aiUnderHalfPenny(pence))
        return QStringLiteral("under 1p");
    if (pence == 0)
        return QStringLiteral("£0.00");
    // Rounding comes before the choice of form, so 99.6 becomes 100 and reads "£1", not "100p".
    const qint64 n = std::llround(pence);
    if (n > -100 && n < 100)
        return QString::number(n) + u'p';
    const QString sign = n < 0 ? QStringLiteral("-") : QString();
    // The sign is set apart first because the remainder of a negative number would be negative
    // too. -1250 gives 12 and 50, written "£-12.50".
    const qint64 whole = std::llabs(n);
    const QString pounds = QString::number(whole / 100);
    if (whole % 100 == 0)
        return u'£' + sign + pounds;
    // The pence are padded to two digits: 1205 gives "£12.05", not "£12.5".
    return u'£' + sign + pounds + u'.' + QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

QString pencePerUnitText(const QString& wording, double pence) {
    if (!persianWording(wording))
        return penceText(pence);
    // Must come before the test for a final "p" below: "under 1p" ends in one too and would keep
    // its English words.
    if (aiUnderHalfPenny(pence))
        return QStringLiteral("کمتر از ۱ پنس");
    // The English text itself tells the two forms apart: "45p" ends in "p", while "£12.50" and
    // "£0.00" do not and take the left-to-right path.
    const QString amount = penceText(pence);
    // Persian digits write "45p" as a number and the Persian word for pence, which reads right to left: a
    // left-to-right isolate would put the word before the number.
    if (amount.endsWith(u'p'))
        return u'\u2067' + persianDigits(amount) + u'\u2069';
    return isolateLtr(wording, amount);
}

QString aiListSeparator(const QString& wording) {
    return persianWording(wording) ? QStringLiteral("،") : QStringLiteral("·");
}

QString monthText(const QString& wording, const QString& month) {
    // Text after the month is allowed unless it is another digit: "2026-03-15" reads as March
    // 2026, while "2026-123" does not match and is returned as it is.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{1,2})(?![0-9])"));
    const QRegularExpressionMatch match = pattern.match(month);
    if (!match.hasMatch())
        return month;
    const int year = match.captured(1).toInt();
    const int number = match.captured(2).toInt();
    // "2026-00" and "2026-13" pass the pattern but name no month, and no valid date could be made
    // from them below.
    if (number < 1 || number > 12)
        return month;
    if (!persianWording(wording))
        return QLocale(QLocale::English).standaloneMonthName(number) + u' ' + QString::number(year);
    // Midday of the first and last days: no time-zone change moves them to another date.
    const QDate first(year, number, 1);
    const QDateTime start(first, QTime(12, 0));
    // The first day is already counted, hence one less: March has 31 days, so 30 are added to
    // reach the 31st.
    const QDateTime end(first.addDays(first.daysInMonth() - 1), QTime(12, 0));
    const QString span =
        LocalDateFormat::forPattern(QStringLiteral("d MMM"), QStringLiteral("fa"))->format(start) +
        QStringLiteral(" – ") + AccountDates::format(end, QStringLiteral("fa"));
    return inWording(wording, span, span);
}

QString aiBillStatusText(const QString& wording, const QString& status) {
    // "pending" and "no_customer" read the same on purpose of display: either way the amount is
    // still to be charged.
    static const WordTable statuses = {
        {"free", {u"Nothing to pay", u"پرداختی ندارد"}},
        {"pending", {u"To be charged", u"پرداخت می\u200cشود"}},
        {"no_customer", {u"To be charged", u"پرداخت می\u200cشود"}},
        {"invoiced", {u"Invoiced", u"صورت\u200cحساب صادر شد"}},
        {"added", {u"On your next invoice", u"در صورت\u200cحساب بعدی شما"}},
        {"paid", {u"Paid", u"پرداخت\u200cشده"}},
        {"failed", {u"Payment failed", u"پرداخت ناموفق بود"}},
    };
    return twinText(statuses, status, wording);
}

QString purposeUsesText(const QString& wording, const QString& purpose, qint64 uses) {
    if (purpose == u"call" || purpose == u"call_minutes")
        return aiCountText(wording, uses, QStringLiteral("تماس"), QStringLiteral("1 call"),
                           QStringLiteral(" calls"));
    return aiCountText(wording, uses, QStringLiteral("بار استفاده"), QStringLiteral("1 use"),
                       QStringLiteral(" uses"));
}

QVariantList purposeRowTexts(const QString& wording, const std::vector<AiPurposeRow>& rows) {
    const QString inMinutes =
        inWording(wording, QStringLiteral("از دقیقه\u200cهای شما"), QStringLiteral("In your minutes"));
    QVariantList texts;
    for (const AiPurposeRow& row : rows) {
        // Included wins over the charge: a row with chargedPence 30 that is included shows the
        // minutes text, not "30p".
        texts.append(
            QVariantMap{{"purpose", row.purpose},
                        {"label", row.label},
                        {"uses", purposeUsesText(wording, row.purpose, row.uses)},
                        {"amount", row.included ? inMinutes : pencePerUnitText(wording, row.chargedPence)}});
    }
    return texts;
}

} // namespace brenvik
