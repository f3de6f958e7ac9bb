/*
 * Supplies the page's wording and turns the summary's facts into labelled figures ready to show.
 * word() looks up a text in the table for the wording in use, and figures() combines those labels
 * with amounts formatted by unitsMoneyText() and passed through orderLineWords(). Apart from the
 * constant word table nothing is stored, so each call depends only on its arguments.
 */
#include "brenvik_app/src/cloud/pages/sales/sales_texts.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/word_twins.h"
#include "platform/json/json_fields.h"

#include <QVariantMap>

#include <cmath>

namespace brenvik::sales_texts {

namespace {

// Built once, on the first call. Each name maps to the English text first and the Persian second;
// a name used by the page or by figures() needs an entry here.
const WordTable& table() {
    static const WordTable words = {
        {"noPlace",
         {u"Once your business is on Brenvik and takes orders, last week’s sales show here.",
          u"وقتی کسب‌وکار شما در برنویک باشد و سفارش بگیرد، فروش "
          u"هفتهٔ "
          u"گذشته "
          u"اینجا نشان داده می‌شود."}},
        {"place", {u"Place", u"مکان"}},
        {"lastWeek", {u"Last week", u"هفتهٔ گذشته"}},
        {"refresh", {u"Refresh summary", u"به‌روزرسانی خلاصه"}},
        {"refreshing", {u"Refreshing…", u"در حال به‌روزرسانی…"}},
        {"looking", {u"Looking at last week…", u"در حال بررسی هفتهٔ گذشته…"}},
        {"orders", {u"Orders", u"سفارش‌ها"}},
        {"takings", {u"Takings", u"درآمد"}},
        {"averageOrder", {u"Average order", u"میانگین سفارش"}},
        {"returning", {u"Returning customers", u"مشتریان بازگشتی"}},
        {"email", {u"Email me this every Monday", u"هر دوشنبه این را برایم ایمیل کن"}},
    };
    return words;
}

QVariantMap figure(const char* key, const QString& label, const QString& value) {
    return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("value"), value}};
}

QString moneyFigure(const QString& wording, const Json& facts, const char* key, const QString& currency) {
    const Json& amount = platform::fields::member(facts, key);
    // A missing or non-numeric amount shows a dash, which keeps "not known" apart from a real zero
    // such as "£0.00".
    if (!amount.is_number())
        return QStringLiteral("–");
    return orderLineWords(wording, unitsMoneyText(amount.get<double>(), currency));
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

QString unitsMoneyText(double amount, const QString& currency) {
    // Rounded first, so that an amount that rounds to nothing has no sign.
    const double cents = std::round(std::abs(amount) * 100.0);
    // With "£", -0.004 rounds to 0 cents and gives "£0.00", while -12.5 gives 1250 cents and
    // "-£12.50". The sign goes before the currency, so the number itself is formatted from the
    // absolute value.
    const bool negative = amount < 0 && cents > 0;
    return (negative ? QStringLiteral("-") : QString()) + currency + QString::number(cents / 100.0, 'f', 2);
}

QVariantList figures(const QString& wording, const Json& facts) {
    const Json& sign = platform::fields::member(facts, "currency");
    // The pound sign stands in only when "currency" is missing or null.
    const QString currency = sign.is_null() ? QStringLiteral("£") : platform::fields::textForm(sign);
    const Json& orders = platform::fields::member(facts, "orders");
    // These three figures are present whatever the facts hold: a missing order count reads as 0, a
    // missing amount as a dash.
    QVariantList list{
        figure("orders", word(wording, QStringLiteral("orders")),
               localDigits(wording,
                           orders.is_null() ? QStringLiteral("0") : platform::fields::textForm(orders))),
        figure("takings", word(wording, QStringLiteral("takings")),
               moneyFigure(wording, facts, "revenue", currency)),
        figure("average", word(wording, QStringLiteral("averageOrder")),
               moneyFigure(wording, facts, "average_order", currency)),
    };
    const Json& customers = platform::fields::member(facts, "customers");
    // The fourth figure appears only when "customers" is an object, so the list has three or four
    // entries.
    if (customers.is_object()) {
        const Json& share = platform::fields::member(customers, "returning_pct");
        // The share is taken as a percentage already and isn't scaled: 40 becomes "40%", and a
        // null or missing share "0%".
        const QString value = share.is_null() ? QStringLiteral("0") : platform::fields::textForm(share);
        list.append(figure("returning", word(wording, QStringLiteral("returning")),
                           orderLineWords(wording, value + u'%')));
    }
    return list;
}

} // namespace brenvik::sales_texts
