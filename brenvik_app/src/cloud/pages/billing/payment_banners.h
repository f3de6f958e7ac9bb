#pragma once

#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// What hands the banners a billing of its own (the billing page, its last load); without one they read the
// session's billing state.
class BillingHolder {
public:
    virtual ~BillingHolder() = default;
    virtual const Billing* heldBilling() const = 0;
};

// What the payment banners share: the billing they read and the owner and in-app payment checks.
class BillingBannerState : public SessionView {
    Q_OBJECT
    QML_ANONYMOUS
    // A BillingHolder (the billing page's state); null: the session's billing.
    Q_PROPERTY(QObject* billingFrom READ billingFrom WRITE setBillingFrom NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "red" or "amber".
    Q_PROPERTY(QString tone READ tone NOTIFY changed)

public:
    explicit BillingBannerState(QObject* parent = nullptr);

    QObject* billingFrom() const { return _from; }
    void setBillingFrom(QObject* from);

    virtual bool shown() const { return false; }
    virtual QString title() const { return {}; }
    virtual QString tone() const { return QStringLiteral("amber"); }

protected:
    const Billing* billing() const;
    bool owner() const;
    bool payableHere() const;
    // The language of money and dates: "fa" for both Persian wordings.
    QString language() const;

private:
    QPointer<QObject> _from{};
    QMetaObject::Connection _fromChanges{};
};

// A billing payment that failed: red while the business still has its plan, amber once it is on the free
// plan. Nothing for an archived business or a problem without "since".
class PaymentProblemBannerState : public BillingBannerState {
    Q_OBJECT
    QML_NAMED_ELEMENT(PaymentProblemBannerState)
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
    Q_PROPERTY(bool actions READ actions NOTIFY changed)
    Q_PROPERTY(QString payLabel READ payLabel NOTIFY changed)
    Q_PROPERTY(QString portalLabel READ portalLabel NOTIFY changed)

public:
    using BillingBannerState::BillingBannerState;

    bool shown() const override;
    QString title() const override;
    QString tone() const override;
    QStringList lines() const;
    // The owner with in-app payments on: "Pay now" and "Update card or Direct Debit".
    bool actions() const;
    QString payLabel() const;
    QString portalLabel() const;
    // The problem's amount in words; empty without one (or 0).
    QString amount() const;

    Q_INVOKABLE void pay(QQuickItem* context);
    Q_INVOKABLE void openPortal(QQuickItem* context);
    // The problem's pay link, else the billing portal's; opened in the browser.
    QCoro::Task<void> _pay(QPointer<QQuickItem> context);
    QCoro::Task<void> _portal(QPointer<QQuickItem> context);

private:
    const PaymentProblem* problem() const;
};

// A plan chosen but not paid for (behind the payment problem, which goes first).
class UnpaidPlanBannerState : public BillingBannerState {
    Q_OBJECT
    QML_NAMED_ELEMENT(UnpaidPlanBannerState)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool actions READ actions NOTIFY changed)
    Q_PROPERTY(QString payLabel READ payLabel NOTIFY changed)

public:
    using BillingBannerState::BillingBannerState;

    bool shown() const override;
    QString title() const override;
    QString text() const;
    bool actions() const;
    QString payLabel() const;

    Q_INVOKABLE void pay(QQuickItem* context);
    // The checkout of the session's unpaid plan (else its plan), opened when the answer has a link.
    QCoro::Task<void> _pay(QPointer<QQuickItem> context);

private:
    const Plan* plan() const;
};

// New business terms announced by the service: for every role.
class TermsChangeBannerState : public BillingBannerState {
    Q_OBJECT
    QML_NAMED_ELEMENT(TermsChangeBannerState)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString readLabel READ readLabel NOTIFY changed)

public:
    using BillingBannerState::BillingBannerState;

    bool shown() const override;
    QString title() const override;
    QString text() const;
    QString readLabel() const;
    Q_INVOKABLE void read();
};

} // namespace brenvik
