#include "brenvik_app/src/cloud/business/orders/ringer/ringer_words.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QStringList>

namespace brenvik::ringer_words {
namespace {

QString joinedWithSeparator(const QString& first, const QString& rest, const QString& wording) {
    return first + u' ' + listSeparatorOf(wording) + u' ' + rest;
}

} // namespace

QString pageTitle(const std::vector<MarketRequest>& requests, const QString& wording) {
    if (requests.size() != 1)
        return inWording(wording, QString::number(requests.size()) + QStringLiteral(" درخواست"),
                         QString::number(requests.size()) + QStringLiteral(" requests"));
    const QString& kind = requests.front().kind;
    if (kind == u"order_change")
        return inWording(wording, QStringLiteral("درخواست تغییر سفارش"),
                         QStringLiteral("Order change requested"));
    if (kind == u"booking")
        return inWording(wording, QStringLiteral("درخواست تأیید رزرو"),
                         QStringLiteral("Booking approval requested"));
    return inWording(wording, QStringLiteral("سفارش جدید"), QStringLiteral("New order"));
}

QString requestTitle(const MarketRequest& request, const QString& wording) {
    if (request.kind == u"booking")
        return bookingWhenText(wording, request);
    QString what;
    if (!request.type.isEmpty())
        what = orderStatusWord(wording, request.type);
    else if (isCounterOrder(request))
        what = inWording(wording, QStringLiteral("تحویل حضوری"), QStringLiteral("Collection"));
    else
        what = inWording(wording, QStringLiteral("سفارش"), QStringLiteral("Order"));
    const QString title =
        request.customerName.isEmpty() ? what : joinedWithSeparator(request.customerName, what, wording);
    if (request.kind == u"order_change")
        return inWording(wording, QStringLiteral("درخواست تغییر ، "), QStringLiteral("Change request · ")) +
               title;
    return title;
}

QString timeLeft(const std::optional<QDateTime>& deadline, qint64 nowMs, const QString& wording) {
    if (!deadline)
        return {};
    const qint64 leftMs = deadline->toMSecsSinceEpoch() - nowMs;
    if (leftMs <= 0)
        return inWording(wording, QStringLiteral("مهلت تمام شد"), QStringLiteral("Time’s up"));
    const qint64 seconds = (leftMs + 999) / 1000;
    if (seconds >= 3600) {
        const QString hours = QString::number(seconds / 3600);
        const QString minutes = QString::number(seconds % 3600 / 60);
        return inWording(wording,
                         hours + QStringLiteral(" ساعت و ") + minutes +
                             QStringLiteral(" دقیقه باقی‌مانده"),
                         hours + QStringLiteral("h ") + minutes + QStringLiteral("m left"));
    }
    const QString clock = QString::number(seconds / 60) + u':' +
                          QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return inWording(wording, clock + QStringLiteral(" باقی‌مانده"),
                     clock + QStringLiteral(" left"));
}

QString itemsLine(const MarketRequest& request) {
    QStringList items;
    for (const MarketItem& item : request.items)
        items.push_back(QString::number(item.qty) + QStringLiteral("× ") + item.name);
    return items.join(QStringLiteral(", "));
}

QString moneyLine(const MarketRequest& request, const QString& wording) {
    const QString total = orderLineWords(wording, moneyExact(request.totalPence, request.currency));
    if (request.kind == u"booking")
        return total;
    return joinedWithSeparator(total, paymentWords(wording, request.paymentText()), wording);
}

QString silence(const QString& wording) {
    return inWording(wording, QStringLiteral("بی‌صدا کردن"), QStringLiteral("Silence"));
}

QString silenced(const QString& wording) {
    return inWording(wording, QStringLiteral("بی‌صدا شد"), QStringLiteral("Silenced"));
}

QString accept(const QString& wording) {
    return inWording(wording, QStringLiteral("تأیید"), QStringLiteral("Accept"));
}

QString decline(const QString& wording) {
    return inWording(wording, QStringLiteral("رد کردن"), QStringLiteral("Decline"));
}

QString seeAll(const QString& wording) {
    return inWording(wording, QStringLiteral("مشاهدهٔ همهٔ درخواست‌ها"),
                     QStringLiteral("See all requests"));
}

QString tooLate(const QString& wording) {
    return inWording(wording,
                     QStringLiteral("مهلت پاسخ به این درخواست تمام شده است. برای بررسی وضعیت، همهٔ "
                                    "درخواست‌ها را باز کنید."),
                     QStringLiteral("This request can no longer be answered. Open all requests to check its "
                                    "status."));
}

QString bookingDeclineTitle(const QString& wording) {
    return inWording(wording, QStringLiteral("این رزرو رد شود؟"), QStringLiteral("Decline this booking?"));
}

QString bookingDeclineText(const QString& wording) {
    return inWording(wording,
                     QStringLiteral("دلیل تأیید نشدن رزرو و غذای آن به مشتری اطلاع داده "
                                    "می‌شود."),
                     QStringLiteral("The customer is told why their booking and food cannot be confirmed."));
}

} // namespace brenvik::ringer_words
