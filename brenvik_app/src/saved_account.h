#pragma once

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/saved_place.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

// A cloud account saved on this computer (immutable; copies through copyWith).
struct SavedAccount {
    QString id;
    QString email;
    QString name;
    std::optional<QString> tenant;
    std::optional<QString> section;
    std::optional<QString> side;
    bool signedIn = true;
    QList<SavedPlace> places;
    std::optional<QString> avatarUrl;

    // The name without surrounding white space, or the e-mail when that leaves nothing.
    QString displayName() const;

    Json toJson() const;
    // Raises std::invalid_argument for a value of the wrong kind (the whole stored list is then unreadable).
    static SavedAccount fromJson(const Json& json);

    struct Changes {
        std::optional<QString> email;
        std::optional<QString> name;
        std::optional<QString> tenant;
        std::optional<QString> side;
        std::optional<bool> signedIn;
        std::optional<QList<SavedPlace>> places;
        // Yields the new avatar, so that it can be set to none.
        std::function<std::optional<QString>()> avatarUrl;
    };
    // id and section are always kept; a change given as none keeps the old value.
    SavedAccount copyWith(const Changes& changes) const;
};

// One pending invite of the "/api/me" answer.
struct MyInvite {
    QString id;
    QString business;
    QString role = QStringLiteral("member");
    std::optional<QString> section;
    std::optional<QString> invitedBy;

    static MyInvite fromJson(const Json& json);
};

} // namespace brenvik
