#pragma once

#include "brenvik_app/src/cloud/sign_in/onboarding_screen.h"
#include "brenvik_app/src/cloud/sign_in/payment_screen_texts.h"

#include "platform/desktop/url_opener.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace brenvik {

class ControlApi;

// The screen of the payment stage: a workspace whose billing is archived cannot open yet. It shows the
// restoring, pay or inactive view of the session's billing (chosen afresh at every change of the session),
// checks again once the payment went through (busy meanwhile), opens the payment and billing portal
// addresses in the browser (only safe ones; `opening` meanwhile), and offers another workspace and signing
// out. An action that would overlap a running one of its kind is ignored; results reach the screen only
// while it lives.
class PaymentScreenState : public OnboardingScreen {
    Q_OBJECT
    QML_NAMED_ELEMENT(PaymentScreenState)
    // "restoring", "pay" or "inactive".
    Q_PROPERTY(QString view READ viewName NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // The check button's label: "Checking…" while a check runs.
    Q_PROPERTY(QString checkLabel READ checkLabel NOTIFY changed)
    // A check runs.
    Q_PROPERTY(bool checking READ busy NOTIFY changed)
    // A payment or portal address is being fetched and opened.
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    // The line under the check button after a check that found nothing new; empty: none.
    Q_PROPERTY(QString checkLine READ checkLine NOTIFY changed)
    // The pay view's buttons: only the owner can pay.
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed)
    // "Other workspace": the person manages at least two.
    Q_PROPERTY(bool otherWorkspaces READ otherWorkspaces NOTIFY changed)
    // The fixed labels by name (see paymentWord), so a change of wording reaches every binding.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit PaymentScreenState(QObject* parent = nullptr);

    // Where addresses open; the system browser until one is set.
    void setOpener(platform::UrlOpener opener);

    PaymentView view() const;
    QString viewName() const { return paymentViewName(view()); }
    QString title() const { return wording().title; }
    QString text() const { return wording().text; }
    QString checkLabel() const;
    bool checking() const { return busy(); }
    bool opening() const { return _opening; }
    QString checkLine() const;
    bool canPay() const;
    bool otherWorkspaces() const;
    QVariantMap words() const;

    // The check button: reloads the billing; the session opens the business once it is no longer archived.
    Q_INVOKABLE void check();
    // "Pay now": the payment problem's pay link, else the billing portal.
    Q_INVOKABLE void payNow();
    // "Update card or Direct Debit": the billing portal.
    Q_INVOKABLE void updatePayment();
    // Back to the workspace chooser.
    Q_INVOKABLE void chooseOtherWorkspace();

    QCoro::Task<void> _check();
    // Opens the problem's pay link when `payLink` and there is one, else the billing portal's address.
    QCoro::Task<void> _open(bool payLink);

private:
    PaymentWording wording() const;

    platform::UrlOpener _opener{};
    bool _opening = false;
    // The last check found the workspace still archived; the line follows the view shown now.
    bool _nothingNew = false;
};

// The "url" of the answer to POST "/api/t/{tenant}/billing/portal": where the owner manages card and Direct
// Debit and pays what is owed. The tenant goes percent-encoded as one path segment.
QCoro::Task<QUrl> billingPortalUrl(ControlApi& api, QString tenantId);

} // namespace brenvik
