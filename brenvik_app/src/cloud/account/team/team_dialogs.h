#pragma once

#include "brenvik_app/src/cloud/account/team/team_records.h"
#include "brenvik_app/src/cloud/phone_numbers.h"
#include "brenvik_app/src/workspace.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class QQuickItem;

namespace brenvik {

// What the access editor closed with: nothing, the role's usual access, or this set of keys.
struct AccessChoice {
    enum class Kind { cancelled, reset, granted };
    Kind kind = Kind::cancelled;
    QSet<QString> granted{};
};

// The access editor's state: one switch per key it shows, the granted set (which keeps the keys it does not
// show), and the answer once a button closed it.
class AccessEditorState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccessEditorState)
    QML_UNCREATABLE("made by showAccessEditor")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    // [{key, label, hint, on, enabled}] in catalogue order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString defaultsLabel READ defaultsLabel CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)

public:
    AccessEditorState(TeamMember member, Workspace mine, QString wording, QObject* parent = nullptr);

    QString title() const;
    QString text() const;
    QVariantList rows() const;
    QString defaultsLabel() const;
    QString cancelLabel() const;
    QString saveLabel() const;

    // A switch that is on always turns off; one that is off turns on only when the key may be given.
    Q_INVOKABLE void toggle(const QString& key, bool on);
    Q_INVOKABLE void useDefaults();
    Q_INVOKABLE void save();

    const QSet<QString>& granted() const { return _granted; }
    const AccessChoice& choice() const { return _choice; }

signals:
    void changed();
    void answered();

private:
    TeamMember _member;
    Workspace _mine;
    QString _wording;
    QSet<QString> _granted;
    AccessChoice _choice{};
};

// Opens the access editor for `member` over the window of `context`, in its wording; cancelled when it is
// dismissed or cannot be shown.
QCoro::Task<AccessChoice> showAccessEditor(QQuickItem* context, TeamMember member, Workspace mine);

// What the ring dialog closed with: none when cancelled; else whom the line rings (none: everyone).
struct RingDialogAnswer {
    bool saved = false;
    std::optional<RingTo> ringTo{};
};

// The ring dialog's state: the ticked roles and people, each list in the order kept before and ticked since.
class RingDialogState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(RingDialogState)
    QML_UNCREATABLE("made by showRingDialog")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    // [{role, label, on}] for owner, admin and member.
    Q_PROPERTY(QVariantList roleRows READ roleRows NOTIFY changed)
    // [{id, name, roleLabel, on}] for the listed members who are not viewers.
    Q_PROPERTY(QVariantList peopleRows READ peopleRows NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)

public:
    RingDialogState(PhoneNumber line, std::vector<TeamMember> members, QString wording,
                    QObject* parent = nullptr);

    QString title() const;
    QString text() const;
    QVariantList roleRows() const;
    QVariantList peopleRows() const;
    QString cancelLabel() const;
    QString saveLabel() const;

    Q_INVOKABLE void tickRole(const QString& role, bool on);
    Q_INVOKABLE void tickPerson(const QString& id, bool on);
    Q_INVOKABLE void save();

    const RingDialogAnswer& answer() const { return _answer; }

signals:
    void changed();
    void answered();

private:
    PhoneNumber _line;
    std::vector<TeamMember> _members;
    QString _wording;
    QStringList _roles;
    QStringList _users;
    RingDialogAnswer _answer{};
};

QCoro::Task<RingDialogAnswer> showRingDialog(QQuickItem* context, PhoneNumber line,
                                             std::vector<TeamMember> members);

} // namespace brenvik
