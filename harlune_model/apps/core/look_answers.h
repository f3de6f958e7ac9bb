#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

// Look answers (from the model, the owner's form or an assistant tool) written into an app's site.
namespace harlune {

// The app with the answers' "mode", "corners", "density", "fonts", "preset" (or "style") and "accent"
// written into its site "style", its site "design" and its theme. A key the answers lack keeps that part
// of the look; one present with a value that is not allowed sets the part back to the preset's own.
AppSpec withLook(const AppSpec& spec, const Json& answers);

} // namespace harlune
