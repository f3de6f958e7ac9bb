#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace brenvik {

// A sign-in link from a business website: "/open/sso/<site>" with a return path inside that site.
struct SsoLink {
    // At most this many UTF-16 code units of return path are kept.
    static constexpr qsizetype maxReturnPath = 300;

    bool staff = false;
    QString site{};
    // Always a path inside the site: "/" for anything that could lead elsewhere.
    QString returnPath{};
    // "google", "microsoft", "apple" or "email".
    std::optional<QString> via{};

    static std::optional<SsoLink> parse(const QUrl& link);
    // Whether a decoded return path stays on the site: it starts with "/", not with "//" (nor with what a
    // browser reads as "//"), holds no control character and is not longer than maxReturnPath.
    static bool staysOnSite(const QString& path);
    // "/open/sso/<site>" with "r", then "staff=1" and "via" as they apply.
    QString text() const;

    bool operator==(const SsoLink&) const = default;
};

} // namespace brenvik
