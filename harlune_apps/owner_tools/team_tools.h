#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "harlune_apps/owner_tools/owner_tools.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

namespace harlune {

class AppServer;
struct StaffMember;

// The owner's tools for the people who sign in on the website's manager page. Every member they add or
// move is in one section or is a manager; every check runs before anything is written.
class TeamTools {
public:
    // A member as the person search sees it.
    struct Person {
        QString id;
        QString name;
        QString email;
    };

    static AppTool teamListTool(AppServer& server);
    static AppTool teamInviteTool(AppServer& server);
    static AppTool teamSetSectionTool(AppServer& server);
    static AppTool teamRemoveTool(AppServer& server);

    static QCoro::Task<QString> teamList(OwnerCall call);
    static QCoro::Task<QString> teamInvite(OwnerCall call);
    static QCoro::Task<QString> teamSetSection(OwnerCall call);
    static QCoro::Task<QString> teamRemove(OwnerCall call);

    // The label of a role or section in answers and log lines.
    static QString sectionName(const QString& role);
    // The person records of the members, in stored order.
    static std::vector<Person> teamMembers(const std::vector<StaffMember>& members);
    // The one member the "person" argument names; AppDataError otherwise.
    static Person findPerson(const std::vector<Person>& people, const Json& person);
    // The sections the "section" and "sections" arguments give, each once, in the fixed order.
    static QStringList sectionsOf(const Json& args);
    // The labels joined by " and "; "no section" for none.
    static QString sectionsText(const QStringList& sections);
    // 12 characters from an alphabet without look-alike letters and digits, from a secure source.
    static QString newPassword();
    // "jo.ann_smith-99@x.com" -> "Jo Ann Smith"; the whole address when nothing is left.
    static QString nameFromEmail(const QString& email);
    // The password of a team_invite answer replaced, for copies that leave the answer (observers, logs).
    static QString withoutPassword(const QString& answer);
};

} // namespace harlune
