#pragma once

#include "harlune_apps/orders/staff_member.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace harlune {

class Db;

// The staff accounts of one site, kept as one engine setting ("app.<id>.staff"): every change checked,
// sign-ins that never tell whether a name exists, and the signed session tokens the staff cookie carries.
//
// Every change reads, changes and writes the whole list under a lock of the site kept per database, so
// two changes at once (from two stores, too) never overwrite each other; a refused or failed change
// writes nothing. Passwords are hashed off the event loop.
class StaffStore {
public:
    // A session lasts 14 days.
    static constexpr qint64 sessionSeconds = 1'209'600;
    static constexpr qsizetype maxMembers = 50;

    // What a change gives besides the sign-in name, the name and the role. Without `id` a member is added.
    struct SaveOptions {
        std::optional<qint64> id{};
        std::optional<std::vector<QString>> sections{};
        std::optional<QString> password{};
        std::optional<bool> active{};
    };

    // `secret` signs the sessions (the app's table key, else its tool key). A store made only to list
    // members may have an empty one; it then issues and accepts no token.
    StaffStore(Db& db, qint64 appId, QString secret, const platform::Clock& clock);
    StaffStore(Db& db, qint64 appId, QString secret);

    static QString settingKey(qint64 appId);

    // The members in the order they were added.
    QCoro::Task<std::vector<StaffMember>> all();
    // Adds a member (no id) or changes one; none when saved, else the sentence for the manager.
    QCoro::Task<std::optional<QString>> save(QString email, QString name, QString role, SaveOptions options);
    // Removes the member with that id, if there is one.
    QCoro::Task<void> remove(qint64 id);
    // The active member whose password matches; none for every failure, without saying why. A name no
    // member has costs the same hashing as a wrong password.
    QCoro::Task<std::optional<StaffMember>> login(QString email, QString password);

    // "id.version.expiry.signature", good for 14 days or until the member's version changes.
    QString token(const StaffMember& member) const;
    // The active member a token stands for; none when it is malformed, altered, expired or outdated.
    QCoro::Task<std::optional<StaffMember>> memberOf(QString token);
    // The section asked for when the member works in it, else the member's role.
    static QString sectionOf(const StaffMember& member, const std::optional<QString>& asked);

private:
    std::vector<StaffMember> readList() const;
    QCoro::Task<void> writeList(std::vector<StaffMember> members);
    QCoro::Task<std::optional<QString>> saveLocked(QString email, QString name, QString role,
                                                   SaveOptions options);
    QString sign(const QString& payload) const;
    qint64 nowMs() const;

    Db& _db;
    qint64 _appId = 0;
    QString _secret;
    const platform::Clock& _clock;
};

// The "Set-Cookie" value of the staff session: signing in gives a token and 14 days, signing out an
// empty token and 0 seconds.
QString staffCookie(const QString& token, qint64 seconds);

} // namespace harlune
