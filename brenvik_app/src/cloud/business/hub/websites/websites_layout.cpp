/*
 * Turns the workspace, the overview and the plan's offer into the set of visible blocks.
 * websiteOffer reads the text that websitesLayout takes as its offer, and both depend on their
 * arguments alone, so equal input gives an equal layout.
 */
#include "brenvik_app/src/cloud/business/hub/websites/websites_layout.h"

#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/workspace.h"
#include "platform/json/json_fields.h"

namespace brenvik {

WebsitesLayout websitesLayout(const Workspace* workspace, const std::optional<BusinessOverview>& overview,
                              const std::optional<QString>& offer) {
    WebsitesLayout layout;
    layout.managementNote = offer == QStringLiteral("management");
    // No offer counts like "both"; another text, such as "management", hides the panel even with
    // an overview.
    layout.websitePanel = overview.has_value() && (!offer || offer == QStringLiteral("both"));
    const bool app = overview && overview->app.has_value();
    // The note and the panel are already set here; without an app or a workspace the remaining
    // flags keep their false defaults.
    if (!app || !workspace)
        return layout;
    const bool owner = workspace->role == u"owner";
    const bool manages = workspace->can(QStringLiteral("website_manage"));
    layout.design = owner;
    layout.texts = manages;
    layout.socialLinks = manages;
    layout.levelPicker = true;
    layout.visibility = workspace->isAdmin();
    layout.domains = manages;
    layout.dangerZone = workspace->isAdmin();
    return layout;
}

std::optional<QString> websiteOffer(const std::optional<Billing>& billing) {
    if (!billing || !billing->plan || !billing->plan->website)
        return std::nullopt;
    const Json& offer = platform::fields::member(*billing->plan->website, "offer");
    if (!offer.is_string())
        return std::nullopt;
    return platform::stringOf(offer);
}

} // namespace brenvik
