#pragma once

#include "harlune_model/apps/app_spec.h"

#include <optional>
#include <string>
#include <vector>

// Keeping what a template-made app's website and assistant rely on when a whole new layout replaces the
// app's current one.
namespace harlune {

// The app's stored core, else the core of the template its tables came from, else nullopt.
std::optional<CoreSpec> appCore(const AppSpec& spec);

// The layout to save and one sentence for the owner per part of the core that was put back.
struct KeptCore {
    std::vector<std::string> notes;
    AppSpec spec;
};

// The incoming layout with the core of the live one put back. Without notes the incoming tables and pages
// stay exactly as they came; the result always carries the live core (stored or guessed).
KeptCore keepCore(const AppSpec& live, const AppSpec& incoming);

// The incoming layout with the fields of every table the live one also has carrying the live field ids
// they replace, so stored records stay readable.
AppSpec keepFields(const AppSpec& live, const AppSpec& incoming);

} // namespace harlune
