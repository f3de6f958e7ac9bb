#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// Money is whole pence (minor units of the bill's currency) in a signed 64-bit integer. An amount read from
// JSON is any JSON number taken as whole pence (halves away from zero); absent or null reads as 0; any
// other JSON type makes the answer unreadable (SignedIn::invalidAnswer()).

// One tender of a bill: "card", "cash", "card_elsewhere", "cash_refund" (another kind is a part to check)
// in the state "paid", "refunded", "waiting", "pending", "failed", "declined", "ended" or "cancelled".
struct BillPart {
    QString id{};
    QString kind{};
    QString state{};
    qint64 amountPence = 0;
    qint64 tipPence = 0;
    qint64 refundedPence = 0;

    // The fields as text whatever their JSON type; amounts as above.
    static BillPart fromJson(const Json& json);
    // amountPence + tipPence - refundedPence.
    qint64 refundablePence() const;

    bool operator==(const BillPart&) const = default;
};

// What takes the part in progress: "waiting" (for the card or the customer) or "declined"; any other state
// means nothing waits. `tender` "online" is a payment link, "android_tap_to_pay"/"ios_tap_to_pay" a staff
// phone, anything else a card reader.
struct ReaderStatus {
    QString state{};
    std::optional<QString> tender{};
    std::optional<QString> message{};
    // A test reader that can pretend a card was tapped; only JSON true counts.
    bool test = false;

    // None unless `json` is an object.
    static std::optional<ReaderStatus> fromJson(const Json& json);

    bool operator==(const ReaderStatus&) const = default;
};

// An in-person bill as the cloud answers it; a page replaces it whole with every answer. Status "open"
// takes money, "paid" is closed fully paid, "short" closed with less paid; any other status shows closed.
struct Bill {
    QString id{};
    QString description{};
    QString currency = QStringLiteral("gbp");
    // "null" when the answer has none.
    QString status{};
    qint64 duePence = 0;
    qint64 paidPence = 0;
    qint64 leftPence = 0;
    qint64 tipsPence = 0;
    std::vector<BillPart> parts{};
    // The part a reader, a phone or a link is working on.
    std::optional<QString> part{};
    std::optional<ReaderStatus> reader{};
    std::optional<QString> shortReason{};
    // The card payment's secret of the part in progress, for Tap to Pay only: never logged, never shown,
    // never put into a QML property.
    std::optional<QString> clientSecret{};

    // Throws SignedIn::invalidAnswer() for an answer that is no object, "parts" that is neither a list nor
    // null, or an amount that is neither a number nor null.
    static Bill fromJson(const Json& json);

    bool operator==(const Bill&) const = default;
};

// What a new bill is made of; only what is given is sent.
struct BillRequest {
    std::optional<qint64> app{};
    std::optional<qint64> runtimeOrder{};
    // The pence of a sale that is no order (a till sale, a reader test).
    std::optional<qint64> food{};
    std::optional<QString> description{};
    // The pence the staff member typed.
    std::optional<qint64> amount{};
    bool confirmAmount = false;
    // "paid" or "unpaid": how an outside platform's order was paid.
    std::optional<QString> platformPayment{};

    // The keys given, in the order "app", "runtime_order", "food", "description", "amount",
    // "confirm_amount" (only when true), "platform_payment".
    Json body() const;
};

// The bill after a payment link went out, and the last four digits of the number it went to ("link_to",
// empty when absent).
struct LinkSent {
    Bill bill{};
    QString linkTo{};
};

// What the phone's card terminal needs to connect. The secret is never logged, shown or put into QML.
struct ConnectionToken {
    QString secret{};
    Json location{};
    bool test = false;
    Json onBehalfOf{};
    bool tosAcceptancePermitted = false;

    static ConnectionToken fromJson(const Json& json);
};

// "/api/t/" + the tenant as one percent-encoded path segment: the base of every business path.
QString tenantApiPath(const QString& tenant);
// An id as one percent-encoded path segment (bill and part ids may hold "/").
QString billPathSegment(const QString& id);

// The request id of one money-moving intent: "pay-" + microseconds since the epoch + "-" + a random number
// from 0 to 2^30 - 1 from the system's secure source.
QString newPaymentRequest();

// The in-person bill endpoints under tenantApiPath(tenant) + "/in-person/bills"; every call answers the bill
// unless noted, and a failure reaches the caller as ApiException.
struct InPersonApi {
    static QCoro::Task<Bill> createBill(ControlApi& api, QString tenant, BillRequest request);
    static QCoro::Task<Bill> getBill(ControlApi& api, QString tenant, QString bill);
    // `reader`: a card reader's id, or "android_tap_to_pay" for Tap to Pay on this phone.
    static QCoro::Task<Bill> payCard(ControlApi& api, QString tenant, QString bill, qint64 amount,
                                     QString reader, QString request, qint64 tip);
    // `to`: "+447" and nine more digits.
    static QCoro::Task<LinkSent> sendLink(ControlApi& api, QString tenant, QString bill, QString request,
                                          QString to);
    static QCoro::Task<Bill> changeAmount(ControlApi& api, QString tenant, QString bill, qint64 amount,
                                          std::optional<QString> note, QString request);
    static QCoro::Task<Bill> closeBill(ControlApi& api, QString tenant, QString bill, QString reason);
    // `action`: "cancel", "simulate" or "retry"; none asks for the part's latest state (polling).
    static QCoro::Task<Bill> partAction(ControlApi& api, QString tenant, QString bill, QString part,
                                        std::optional<QString> action);
    static QCoro::Task<Bill> refundPart(ControlApi& api, QString tenant, QString bill, QString part,
                                        qint64 amount, QString request);
    // `platform`: "android" from the pay page.
    static QCoro::Task<ConnectionToken> connectionToken(ControlApi& api, QString tenant, QString bill,
                                                        QString platform);
};

// Parts paid without a card reader, each under a request id.
struct PayInPersonBills {
    static QCoro::Task<Bill> cash(ControlApi& api, QString tenant, QString bill, qint64 pence,
                                  QString request);
    static QCoro::Task<Bill> cardElsewhere(ControlApi& api, QString tenant, QString bill, qint64 pence,
                                           QString request);
    // cash() for the kind "cash", cardElsewhere() for any other.
    static QCoro::Task<Bill> byKind(ControlApi& api, QString tenant, QString bill, QString kind, qint64 pence,
                                    QString request);
};

} // namespace brenvik
