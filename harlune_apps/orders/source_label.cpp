/*
 * Builds the short origin label of an order and cuts a record down for staff. sourceLabel gives a
 * receipt precedence over the market, and the market over the platform text; staffRecordView adds
 * that label to its copy where a receipt or market trace calls for one.
 */
#include "harlune_apps/orders/source_label.h"

#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

namespace harlune {

namespace {

bool holdsMap(const Json& order, const char* key) {
    return platform::fields::member(order, key).is_object();
}

bool cameThroughMarket(const Json& order, const char* key) {
    return platform::fields::member(order, key) == Json("brenvik");
}

// The market's order reference as staff read it out: letters and digits only, in capitals, at most 6.
QString marketReference(const Json& order) {
    const QString written = platform::fields::textForm(
        platform::fields::member(platform::fields::member(order, "_market"), "ref"));
    // Filtering comes before the cut, so separators do not use up the six places: "ab-12cd34"
    // becomes "AB12CD".
    QString kept;
    for (const QChar c : written) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            kept += c.toUpper();
    }
    return kept.left(6);
}

// A receipt's reference without the "#" it is often printed with, nor the blanks after it.
QString receiptReference(const Json& receipt) {
    const QString ref =
        platform::fields::trimmed(platform::fields::textForm(platform::fields::member(receipt, "ref")));
    if (!ref.startsWith(u'#'))
        return ref;
    // One "#" is dropped with the blanks behind it: "# 4471" gives "4471", while "##5" gives "#5".
    qsizetype at = 1;
    while (at < ref.size() && platform::ecma::isSpace(ref[at]))
        ++at;
    return ref.mid(at);
}

} // namespace

std::optional<QString> sourceLabel(const Json& order, const Json& platform) {
    // An order with both a receipt and a market map is labelled by its receipt.
    const bool fromReceipt = holdsMap(order, "_receipt");
    if (!fromReceipt) {
        if (holdsMap(order, "_market") || cameThroughMarket(order, "via") ||
            cameThroughMarket(order, "_via")) {
            const QString ref = marketReference(order);
            return ref.isEmpty() ? QStringLiteral("Brenvik") : QStringLiteral("Brenvik #") + ref;
        }
        const QString own = platform::fields::trimmed(platform::fields::textForm(platform)).toLower();
        // The text was lower-cased above, so "Website" and "PHONE" get no label either. Receipt
        // orders never reach this test.
        if (own.isEmpty() || own == u"website" || own == u"phone")
            return std::nullopt;
    }
    // Static because the reference below may be bound to it and must not outlive it.
    static const Json noReceipt = Json::object();
    const Json& receipt = fromReceipt ? platform::fields::member(order, "_receipt") : noReceipt;
    const Json& named =
        platform::fields::has(receipt, "platform") ? platform::fields::member(receipt, "platform") : platform;
    const QString name = platform::fields::trimmed(platform::fields::textForm(named));
    const QString ref = receiptReference(receipt);
    // An order without a receipt has no reference here, so its label is the platform's name alone.
    // A reference without a name becomes "Order #4471".
    if (ref.isEmpty())
        return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    return (name.isEmpty() ? QStringLiteral("Order") : name) + QStringLiteral(" #") + ref;
}

Json staffRecordView(const Json& record) {
    if (!record.is_object())
        return record;
    Json view = record;
    for (const char* key :
         {"_customer", "pay", "accept", "_driver", "_stop", "_geo", "_receipt", "_delivery"})
        view.erase(key);
    // Only "via" is looked at here: the staff API hands out record views, where the channel goes by that
    // name.
    if (holdsMap(record, "_receipt") || holdsMap(record, "_market") || cameThroughMarket(record, "via")) {
        // Reads the original record, because the copy has already lost "_receipt". The label is
        // none, and "source" null, when a receipt gives neither a platform nor a reference.
        const std::optional<QString> label = sourceLabel(record);
        view["source"] = label ? Json(platform::toStdString(*label)) : Json(nullptr);
    }
    return view;
}

} // namespace harlune
