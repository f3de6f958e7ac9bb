/*
 * Turns the fields of an order into the text its row shows, in English or Persian. The sentences
 * that come with an order are English, so for Persian they are recognised by fixed strings and
 * patterns, their variable parts are captured and set into a Persian sentence, and what is not
 * recognised stays as it came. The wording is a plain string handed through the calls, and nothing
 * is kept between them but constant tables and patterns built once. JSON of an unexpected shape is
 * skipped or gives empty text.
 */
#include "brenvik_app/src/cloud/business/hub/order_history_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace brenvik {
namespace {

namespace fields = platform::fields;

// A test of the prefix, so "fa" and "faDigits" both count as Persian.
bool persian(const QString& wording) {
    return wording.startsWith(u"fa");
}

// A number or handle kept left to right inside a Persian sentence.
QString isolated(const QString& text) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Without the pair the
    // right-to-left text around a phone number or postcode could reorder its groups.
    return QStringLiteral("\u2066") + persianDigits(text) + QStringLiteral("\u2069");
}

QString joined(const QString& wording, const QStringList& parts) {
    return parts.join(QLatin1Char(' ') + listSeparatorOf(wording) + QLatin1Char(' '));
}

// Each offset is the length of the prefix before it: "delivery " has 9 characters, "service fee "
// 12 and "discount -" 10, so a changed prefix needs a changed offset. "discount -2.00" leaves
// 2.00, and its hyphen is replaced by the minus sign U+2212. Other pieces stay in English.
QString feeWords(const QString& wording, const QString& piece) {
    if (piece.startsWith(u"delivery "))
        return QStringLiteral("هزینهٔ ارسال ") + orderLineWords(wording, piece.mid(9));
    if (piece.startsWith(u"service fee "))
        return QStringLiteral("هزینهٔ خدمات ") + orderLineWords(wording, piece.mid(12));
    if (piece.startsWith(u"discount -"))
        return QStringLiteral("تخفیف \u2212") + orderLineWords(wording, piece.mid(10));
    return piece;
}

QString linesWords(const QString& wording, const QString& lines) {
    // "20.00 (with delivery 2.50, discount -1.00: 21.50)" is captured as the sum 20.00, the list
    // "delivery 2.50, discount -1.00" and the result 21.50. Text without such a bracket is worded
    // as a plain amount.
    static const QRegularExpression withFees(QStringLiteral("^(.+) \\(with (.+): (.+)\\)$"));
    const QRegularExpressionMatch match = withFees.match(lines);
    if (!match.hasMatch())
        return orderLineWords(wording, lines);
    QStringList pieces;
    for (const QString& piece : match.captured(2).split(QStringLiteral(", ")))
        pieces << feeWords(wording, piece);
    return orderLineWords(wording, match.captured(1)) + QStringLiteral(" (با احتساب ") +
           pieces.join(QStringLiteral("، ")) + QStringLiteral(": ") +
           orderLineWords(wording, match.captured(3)) + QLatin1Char(')');
}

// Fixed sentences are compared whole, then the three patterns are tried. These are anchored at
// both ends and expect the curly quotes and apostrophes, so a sentence that differs in a single
// character falls through and stays in English.
QString persianProblem(const QString& wording, const QString& text) {
    static const QRegularExpression postcode(
        QStringLiteral("^\u201C(.+)\u201D doesn\u2019t look like a UK postcode\\.$"));
    static const QRegularExpression phone(
        QStringLiteral("^The phone number (.+) doesn\u2019t look complete\\.$"));
    static const QRegularExpression addUp(
        QStringLiteral("^The lines add up to (.+) but the total says (.+)\\.$"));
    struct Fixed {
        const char16_t* english;
        const char16_t* persian;
    };
    static constexpr Fixed fixed[] = {
        {u"No items were found on the receipt.", u"هیچ قلمی در رسید پیدا نشد."},
        {u"The total couldn\u2019t be read.", u"مبلغ کل خوانده نشد."},
        {u"No customer name was found.", u"نام مشتری پیدا نشد."},
        {u"It\u2019s a delivery but no address was found.", u"سفارش ارسالی است، اما نشانی پیدا نشد."},
    };
    for (const Fixed& known : fixed) {
        if (text == QStringView(known.english))
            return QString::fromUtf16(known.persian);
    }
    if (const QRegularExpressionMatch match = postcode.match(text); match.hasMatch())
        return QStringLiteral("«") + isolated(match.captured(1)) +
               QStringLiteral("» به نظر کد پستی بریتانیا نیست.");
    if (const QRegularExpressionMatch match = phone.match(text); match.hasMatch())
        return QStringLiteral("شماره تلفن ") + isolated(match.captured(1)) +
               QStringLiteral(" به نظر کامل نیست.");
    // The first amount may carry a bracket of fees and therefore goes through linesWords; the
    // total is a plain amount.
    if (const QRegularExpressionMatch match = addUp.match(text); match.hasMatch())
        return QStringLiteral("جمع اقلام ") + linesWords(wording, match.captured(1)) +
               QStringLiteral(" است، اما مبلغ کل رسید ") + orderLineWords(wording, match.captured(2)) +
               QStringLiteral(" است.");
    return text;
}

QString quantityOf(const Json& qty) {
    if (qty.is_number_integer() || qty.is_number_unsigned())
        return QString::number(qty.get<qint64>());
    if (qty.is_number_float()) {
        const double value = qty.get<double>();
        // A whole number is written out in full: 1234567.0 becomes 1234567, where QString::number
        // would round it to six significant digits and give 1.23457e+06. The bound of 1e15 keeps
        // the cast within qint64. 2.5 goes to the line below and stays 2.5.
        if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
            return QString::number(static_cast<qint64>(value));
        return QString::number(value);
    }
    const QString text = fields::trimmed(fields::textForm(qty));
    // An item whose quantity is blank counts as one.
    return text.isEmpty() ? QStringLiteral("1") : text;
}

} // namespace

// The type is free text, so fragments are looked for in its lower-case form, and the first hit
// wins: "Delivery to table 4" is a delivery although it also names a table. "Pickup" and "pick up"
// both give collection. Text without a known fragment gives no kind.
std::optional<OrderKindPill> orderKindOf(const QString& type) {
    static const QRegularExpression collection(
        QStringLiteral("collect|pick ?up|takeaway|take away|take-away"));
    static const QRegularExpression table(QStringLiteral("table|dine|eat in|eat-in"));
    const QString lower = type.toLower();
    if (lower.contains(QLatin1String("deliver")))
        return OrderKindPill::delivery;
    if (collection.match(lower).hasMatch())
        return OrderKindPill::collection;
    if (table.match(lower).hasMatch())
        return OrderKindPill::table;
    return std::nullopt;
}

QString orderKindLabel(const QString& wording, OrderKindPill kind) {
    switch (kind) {
    case OrderKindPill::table:
        return orderStatusWord(wording, QStringLiteral("Table"));
    case OrderKindPill::delivery:
        return orderStatusWord(wording, QStringLiteral("Delivery"));
    // Collection leaves the switch, so the return at the end serves both it and a value outside
    // the enum.
    case OrderKindPill::collection:
        break;
    }
    return orderStatusWord(wording, QStringLiteral("Collection"));
}

QString orderKindIcon(OrderKindPill kind) {
    switch (kind) {
    case OrderKindPill::table:
        return QStringLiteral("restaurant");
    case OrderKindPill::delivery:
        return QStringLiteral("local_shipping");
    case OrderKindPill::collection:
        break;
    }
    return QStringLiteral("takeout_dining");
}

QString orderTitleWords(const QString& wording, const QString& title, bool isBooking) {
    static const QStringList kindWords{QStringLiteral("table"), QStringLiteral("delivery"),
                                       QStringLiteral("collection"), QStringLiteral("takeaway"),
                                       QStringLiteral("dine in")};
    // split gives at least one part, even for an empty title, so parts[0] is there for the lines
    // below.
    QStringList parts = title.split(QStringLiteral(" · "));
    // In "#57 · Delivery" the second part is a kind and gets worded. A booking's second part is
    // left alone, as is a word that is not in the list, such as a customer's name.
    if (!isBooking && parts.size() >= 2 && kindWords.contains(parts[1].toLower()))
        parts[1] = orderStatusWord(wording, parts[1]);
    // A title that is only the bare word is translated whole, as it has no digits or parts to
    // treat.
    if (parts.size() == 1 && (parts[0] == u"Order" || parts[0] == u"Booking"))
        return orderStatusWord(wording, parts[0]);
    // Only the first part has its digits rewritten here. The parts are then joined with the
    // wording's own list separator in place of the dot.
    parts[0] = localDigits(wording, parts[0]);
    return joined(wording, parts);
}

// The order's own phone field comes first. Failing that, the first detail whose label is in the
// list decides, compared in lower case, so ["Mobile", "555 0100"] gives 555 0100.
std::optional<QString> orderPhoneOf(const Json& order) {
    const Json& phone = fields::member(order, "phone");
    if (phone.is_string() && !phone.get<std::string>().empty())
        return platform::toQString(phone.get<std::string>());
    static const QStringList labels{QStringLiteral("phone"), QStringLiteral("mobile"),
                                    QStringLiteral("telephone"), QStringLiteral("customer phone"),
                                    QStringLiteral("customer mobile")};
    const Json& details = fields::member(order, "details");
    if (!details.is_array())
        return std::nullopt;
    for (const Json& detail : details) {
        // A detail is an array of label and value; a shorter one has no detail[1] to read.
        if (!detail.is_array() || detail.size() < 2)
            continue;
        if (labels.contains(fields::textForm(detail[0]).toLower()))
            return fields::textForm(detail[1]);
    }
    return std::nullopt;
}

QString orderCreatedWords(const QString& wording, const QString& created) {
    if (!persian(wording))
        return created;
    // Two forms of date are tried, and text that fits neither is shown as received.
    QDateTime at = QDateTime::fromString(created, Qt::ISODate);
    if (!at.isValid())
        at = QDateTime::fromString(created, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!at.isValid())
        return created;
    // The formatter is asked for "fa" under each Persian wording, "faDigits" included.
    return LocalDateFormat::dateTime(QStringLiteral("fa"))->format(at);
}

QString OrderHistoryWords::problem(const QString& wording, const QString& text) {
    if (!persian(wording))
        return text;
    const QString worded = persianProblem(wording, text);
    // Under faDigits the whole sentence is passed on, so digits are also rewritten in a sentence
    // that was not recognised and stayed in English.
    return wording == u"faDigits" ? persianDigits(worded) : worded;
}

QString OrderHistoryWords::text(const QString& key, const QString& wording) {
    struct Words {
        const char16_t* key;
        const char16_t* english;
        const char16_t* persian;
    };
    static constexpr Words table[] = {
        {u"search", u"Search orders", u"جست‌وجوی سفارش‌ها"},
        {u"deleteAll", u"Delete orders…", u"حذف سفارش‌ها…"},
        {u"all", u"All", u"همه"},
        {u"toCheck", u"To check", u"نیاز به بررسی"},
        {u"retry", u"Retry", u"تلاش دوباره"},
        {u"noMatch", u"No orders match that.", u"سفارشی با این مشخصات پیدا نشد."},
        {u"empty", u"No orders yet.", u"هنوز سفارشی ثبت نشده است."},
        {u"more", u"Older orders", u"سفارش‌های قدیمی‌تر"},
        {u"deleteOne", u"Delete this order", u"حذف این سفارش"},
        {u"reading", u"Being read", u"در حال خواندن"},
        {u"photo", u"Receipt photo", u"عکس رسید"},
        {u"closePhoto", u"Close receipt photo", u"بستن عکس رسید"},
        {u"photoFailed", u"The photo couldn\u2019t be opened.", u"باز کردن عکس ممکن نیست."},
        {u"loading", u"Loading", u"در حال بارگذاری"},
    };
    // A key that is not in the table ends in empty text, so a misspelt one shows nothing instead
    // of failing.
    for (const Words& words : table) {
        if (key == QStringView(words.key))
            return QString::fromUtf16(persian(wording) ? words.persian : words.english);
    }
    return {};
}

QString OrderHistoryWords::itemsLine(const QString& wording, const Json& items) {
    if (!items.is_array())
        return {};
    QStringList lines;
    // Entries that are not objects are left out without a gap. A quantity of 2 for Tea and 1.0 for
    // Cake reads "2 × Tea, 1 × Cake" in English.
    for (const Json& item : items) {
        if (!item.is_object())
            continue;
        lines << localDigits(wording, quantityOf(fields::member(item, "qty"))) + QStringLiteral(" × ") +
                     fields::textForm(fields::member(item, "name"));
    }
    return lines.join(persian(wording) ? QStringLiteral("، ") : QStringLiteral(", "));
}

QString OrderHistoryWords::detailsLine(const QString& wording, const Json& details) {
    if (!details.is_array())
        return {};
    static const QStringList statusLabels{QStringLiteral("type"), QStringLiteral("status"),
                                          QStringLiteral("section")};
    QStringList shown;
    for (const Json& detail : details) {
        if (!detail.is_array() || detail.size() < 2)
            continue;
        const QString label = fields::textForm(detail[0]);
        const QString value = fields::textForm(detail[1]);
        // Under type, status and section the value is itself a fixed word and is looked up like
        // the label. Other values, such as an address or a note, go through orderLineWords.
        shown << orderStatusWord(wording, label) + QStringLiteral(": ") +
                     (statusLabels.contains(label.toLower()) ? orderStatusWord(wording, value)
                                                             : orderLineWords(wording, value));
    }
    return joined(wording, shown);
}

QString OrderHistoryWords::problemsLine(const QString& wording, const Json& problems) {
    if (!problems.is_array())
        return {};
    QStringList worded;
    for (const Json& problem : problems) {
        // The class name is needed because the loop variable hides the method problem.
        if (problem.is_string())
            worded << OrderHistoryWords::problem(wording, platform::toQString(problem.get<std::string>()));
    }
    // The problems are full sentences with their own full stops, so a space is enough between
    // them.
    return worded.join(QLatin1Char(' '));
}

} // namespace brenvik
