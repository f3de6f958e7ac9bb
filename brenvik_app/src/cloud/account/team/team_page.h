#pragma once

#include "brenvik_app/src/cloud/account/team/team_people_model.h"
#include "brenvik_app/src/cloud/phone_numbers.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class QQuickItem;

namespace brenvik {

struct Workspace;

// The team page's state: the people of the current business with what the signed-in person may do to
// each, the invite form, whom each line rings and the roles explained. It loads when it first shows and
// after every successful action; a load started before a newer one, or for a business no longer current,
// is dropped when it ends.
class TeamPageModel : public SessionView, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(brenvik::TeamPeopleModel* people READ people CONSTANT)
    // Until the first load ends.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The signed-in person holds "team": the invite card and the invitations.
    Q_PROPERTY(bool inviteShown READ inviteShown NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString inviteRole READ inviteRole WRITE setInviteRole NOTIFY changed)
    Q_PROPERTY(QString inviteSection READ inviteSection WRITE setInviteSection NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    // [{value, label}] of the invite card's role choice, of every role, and of the five screens.
    Q_PROPERTY(QVariantList inviteRoles READ inviteRoles NOTIFY changed)
    Q_PROPERTY(QVariantList allRoles READ allRoles NOTIFY changed)
    Q_PROPERTY(QVariantList screens READ screens NOTIFY changed)
    // The notes under the invite card's fields, in order.
    Q_PROPERTY(QStringList inviteNotes READ inviteNotes NOTIFY changed)
    // [{key, lineId, number, summary}] of the lines, shown when `linesShown`.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(bool linesShown READ linesShown NOTIFY changed)
    // [{label, blurb}] of the four roles.
    Q_PROPERTY(QVariantList roleRows READ roleRows NOTIFY changed)
    // The page's fixed texts by name.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit TeamPageModel(QObject* parent = nullptr);
    ~TeamPageModel() override;

    TeamPeopleModel* people() { return &_people; }
    bool loading() const { return _loading; }
    QString error() const { return _error.value_or(QString()); }
    bool inviteShown() const;
    const QString& email() const { return _email; }
    void setEmail(const QString& email);
    const QString& inviteRole() const { return _inviteRole; }
    void setInviteRole(const QString& role);
    const QString& inviteSection() const { return _inviteSection; }
    void setInviteSection(const QString& section);
    bool sending() const { return _sending; }
    QVariantList inviteRoles() const;
    QVariantList allRoles() const;
    QVariantList screens() const;
    QStringList inviteNotes() const;
    QVariantList lines() const;
    bool linesShown() const;
    QVariantList roleRows() const;
    QVariantMap words() const;
    const std::vector<PhoneNumber>& lineRecords() const { return _lines; }
    // How many loads started so far.
    int loadsStarted() const { return _loadsStarted; }

    // The lists as a load sets them, seen by `mine` and `myId`, for a view without a session (benchmarks).
    void showLoaded(const Workspace& mine, const QString& myId, std::vector<TeamMember> members,
                    std::vector<TeamInvite> invites);

    // "line" from 1050 px, "block" from 700 px, else "stacked".
    Q_INVOKABLE static QString arrangementFor(qreal width);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void invite();
    Q_INVOKABLE void changeRole(const QString& memberId, const QString& role);
    Q_INVOKABLE void changeSection(const QString& memberId, const QString& section);
    Q_INVOKABLE void setRing(const QString& memberId, bool ring);
    Q_INVOKABLE void editAccess(const QString& memberId);
    Q_INVOKABLE void remove(const QString& memberId);
    Q_INVOKABLE void sendAgain(const QString& inviteId);
    Q_INVOKABLE void cancelInvite(const QString& inviteId);
    Q_INVOKABLE void editRing(const QString& lineId);

    void classBegin() override {}
    void componentComplete() override;

signals:
    // A load ended (applied or dropped).
    void loadEnded();
    // An action ended, successfully or not.
    void actionEnded();

protected:
    void sessionMoved() override;

private:
    QString currentWording() const;
    QQuickItem* page() const;
    const Workspace* workspace() const;
    QString myId() const;
    void updateViewer();
    void followWorkspace();
    QCoro::Task<void> load(QString tenant, int ticket);
    // Runs one action: its failure in a snack bar; on success the text (when any) and a reload. True on
    // success.
    QCoro::Task<bool> act(QCoro::Task<void> action, QString success);
    void startAction(QCoro::Task<void> action, QString success);
    QCoro::Task<void> inviteFlow(QString tenant, QString email, QString role, QString section);
    QCoro::Task<void> accessFlow(TeamMember member, Workspace mine);
    QCoro::Task<void> removeFlow(TeamMember member, QString business);
    QCoro::Task<void> ringFlow(PhoneNumber line);
    void snack(const QString& text) const;

    TeamPeopleModel _people;
    std::vector<PhoneNumber> _lines;
    bool _loading = true;
    std::optional<QString> _error{};
    QString _email{};
    QString _inviteRole = QStringLiteral("member");
    QString _inviteSection{};
    bool _sending = false;
    bool _complete = false;
    // The business whose lists are shown; a change of business clears them.
    std::optional<QString> _shownFor{};
    int _loadsStarted = 0;
};

} // namespace brenvik
