/*
 * Builds the strings and tone names that the market requests page shows. Fixed texts come from one
 * table looked up by name; headlines, countdowns, outcomes and dialog texts are put together from
 * a request's fields by small helpers that pick the Persian or the English variant. The wording is
 * passed through each call, and so is the current time where a deadline matters, so no state is
 * kept beyond the constant table. Persian text needs extra care, because numbers and addresses
 * inside it are wrapped in direction marks.
 */
#include "brenvik_app/src/cloud/ui/market_request_texts.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QHash>

namespace brenvik::market_texts {
namespace {

// Holds pointers to string literals, which live as long as the program, so the table needs no
// ownership and builds a QString only when a text is asked for.
struct Words {
    const char16_t* en;
    const char16_t* fa;
};

const QHash<QString, Words>& fixedTexts() {
    // Built on the first call and shared afterwards; the language makes that first initialisation
    // happen once even with several threads.
    static const QHash<QString, Words> table{
        {QStringLiteral("title"), {u"Requests from Brenvik", u"درخواست‌های برنویک"}},
        {QStringLiteral("retry"), {u"Retry", u"تلاش دوباره"}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگیری"}},
        {QStringLiteral("nothingWaiting"), {u"Nothing waiting", u"چیزی در انتظار نیست"}},
        {QStringLiteral("nothingWaitingText"),
         {u"New orders and bookings from Brenvik show here for you to accept.",
          u"سفارش‌ها و رزروهای تازهٔ برنویک "
          u"اینجا نشان داده می‌شوند "
          u"تا آن‌ها را بپذیرید."}},
        {QStringLiteral("accept"), {u"Accept", u"پذیرفتن"}},
        {QStringLiteral("reviewApproval"), {u"Review approval", u"بررسی تأیید"}},
        {QStringLiteral("decline"), {u"Decline", u"رد کردن"}},
        {QStringLiteral("startPreparing"), {u"Start preparing", u"شروع آماده‌سازی"}},
        {QStringLiteral("detailsMissing"),
         {u"Order details are missing. Pull down to refresh.",
          u"جزئیات سفارش در دسترس نیست. برای تازه‌سازی به پایین "
          u"بکشید."}},
        {QStringLiteral("delivery"), {u"Delivery", u"هزینهٔ ارسال"}},
        {QStringLiteral("offer"), {u"Offer", u"پیشنهاد ویژه"}},
        {QStringLiteral("total"), {u"Total", u"جمع کل"}},
        {QStringLiteral("collectionLine"),
         {u"Collection: the customer picks it up",
          u"تحویل حضوری: مشتری خودش می‌برد"}},
        {QStringLiteral("noAddress"), {u"Delivery: no address given", u"ارسال: نشانی داده نشده"}},
        {QStringLiteral("lapsed"), {u"Lapsed", u"منقضی شد"}},
    };
    return table;
}

// Takes the wording first, the reverse of text(). The name has to be a key of the table, otherwise
// the key itself ends up on screen.
QString fixed(const QString& wording, const char* name) {
    return text(QString::fromLatin1(name), wording);
}

// Persian comes first here, while the table entries list English first; swapping the two compiles
// without complaint. Both literals must end in a zero, since fromUtf16 without a length reads up
// to it.
QString worded(const QString& wording, const char16_t* persian, const char16_t* english) {
    return inWording(wording, QString::fromUtf16(persian), QString::fromUtf16(english));
}

// A number or amount inside right-to-left text keeps its own direction.
QString isolated(const QString& text) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Without the pair, the
    // right-to-left text around it could move a leading "#" or minus sign to the other side of its
    // digits.
    return QChar(0x2066) + text + QChar(0x2069);
}

bool isKind(const MarketRequest& request, const char* kind) {
    return request.kind == QLatin1String(kind);
}

// Brings its own leading separator, so callers append it without a check and a request without a
// customer name leaves no dangling separator.
QString customerPart(const QString& wording, const MarketRequest& request) {
    if (request.customerName.isEmpty())
        return {};
    return QLatin1Char(' ') + listSeparatorOf(wording) + QLatin1Char(' ') + request.customerName;
}

// The counterpart of customerPart() with the separator at the end: order 42 gives "#42 · " in
// English, and a request without a number gives an empty string.
QString numberPart(const QString& wording, const MarketRequest& request) {
    if (!request.orderNo)
        return {};
    const QString number = QString::number(*request.orderNo);
    // The separator stays outside the isolate, so it follows the direction of the Persian text and
    // only "#" and the digits are held left to right.
    if (persianWording(wording))
        return isolated(QLatin1Char('#') + localDigits(wording, number)) + QStringLiteral(" ، ");
    return QLatin1Char('#') + number + QStringLiteral(" · ");
}

// The request's own type wins; only when it is empty does the counter-order check choose between
// "Collection" and the general "Order".
QString typeWord(const QString& wording, const MarketRequest& request) {
    if (!request.type.isEmpty())
        return orderStatusWord(wording, request.type);
    return isCounterOrder(request) ? worded(wording, u"تحویل حضوری", u"Collection")
                                   : worded(wording, u"سفارش", u"Order");
}

// Changes the first character only, so "on_hold" becomes "On_hold".
QString capitalised(const QString& word) {
    if (word.isEmpty())
        return word;
    return word.left(1).toUpper() + word.mid(1);
}

} // namespace

QString text(const QString& name, const QString& wording) {
    // Both calls return the same static table, which is what makes comparing this iterator with
    // constEnd() valid.
    const auto found = fixedTexts().constFind(name);
    if (found == fixedTexts().constEnd())
        return name;
    return worded(wording, found->fa, found->en);
}

// Cancellations, changes and bookings get a fixed word and no order number. Every other kind,
// unknown ones included, falls through to number, type and customer; with none of these set and no
// counter order, the English result is just "Order".
QString requestHeadline(const QString& wording, const MarketRequest& request) {
    const QString customer = customerPart(wording, request);
    if (isKind(request, "order_cancellation"))
        return worded(wording, u"درخواست لغو", u"Cancellation request") + customer;
    if (isKind(request, "order_change"))
        return worded(wording, u"تغییر سفارش", u"Order change") + customer;
    if (isKind(request, "booking"))
        return worded(wording, u"رزرو", u"Booking") + customer;
    return numberPart(wording, request) + typeWord(wording, request) + customer;
}

// The sign is added to the text and the amount itself is not negated, so callers pass the size of
// a reduction. It goes in before isolated() wraps the result, which keeps it in front of the
// digits in Persian.
QString cardMoney(const QString& wording, qint64 pence, const QString& currency, bool reduces) {
    const QString amount = (reduces ? QString(QChar(0x2212)) : QString()) + moneyExact(pence, currency);
    if (persianWording(wording))
        return isolated(localDigits(wording, amount));
    return amount;
}

std::optional<qint64> secondsLeft(const MarketRequest& request, const QDateTime& now) {
    const std::optional<QDateTime> until = request.deadline();
    if (!until)
        return std::nullopt;
    const qint64 ms = until->toMSecsSinceEpoch() - now.toMSecsSinceEpoch();
    // Rounds down for passed deadlines, as plain division rounds towards zero and would report 0
    // for the first 999 ms after one. Traced: -1 gives -1 - 0/1000 = -1, -1000 gives -1 - 999/1000
    // = -1, and -1001 gives -1 - 1000/1000 = -2.
    if (ms < 0)
        return -1 - (-ms - 1) / 1000;
    return ms / 1000;
}

QString countdownText(const QString& wording, const MarketRequest& request, const QDateTime& now) {
    const std::optional<QDateTime> until = request.deadline();
    if (!until)
        return {};
    // A deadline equal to now has not lapsed yet and still reads "0:00 left". This test also keeps
    // negative seconds away from the division and remainder below.
    if (*until < now)
        return fixed(wording, "lapsed");
    const qint64 seconds = secondsLeft(request, now).value_or(0);
    // Minutes are not split into hours and seconds are padded to two digits: 247 seconds give 4
    // and 7, so "4:07", and 3700 give "61:40".
    const QString clock = QString::number(seconds / 60) + QLatin1Char(':') +
                          QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (persianWording(wording))
        return isolated(localDigits(wording, clock)) + QStringLiteral(" مانده");
    return clock + QStringLiteral(" left");
}

QString countdownTone(const MarketRequest& request, const QDateTime& now) {
    const std::optional<QDateTime> until = request.deadline();
    // Uses the same comparison as countdownText(), so the pill turns neutral at the moment its
    // text becomes "Lapsed". A request without a deadline is neutral too.
    if (!until || *until < now)
        return QStringLiteral("neutral");
    // Works on whole seconds: 60,000 ms left is 60 and amber, 59,999 ms is 59 and already red.
    return secondsLeft(request, now).value_or(0) >= 60 ? QStringLiteral("amber") : QStringLiteral("red");
}

QString outcomeLabel(const QString& wording, const MarketRequest& request) {
    const QString& status = request.status;
    // Compares exactly, including case, so a status spelled "Accepted" would miss the lists below
    // and reach the fallback at the end.
    const auto is = [&status](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (status == QLatin1String(name))
                return true;
        }
        return false;
    };
    // The booking test comes before autoAccepted, so a booking accepted automatically still reads
    // "Booked".
    if (is({"accepted", "confirmed"})) {
        if (isKind(request, "booking"))
            return worded(wording, u"رزرو شد", u"Booked");
        return request.autoAccepted ? worded(wording, u"پذیرش خودکار", u"Auto-accepted")
                                    : worded(wording, u"پذیرفته شد", u"Accepted");
    }
    if (is({"declined", "rejected"}))
        return worded(wording, u"رد شد", u"Declined");
    if (is({"cancelled", "canceled"}))
        return worded(wording, u"لغو شد", u"Cancelled");
    // An empty or still waiting status counts as unanswered here, the same as an expired one. Only
    // the kind "order" is called a missed order; bookings, changes and cancellations read
    // "Lapsed".
    if (is({"", "waiting", "expired", "lapsed"}))
        return isKind(request, "order") ? worded(wording, u"سفارش از دست رفته", u"Missed order")
                                        : fixed(wording, "lapsed");
    // A status not listed above is shown as it came with a capital first letter, untranslated in
    // Persian as well: "refunded" becomes "Refunded".
    return capitalised(status);
}

// Repeats the two accepted statuses of outcomeLabel(), so a new one has to be added in both
// places. Bookings stay neutral even when accepted.
QString outcomeTone(const MarketRequest& request) {
    const bool accepted =
        request.status == QLatin1String("accepted") || request.status == QLatin1String("confirmed");
    return accepted && !isKind(request, "booking") ? QStringLiteral("green") : QStringLiteral("neutral");
}

QString earlierDetail(const QString& wording, const MarketRequest& request) {
    if (isKind(request, "booking"))
        return bookingWhenText(wording, request);
    return orderLineWords(wording, moneyExact(request.totalPence, request.currency)) + QLatin1Char(' ') +
           listSeparatorOf(wording) + QLatin1Char(' ') + paymentWords(wording, request.paymentText());
}

QString fulfilmentLine(const QString& wording, const MarketRequest& request) {
    // Tested before the address, so a counter order that carries an address is still described as
    // a collection.
    if (isCounterOrder(request))
        return fixed(wording, "collectionLine");
    if (!request.address)
        return fixed(wording, "noAddress");
    // U+2068 lets the address take its direction from its own first strong letter, as it may be in
    // Latin or Persian script; isolated() would force it left to right. The English argument can
    // stay empty because this branch runs for Persian only.
    if (persianWording(wording))
        return worded(wording, u"ارسال به ", {}) + QChar(0x2068) + *request.address + QChar(0x2069);
    return QStringLiteral("Deliver to ") + *request.address;
}

// Any kind other than "order_change" and "booking" gets the order text, which speaks of a card
// hold. Cancellations do not arrive here from MarketRequestsPageModel::decision(), which answers
// them on a separate path.
DeclineQuestion declineQuestion(const QString& wording, const QString& kind) {
    if (kind == QLatin1String("order_change"))
        return {worded(wording, u"این تغییرات رد شود؟", u"Decline these changes?"),
                worded(wording,
                       u"سفارش اصلی همان‌طور که هست می‌ماند. "
                       u"مبلغ اضافه‌ای گرفته نمی‌شود.",
                       u"The original order stays as it is. No additional payment is taken.")};
    if (kind == QLatin1String("booking"))
        return {worded(wording, u"این رزرو رد شود؟", u"Decline this booking?"),
                worded(wording,
                       u"به مشتری گفته می‌شود "
                       u"که نمی‌توانید آن را بپذیرید.",
                       u"The customer is told you can’t take it.")};
    return {worded(wording, u"این سفارش رد شود؟", u"Decline this order?"),
            worded(wording,
                   u"از مشتری پولی گرفته نمی‌شود: "
                   u"مبلغ مسدودشده روی کارتش آزاد می‌شود.",
                   u"The customer isn’t charged: the hold on their card is released.")};
}

QString decisionSentText(const QString& wording, const QString& kind, bool accepted) {
    // Declining reads the same for every kind, so the kind matters only for accepted requests. The
    // last text says a payment is taken, so a kind without one needs its own branch.
    if (!accepted)
        return worded(wording, u"رد شد.", u"Declined.");
    if (kind == QLatin1String("order_change"))
        return worded(wording,
                      u"تغییرات تأیید شد. مشتری پیش از تغییر اقلام، مبلغ اضافه را "
                      u"می‌پردازد.",
                      u"Changes approved. The customer pays any addition before the items change.");
    if (kind == QLatin1String("booking"))
        return worded(wording, u"رزرو پذیرفته شد.", u"Booking accepted.");
    return worded(wording, u"سفارش پذیرفته شد. مبلغ دریافت می‌شود.",
                  u"Order accepted. The payment is taken.");
}

// A count of zero is written out as "(0)"; hiding an empty fold is left to the caller.
QString missedTitle(const QString& wording, qsizetype count) {
    const QString number = localDigits(wording, QString::number(count));
    if (persianWording(wording))
        return QStringLiteral("سفارش‌های از دست رفتهٔ امروز (") + number +
               QLatin1Char(')');
    return QStringLiteral("Missed orders today (") + number + QLatin1Char(')');
}

QString earlierTitle(const QString& wording, qsizetype count) {
    const QString number = localDigits(wording, QString::number(count));
    if (persianWording(wording))
        return QStringLiteral("پیش‌تر امروز (") + number + QLatin1Char(')');
    return QStringLiteral("Earlier today (") + number + QLatin1Char(')');
}

// QString::number puts in no thousands separator, so 1200 points read "Points (1200)" in English.
QString pointsLabel(const QString& wording, qint64 pointsUsed) {
    const QString number = localDigits(wording, QString::number(pointsUsed));
    if (persianWording(wording))
        return QStringLiteral("امتیاز (") + number + QLatin1Char(')');
    return QStringLiteral("Points (") + number + QLatin1Char(')');
}

} // namespace brenvik::market_texts
