/*
 * Reads single order views for the weekly facts: which week a moment belongs to, when and how an
 * order came in, who placed it, and which statuses mean no sale. The functions share no state, so
 * each can be called alone and in any order.
 */
#include "harlune_apps/reports/sales_facts.h"

#include "platform/json/json_fields.h"

namespace harlune {

namespace fields = platform::fields;

QDateTime SalesFacts::lastWeekStart(const QDateTime& moment) {
    const QDate today = moment.toLocalTime().date();
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), so a Wednesday goes back two days and a
    // Sunday six.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return QDateTime(monday.addDays(-7), QTime(0, 0));
}

std::optional<QDateTime> SalesFacts::whenOf(const Json& order) {
    QString text = fields::textForm(fields::member(order, "created_at"));
    if (const qsizetype blank = text.indexOf(u' '); blank >= 0)
        text[blank] = u'T';
    const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    if (text.isEmpty() || !when.isValid())
        return std::nullopt;
    // A text without an offset is read as local time already; one with an offset is converted
    // here.
    return when.toLocalTime();
}

QString SalesFacts::channelOf(const Json& order) {
    const QString platform = fields::trimmed(fields::textForm(fields::member(order, "platform")));
    const QString via = fields::textForm(fields::member(order, "via"));
    const QString lower = platform.toLower();
    if (via == QLatin1String("brenvik") || lower == QLatin1String("brenvik"))
        return QStringLiteral("Customer app");
    // Tested before the other `via` values, so a Deliveroo order entered by phone still counts as
    // Deliveroo.
    if (via == QLatin1String("receipt") || lower.contains(QLatin1String("deliveroo")) ||
        lower.contains(QLatin1String("just eat")) || lower.contains(QLatin1String("justeat")) ||
        lower.contains(QLatin1String("uber")))
        return platform.isEmpty() ? QStringLiteral("Other apps") : platform;
    if (via == QLatin1String("table"))
        return QStringLiteral("Table QR");
    if (via == QLatin1String("phone"))
        return QStringLiteral("Phone");
    if (via == QLatin1String("counter") || via == QLatin1String("waiter") || via == QLatin1String("manager"))
        return QStringLiteral("In person");
    if (!platform.isEmpty() && lower != QLatin1String("website"))
        return platform;
    return QStringLiteral("Website");
}

std::optional<QString> SalesFacts::whoOf(const TableSpec& orders, const Json& order) {
    const Json& customer = fields::member(order, "_customer");
    if (customer.is_number_integer())
        return QStringLiteral("c:%1").arg(customer.get<qint64>());
    for (const FieldSpec& field : orders.fields) {
        if (field.type != "phone")
            continue;
        QString digits;
        for (const QChar c : fields::textForm(fields::member(order, field.id.c_str())))
            if (c >= u'0' && c <= u'9')
                digits.append(c);
        // Nine digits leave out the prefix: "+44 7700 900123" and "07700 900123" both give
        // "p:700900123". A shorter text than six digits passes the turn to the next phone field.
        if (digits.size() >= 6)
            return QStringLiteral("p:") + digits.right(9);
    }
    return std::nullopt;
}

const QRegularExpression& SalesFacts::notSold() {
    // Matches anywhere in a status, so "cancel" covers "Cancelled", and "no.?show" covers
    // "no-show", "no show" and "noshow".
    static const QRegularExpression pattern("cancel|declin|refus|expired|reject|no.?show",
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace harlune
