/*
 * Builds the Persian and English texts of the requests tile, the waiting banner and the
 * notifications switch. Each sentence or label goes to inWording with the Persian text as the
 * second argument and the English as the third, so swapping the two would show the wrong language.
 * countText has no words to choose between and picks only the digits. Nothing is stored here: the
 * wording that wordingFor settles is passed into every other call.
 */
#include "brenvik_app/src/cloud/ui/market_summary_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/credit_texts.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik::market_summary {

QString wordingFor(const QString& given, const QObject* context) {
    return shownWording(given, context);
}

QString overviewTitle(const QString& wording) {
    return inWording(wording, QStringLiteral("درخواست‌ها و آخرین مشکلات"),
                     QStringLiteral("Requests and latest problems"));
}

// A missing count cannot be told from a real zero in this line: waiting 2, refunds not read and
// missed 3 give "2 waiting · 0 refunds asked · 3 missed orders today".
QString overviewSubtitle(qint64 waiting, std::optional<qint64> refundsAsked,
                         std::optional<qint64> missedToday, const QString& wording) {
    const QString w = QString::number(waiting);
    const QString r = QString::number(refundsAsked.value_or(0));
    const QString m = QString::number(missedToday.value_or(0));
    // Both versions take the numbers in the same order: waiting, refunds, missed. The
    // three-argument arg fills %1 to %3 in one pass, so inserted text is never searched for
    // markers again.
    return inWording(wording,
                     QStringLiteral("%1 در انتظار، %2 درخواست بازپرداخت، "
                                    "%3 سفارش ازدست‌رفتهٔ امروز")
                         .arg(w, r, m),
                     QStringLiteral("%1 waiting · %2 refunds asked · %3 missed orders today").arg(w, r, m));
}

QString statusUnavailable(const QString& wording) {
    return inWording(
        wording,
        QStringLiteral(
            "وضعیت درخواست‌ها در دسترس نیست — برای بررسی بزنید"),
        QStringLiteral("Request status unavailable — tap to check"));
}

QString bannerTitle(qint64 waiting, const QString& wording) {
    const QString n = QString::number(waiting);
    // Persian keeps the noun singular after a number.
    const QString persian = QStringLiteral("%1 درخواست از برنویک در انتظار است").arg(n);
    // Only exactly 1 takes the singular English sentence, which has its number written in. Zero
    // falls through to the plural, as "0 requests from Brenvik are waiting".
    if (waiting == 1)
        return inWording(wording, persian, QStringLiteral("1 request from Brenvik is waiting"));
    return inWording(wording, persian, QStringLiteral("%1 requests from Brenvik are waiting").arg(n));
}

QString bannerText(const QString& wording) {
    const QString persian =
        QStringLiteral("هر کدام را بپذیرید یا رد کنید. "
                       "اگر به‌موقع پاسخ داده نشوند، "
                       "منقضی می‌شوند و از مشتری پولی گرفته نمی‌شود.");
    return inWording(wording, persian,
                     QStringLiteral("Accept or decline each one. Not answered in time, they lapse and the "
                                    "customer isn’t charged."));
}

QString openLabel(const QString& wording) {
    return inWording(wording, QStringLiteral("باز کردن"), QStringLiteral("Open"));
}

// Only the exact wording "faDigits" sends the number through persianDigits. For "fa" and "en" a
// count of 12 stays "12", because QString::number ignores the locale.
QString countText(qint64 count, const QString& wording) {
    const QString digits = QString::number(count);
    return wording == u"faDigits" ? persianDigits(digits) : digits;
}

QString notifyTitle(const QString& wording) {
    return inWording(
        wording,
        QStringLiteral("سفارش‌ها و رزروهای تازه را به من اطلاع بده"),
        QStringLiteral("Notify me of new orders and bookings"));
}

QString notifyText(const QString& wording) {
    const QString persian = QStringLiteral("از برنویک، با «پذیرفتن» و «رد کردن» روی اعلان. "
                                           "فقط برای شما، در همین کسب‌وکار.");
    return inWording(wording, persian,
                     QStringLiteral("From Brenvik, with Accept and Decline on the notification. Just for "
                                    "you, in this business."));
}

QString notifyLoading(const QString& wording) {
    return inWording(wording, QStringLiteral("در حال بارگیری تنظیمات اعلان…"),
                     QStringLiteral("Loading notification settings…"));
}

QString retryLabel(const QString& wording) {
    return inWording(wording, QStringLiteral("تلاش دوباره"), QStringLiteral("Retry"));
}

} // namespace brenvik::market_summary
