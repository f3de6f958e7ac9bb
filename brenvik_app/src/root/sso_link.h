#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace brenvik {

// A sign-in link from a business website: "/open/sso/<site>" with a return path inside that site.
struct SsoLink {
    bool staff = false;
    QString site{};
    // Always a path inside the site: "/" for anything that could lead elsewhere.
    QString returnPath{};
    // "google", "microsoft", "apple" or "email".
    std::optional<QString> via{};

    static std::optional<SsoLink> parse(const QUrl& link);
    // "/open/sso/<site>" with "r", then "staff=1" and "via" as they apply.
    QString text() const;

    bool operator==(const SsoLink&) const = default;
};

} // namespace brenvik
