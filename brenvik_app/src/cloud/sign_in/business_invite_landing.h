#pragma once

#include "brenvik_app/src/cloud/sign_in/onboarding_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class CloudSession;

// The landing of a person who came with a business referral. Signed out it asks whether they already have a
// business (sign in) or are new (sign up); both lead to the sign-in screen. Signed in with a business of
// their own it explains that referrals are for new businesses only and offers to open theirs or, after a
// confirmation, to create another one without the referral.
class BusinessInviteLandingState : public OnboardingScreen {
    Q_OBJECT
    QML_NAMED_ELEMENT(BusinessInviteLandingState)
    // Where the confirmation opens.
    Q_PROPERTY(QQuickItem* pageContext READ pageContext WRITE setPageContext NOTIFY changed)
    Q_PROPERTY(bool hasBusiness READ hasBusiness NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString note READ noteText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel NOTIFY changed)

public:
    explicit BusinessInviteLandingState(QObject* parent = nullptr);

    QQuickItem* pageContext() const { return _pageContext; }
    void setPageContext(QQuickItem* context);

    // The signed-in situation: the person already belongs to a business.
    bool hasBusiness() const;
    // The session's message, shown only in the signed-in situation.
    std::optional<QString> note() const;
    QString noteText() const { return note().value_or(QString()); }
    QString title() const;
    QString body() const;
    QString primaryLabel() const;
    QString secondaryLabel() const;
    // One text of the landing or its confirmation by name.
    Q_INVOKABLE QString word(const QString& name) const;

    // The filled button: sign in, or open the person's business.
    Q_INVOKABLE void primary();
    // The text button: start a business, or create another one once confirmed.
    Q_INVOKABLE void secondary();

    // Asks "Create another business?"; true only when the person chose to continue. The confirmation
    // dialog over pageContext unless replaced.
    std::function<QCoro::Task<bool>()> confirmCreateAnother{};

    QCoro::Task<void> _createAnother();
    QCoro::Task<void> _openMine();

private:
    // Leaves the signed-out landing for the sign-in screen, on its sign-up form when `signUp`.
    void leave(bool signUp);
    QCoro::Task<bool> askConfirm();

    QPointer<QQuickItem> _pageContext{};
};

} // namespace brenvik
