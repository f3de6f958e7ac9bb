#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace brenvik {

// A site name taken from a path segment: trimmed, lower-cased, 1 to 253 of [a-z0-9.-] and neither "." nor
// ".." (the name is later put into URL paths); none otherwise.
std::optional<QString> readSiteName(const QString& segment);
// The link's query "s" when it has the form of a place signature (22 of [A-Za-z0-9_-]).
std::optional<QString> placeSig(const QUrl& link);

// A link to a restaurant's page: "/r/<site>" or "/open/place/<site>".
struct PlaceLink {
    QString site{};
    // "google" or "website".
    std::optional<QString> channel{};
    std::optional<QString> sig{};
    bool collection = false;

    static std::optional<PlaceLink> parse(const QUrl& link);
    // "/open/place/<site>" with "s", "mode=collection" and "ch" as they apply, values unencoded (each is
    // already limited to URL-safe characters).
    QString text() const;

    bool operator==(const PlaceLink&) const = default;
};

} // namespace brenvik
