#pragma once

#include "platform/json/json.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// One business of the signed-in person (a tenant), with the person's role, sections and permissions in it.
struct Workspace {
    QString id{};
    QString slug{};
    QString name{};
    QString role = QStringLiteral("member");
    QString status = QStringLiteral("active");
    QString country = QStringLiteral("GB");
    QString language = QStringLiteral("en");
    bool tourDone = false;
    std::optional<QString> plan{};
    std::optional<QString> section{};
    QStringList sections{};
    // None: the role's defaults apply.
    std::optional<QSet<QString>> permissions{};
    // None: derived from the role and the section (isSectionOnly).
    std::optional<bool> sectionOnly{};

    // Absent keys take their defaults and texts of another kind are read as their text form; a
    // "sectionOnly" that is not a boolean throws SignedIn::invalidAnswer(). Defined with the cloud
    // library's wire formats (cloud/me.cpp), as are can() and hasDriverSection().
    static Workspace fromJson(const Json& json);

    bool isAdmin() const;
    bool isOwner() const;
    bool isSuspended() const;
    bool isSectionOnly() const;
    bool hasDriverSection() const;
    // Whether the person holds a permission key: the permissions sent, else the role's defaults.
    bool can(const QString& permission) const;
};

} // namespace brenvik
