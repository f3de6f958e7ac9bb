/*
 * Turns an offer into the texts and JSON that customers see. One helper words the discount itself,
 * and both the long description and the short badge are built on it, so the two agree on what is
 * taken off. The description is fixed to pounds, while the badge takes the sign its caller passes.
 * The public JSON brings them together: its title is the owner's own title or, when that is empty,
 * the description.
 */
#include "harlune_apps/offers/offer.h"

namespace harlune {
namespace {

// Describe() always speaks in pounds.
QString wordingPoundSign() {
    return QStringLiteral("£");
}

Json wordingTextList(const QStringList& list) {
    Json out = Json::array();
    for (const QString& text : list)
        out.push_back(platform::toStdString(text));
    return out;
}

} // namespace

QString penceText(qint64 pence, const QString& sign) {
    // Whole pence and integer division: no double decides the text.
    const bool negative = pence < 0;
    // Negating as unsigned also works for the lowest qint64, whose positive counterpart does not
    // fit in a qint64.
    const quint64 magnitude = negative ? quint64(0) - quint64(pence) : quint64(pence);
    // The minus follows the sign: -250 gives "£-2.50", from 250 / 100 = 2 and 250 % 100 = 50.
    QString text = sign + (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100);
    // Full pounds get no decimals, so 500 reads "£5"; the padding to two digits makes 5 pence
    // "£0.05" and not "£0.5".
    if (const quint64 cents = magnitude % 100; cents != 0)
        text += QStringLiteral(".%1").arg(cents, 2, 10, QLatin1Char('0'));
    return text;
}

QString Offer::label() const {
    return title.isEmpty() ? describe() : title;
}

QString Offer::valueText(const QString& sign) const {
    if (kind == QLatin1String("percent"))
        return QString::number(value) + QStringLiteral("% off");
    if (kind == QLatin1String("amount"))
        return penceText(value, sign) + QStringLiteral(" off");
    // Every kind other than "percent" and "amount" ends here, whatever its value.
    return QStringLiteral("Free delivery");
}

QString Offer::describe() const {
    // Always in pounds, whatever the site's currency: the wording is stored as the offer's label.
    QStringList parts{valueText(wordingPoundSign())};
    if (onItems())
        parts.append(QStringLiteral("selected dishes"));
    // One branch at most adds a phrase. A first order carries the channel inside its own phrase,
    // and an offer for lapsed customers leaves the channel out.
    if (firstOrder) {
        const QString where = channel == QLatin1String("app")       ? QStringLiteral("app ")
                              : channel == QLatin1String("website") ? QStringLiteral("online ")
                                                                    : QString();
        parts.append(QStringLiteral("your first ") + where + QStringLiteral("order"));
    } else if (lapsedDays < 1 && channel != QLatin1String("both")) {
        parts.append(channel == QLatin1String("app") ? QStringLiteral("in the app")
                                                     : QStringLiteral("online"));
    } else if (lapsedDays >= 1) {
        parts.append(QStringLiteral("when you come back"));
    }
    QString text = parts.first();
    if (parts.size() > 1)
        text += u' ' + parts.mid(1).join(QStringLiteral(", "));
    if (minSpendPence > 0) {
        // "orders" is needed only when nothing before it says what is bought: 10 percent with a
        // 1500 minimum reads "10% off orders over £15", but on a first order "10% off your first
        // order over £15".
        const bool plainOver =
            kind == QLatin1String("free_delivery") || onItems() || firstOrder || lapsedDays > 0;
        text += (plainOver ? QStringLiteral(" over ") : QStringLiteral(" orders over ")) +
                penceText(minSpendPence, wordingPoundSign());
    }
    if (from && until)
        text += QStringLiteral(", ") + *from + QStringLiteral("–") + *until;
    return text.replace(QStringLiteral(" ,"), QStringLiteral(","));
}

QString Offer::badge(const QString& sign) const {
    return firstOrder ? valueText(sign) + QStringLiteral(" 1st order") : valueText(sign);
}

// Limits that are not set are left out, not written as null, so readers must test for the key.
// With "€", an untitled 500 pence offer has the title "£5 off" and the badge "€5 off".
Json Offer::publicJson(const QString& sign) const {
    Json json = Json::object();
    json["id"] = platform::toStdString(id);
    json["title"] = platform::toStdString(label());
    json["badge"] = platform::toStdString(badge(sign));
    json["kind"] = platform::toStdString(kind);
    json["value"] = value;
    json["min_spend_pence"] = minSpendPence;
    json["first_order"] = firstOrder;
    if (lapsedDays > 0)
        json["lapsed_days"] = lapsedDays;
    json["channel"] = platform::toStdString(channel);
    json["types"] = wordingTextList(types);
    if (starts)
        json["starts"] = platform::toStdString(*starts);
    if (ends)
        json["ends"] = platform::toStdString(*ends);
    if (!days.empty())
        json["days"] = days;
    if (from)
        json["from"] = platform::toStdString(*from);
    if (until)
        json["until"] = platform::toStdString(*until);
    json["on_items"] = onItems();
    return json;
}

} // namespace harlune
