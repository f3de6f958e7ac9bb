#pragma once

#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/statement_fee_scope.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// One month of the card payments customers made on the business's own website, as far as it is paged: the
// month's figures and the payments of one page. Read strictly: a value of the wrong kind anywhere throws
// SignedIn::invalidAnswer(); absent and null keys take their defaults.
struct WebsiteTakings {
    // The figures of one fee basis (the website, the business's own in-person payments, the market...).
    struct Basis {
        QString basis{};
        QString label{};
        qint64 payments = 0;
        qint64 taken = 0;
        qint64 fees = 0;
    };
    // The month's figures, in whole minor units of the page's currency.
    struct Totals {
        qint64 payments = 0;
        qint64 taken = 0;
        qint64 refunded = 0;
        qint64 fees = 0;
        qint64 paymentFees = 0;
        qint64 net = 0;
        qint64 charges = 0;
        qint64 staffTipPence = 0;
        qint64 serviceChargePence = 0;
        qint64 platformRefunded = 0;
        qint64 recoveryPending = 0;
        // In the fixed basis order; a basis missing or not an object is left out.
        std::vector<Basis> byBasis{};
    };
    // A cost passed on to the business (commission, the provider's or the phone carrier's charges).
    struct Charge {
        qint64 amount = 0;
        std::optional<QDateTime> at{};
        QString currency = QStringLiteral("gbp");
        QString description{};
        QString status{};
    };

    Totals totals{};
    QString from{};
    QString to{};
    std::vector<Transaction> transactions{};
    std::optional<QString> mode{};
    std::optional<StatementFeeScope> feeScope{};
    std::optional<QString> next{};
    std::optional<MinimumStatement> minimum{};
    // Entries that are not objects are skipped.
    std::vector<Charge> charges{};

    static WebsiteTakings fromJson(const Json& json);
};

// The fee bases, in the order their figures are shown.
const std::vector<QString>& takingsBasisOrder();

// GET "/api/t/{tenant}/transactions/website" with "from" and "to" (queryDay) and, when given, "before"
// (the cursor of the page to load) and "mode".
QCoro::Task<WebsiteTakings> loadWebsiteTakings(ControlApi& api, QString tenantId, QDate from, QDate to,
                                               std::optional<QString> before = {},
                                               std::optional<QString> mode = {});

} // namespace brenvik
