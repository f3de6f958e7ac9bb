#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

struct Workspace;

// Whether the owner's panel for giving the business away shows: for the owner, unless they work as a driver
// (the section they chose, else the workspace's).
bool givesBusinessAway(const Workspace* workspace, const std::optional<QString>& workingSection);

// What the account page shows for the session: which of its panels and rows appear, the workspace row's
// role line, the invitations row's count and the support line. Rebuilt whenever the session notifies.
class AccountPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountPageState)
    // Every text of the view by name, in the wording.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(bool hasMe READ hasMe NOTIFY changed)
    Q_PROPERTY(QString accountId READ accountId NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool ownsBusiness READ ownsBusiness NOTIFY changed)
    // The account has an address that is not confirmed yet.
    Q_PROPERTY(bool confirmEmailShown READ confirmEmailShown NOTIFY changed)
    Q_PROPERTY(bool marketNotifyShown READ marketNotifyShown NOTIFY changed)
    // A workspace is open: its notification mute shows.
    Q_PROPERTY(bool hasWorkspace READ hasWorkspace NOTIFY changed)
    Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY changed)
    // "Your role: " and the role line.
    Q_PROPERTY(QString roleText READ roleText NOTIFY changed)
    // The owner's panel for giving the business away: not while they work as a driver.
    Q_PROPERTY(bool giveBusinessShown READ giveBusinessShown NOTIFY changed)
    Q_PROPERTY(int invitationCount READ invitationCount NOTIFY changed)
    Q_PROPERTY(QString invitationsTitle READ invitationsTitle NOTIFY changed)
    Q_PROPERTY(bool createOwnShown READ createOwnShown NOTIFY changed)
    // "Questions about your account? " and the support address.
    Q_PROPERTY(QString supportLine READ supportLine NOTIFY changed)
    // "en" or "fa", for the views that take a language.
    Q_PROPERTY(QString language READ language NOTIFY changed)

public:
    explicit AccountPageState(QObject* parent = nullptr);

    bool hasMe() const;
    QString accountId() const;
    QString email() const;
    bool ownsBusiness() const;
    bool confirmEmailShown() const;
    bool marketNotifyShown() const;
    bool hasWorkspace() const;
    QString workspaceName() const;
    QString roleText() const;
    bool giveBusinessShown() const;
    int invitationCount() const;
    QString invitationsTitle() const;
    bool createOwnShown() const;
    QString supportLine() const;
    QString language() const;

    QVariantMap words() const;
    Q_INVOKABLE QString word(const QString& name) const;
    // CloudSession::showInvitations; a failure shows in the snack bar above `context`.
    Q_INVOKABLE void showInvitations(QQuickItem* context);
    // The connected AI apps, as a page laid over the window above `context`.
    Q_INVOKABLE void openConnectors(QQuickItem* context);
    // The person's own staff tip records across every business, as a page laid over the window.
    Q_INVOKABLE void openTipRecords(QQuickItem* context);
    Q_INVOKABLE void startOwnBusiness();
    Q_INVOKABLE void signOut();

private:
    QCoro::Task<void> _showInvitations(QPointer<QQuickItem> context);
};

} // namespace brenvik
