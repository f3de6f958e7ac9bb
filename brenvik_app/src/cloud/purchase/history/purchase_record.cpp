/*
 * Reads the purchase list from the service's JSON into records. `purchases` fetches the answer and
 * passes its entries one by one to `PurchaseRecord::fromJson`, which throws on a malformed one.
 * The exception leaves the coroutine, so a caller gets either the complete list or a failure, not
 * a shortened list.
 */
#include "brenvik_app/src/cloud/purchase/history/purchase_record.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_environment/api_exception.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// Whole minor units: a fraction is a broken answer, never one to round.
std::optional<qint64> wholeCents(const Json& json, const char* key) {
    // A null amount means there is none, which differs from an amount of 0. The number 1250 is
    // read as 1250, while 12.5 or the text "1250" throws.
    const Json& value = platform::fields::member(json, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number_integer())
        throw SignedIn::invalidAnswer();
    return platform::fields::truncatedInteger(value);
}

} // namespace

PurchaseRecord PurchaseRecord::fromJson(const Json& json) {
    using namespace answer_fields;
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    PurchaseRecord record;
    record.what = textOr(json, "what");
    // The fallback is the record's own default, so a purchase without a currency stays in "gbp".
    record.currency = optionalString(json, "currency").value_or(record.currency);
    record.status = optionalString(json, "status").value_or(QString());
    record.at = localDate(json, "at");
    record.refundedAt = localDate(json, "refunded_at");
    record.amountCents = wholeCents(json, "amount_cents");
    record.refundedCents = wholeCents(json, "refunded_cents");
    record.reason = optionalString(json, "reason");
    const Json& references = objectOrNull(json, "references");
    // References are optional: without an object here the record keeps an empty list.
    if (references.is_object()) {
        for (auto entry = references.begin(); entry != references.end(); ++entry)
            record.references.emplace_back(platform::toQString(entry.key()),
                                           platform::fields::textForm(entry.value()));
    }
    return record;
}

QCoro::Task<std::vector<PurchaseRecord>> purchases(ControlApi& api, QString tenantId) {
    auto request =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenantId, QStringLiteral("/billing/purchases")));
    // Kept in a local for the whole loop, which reads the entries out of it.
    const Json answer = co_await std::move(request);
    std::vector<PurchaseRecord> records;
    for (const Json& purchase : answer_fields::listOrNull(answer, "purchases"))
        records.push_back(PurchaseRecord::fromJson(purchase));
    co_return records;
}

} // namespace brenvik
