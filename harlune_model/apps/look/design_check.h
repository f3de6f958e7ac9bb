#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/look/site_look.h"

#include <string>
#include <utility>
#include <vector>

namespace harlune {

// Checks the derived type and spacing tokens of a look: headings that fit a phone and shrink from h1 to
// h3, spacings on the spacing scale, a known photo ratio. The tokens are clamped, so the fixed presets
// never fail it; it guards the token rules themselves.
struct LookTokens {
    SiteLook look;

    std::vector<std::string> check() const;
};

// The contrast ratio of each text and main-colour pair of a palette, in a fixed order: "text on
// background", "text on cards", "muted text on background", "muted text on cards", "main colour on
// background", "main colour on cards", "text on the main colour".
std::vector<std::pair<std::string, double>> contrastNotes(const Palette& palette);

// The check of an app's design settings before they are saved: the style and design repaired, the owner's
// colour made readable, with notes that say what changed (they never block saving) and warnings the owner
// must fix (they do).
struct DesignCheck {
    AppSpec spec;
    std::vector<std::string> notes;
    std::vector<std::string> warnings;

    bool ok() const { return warnings.empty(); }

    // spec is the layout about to be saved, previous the one it replaces.
    static DesignCheck of(const AppSpec& spec, const AppSpec& previous);
};

} // namespace harlune
