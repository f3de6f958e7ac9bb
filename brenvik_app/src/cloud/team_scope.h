#pragma once

#include "brenvik_app/src/cloud/me.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brenvik {

// A permission a workspace role can hold, with the sentence the team page shows for it (its description)
// and its short label, each in English and Persian.
struct PermissionEntry {
    QString key{};
    QString sentence{};
    QString label{};
    QString persianLabel{};
    QString persianSentence{};
};

// Every permission key, in the order the team page lists them.
const std::vector<PermissionEntry>& permissionCatalogue();
// The catalogue's entry of a key; null for a key outside it.
const PermissionEntry* permissionEntry(const QString& key);

// The permissions a role holds when the service sent none; `withSection`: the person works in a section.
QSet<QString> roleDefaultPermissions(const QString& role, bool withSection);

// The sections of a business's team as the person meets them: the driver section is never a staff one.
class TeamScope {
public:
    QString driverSection() const { return QStringLiteral("driver"); }
    // None for the driver section, else the section asked for.
    std::optional<QString> pick(std::optional<QString> requested) const;
    // The workspace's sections in order, without the driver section.
    QStringList staffSections(const Workspace& workspace) const;
};

// Whether a page or tab may be shown in a workspace (null: none is open). Pages whose service the region
// does not offer are closed; pages the permission table does not list are open.
bool canOpen(const Workspace* workspace, const QString& pageKey);

} // namespace brenvik
