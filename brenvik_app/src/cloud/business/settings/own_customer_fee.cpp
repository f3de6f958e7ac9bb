#include "brenvik_app/src/cloud/business/settings/own_customer_fee.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"

namespace brenvik {

namespace {

// The text form of a member: a JSON text as it is, any other value as JSON writes it; absent or null
// gives the fallback.
QString feeTextOf(const Json& object, const char* key, const QString& fallback) {
    if (!object.is_object() || !object.contains(key) || object.at(key).is_null())
        return fallback;
    const Json& value = object.at(key);
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// Built outside the coroutine: g++ 12 mishandles braced JSON lists inside one.
Json feeModeBody(const QString& mode) {
    return Json{{"mode", mode.toStdString()}};
}

} // namespace

OwnCustomerFee OwnCustomerFee::fromJson(const Json& json) {
    OwnCustomerFee fee;
    fee.mode = feeTextOf(json, "mode", fee.mode);
    fee.text = feeTextOf(json, "text", QString());
    fee.note = feeTextOf(json, "note", QString());
    for (const Json& entry : answer_fields::listOrNull(json, "choices")) {
        if (!entry.is_object())
            continue;
        fee.choices.push_back({feeTextOf(entry, "mode", QString()), feeTextOf(entry, "text", QString())});
    }
    return fee;
}

QCoro::Task<OwnCustomerFee> ownCustomerFee(ControlApi& api, QString tenantId) {
    QCoro::Task<Json> reading =
        api.send(QByteArrayLiteral("GET"), tenantPath(tenantId, QStringLiteral("/own-customer-fee")));
    const Json answer = co_await std::move(reading);
    co_return OwnCustomerFee::fromJson(answer);
}

QCoro::Task<OwnCustomerFee> setOwnCustomerFee(ControlApi& api, QString tenantId, QString mode) {
    RequestOptions options;
    options.body = feeModeBody(mode);
    QCoro::Task<Json> storing =
        api.send(QByteArrayLiteral("PUT"), tenantPath(tenantId, QStringLiteral("/own-customer-fee")),
                 std::move(options));
    const Json answer = co_await std::move(storing);
    co_return OwnCustomerFee::fromJson(answer);
}

} // namespace brenvik
