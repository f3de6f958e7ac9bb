#pragma once

#include "brenvik_app/src/workspace.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace brenvik {

// A place the signed-in person works in: the customer side (no workspace), or a business in the person's
// role there, or one section of it.
struct AppRole {
    std::optional<Workspace> workspace{};
    std::optional<QString> section{};

    // "customer" without a workspace, else the workspace id + ":" + section.
    QString id() const;
    // English, as saved places keep it: "Cafe (Kitchen)"; "Customer" without a workspace.
    QString label() const;
    // The label as the frame shows it: with `persian`, the role in Persian (through the Persian digits
    // with `persianDigits`), else label().
    QString roleLabel(bool persian, bool persianDigits = false) const;
    // "Kitchen" for a section, else the workspace role's name ("Owner", "Staff", ...).
    QString roleName() const;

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
