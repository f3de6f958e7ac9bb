/*
 * Filters a member list by a search text and serves the matching rows to a view. _haystacks runs
 * parallel to _members, and _shown holds the indexes of the rows that match, so a search changes
 * only _shown and copies no member. setMembers rebuilds all three, setQuery refilters, and data()
 * finds its member through memberAt. Texts are made on read from the current wording.
 */
#include "brenvik_app/src/cloud/business/hub/member_list_model.h"

#include "brenvik_app/src/cloud/business/hub/customers_texts.h"

namespace brenvik {

namespace texts = customers_texts;

MemberListModel::MemberListModel(QObject* parent)
    : QAbstractListModel(parent) {}

QString MemberListModel::haystackOf(const Member& member) {
    // The spaces keep a match from running from one field straight into the next: name "Ana" and
    // e-mail "bo@x" are not found by "nab", though "ana bo" finds them.
    return (member.name + QLatin1Char(' ') + member.email + QLatin1Char(' ') + member.phone).toLower();
}

bool MemberListModel::memberMatches(const Member& member, const QString& query) {
    const QString needle = query.trimmed().toLower();
    return needle.isEmpty() || haystackOf(member).contains(needle);
}

void MemberListModel::setMembers(std::vector<Member> members) {
    beginResetModel();
    _members = std::move(members);
    _haystacks.clear();
    _haystacks.reserve(_members.size());
    for (const Member& member : _members)
        _haystacks.push_back(haystackOf(member));
    // The old _shown indexes belong to the previous list, so this must be a full pass, and it must
    // come after the haystacks are rebuilt.
    _shown = filtered(false);
    endResetModel();
    emit countChanged();
}

void MemberListModel::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The search does not depend on the wording, so the rows stay and only their texts are read
    // again. Without rows there is no valid last index to report.
    if (!_shown.empty())
        emit dataChanged(index(0), index(int(_shown.size()) - 1));
}

void MemberListModel::setQuery(const QString& query) {
    const QString needle = query.trimmed().toLower();
    if (needle == _query)
        return;
    // Whatever holds the longer text holds the shorter one inside it: only the rows shown can still match.
    const bool narrowing = needle.contains(_query);
    // filtered() reads _query, so it is set first; narrowing needed the old value and is settled
    // above. Going from "an" to "ana" narrows, going back does not.
    _query = needle;
    std::vector<int> shown = filtered(narrowing);
    // When the same rows still match, the view is spared a reset.
    if (shown == _shown)
        return;
    beginResetModel();
    _shown = std::move(shown);
    endResetModel();
    emit countChanged();
}

// Each branch yields ascending indexes, which keeps the members' order and lets setQuery compare
// two results directly.
std::vector<int> MemberListModel::filtered(bool narrowing) const {
    std::vector<int> shown;
    if (_query.isEmpty()) {
        shown.resize(_members.size());
        for (std::size_t at = 0; at < _members.size(); ++at)
            shown[at] = int(at);
    } else if (narrowing) {
        shown.reserve(_shown.size());
        for (int at : _shown) {
            if (_haystacks[std::size_t(at)].contains(_query))
                shown.push_back(at);
        }
    } else {
        for (std::size_t at = 0; at < _haystacks.size(); ++at) {
            if (_haystacks[at].contains(_query))
                shown.push_back(int(at));
        }
    }
    return shown;
}

const Member* MemberListModel::memberAt(int row) const {
    if (row < 0 || row >= int(_shown.size()))
        return nullptr;
    // Two steps: with _shown {2, 5}, row 1 leads to _members[5]. The pointer holds until the next
    // setMembers.
    return &_members[std::size_t(_shown[std::size_t(row)])];
}

int MemberListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_shown.size());
}

QVariant MemberListModel::data(const QModelIndex& index, int role) const {
    const Member* member = index.isValid() ? memberAt(index.row()) : nullptr;
    if (!member)
        return {};
    switch (role) {
    case KeyRole:
        return QStringLiteral("member-") + QString::number(member->id);
    case Qt::DisplayRole:
    case TitleRole:
        return texts::isolated(texts::memberName(_wording, *member));
    case InitialsRole:
        return texts::memberInitials(*member);
    case ContactRole:
        return texts::contactLine(_wording, *member);
    case OrdersRole:
        return texts::orderCount(_wording, member->orders);
    case PointsRole:
        // This tests presence, not value: a balance of 0 still gets a chip.
        return member->points ? texts::pointsChip(_wording, *member->points) : QString();
    case LastRole:
        // Counted over the shown rows, so a search can make another member the last one.
        return index.row() == int(_shown.size()) - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> MemberListModel::roleNames() const {
    return {{KeyRole, "memberKey"},   {TitleRole, "title"},       {InitialsRole, "initials"},
            {ContactRole, "contact"}, {OrdersRole, "ordersText"}, {PointsRole, "pointsText"},
            {LastRole, "last"}};
}

} // namespace brenvik

#include "moc_member_list_model.cpp"
