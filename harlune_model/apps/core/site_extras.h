#pragma once

#include "harlune_model/apps/app_spec.h"

#include <string>
#include <string_view>
#include <vector>

// Newer website features an app's site switches on by name (the site setting "extras"), so that apps made
// before a feature existed keep their site until the owner takes the update.
namespace harlune {

struct KnownExtra {
    std::string_view key;
    std::string_view sentence; // what the extra brings, for the owner
};

// Every extra, in the order the setting lists them.
const std::vector<KnownExtra>& knownExtras();

// True when an entry of the setting is exactly the key (no trimming, no case folding).
bool hasExtra(const AppSpec& spec, std::string_view key);
// The known extras the app does not have yet, in table order.
std::vector<std::string> newExtras(const AppSpec& spec);
// The app with the given known extras switched on besides those it had; unknown keys (given or stored)
// drop out of the rewritten setting.
AppSpec withExtras(const AppSpec& spec, const std::vector<std::string>& keys);
// "New: " and the sentence of each extra the app does not have yet.
std::vector<std::string> newExtrasNotes(const AppSpec& spec);

} // namespace harlune
