/*
 * Fetches one month of website card takings and turns the JSON answer into a WebsiteTakings.
 * loadWebsiteTakings builds the query, awaits the GET and hands the answer to
 * WebsiteTakings::fromJson, which leaves the figures to totalsOf and reads the payments, paging
 * and charges itself. The only shared data is the constant basis order, which totalsOf walks so
 * that the figures come out in display order. An exception from the request or from the parsing
 * reaches whoever awaits the task.
 */
#include "brenvik_app/src/cloud/pages/transactions/website_takings.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "platform/json/json_fields.h"

#include <QMap>

namespace brenvik {

namespace {
namespace takings_fields {

WebsiteTakings::Totals totalsOf(const Json& json) {
    WebsiteTakings::Totals totals;
    totals.payments = answer_fields::integerOrZero(json, "payments");
    totals.taken = answer_fields::integerOrZero(json, "taken");
    totals.refunded = answer_fields::integerOrZero(json, "refunded");
    totals.fees = answer_fields::integerOrZero(json, "fees");
    totals.paymentFees = answer_fields::integerOrZero(json, "payment_fees");
    totals.net = answer_fields::integerOrZero(json, "net");
    totals.charges = answer_fields::integerOrZero(json, "charges");
    totals.staffTipPence = answer_fields::integerOrZero(json, "staff_tip_pence");
    totals.serviceChargePence = answer_fields::integerOrZero(json, "service_charge_pence");
    totals.platformRefunded = answer_fields::integerOrZero(json, "platform_refunded");
    totals.recoveryPending = answer_fields::integerOrZero(json, "recovery_pending");
    // The bases are looked up by name in the fixed order instead of walking the object. With
    // "market" and "website" present, byBasis holds website first and then market, and a key
    // outside takingsBasisOrder() is ignored.
    const Json& byBasis = answer_fields::objectOrNull(json, "byBasis");
    for (const QString& basis : takingsBasisOrder()) {
        const std::string key = basis.toStdString();
        const Json& entry = platform::fields::member(byBasis, key.c_str());
        if (!entry.is_object())
            continue;
        WebsiteTakings::Basis figures;
        figures.basis = basis;
        // Without a label the basis key itself, such as "own_remote", is used.
        figures.label = answer_fields::textOr(entry, "label", basis);
        figures.payments = answer_fields::integerOrZero(entry, "payments");
        figures.taken = answer_fields::integerOrZero(entry, "taken");
        figures.fees = answer_fields::integerOrZero(entry, "fees");
        totals.byBasis.push_back(std::move(figures));
    }
    return totals;
}

} // namespace takings_fields
} // namespace

const std::vector<QString>& takingsBasisOrder() {
    // Built once, on the first call, so the returned reference stays valid afterwards. The strings
    // are also the JSON keys that totalsOf looks up: changing one here drops that basis from the
    // figures.
    static const std::vector<QString> order{QStringLiteral("website"), QStringLiteral("own_in_person"),
                                            QStringLiteral("own_remote"), QStringLiteral("own_collection"),
                                            QStringLiteral("market")};
    return order;
}

WebsiteTakings WebsiteTakings::fromJson(const Json& json) {
    // An answer that is not an object is refused outright, while an object without "totals" is
    // accepted with the figures at zero and byBasis empty.
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    WebsiteTakings takings;
    takings.totals = takings_fields::totalsOf(answer_fields::objectOrNull(json, "totals"));
    takings.from = answer_fields::textOr(json, "from", {});
    takings.to = answer_fields::textOr(json, "to", {});
    for (const Json& row : answer_fields::objectListOrNull(json, "transactions"))
        takings.transactions.push_back(Transaction::fromJson(row));
    takings.mode = answer_fields::optionalString(json, "mode");
    takings.feeScope = StatementFeeScope::fromJson(platform::fields::member(json, "fee_scope"));
    takings.next = answer_fields::optionalString(json, "next");
    takings.minimum = MinimumStatement::fromJson(platform::fields::member(json, "minimum"));
    for (const Json& entry : answer_fields::listOrNull(json, "charges")) {
        if (!entry.is_object())
            continue;
        Charge charge;
        charge.amount = answer_fields::integerOrZero(entry, "amount");
        charge.at = answer_fields::localDate(entry, "at");
        // The field's own default is passed as the fallback, so a charge without a currency keeps
        // "gbp".
        charge.currency = answer_fields::textOr(entry, "currency", charge.currency);
        charge.description = answer_fields::textOr(entry, "description", {});
        charge.status = answer_fields::textOr(entry, "status", {});
        takings.charges.push_back(std::move(charge));
    }
    return takings;
}

QCoro::Task<WebsiteTakings> loadWebsiteTakings(ControlApi& api, QString tenantId, QDate from, QDate to,
                                               std::optional<QString> before, std::optional<QString> mode) {
    QMap<QString, QString> query{{QStringLiteral("from"), queryDay(from)},
                                 {QStringLiteral("to"), queryDay(to)}};
    // Without a value the key is left out of the query. Only the presence of the optional is
    // tested, so a present but empty text is still sent.
    if (before)
        query.insert(QStringLiteral("before"), *before);
    if (mode)
        query.insert(QStringLiteral("mode"), *mode);
    RequestOptions options;
    options.query = std::move(query);
    auto request =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenantId, QStringLiteral("/transactions/website")),
                     std::move(options));
    const Json answer = co_await std::move(request);
    co_return WebsiteTakings::fromJson(answer);
}

} // namespace brenvik
