#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

// One of the owner's own domains for a built site.
struct SiteDomain {
    QString domain{};
    bool active = false; // already serves the site
    QString proofName{}; // the ownership proof to publish; may be empty
    QString proof{};

    // {"domain", "active"}, then "proofName" and "proof" only when there is a proof.
    Json toJson() const;
};

// The web addresses of a built site as the remote link reports them; the empty value is a site without
// addresses.
struct SiteDomains {
    QString target{};
    QStringList ips{};
    QList<SiteDomain> domains{};

    // {"target", "ips", "domains"} in that order.
    Json toJson() const;
    // Any value: what is not an object gives the empty value; loose members are read as text, other kinds
    // of domain entries skipped.
    static SiteDomains fromJson(const Json& value);
};

// The answer of a web-address availability check.
struct AddressCheck {
    bool available = false;
    QString name{};
    QString url{};
    QString suggestion{};
    QStringList suggestions{};
    std::optional<QString> reason{};

    // None when the answer is not an object, or its "reason" is not text or its "suggestions" not a list
    // (null counts as missing).
    static std::optional<AddressCheck> fromJson(const Json& value);
    // The keys in the order the answer carries them: available, name, url, reason (null when none),
    // suggestion, suggestions.
    Json toJson() const;
};

} // namespace harlune
