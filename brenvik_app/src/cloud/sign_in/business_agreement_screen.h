#pragma once

#include "brenvik_app/src/cloud/sign_in/onboarding_screen.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class CloudSession;

// The screen of a business whose terms are not accepted: what is blocked, the agreement sentence and, for a
// person allowed to accept, the accept button; everybody may sign out. Accepting and signing out exclude
// each other; an answer that arrives after the person switched workspace or signed out is dropped.
class BusinessAgreementScreenState : public OnboardingScreen {
    Q_OBJECT
    QML_NAMED_ELEMENT(BusinessAgreementScreenState)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY changed)
    Q_PROPERTY(bool mayAccept READ mayAccept NOTIFY changed)
    Q_PROPERTY(QString sideLine READ sideLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    // The agreement sentence as styled text: its links to the terms, the partner terms and the privacy
    // policy.
    Q_PROPERTY(QString agreementText READ agreementText NOTIFY changed)
    Q_PROPERTY(QString agreeLabel READ agreeLabel NOTIFY changed)
    Q_PROPERTY(QString signOutLabel READ signOutLabel NOTIFY changed)

public:
    using OnboardingScreen::OnboardingScreen;

    bool signingOut() const { return _signingOut; }

    // The workspace's name; "your business" when there is none or it is blank.
    QString name() const;
    // A current workspace exists and its terms status says the person may accept.
    bool mayAccept() const;
    QString sideLine() const;
    QString title() const;
    QString explanation() const;
    QString agreementText() const;
    QString agreeLabel() const;
    QString signOutLabel() const;

    Q_INVOKABLE void accept();
    // Not while accepting: the two exclude each other.
    void signOut() override;
    // A link of the agreement sentence: opened only when it is one of the sentence's own addresses.
    Q_INVOKABLE void openLink(const QString& address);

    // Accepts (or, with `signOut`, signs out) unless one of the two already runs.
    QCoro::Task<void> _run(bool signOut = false);
    // Accepts the terms for the session's current workspace: the answer becomes its terms status, and an
    // accepted one enters the workspace again with its section kept. Dropped once the session moved on.
    static QCoro::Task<void> acceptFor(CloudSession& session);

private:
    QString word(const QString& name) const;
    QString message(const QString& name, const QString& value) const;

    bool _signingOut = false;
};

} // namespace brenvik
