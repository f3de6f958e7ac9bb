/*
 * Turns the members and invitations of a load into one flat list for QML, and answers each role by
 * computing it from the stored record and the current viewer. A load enters through setPeople,
 * which edits the shown rows step by step until they match the new lists, announcing each edit to
 * the view. A change of viewer enters through setViewer, which touches no row and only has the
 * view read all of them again. The full lists are kept beside the rows for lookups by id.
 */
#include "brenvik_app/src/cloud/account/team/team_people_model.h"

#include "brenvik_app/src/cloud/account/team/team_rules.h"
#include "brenvik_app/src/views/wordmark.h"

#include <algorithm>
#include <utility>

namespace brenvik {

TeamPeopleModel::TeamPeopleModel(QObject* parent)
    : QAbstractListModel(parent) {}

// The prefix keeps a member and an invitation with the same id apart: id 7 gives "member-7" and
// "invite-7". setPeople matches old rows to new ones by this key alone, so it must not depend on
// fields that can change between loads.
QString TeamPeopleModel::Row::key() const {
    return invite ? QStringLiteral("invite-") + invitation.id : QStringLiteral("member-") + member.id;
}

// A valid parent stands for a row, and rows of a flat list have no children.
int TeamPeopleModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QHash<int, QByteArray> TeamPeopleModel::roleNames() const {
    return {{KindRole, "kind"},
            {RowIdRole, "rowId"},
            {KeyRole, "key"},
            {InitialsRole, "initials"},
            {TitleRole, "title"},
            {SubLineRole, "subLine"},
            {RoleRole, "role"},
            {RoleLabelRole, "roleLabel"},
            {OwnerPillRole, "ownerPill"},
            {RoleChoiceRole, "roleChoice"},
            {AccessRole, "accessShown"},
            {ScreenRole, "screenShown"},
            {SectionRole, "section"},
            {CallsRole, "callsShown"},
            {RingRole, "ring"},
            {RemoveRole, "removeShown"},
            {StateRole, "inviteState"},
            {StateLabelRole, "stateLabel"},
            {CancelLabelRole, "cancelLabel"}};
}

// Kind and key are answered here for both sorts of row; the remaining roles go to the half of the
// row that is filled, since the other half is only default-constructed.
QVariant TeamPeopleModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(_rows.size()))
        return {};
    const Row& row = _rows[size_t(index.row())];
    if (role == KindRole)
        return row.invite ? QStringLiteral("invite") : QStringLiteral("member");
    if (role == KeyRole)
        return row.key();
    return row.invite ? inviteData(row.invitation, role) : memberData(row.member, role);
}

// The controls are worked out afresh on each read and never stored in the row, which is why a new
// viewer needs no change to the rows. Roles that belong to invitations, such as the state, give an
// empty value.
QVariant TeamPeopleModel::memberData(const TeamMember& member, int role) const {
    const QString& wording = _viewer.wording;
    const team::RowControls controls = team::memberControls(_viewer.workspace, _viewer.myId, member);
    switch (role) {
    case RowIdRole:
        return member.id;
    case InitialsRole:
        return team::initials(member.name);
    case TitleRole:
        return team::memberTitle(member, _viewer.myId, wording);
    case SubLineRole:
        return team::memberSubLine(member, wording);
    case RoleRole:
        return member.role;
    case RoleLabelRole:
        return team::roleLabel(member.role, wording);
    case OwnerPillRole:
        return member.role == QLatin1String("owner");
    case RoleChoiceRole:
        return controls.roleChoice;
    case AccessRole:
        return controls.access;
    case ScreenRole:
        return controls.screen;
    case SectionRole:
        return member.section.value_or(QString());
    case CallsRole:
        return controls.calls;
    case RingRole:
        return member.ring;
    case RemoveRole:
        return controls.remove;
    default:
        return {};
    }
}

QVariant TeamPeopleModel::inviteData(const TeamInvite& invite, int role) const {
    const QString& wording = _viewer.wording;
    switch (role) {
    case RowIdRole:
        return invite.id;
    case TitleRole:
        return invite.email;
    case SubLineRole:
        return team::inviteSubLine(invite, wording);
    case RoleRole:
        return invite.role;
    case SectionRole:
        return invite.section.value_or(QString());
    case StateRole:
        return team::inviteState(invite);
    case StateLabelRole:
        return team::inviteStateLabel(invite, wording);
    case CancelLabelRole:
        return team::inviteState(invite) == QLatin1String("waiting")
                   ? inWording(wording, QStringLiteral("لغو"), QStringLiteral("Cancel"))
                   : inWording(wording, QStringLiteral("حذف"), QStringLiteral("Remove"));
    // Controls that exist only for members answer an explicit false, because an empty value would
    // reach a delegate's binding as undefined instead of a bool.
    case RoleChoiceRole:
    case AccessRole:
    case ScreenRole:
    case CallsRole:
    case RemoveRole:
    case OwnerPillRole:
    case RingRole:
        return false;
    default:
        return {};
    }
}

// Removes, then places, then updates. With rows A, B, C and wanted C, A, D: B goes, C moves from 1
// to 0, A already stands at 1, and D is inserted at 2. An accepted invitation that returns as a
// member has a new key, so its row is replaced, not updated.
void TeamPeopleModel::setPeople(std::vector<TeamMember> members, std::vector<TeamInvite> invites) {
    std::vector<Row> wanted;
    wanted.reserve(members.size() + invites.size());
    for (const TeamMember& member : members)
        wanted.push_back(Row{false, member, {}});
    for (const TeamInvite& invite : invites)
        wanted.push_back(Row{true, {}, invite});
    // Moved only after the rows above took their copies, and before the first row signal, so a
    // slot that looks up an id during the edits finds the new record. Unlike the rows, these lists
    // keep repeated entries.
    _members = std::move(members);
    _invites = std::move(invites);

    // A key the answer repeats is shown once, where it first comes.
    QSet<QString> seen;
    // Afterwards `seen` holds exactly the keys of `wanted`, which the removal below relies on.
    // Unique keys also ensure that no row is claimed by two places.
    std::erase_if(wanted, [&seen](const Row& row) {
        const QString key = row.key();
        if (seen.contains(key))
            return true;
        seen.insert(key);
        return false;
    });
    // Rows that are gone, from the end so that the earlier places stay.
    for (int at = int(_rows.size()) - 1; at >= 0; --at) {
        if (seen.contains(_rows[size_t(at)].key()))
            continue;
        beginRemoveRows({}, at, at);
        _rows.erase(_rows.begin() + at);
        endRemoveRows();
    }
    for (int at = 0; at < int(wanted.size()); ++at) {
        const Row& next = wanted[size_t(at)];
        const QString key = next.key();
        int found = -1;
        // Places before `at` are already settled, so the search starts there and a match can only
        // lie at or after `at`.
        for (int look = at; look < int(_rows.size()); ++look) {
            if (_rows[size_t(look)].key() == key) {
                found = look;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows({}, at, at);
            _rows.insert(_rows.begin() + at, next);
            endInsertRows();
            continue;
        }
        // Qt refuses a move of a row onto its own place, so that case is skipped. As `found` is
        // greater than `at`, the row moves up, and `at` is both the destination announced and the
        // index to insert at after the erase.
        if (found != at) {
            beginMoveRows({}, found, found, {}, at);
            Row moved = std::move(_rows[size_t(found)]);
            _rows.erase(_rows.begin() + found);
            _rows.insert(_rows.begin() + at, std::move(moved));
            endMoveRows();
        }
        // The key matches but some field may differ. Only then is the row rewritten and announced,
        // so an identical reload emits nothing.
        if (!(_rows[size_t(at)] == next)) {
            _rows[size_t(at)] = next;
            emit dataChanged(index(at), index(at));
        }
    }
}

// When only other workspace fields differ, the new viewer is not stored at all. If the rows come
// to read a further workspace field, it must join this comparison, or they keep showing the old
// value.
void TeamPeopleModel::setViewer(Viewer viewer) {
    // What the rows read of the viewer; anything else of the workspace changes no row.
    const auto same = [](const Viewer& a, const Viewer& b) {
        return a.workspace.id == b.workspace.id && a.workspace.role == b.workspace.role &&
               a.workspace.permissions == b.workspace.permissions &&
               a.workspace.section == b.workspace.section && a.myId == b.myId && a.wording == b.wording;
    };
    if (same(viewer, _viewer))
        return;
    _viewer = std::move(viewer);
    if (!_rows.empty())
        emit dataChanged(index(0), index(int(_rows.size()) - 1));
}

// Gives the first match, or null when the id is unknown. The pointer leads into the stored list
// and is valid only until the next setPeople, so code that suspends in between needs its own copy.
const TeamMember* TeamPeopleModel::member(const QString& id) const {
    for (const TeamMember& member : _members) {
        if (member.id == id)
            return &member;
    }
    return nullptr;
}

const TeamInvite* TeamPeopleModel::invite(const QString& id) const {
    for (const TeamInvite& invite : _invites) {
        if (invite.id == id)
            return &invite;
    }
    return nullptr;
}

} // namespace brenvik

#include "moc_team_people_model.cpp"
