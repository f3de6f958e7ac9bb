#include "brenvik_app/src/cloud/business/orders/order_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_app/src/wording.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

#include <array>
#include <utility>

namespace brenvik {
namespace {

const QString lri = QStringLiteral("\u2066");
const QString pdi = QStringLiteral("\u2069");

struct StatusWord {
    const char16_t* key;
    const char16_t* persian;
};

constexpr StatusWord statusTable[] = {
    {u"from", u"از"},
    {u"refunded", u"بازپرداخت‌شده"},
    {u"part refunded", u"بازپرداخت جزئی"},
    {u"new", u"جدید"},
    {u"preparing", u"در حال آماده‌سازی"},
    {u"ready", u"آماده"},
    {u"out for delivery", u"در مسیر تحویل"},
    {u"delivered", u"تحویل داده شد"},
    {u"collected", u"تحویل حضوری انجام شد"},
    {u"cancelled", u"لغوشده"},
    {u"confirmed", u"تأییدشده"},
    {u"seated", u"مشتری نشسته"},
    {u"no-show", u"مشتری نیامد"},
    {u"completed", u"تکمیل‌شده"},
    {u"done", u"انجام‌شده"},
    {u"served", u"سرو شده"},
    {u"finished", u"پایان‌یافته"},
    {u"accepted", u"تأییدشده"},
    {u"declined", u"ردشده"},
    {u"rejected", u"ردشده"},
    {u"pending", u"در انتظار"},
    {u"waiting", u"در انتظار"},
    {u"booked", u"رزروشده"},
    {u"kitchen", u"آشپزخانه"},
    {u"counter", u"صندوق"},
    {u"waiter", u"سالن"},
    {u"manager", u"مدیریت"},
    {u"driver", u"پیک"},
    {u"orders", u"سفارش‌ها"},
    {u"bookings", u"رزروها"},
    {u"table", u"میز"},
    {u"delivery", u"ارسال"},
    {u"collection", u"تحویل حضوری"},
    {u"takeaway", u"بیرون‌بر"},
    {u"dine in", u"داخل رستوران"},
    {u"name", u"نام"},
    {u"phone", u"تلفن"},
    {u"email", u"ایمیل"},
    {u"address", u"آدرس"},
    {u"time", u"ساعت"},
    {u"date", u"تاریخ"},
    {u"guests", u"تعداد مهمان"},
    {u"people", u"نفرات"},
    {u"total", u"جمع کل"},
    {u"notes", u"یادداشت"},
    {u"payment", u"پرداخت"},
    {u"type", u"نوع"},
    {u"status", u"وضعیت"},
    {u"when", u"زمان"},
    {u"waiting to accept", u"در انتظار تأیید"},
    {u"waiting for payment", u"در انتظار پرداخت"},
    {u"card held", u"مبلغ روی کارت مسدود است"},
    {u"order", u"سفارش"},
    {u"booking", u"رزرو"},
};

const QHash<QString, QString>& statusWords() {
    static const QHash<QString, QString> words([] {
        QHash<QString, QString> all;
        for (const StatusWord& word : statusTable)
            all.insert(QString::fromUtf16(word.key), QString::fromUtf16(word.persian));
        return all;
    }());
    return words;
}

struct PaymentNote {
    const char16_t* english;
    const char16_t* persian;
};

// In this order: where two notes match at the same place, the earlier one wins.
constexpr PaymentNote paymentNotes[] = {
    {u"NOT PAID / check payment", u"پرداخت نشده / بررسی کنید"},
    {u"CARD HELD:", u"مبلغ مسدودشده:"},
    {u"not charged yet", u"هنوز کسر نشده"},
    {u"Part refunded", u"بازپرداخت جزئی"},
    {u"Refunded", u"بازپرداخت‌شده"},
    {u"PART REFUNDED:", u"بازپرداخت جزئی:"},
    {u"REFUNDED:", u"بازپرداخت‌شده:"},
    {u"PART PAID", u"پرداخت جزئی"},
    {u"PAYMENT FAILED", u"پرداخت ناموفق"},
    {u"NOT PAID: collect", u"پرداخت نشده؛ دریافت کنید"},
    {u"check payment", u"پرداخت را بررسی کنید"},
    {u"cash / card", u"نقد / کارت"},
    {u"Paid on ", u"پرداخت‌شده در "},
    {u"PAID", u"پرداخت‌شده"},
    {u"disputed", u"مورد اعتراض"},
    {u"Cancelled", u"لغوشده"},
    {u"card", u"کارت"},
    {u"REFUNDED", u"بازپرداخت‌شده"},
};

const QRegularExpression& paymentPattern() {
    static const QRegularExpression pattern([] {
        QStringList alternatives;
        for (const PaymentNote& note : paymentNotes)
            alternatives << QRegularExpression::escape(QString::fromUtf16(note.english));
        return alternatives.join(u'|');
    }());
    return pattern;
}

const QHash<QString, QString>& paymentReplacements() {
    static const QHash<QString, QString> replacements([] {
        QHash<QString, QString> all;
        for (const PaymentNote& note : paymentNotes)
            all.insert(QString::fromUtf16(note.english), QString::fromUtf16(note.persian));
        return all;
    }());
    return replacements;
}

// Where the amount that starts at `at` ends: a currency sign, a digit and further digits, commas and
// points ("[£€$]\d[\d,.]*"), or digits with an optional decimal part and a percent sign
// ("\d+(?:\.\d+)?%"), with ASCII digits. -1 when no amount starts there;
// then `next` is where the next one may start. Scanned by hand: ticket lists word thousands of lines.
qsizetype amountEnd(QStringView line, qsizetype at, qsizetype& next) {
    const qsizetype size = line.size();
    const auto digit = [&](qsizetype i) { return i < size && line[i] >= u'0' && line[i] <= u'9'; };
    next = at + 1;
    const char16_t first = line[at].unicode();
    if (first == u'£' || first == u'€' || first == u'$') {
        if (!digit(at + 1))
            return -1;
        qsizetype end = at + 2;
        while (digit(end) || (end < size && (line[end] == u',' || line[end] == u'.')))
            ++end;
        return end;
    }
    if (!digit(at))
        return -1;
    qsizetype whole = at;
    while (digit(whole))
        ++whole;
    // Every later start inside the same digits meets the same ending.
    next = whole;
    if (whole < size && line[whole] == u'%')
        return whole + 1;
    if (whole < size && line[whole] == u'.' && digit(whole + 1)) {
        qsizetype fraction = whole + 1;
        while (digit(fraction))
            ++fraction;
        if (fraction < size && line[fraction] == u'%')
            return fraction + 1;
    }
    return -1;
}

// What DateTime-style parsers read: a date, optionally a time and a zone.
const QRegularExpression& dateTimePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
                       "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
                       "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    return pattern;
}

// The date and time a text names, with the fields as written (or in UTC when the text gives an offset).
std::optional<QDateTime> parseDateTime(const QString& text) {
    const QRegularExpressionMatch match = dateTimePattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                     match.captured(7).left(3).leftJustified(3, u'0').toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime value(date, time, QTimeZone::utc());
    if (match.hasCaptured(9)) {
        const int sign = match.captured(9) == u"-" ? -1 : 1;
        const int offset = match.captured(10).toInt() * 3600 + match.captured(11).toInt() * 60;
        value = value.addSecs(-sign * offset);
    }
    return value;
}

QString persianForm(const QString& wording, const QString& persian) {
    return wording == u"faDigits" ? persianDigits(persian) : persian;
}

} // namespace

QString orderLineWords(const QString& wording, const QString& line) {
    if (!persianWording(wording))
        return line;
    const QString separated = QString(line).replace(QStringLiteral(" \u00B7 "), QStringLiteral(" \u060C "));
    const QStringView view(separated);
    QString isolated;
    isolated.reserve(view.size() + 8);
    qsizetype last = 0;
    qsizetype at = 0;
    while (at < view.size()) {
        qsizetype next = at + 1;
        const qsizetype end = amountEnd(view, at, next);
        if (end < 0) {
            at = next;
            continue;
        }
        isolated += view.sliced(last, at - last);
        isolated += lri;
        isolated += view.sliced(at, end - at);
        isolated += pdi;
        last = at = end;
    }
    isolated += view.sliced(last);
    return persianDigits(isolated);
}

QString orderStatusWord(const QString& wording, const QString& word) {
    if (!persianWording(wording))
        return word;
    const auto found = statusWords().constFind(word.toLower());
    if (found == statusWords().constEnd())
        return orderLineWords(wording, word);
    return persianForm(wording, *found);
}

bool isKnownOrderStatus(const QString& word) {
    return statusWords().contains(word.toLower());
}

QString shownStatusWord(const QString& wording, const QString& status) {
    if (status.isEmpty() || isKnownOrderStatus(status))
        return orderStatusWord(wording, status);
    return QStringLiteral("\u2068") + orderStatusWord(wording, status) + pdi;
}

QString paymentWords(const QString& wording, const QString& note) {
    if (!persianWording(wording))
        return note;
    QString replaced;
    qsizetype last = 0;
    auto notes = paymentPattern().globalMatch(note);
    while (notes.hasNext()) {
        const QRegularExpressionMatch found = notes.next();
        replaced += QStringView(note).sliced(last, found.capturedStart() - last);
        replaced += paymentReplacements().value(found.captured());
        last = found.capturedEnd();
    }
    replaced += QStringView(note).sliced(last);
    return orderLineWords(wording, replaced);
}

bool isCounterOrder(const MarketRequest& request) {
    if (request.kind == u"booking")
        return false;
    const QString type = request.type.toLower();
    if (type.contains(u"collect"))
        return true;
    if (!request.address)
        return !type.contains(u"deliver");
    return false;
}

QString shortDate(const std::optional<QString>& text) {
    if (!text)
        return {};
    const std::optional<QDateTime> parsed = parseDateTime(text->trimmed());
    if (!parsed)
        return *text;
    static const std::array<const char*, 7> weekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = parsed->date();
    return QString::fromLatin1(weekdays.at(date.dayOfWeek() - 1)) + u' ' + QString::number(date.day()) +
           u' ' + QString::fromLatin1(months.at(date.month() - 1));
}

QString bookingWhenText(const QString& wording, const MarketRequest& request) {
    const bool persian = persianWording(wording);
    if (!request.date && !request.time && !request.guests)
        return persian ? persianForm(wording, QStringLiteral("زمان رزرو مشخص نشده"))
                       : QStringLiteral("Booking time not provided");
    QString day;
    const std::optional<QDateTime> parsed =
        persian && request.date ? parseDateTime(request.date->trimmed()) : std::nullopt;
    if (parsed)
        day = LocalDateFormat::forPattern(QStringLiteral("EEE d MMM"), QStringLiteral("fa"))->format(*parsed);
    else
        day = shortDate(request.date);
    const QString time = request.time.value_or(QStringLiteral("\u2014"));
    if (!persian) {
        if (!request.guests)
            return wording::bookingAtEn(day, time);
        return wording::bookingWithGuestsEn(day, time, int(*request.guests));
    }
    if (!request.guests)
        return persianForm(wording, wording::bookingAtFa(day, time));
    return persianForm(wording, wording::bookingWithGuestsFa(day, time, int(*request.guests)));
}

QString listSeparatorOf(const QString& wording) {
    return persianWording(wording) ? QStringLiteral("\u060C") : QStringLiteral("\u00B7");
}

QString localDigits(const QString& wording, const QString& text) {
    return persianWording(wording) ? persianDigits(text) : text;
}

} // namespace brenvik
