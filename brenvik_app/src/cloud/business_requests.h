#pragma once

#include "brenvik_app/src/cloud/billing.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// The account's and the business's smaller requests for the account, security, team, website, numbers,
// market and money pages: one function per request, each returning the part of the answer its page needs.
// The tenant id goes into the path as one percent-encoded segment. Every failure of the request comes out
// as the ApiException of ControlApi::_request, unchanged; an answer whose value has the wrong kind where a
// number, text, list or object is needed throws SignedIn::invalidAnswer(). Absent and null keys take
// their defaults.

// A hand-over of one of the business's phone numbers to another account or carrier.
struct Handover {
    // Moving the number to another carrier.
    struct Port {
        QString accountNumber{};
        QString accountNumberDigits{};
        QString carrier = QStringLiteral("Twilio");
        bool pinNeeded = false;
    };

    // The text "null" when the answer has none, as every other plain text of an absent value.
    QString id{};
    QString target{};
    QString how{};
    QString status = QStringLiteral("requested");
    std::optional<QString> note{};
    // In the device's time; none when the text does not parse.
    std::optional<QDateTime> createdAt{};
    std::optional<QString> code{};
    std::optional<QString> gainingAccount{};
    std::optional<Port> port{};

    static Handover fromJson(const Json& json);
};

// An e-mail change waiting for confirmation: the answer's "change" object, read by the page that shows it.
struct EmailChange {
    Json change = Json::object();
};

// An offer to take over a business, as the cloud sent it; the transfer panels read its keys.
struct BusinessTransfer {
    Json offer = Json::object();

    // The text of the offer's "id".
    QString id() const;
    // The text of a key's value (a number as written); empty when absent or null.
    QString text(const char* key) const;
    QString status() const { return text("status"); }
    // True only when the key holds exactly true.
    bool flag(const char* key) const;
    // A date-time key read as ISO 8601, in the device's time; none when absent or not a date.
    std::optional<QDateTime> date(const char* key) const;
    // "completed" exactly true, or the status "done".
    bool finished() const;
    // "staffHelpDays" when it is a whole number, else 30.
    qint64 staffHelpDays() const;
};

// The design of one of the business's websites.
struct SiteDesign {
    qint64 palette = 1;
    // The preview's address on the API's host (or where the cloud points), http or https only; empty when
    // the answer names none or another kind of address.
    QString previewUrl{};
    std::optional<qint64> theme{};

    // `base`: the API's base address, which a path of the answer is resolved against.
    static SiteDesign fromJson(const Json& json, const QUrl& base);
};

// The live voice room a talk page joins.
struct TalkRoom {
    QString mode{};
    QString room{};
    QString token{};
    QString url{};

    // `askedMode` stands in for an answer without "mode".
    static TalkRoom fromJson(const Json& json, const QString& askedMode);
};

// One money transaction of the business's statement with the service.
struct Transaction {
    std::optional<QDateTime> at{};
    QString kind = QStringLiteral("card");
    QString description{};
    QString currency = QStringLiteral("gbp");
    QString status{};
    // Minor units of `currency`.
    qint64 amount = 0;
    qint64 refunded = 0;
    qint64 platformRefunded = 0;
    qint64 recoveryPending = 0;
    qint64 fee = 0;
    qint64 staffTipPence = 0;
    qint64 serviceChargePence = 0;
    qint64 paymentFee = 0;
    qint64 feeAdjustment = 0;
    std::optional<qint64> net{};
    std::optional<qint64> order{};
    std::optional<QString> url{};
    std::optional<QString> pdf{};
    std::optional<QString> number{};
    std::optional<QString> feeLabel{};
    std::optional<QString> feeBasis{};
    std::optional<QString> paymentFeeLabel{};
    std::optional<QString> paymentFeeRate{};

    static Transaction fromJson(const Json& json);
};

// The business's statement with the service: its transactions, VAT and minimum monthly statement.
struct Transactions {
    // False only when the answer says so: more transactions exist than it lists.
    bool complete = true;
    std::optional<MinimumStatement> minimum{};
    std::vector<Transaction> rows{};
    Vat vat{};

    static Transactions fromJson(const Json& json);
};

// A new authenticator secret and its otpauth address, made by the cloud for one set-up. Only the set-up
// dialog holds it, for as long as it shows it: it is never logged, stored or kept anywhere else.
struct TotpSetup {
    QString secret{};
    QString uri{};
};

// GET "/api/t/{tenant}/sites/{site}/design".
QCoro::Task<SiteDesign> siteDesign(ControlApi& api, QString tenantId, qint64 siteId);
// PUT "/api/t/{tenant}/sites/{site}/design" with exactly {"theme", "palette"}; the answer is not read.
QCoro::Task<void> setSiteDesign(ControlApi& api, QString tenantId, qint64 siteId, qint64 theme,
                                qint64 palette);
// PUT "/api/t/{tenant}/sites/{site}/level" with {"level"}.
QCoro::Task<void> setSiteLevel(ControlApi& api, QString tenantId, qint64 siteId, qint64 level);
// GET "/api/t/{tenant}/sites/{site}/level": the answer's whole-number "level" (0 when it has none).
QCoro::Task<qint64> siteLevel(ControlApi& api, QString tenantId, qint64 siteId);
// GET "/api/me/email-change": none unless the answer's "change" is an object.
QCoro::Task<std::optional<EmailChange>> emailChange(ControlApi& api);
// GET "/api/t/{tenant}/handovers/numbers": the hand-over of each number, by number; entries that are not
// objects are left out.
QCoro::Task<QMap<QString, Handover>> numberHandovers(ControlApi& api, QString tenantId);
// DELETE "/api/t/{tenant}/handovers/{id}": withdraws a domain's or a number's move; the answer is not read.
QCoro::Task<void> deleteHandover(ControlApi& api, QString tenantId, QString handoverId);
// A move request is open while its status is "requested" or "ready".
bool handoverOpen(const Handover& handover);
// GET "/api/t/{tenant}/market/refund-policy": the whole-number "preparing_percent" (0 when absent).
QCoro::Task<qint64> refundPolicy(ControlApi& api, QString tenantId);
// PUT "/api/t/{tenant}/market/refund-policy" with {"preparing_percent"}: the whole-number share the answer
// says is now in force.
QCoro::Task<qint64> setRefundPolicy(ControlApi& api, QString tenantId, qint64 percent);
// POST "/api/t/{tenant}/talk" with {"mode", "language": "auto", "as"?, "callerNumber"?}; a caller number
// is sent trimmed, and not at all when nothing is left of it. A team talk asks the mode "staff" with an
// "as" text.
QCoro::Task<TalkRoom> talk(ControlApi& api, QString tenantId, std::optional<QString> as,
                           std::optional<QString> callerNumber, QString mode);
// GET "/api/t/{tenant}/transactions/brenvik": the platform's own statement to the business, with the query
// "mode" only when one is given.
QCoro::Task<Transactions> platformStatement(ControlApi& api, QString tenantId,
                                            std::optional<QString> mode = {});
// GET "/api/me/transfers": the offers to this account, in the answer's order.
QCoro::Task<std::vector<BusinessTransfer>> transferOffers(ControlApi& api);
// POST "/api/auth/totp/setup".
QCoro::Task<TotpSetup> totpSetup(ControlApi& api);

// The date as "YYYY-MM-DD" from its own calendar fields, for the "from" and "to" of a statement query.
QString queryDay(const QDate& date);

} // namespace brenvik
