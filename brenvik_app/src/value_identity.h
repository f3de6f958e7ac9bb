#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace brenvik {

// A role of the signed-in person: the customer side (no workspace), or a workspace and section.
struct AppRole {
    std::optional<QString> workspace;
    std::optional<QString> section;
    QString label;

    // "customer" without a workspace, else workspace + ":" + section.
    QString id() const;
    friend bool operator==(const AppRole& a, const AppRole& b) { return a.id() == b.id(); }
};
size_t qHash(const AppRole& role, size_t seed = 0);

// A place the business address finder found.
struct Spot {
    double latitude = 0;
    double longitude = 0;
    QString label;

    // "51.0,-0.1,label": shortest round-trip numbers, always with a decimal point.
    QString toString() const;
};

} // namespace brenvik
