#pragma once

#include "brenvik_app/src/cloud/pages/sections/order_services.h"
#include "brenvik_app/src/cloud/pages/sections/part_payments.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class ControlApi;

// The in-person payment page of one bill: made once by the bill-creating action when the page opens
// (Retry after a failure), then paid, what is left at a time, in cash or by a card on another machine,
// until it shows paid. Everything the view shows is in `view`. The service has no route that reads one
// bill or refunds a part, and this desktop has no tap to pay, so the page neither polls, refunds nor
// offers tap to pay.
class PayInPersonPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(PayInPersonPageState)
    // The business (tenant) id; the session's workspace when empty.
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    using OpenBill = std::function<QCoro::Task<Bill>(ControlApi& api, QString tenant)>;

    explicit PayInPersonPageState(QObject* parent = nullptr);

    QString tenant() const;
    void setTenant(const QString& tenant);
    QVariantMap view() const { return _view; }

    // The action that makes the page's bill; the bill is made once the page also has its session.
    void setOpenBill(OpenBill open);
    // A sale at the till: a bill of `pence` under `description`, for the app when one is given (a null
    // `app`: none).
    Q_INVOKABLE void openTillSale(const QVariant& app, qint64 pence, const QString& description);
    // Makes the bill again after the first attempt failed.
    Q_INVOKABLE void retry();
    // What is left, paid in cash or by a card on another machine.
    Q_INVOKABLE void payCash();
    Q_INVOKABLE void payCard();

    const std::optional<Bill>& bill() const { return _bill; }
    const QString& error() const { return _error; }
    bool loading() const { return _loading; }
    bool paying() const { return _parts.paying(); }
    // The request id of the part that failed and may be sent again; empty for none.
    const QString& pendingPaymentRequest() const { return _parts.pendingRequest(); }

    QCoro::Task<void> _load();
    QCoro::Task<void> pay(QString method);

signals:
    void inputsChanged();
    void viewChanged();

protected:
    void sessionSet() override;

private:
    void start();
    void rebuild();
    QVariantMap buildView() const;

    QString _tenant{};
    OpenBill _openBill{};
    // The bill is asked for once; only Retry asks again.
    bool _asked = false;
    bool _loading = false;
    std::optional<Bill> _bill{};
    QString _error{};
    PartPayments _parts{};
    QVariantMap _view{};
};

} // namespace brenvik
