#pragma once

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

// One row of the hub's fixed table of sections: where it is offered, when, and how it is named. Opening
// belongs to the views (each id maps to its page there).
struct HubSection {
    QString id{};
    bool onGrid = false;
    bool onToday = false;
    // Offered only when the website plan includes management.
    bool needsManagement = false;
    // The Material symbol's name.
    QString icon{};
    // "billing" or "team": the step-up area confirmed before opening.
    std::optional<QString> stepUpArea{};
    // The title and subtitle in a wording ("en", "fa", "faDigits").
    std::function<QString(const QString& wording)> title{};
    std::function<QString(const QString& wording, const HubScope& scope)> subtitle{};
    // Absent: always offered; an answer of none counts as offered.
    std::function<std::optional<bool>(const HubScope& scope)> shows{};
};

// The 20 sections in table order (the order of the grid and of the "More" list).
const std::vector<HubSection>& hubSections();
// The table's section with the id; null for an unknown id.
const HubSection* hubSectionById(const QString& id);
// The hub's rule for every section: the plan test (needsManagement) and the section's own `shows`.
bool sectionOffered(const HubSection& section, const HubScope& scope);
// No billing state, no website plan, or a plan whose "management_included" is not false (the scope's seen
// value first).
bool planIncludesManagement(const HubScope& scope);
// "1 dish" / "N dishes", with " · M need fixing" when M is not 0 (Persian: N غذا، M نیازمند بررسی).
QString dishCountWords(const QString& wording, qint64 dishes, qint64 gaps);

} // namespace brenvik
