#pragma once

#include "brenvik_app/src/cloud/sign_in/onboarding_screen.h"
#include "brenvik_app/src/saved_account.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

class ConfirmEmailPanelState;

// The screen of the stage "joinInvite": the invite that came by link and the invitations listed for the
// account, each to join or decline, the e-mail confirmation while the service holds an invitation back, and
// "Not now". One action runs at a time; the confirmation panel's own check runs beside them.
class JoinInviteScreenState : public OnboardingScreen {
    Q_OBJECT
    QML_NAMED_ELEMENT(JoinInviteScreenState)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString signedInLine READ signedInLine NOTIFY changed)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY changed)
    Q_PROPERTY(QString pendingSentence READ pendingSentence NOTIFY changed)
    // The link invite was sent to another address than the signed-in one.
    Q_PROPERTY(bool wrongAccount READ wrongAccount NOTIFY changed)
    Q_PROPERTY(QString pendingJoinLabel READ pendingJoinLabel NOTIFY changed)
    // The listed invites without the link invite's business; each {"inviteId", "sentence", "icon",
    // "joinLabel"}.
    Q_PROPERTY(QVariantList invites READ invites NOTIFY changed)
    Q_PROPERTY(bool showEmailConfirm READ showEmailConfirm NOTIFY changed)
    Q_PROPERTY(QString emailWaitText READ emailWaitText NOTIFY changed)
    Q_PROPERTY(ConfirmEmailPanelState* confirmPanel READ confirmPanel CONSTANT)

public:
    explicit JoinInviteScreenState(QObject* parent = nullptr);
    ~JoinInviteScreenState() override;

    QString title() const;
    QString signedInLine() const;
    bool hasPending() const;
    QString pendingSentence() const;
    bool wrongAccount() const;
    QString pendingJoinLabel() const;
    QVariantList invites() const;
    bool showEmailConfirm() const;
    QString emailWaitText() const;
    ConfirmEmailPanelState* confirmPanel() const { return _confirm; }

    // "Join" of the link invite; nothing for another account's invite.
    Q_INVOKABLE void joinPending();
    // "Join" and "Decline" of a listed invite.
    Q_INVOKABLE void join(const QString& inviteId);
    Q_INVOKABLE void decline(const QString& inviteId);
    // "I opened the link".
    Q_INVOKABLE void checkAgain();
    // "Not now".
    Q_INVOKABLE void later();

protected:
    void rebuild() override;

private:
    // The signed-in account's address; empty without one.
    QString address() const;
    // Listed invites without the one the link invite is for.
    std::vector<MyInvite> listed() const;
    std::optional<MyInvite> listedInvite(const QString& inviteId) const;
    QString joinLabel(const QString& business) const;

    ConfirmEmailPanelState* _confirm = nullptr;
};

} // namespace brenvik
