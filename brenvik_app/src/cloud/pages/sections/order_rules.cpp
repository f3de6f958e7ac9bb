/*
 * Decides what an order card shows and offers from the record's free text. Status and type are
 * searched for word fragments, in any case, by the expressions at the top, and the public rules
 * combine those searches. The record rules read through recordText, which takes out bidirectional
 * controls before anything is compared. nextStatuses builds on the closed and awaiting rules, and
 * orderActions only reorders its result. No state is kept apart from the expressions, each built
 * once on first use.
 */
#include "brenvik_app/src/cloud/pages/sections/order_rules.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

namespace fields = platform::fields;

// Finds the expression anywhere in the text, not as a whole word: "cancel" finds "Cancelled", and
// "served" would also find "Unserved". Keep this in mind when adding a fragment to a list.
bool matches(const QRegularExpression& expression, const QString& text) {
    return expression.match(text).hasMatch();
}

const QRegularExpression& finishedWords() {
    static const QRegularExpression words(
        QStringLiteral("done|served|collected|delivered|cancel|finished|no-show|seated"),
        QRegularExpression::CaseInsensitiveOption);
    return words;
}

const QRegularExpression& kitchenDoneWords() {
    static const QRegularExpression words(QStringLiteral("ready|out for delivery"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

// Differs from closedWords by "refund": a refunded order is closed, but it is not toned red, and a
// refund status is not moved to the end of the actions.
const QRegularExpression& cancelLike() {
    static const QRegularExpression words(QStringLiteral("cancel|refus|reject|declin"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

const QRegularExpression& closedWords() {
    static const QRegularExpression words(QStringLiteral("cancel|refund|declin|reject|refus"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

const QRegularExpression& refundWord() {
    static const QRegularExpression words(QStringLiteral("refund"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

// The dot stands for any one character, so both "eat in" and "Eat-in" match.
const QRegularExpression& tableWords() {
    static const QRegularExpression words(QStringLiteral("table|dine|eat.in"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

} // namespace

// "Ready" ends an order for the kitchen but not for another section, where somebody still has to
// hand it over; "Collected" ends it for all.
bool isFinishedStatus(const QString& section, const QString& status) {
    if (matches(finishedWords(), status))
        return true;
    return section == QLatin1String("kitchen") && matches(kitchenDoneWords(), status);
}

QString toneName(OrderTone tone) {
    switch (tone) {
    case OrderTone::red:
        return QStringLiteral("red");
    case OrderTone::amber:
        return QStringLiteral("amber");
    case OrderTone::green:
        return QStringLiteral("green");
    case OrderTone::blue:
        return QStringLiteral("blue");
    }
    // Reached only by a value outside the enum; a new tone needs its own case above.
    return QStringLiteral("amber");
}

// The order of the tests matters. "Cancelled" is also a finished word, so red has to be tested
// before green. `first` counts only when no word matched: "preparing" is blue, or amber as the
// first status.
OrderTone orderTone(const QString& status, bool first) {
    if (matches(cancelLike(), status))
        return OrderTone::red;
    if (matches(refundWord(), status))
        return OrderTone::amber;
    if (isFinishedStatus(QStringLiteral("kitchen"), status))
        return OrderTone::green;
    return first ? OrderTone::amber : OrderTone::blue;
}

// With "2026-03-21 10:30" and now at 10:42 this gives "12 min ago"; at 11:30 the 60 minutes are
// past the limit and it gives "10:30".
QString orderAge(const QString& wording, const QString& created, const QDateTime& now) {
    const qsizetype lastBlank = created.lastIndexOf(u' ');
    const QString timeText = lastBlank < 0 ? created : created.mid(lastBlank + 1);
    QString stamp = created;
    const qsizetype firstBlank = stamp.indexOf(u' ');
    if (firstBlank >= 0)
        stamp[firstBlank] = u'T';
    // An invalid result is tried once more with an explicit pattern; if that fails too, the text
    // after the last blank is shown instead of an age.
    QDateTime time = QDateTime::fromString(stamp, Qt::ISODate);
    if (!time.isValid())
        time = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-ddTHH:mm"));
    if (!time.isValid())
        return localDigits(wording, timeText);
    // The division drops the fraction towards zero: 90 seconds give 1, and a record 30 seconds
    // ahead of this clock gives 0 and reads "just now" rather than as a future time.
    const qint64 minutes = time.msecsTo(now) / 60'000;
    const bool persian = wording.startsWith(QLatin1String("fa"));
    if (minutes < 0 || minutes >= 60)
        return localDigits(wording, timeText);
    if (minutes < 1)
        return persian ? QStringLiteral("همین حالا") : QStringLiteral("just now");
    return persian ? localDigits(wording, QString::number(minutes)) + QStringLiteral(" دقیقه پیش")
                   : QString::number(minutes) + QStringLiteral(" min ago");
}

QString withoutBidiControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Only these two ranges are dropped. Other invisible characters, such as the zero-width
        // non-joiner that Persian spelling uses, stay in the text.
        if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069))
            continue;
        out += c;
    }
    return out;
}

QString recordText(const Json& record, const char* key) {
    return withoutBidiControls(fields::textForm(fields::member(record, key)));
}

// The comparison includes the JSON type, so the number 1 and the text "true" both read as false.
bool recordFlag(const Json& record, const char* key) {
    return fields::member(record, key) == Json(true);
}

QString recordIdText(const Json& record) {
    return recordText(record, "id");
}

QString acceptanceState(const Json& record) {
    return recordAcceptance(record).state;
}

// Callers need no handler of their own: a malformed acceptance counts as not awaiting, and the
// card then offers its usual next statuses.
OrderAcceptance recordAcceptance(const Json& record) {
    try {
        return OrderAcceptance::fromJson(fields::member(record, "acceptance"));
    } catch (const std::exception&) {
        // A status word of the wrong kind: nothing to answer rather than a broken card.
        return OrderAcceptance::none();
    }
}

// The status is searched for fragments in any case, while "payment_status" has to be exactly
// "refunded" in lower case.
bool isClosedRecord(const Json& record) {
    return matches(closedWords(), recordText(record, "status")) ||
           recordText(record, "payment_status") == QLatin1String("refunded");
}

bool isAwaitingRecord(const Json& record) {
    return acceptanceState(record) != QLatin1String("none");
}

// With new, preparing, ready, done, cancelled listed, "preparing" gives ready, done, cancelled.
// The lookup is exact, so "Preparing" counts as not listed and gives all five. The last status
// gives an empty list.
QStringList nextStatuses(const Json& record, const QStringList& statuses) {
    if (isClosedRecord(record) || isAwaitingRecord(record))
        return {};
    const QString status = recordText(record, "status");
    const qsizetype at = statuses.indexOf(status);
    if (at < 0) {
        QStringList others;
        for (const QString& listed : statuses) {
            if (listed != status)
                others << listed;
        }
        return others;
    }
    return statuses.mid(at + 1);
}

// For a record at "new" with new, cancelled, ready, done listed, the result is ready, done,
// cancelled.
QStringList orderActions(const Json& record, const QStringList& statuses) {
    QStringList forward;
    QStringList back;
    for (const QString& status : nextStatuses(record, statuses))
        (matches(cancelLike(), status) ? back : forward) << status;
    return forward + back;
}

bool isDeliveryRecord(const Json& record) {
    return recordText(record, "type").contains(QLatin1String("deliver"), Qt::CaseInsensitive);
}

bool isAtTable(const Json& record) {
    return matches(tableWords(), recordText(record, "type"));
}

// A "phone" that is not a text, such as a number, is passed over for the details. Those are read
// as a list of [label, value] pairs; the first matching label wins, even when its value is blank.
QString customerPhone(const Json& record) {
    const Json& phone = fields::member(record, "phone");
    if (phone.is_string() && !fields::trimmed(fields::textForm(phone)).isEmpty())
        return fields::textForm(phone);
    const Json& details = fields::member(record, "details");
    if (!details.is_array())
        return {};
    static const QStringList labels{QStringLiteral("phone"), QStringLiteral("mobile"),
                                    QStringLiteral("telephone"), QStringLiteral("customer phone"),
                                    QStringLiteral("customer mobile")};
    for (const Json& pair : details) {
        if (pair.is_array() && pair.size() >= 2 &&
            labels.contains(fields::trimmed(fields::textForm(pair[0])).toLower()))
            return fields::textForm(pair[1]);
    }
    return {};
}

bool columnsSideBySide(int columns, double width) {
    if (columns < 2)
        return false;
    // Three columns need 3 × 340 + 2 × 16 = 1052.
    return width >= 340.0 * columns + 16.0 * (columns - 1);
}

} // namespace brenvik
