#pragma once

#include "brenvik_app/src/value_identity.h"
#include "platform/json/json.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace brenvik {

// One place a saved account works in: the customer side, or a workspace (and section) on the business side.
class SavedPlace {
public:
    QString side = QStringLiteral("customer");
    QString label;
    std::optional<QString> tenant;
    std::optional<QString> section;

    // "customer" on the customer side, else tenant + ":" + section.
    QString id() const;
    bool isCustomer() const { return side == QStringLiteral("customer"); }

    Json toJson() const;
    // Raises std::invalid_argument when "tenant" or "section" is neither a text nor absent.
    static SavedPlace fromJson(const Json& json);
    // The customer side without a workspace; else the business place of the workspace and section, both
    // with the role's English label.
    static SavedPlace fromRole(const AppRole& role);

    // Same id and label.
    friend bool operator==(const SavedPlace& a, const SavedPlace& b) {
        return a.id() == b.id() && a.label == b.label;
    }
};

size_t qHash(const SavedPlace& place, size_t seed = 0);

// The text form of any JSON value: a text as it is, null as "null", others as compact JSON.
QString textForm(const Json& value);
// An optional text member; raises std::invalid_argument for a value of another kind.
std::optional<QString> optionalText(const Json& object, const char* key);

} // namespace brenvik

template <>
struct std::hash<brenvik::SavedPlace> {
    size_t operator()(const brenvik::SavedPlace& place) const { return brenvik::qHash(place); }
};
