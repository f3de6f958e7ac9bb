/*
 * Turns an engine payment record into an OrderPayment and answers whether anything is still to be
 * taken for it. fromJson checks the types, the state, the amounts and then how label and amounts
 * agree, and gives the shared unknown() at the first failure. The questions at the end look only
 * at state and leftPence, so they rely on those checks having been made when the record was read.
 */
#include "brenvik_wire/order_payment.h"

#include "brenvik_wire/wire_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace brenvik {

namespace {

// A state missing from this list makes the whole record unknown; "unknown" itself is not in it.
const std::array<const char*, 8> kStates = {"paid",          "not_paid",       "part_paid", "refunded",
                                            "part_refunded", "payment_failed", "disputed",  "platform_paid"};

// A finite, whole amount of at least 0 that fits a 64-bit integer; 250.0 counts as whole.
std::optional<qint64> wholeAmount(const Json& value) {
    // Unsigned values come first because is_number_integer is also true for them, and reading one
    // above the signed maximum as qint64 would turn it negative.
    if (value.is_number_unsigned()) {
        const auto amount = value.get<quint64>();
        if (amount > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(amount);
    }
    if (value.is_number_integer()) {
        const auto amount = value.get<qint64>();
        return amount < 0 ? std::nullopt : std::optional<qint64>(amount);
    }
    if (value.is_number_float()) {
        const double amount = value.get<double>();
        // 2^63 itself no longer fits.
        if (!std::isfinite(amount) || amount < 0 || std::trunc(amount) != amount ||
            amount >= 9.2233720368547758e18)
            return std::nullopt;
        return qint64(amount);
    }
    return std::nullopt;
}

} // namespace

const OrderPayment& OrderPayment::unknown() {
    static const OrderPayment payment = [] {
        OrderPayment unknown;
        unknown.state = QStringLiteral("unknown");
        unknown.label = QStringLiteral("NOT PAID / check payment");
        return unknown;
    }();
    return payment;
}

OrderPayment OrderPayment::fromJson(const Json& value) {
    using wire_fields::at;
    const Json& stateValue = at(value, "state");
    const Json& labelValue = at(value, "label");
    if (!value.is_object() || !stateValue.is_string() || !labelValue.is_string())
        return unknown();
    const std::string& state = stateValue.get_ref<const std::string&>();
    if (std::find(kStates.begin(), kStates.end(), state) == kStates.end())
        return unknown();
    // A missing amount is not taken as 0: without all four whole amounts the record is unknown.
    const std::optional<qint64> due = wholeAmount(at(value, "due_pence"));
    const std::optional<qint64> paid = wholeAmount(at(value, "paid_pence"));
    const std::optional<qint64> left = wholeAmount(at(value, "left_pence"));
    const std::optional<qint64> refunded = wholeAmount(at(value, "refunded_pence"));
    if (!due || !paid || !left || !refunded)
        return unknown();
    const std::string& label = labelValue.get_ref<const std::string&>();
    if (state == "paid") {
        // With 1200 due, 1250 paid and 0 left the record stands; 1000 paid, or 1 left, makes it
        // unknown.
        if (*left != 0 || *paid < *due || label != "PAID")
            return unknown();
    } else if (label == "PAID") {
        // The label "PAID" is reserved for the state "paid", so a record in another state cannot
        // show it.
        return unknown();
    }
    if (state == "platform_paid" && (*left != 0 || !label.starts_with("Paid on ")))
        return unknown();
    return OrderPayment{.state = platform::toQString(state),
                        .label = platform::toQString(label),
                        .currency = wire_fields::textOr(at(value, "currency"), QStringLiteral("gbp")),
                        .method = wire_fields::text(at(value, "method")),
                        .duePence = *due,
                        .paidPence = *paid,
                        .leftPence = *left,
                        .refundedPence = *refunded,
                        .handoverAllowed = wire_fields::trueOnlyWhenTrue(at(value, "handover_allowed"))};
}

Json OrderPayment::toJson() const {
    // An unknown payment is written like the rest; its state fails the kStates test on reading and
    // gives unknown() again.
    return Json{{"state", platform::toStdString(state)},
                {"label", platform::toStdString(label)},
                {"due_pence", duePence},
                {"paid_pence", paidPence},
                {"left_pence", leftPence},
                {"refunded_pence", refundedPence},
                {"currency", platform::toStdString(currency)},
                {"method", platform::toStdString(method)},
                {"handover_allowed", handoverAllowed}};
}

bool OrderPayment::isPaid() const {
    return state == u"paid";
}

bool OrderPayment::isSettled() const {
    return isPaid() || state == u"platform_paid";
}

bool OrderPayment::nothingToTake() const {
    // A part refund counts only with nothing left: 0 left gives true, 300 left gives false. The
    // unknown payment gives false.
    return isSettled() || state == u"refunded" || (state == u"part_refunded" && leftPence == 0);
}

} // namespace brenvik
