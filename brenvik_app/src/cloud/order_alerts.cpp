/*
 * Carries the order-alert settings between the service's JSON and OrderAlerts, and reads and
 * stores them through ControlApi. Decoding forgives what is absent and refuses what has the wrong
 * kind: a missing key falls back to the struct's own default, while a number key holding text
 * throws. Both requests use the same path and decode the answer through fromJson, so a save
 * returns alerts built exactly as a read builds them.
 */
#include "brenvik_app/src/cloud/order_alerts.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "platform/json/json_fields.h"

#include <cmath>
#include <limits>

namespace brenvik {

namespace {

const QString kAlertsPath = QStringLiteral("/order-alerts");

// Any JSON number, cut toward zero; missing or null gives the default.
qint64 minutesOr(const Json& json, const char* key, qint64 fallback) {
    const Json& value = platform::fields::member(json, key);
    if (value.is_null())
        return fallback;
    if (value.is_number_integer())
        return value.get<qint64>();
    // Whole numbers have returned above, so what is left is a fraction or a wrong kind such as
    // text, a list or a boolean.
    if (!value.is_number_float())
        throw SignedIn::invalidAnswer();
    // 2.9 becomes 2 and -2.9 becomes -2.
    const double number = std::trunc(value.get<double>());
    // The largest qint64 is not exact as a double and rounds up to a value that no longer fits, so
    // the limit is half of it. Without this check the cast below would be undefined for huge
    // numbers.
    if (!std::isfinite(number) || std::abs(number) > double(std::numeric_limits<qint64>::max() / 2))
        throw SignedIn::invalidAnswer();
    return qint64(number);
}

std::optional<qint64> minutesOrNone(const Json& json, const char* key) {
    if (platform::fields::member(json, key).is_null())
        return std::nullopt;
    // The 0 is never returned: null has already left as none, and a wrong kind throws.
    return minutesOr(json, key, 0);
}

// An entry written as a JSON number, such as 12345, becomes the text "12345" instead of failing
// the whole answer.
QString textOf(const Json& entry) {
    return entry.is_string() ? platform::stringOf(entry) : QString::fromStdString(entry.dump());
}

} // namespace

OrderAlerts OrderAlerts::fromJson(const Json& json) {
    OrderAlerts alerts;
    // Compared with a JSON false rather than converted: null, text and numbers all differ from
    // false and leave ringing on. The approval below compares with true, so the same values leave
    // it off.
    alerts.ring = platform::fields::member(json, "ring") != Json(false);
    alerts.bookingRequiresApproval =
        platform::fields::member(json, "booking_requires_approval") == Json(true);
    alerts.bookingApprovalMinutes =
        minutesOr(json, "booking_approval_minutes", alerts.bookingApprovalMinutes);
    alerts.acceptMinutes = minutesOrNone(json, "accept_minutes");
    alerts.remindAfterSeconds = minutesOr(json, "remind_after_seconds", alerts.remindAfterSeconds);
    alerts.phoneCall = platform::fields::member(json, "phone_call") != Json(false);
    alerts.callAfterMinutes = minutesOr(json, "call_after_minutes", alerts.callAfterMinutes);
    const Json& numbers = platform::fields::member(json, "numbers");
    if (!numbers.is_null() && !numbers.is_array())
        throw SignedIn::invalidAnswer();
    // A null list becomes an empty array here. Mixing it with the reference makes the expression a
    // temporary, which the loop keeps alive until it ends.
    for (const Json& entry : numbers.is_array() ? numbers : Json::array())
        alerts.numbers << textOf(entry);
    alerts.callsAvailable = platform::fields::member(json, "calls_available") == Json(true);
    alerts.platformAcceptMinutes = minutesOr(json, "platform_accept_minutes", alerts.platformAcceptMinutes);
    return alerts;
}

Json OrderAlerts::toJson() const {
    Json sent = Json::array();
    for (const QString& number : numbers) {
        // " 123 " is sent as "123", and an entry of blanks only is dropped.
        const QString trimmed = number.trimmed();
        if (!trimmed.isEmpty())
            sent.push_back(trimmed.toStdString());
    }
    return Json{{"ring", ring},
                {"booking_requires_approval", bookingRequiresApproval},
                {"booking_approval_minutes", bookingApprovalMinutes},
                {"accept_minutes", acceptMinutes ? Json(*acceptMinutes) : Json()},
                {"remind_after_seconds", remindAfterSeconds},
                {"phone_call", phoneCall},
                {"call_after_minutes", callAfterMinutes},
                {"numbers", std::move(sent)}};
}

OrderAlerts OrderAlerts::copyWith(const OrderAlertsChange& change) const {
    OrderAlerts copy = *this;
    copy.ring = change.ring.value_or(ring);
    copy.bookingRequiresApproval = change.bookingRequiresApproval.value_or(bookingRequiresApproval);
    copy.bookingApprovalMinutes = change.bookingApprovalMinutes.value_or(bookingApprovalMinutes);
    copy.remindAfterSeconds = change.remindAfterSeconds.value_or(remindAfterSeconds);
    copy.phoneCall = change.phoneCall.value_or(phoneCall);
    copy.callAfterMinutes = change.callAfterMinutes.value_or(callAfterMinutes);
    // An empty list in the change clears the numbers; only an unset one keeps them.
    copy.numbers = change.numbers.value_or(numbers);
    return copy;
}

QCoro::Task<OrderAlerts> orderAlerts(ControlApi& api, QString tenantId) {
    auto request = api._request(QByteArrayLiteral("GET"), tenantPath(tenantId, kAlertsPath));
    const Json answer = co_await std::move(request);
    co_return OrderAlerts::fromJson(answer);
}

QCoro::Task<OrderAlerts> saveOrderAlerts(ControlApi& api, QString tenantId, Json body) {
    RequestOptions options;
    options.body = std::move(body);
    auto request =
        api._request(QByteArrayLiteral("PUT"), tenantPath(tenantId, kAlertsPath), std::move(options));
    // The result is built from this answer and not from the body, so a body naming only some
    // settings still yields a complete OrderAlerts.
    const Json answer = co_await std::move(request);
    co_return OrderAlerts::fromJson(answer);
}

} // namespace brenvik
