/*
 * Turns a delete request into the engine's filter and reads the engine's answer back as a plan.
 * Preview and deletion send the same filter and share one answer type; the deletion adds the
 * expected count, and a batch in its answer marks a completed deletion. Money arrives as a decimal
 * number and is kept in whole minor units, which needs the currency's number of decimals.
 */
#include "brenvik_app/src/cloud/business/engine/deletion_api.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"

#include <QSet>

#include <cmath>
#include <utility>

namespace brenvik {

Json DeleteRequest::toJson() const {
    Json filter{{"list", platform::toStdString(list)}};
    // Unset parts are left out of the filter instead of being sent empty. A request with just a
    // list of "orders" becomes {"list": "orders"}.
    if (!ids.isEmpty()) {
        Json all = Json::array();
        for (const qint64 id : ids)
            all.push_back(id);
        filter["ids"] = std::move(all);
    }
    // Holds pointers to the members to avoid copying the strings. In the loop, the first star
    // reaches the optional and the second its text, so the second is used after the check.
    const std::pair<const char*, const std::optional<QString>*> keys[] = {{"day", &day},
                                                                          {"from", &from},
                                                                          {"to", &to},
                                                                          {"payment", &payment},
                                                                          {"fulfilment", &fulfilment},
                                                                          {"source", &source},
                                                                          {"status", &status}};
    for (const auto& [key, value] : keys) {
        if (*value)
            filter[key] = platform::toStdString(**value);
    }
    return filter;
}

// Gives how many decimals a currency has, ignoring the case of the code. A code in none of the
// groups, unknown ones included, gets 2. The same number is used to read an amount and to write
// it, so a change here affects both.
int currencyMinorDigits(const QString& currency) {
    static const QSet<QString> none{QStringLiteral("BIF"), QStringLiteral("CLP"), QStringLiteral("DJF"),
                                    QStringLiteral("GNF"), QStringLiteral("ISK"), QStringLiteral("JPY"),
                                    QStringLiteral("KMF"), QStringLiteral("KRW"), QStringLiteral("PYG"),
                                    QStringLiteral("RWF"), QStringLiteral("UGX"), QStringLiteral("UYI"),
                                    QStringLiteral("VND"), QStringLiteral("VUV"), QStringLiteral("XAF"),
                                    QStringLiteral("XOF"), QStringLiteral("XPF")};
    static const QSet<QString> three{QStringLiteral("BHD"), QStringLiteral("IQD"), QStringLiteral("JOD"),
                                     QStringLiteral("KWD"), QStringLiteral("LYD"), QStringLiteral("OMR"),
                                     QStringLiteral("TND")};
    const QString code = currency.toUpper();
    if (none.contains(code))
        return 0;
    if (three.contains(code))
        return 3;
    if (code == u"CLF" || code == u"UYW")
        return 4;
    return 2;
}

DeletePlan DeletePlan::fromJson(const Json& answer) {
    const Json object = engineAnswerMap(answer);
    DeletePlan plan;
    plan.count = engineWhole(object, "count").value_or(0);
    plan.kept = engineWhole(object, "kept").value_or(0);
    plan.deleted = engineWhole(object, "deleted").value_or(0);
    plan.waiting = engineWhole(object, "waiting").value_or(0);
    plan.minutes = engineWhole(object, "minutes");
    // Has to be read before the total, whose scale depends on it.
    plan.currency = engineText(object, "currency", QStringLiteral("GBP"));
    if (const auto total = object.find("total"); total != object.end() && total->is_number()) {
        // A total of 12.34 in GBP becomes 1234. Rounding matters because the product can fall just
        // short: 0.29 times 100 gives 28.999999999999996, which cutting off would turn into 28.
        const double minor = total->get<double>() * std::pow(10.0, currencyMinorDigits(plan.currency));
        // Below this limit a double still holds whole numbers exactly and the result fits in 64
        // bits. A larger or non-finite total is left unset, and the summary then omits it.
        if (std::isfinite(minor) && std::abs(minor) < 9e15)
            plan.total = std::llround(minor);
    }
    plan.summary = engineText(object, "summary");
    // A null batch counts as absent, because callers take the mere presence of a value as proof
    // that rows were deleted.
    if (const auto batch = object.find("batch"); batch != object.end() && !batch->is_null())
        plan.batch = engineText(object, "batch");
    return plan;
}

DeletionApi::Factory DeletionApi::make = [](harlune::ui::AppModel* model) {
    return std::unique_ptr<DeletionApi>(new RpcDeletionApi(model));
};

QCoro::Task<DeletePlan> RpcDeletionApi::preview(DeleteRequest request) const {
    auto task =
        engineCallLoose(_rpc, QStringLiteral("business.deletePreview"), Json{{"filter", request.toJson()}});
    const Json answer = co_await std::move(task);
    co_return DeletePlan::fromJson(answer);
}

QCoro::Task<DeletePlan> RpcDeletionApi::remove(DeleteRequest request, qint64 expected) const {
    // The filter is built again from the request, so the expected count belongs with it only if
    // the caller passes the same request it previewed.
    auto task = engineCallLoose(_rpc, QStringLiteral("business.delete"),
                                Json{{"filter", request.toJson()}, {"expected", expected}});
    const Json answer = co_await std::move(task);
    co_return DeletePlan::fromJson(answer);
}

} // namespace brenvik
