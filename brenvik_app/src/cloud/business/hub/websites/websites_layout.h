#pragma once

#include "brenvik_app/src/cloud/business/hub/business_overview.h"

#include <QString>

#include <optional>

namespace brenvik {

struct Billing;
struct Workspace;

// Which blocks of the websites screen a person sees, from their workspace, the business overview (none
// before the hub loaded it) and the plan's website offer.
struct WebsitesLayout {
    // The plan has no public website ("management").
    bool managementNote = false;
    bool websitePanel = false;
    bool design = false;
    bool texts = false;
    bool socialLinks = false;
    bool levelPicker = false;
    bool visibility = false;
    bool domains = false;
    bool dangerZone = false;

    bool operator==(const WebsitesLayout&) const = default;
};

WebsitesLayout websitesLayout(const Workspace* workspace, const std::optional<BusinessOverview>& overview,
                              const std::optional<QString>& offer);

// The current plan's "website" object's "offer" text; none when missing.
std::optional<QString> websiteOffer(const std::optional<Billing>& billing);

} // namespace brenvik
