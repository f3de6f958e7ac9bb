/*
 * Reads the "fee_scope" of a card-takings statement into rows and two texts. The texts all go
 * through feeScopeText, which makes an absent one empty, so a caller cannot tell absent from
 * empty.
 */
#include "brenvik_app/src/cloud/statement_fee_scope.h"

#include "brenvik_app/src/cloud/answer_fields.h"

namespace brenvik {

namespace {

QString feeScopeText(const Json& object, const char* key) {
    return answer_fields::optionalString(object, key).value_or(QString());
}

} // namespace

std::optional<StatementFeeScope> StatementFeeScope::fromJson(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    StatementFeeScope scope;
    for (const Json& entry : answer_fields::listOrNull(value, "rows")) {
        // Only objects are rows; anything else in the list is passed over.
        if (!entry.is_object())
            continue;
        // Filled by position, so the order has to follow the fields of Row: commission, component,
        // paymentFee.
        scope.rows.push_back(Row{feeScopeText(entry, "commission"), feeScopeText(entry, "component"),
                                 feeScopeText(entry, "payment_fee")});
    }
    scope.payment = feeScopeText(value, "payment");
    scope.staffNotice = feeScopeText(value, "staff_notice");
    return scope;
}

} // namespace brenvik
