#pragma once

#include "brenvik_app/src/cloud/account/team/team_records.h"
#include "brenvik_app/src/cloud/phone_numbers.h"
#include "brenvik_app/src/workspace.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// What the team page shows and allows, worked out here so that the views only draw it. Texts take the view
// wording ("en", "fa" or "faDigits"); Persian texts pass through persianDigits under "faDigits", with the
// names and e-mail addresses inside them kept Latin.
namespace brenvik::team {

// owner, admin, member, viewer: the order wherever roles are listed.
const QStringList& roleIds();
// The empty screen, kitchen, counter, waiter, driver.
const QStringList& sectionIds();

QString roleLabel(const QString& role, const QString& wording);
// The role inside a sentence ("staff" for a member).
QString roleWord(const QString& role, const QString& wording);
QString rolePlural(const QString& role, const QString& wording);
QString roleBlurb(const QString& role, const QString& wording);
QString sectionLabel(const QString& section, const QString& wording);

// Up to two upper-case initials of the name's first two words; "?" for a name without any.
QString initials(const QString& name);
// "+44 20 7946 0123" for a London number stored as +4420 and eight digits; any other number as stored.
QString shownNumber(const QString& number);
// A name or e-mail address inside a Persian sentence keeps its digits under "faDigits".
QString keptLatin(const QString& text, const QString& wording);
// Joins the parts of a sub-line with " · " ("،" in Persian).
QString joinedSubLine(const QStringList& parts, const QString& wording);

// The member may take calls: "calls_answer" in their own list, or without a list any role but viewer.
bool canTakeCalls(const TeamMember& member);
QString callsText(const TeamMember& member, const QString& wording);
QString memberTitle(const TeamMember& member, const QString& myId, const QString& wording);
QString memberSubLine(const TeamMember& member, const QString& wording);

// "waiting", "declined" or "expired": any status but the last two is waiting.
QString inviteState(const TeamInvite& invite);
QString inviteSubLine(const TeamInvite& invite, const QString& wording);
QString inviteStateLabel(const TeamInvite& invite, const QString& wording);

// Which of a member row's five controls the signed-in person gets.
struct RowControls {
    // A role dropdown; otherwise a pill.
    bool roleChoice = false;
    bool access = false;
    bool screen = false;
    bool calls = false;
    bool remove = false;

    bool operator==(const RowControls&) const = default;
};
RowControls memberControls(const Workspace& mine, const QString& myId, const TeamMember& member);

// The access editor's rules for the member being edited by the holder of `mine`.
const QSet<QString>& ownerOnlyKeys();
const QSet<QString>& viewerKeys();
// The switch rows shown, in catalogue order.
QStringList accessRows(const TeamMember& member);
bool canGive(const Workspace& mine, const TeamMember& member, const QString& key);
// The list saved for a granted set: the catalogue's keys in its order (others dropped).
QStringList savedPermissions(const QSet<QString>& granted);
QString permissionLabel(const QString& key, const QString& wording);
QString permissionHint(const QString& key, const QString& wording);
// The row's subtitle: the hint, with ". Only an owner gives this." for an owner-only key and another role.
QString accessRowHint(const Workspace& mine, const QString& key, const QString& wording);
QString accessTitle(const TeamMember& member, const QString& wording);
QString accessText(const TeamMember& member, const QString& wording);

// Whom a line rings, in a sentence: the answer mode's prefix, then everyone or the roles and people.
QString ringSummary(const PhoneNumber& line, const std::vector<TeamMember>& members, const QString& wording);
// A ticked entry goes after the ones already there; an unticked one leaves its place.
void tick(QStringList& list, const QString& entry, bool on);
// None when nothing is ticked: everyone who takes calls.
std::optional<RingTo> ringChoice(const QStringList& roles, const QStringList& users);

} // namespace brenvik::team
