#pragma once

#include "brenvik_app/src/cloud/business/engine/website_member.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The website members that match the search, in the engine's order, with what each row shows. The
// lower-cased text the search looks in is made once per list, so a keystroke only compares texts.
class MemberListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The customers screen owns its list")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // "member-" + id
        TitleRole,                  // the shown name, isolated
        InitialsRole,               // empty: a person icon
        ContactRole,                // e-mail and phone, or empty
        OrdersRole,                 // "3 orders"
        PointsRole,                 // "120 pts", or empty without points
        LastRole,                   // the last row (no divider)
    };

    explicit MemberListModel(QObject* parent = nullptr);

    // A new list; the search stays.
    void setMembers(std::vector<Member> members);
    void setWording(const QString& wording);
    // The search as typed: trimmed and lower-cased before it is looked for.
    void setQuery(const QString& query);

    const std::vector<Member>& all() const { return _members; }
    // The member of a shown row; null outside the rows.
    const Member* memberAt(int row) const;

    // Whether a member's "name email phone", lower-cased, holds the trimmed, lower-cased query.
    static bool memberMatches(const Member& member, const QString& query);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    static QString haystackOf(const Member& member);
    // The rows of the query; `narrowing`: only the rows shown now are looked at.
    std::vector<int> filtered(bool narrowing) const;

    std::vector<Member> _members;
    std::vector<QString> _haystacks;
    // Indexes into _members of the rows shown.
    std::vector<int> _shown;
    QString _query{};
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
