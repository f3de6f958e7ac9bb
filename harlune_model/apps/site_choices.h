#pragma once

#include "harlune_model/apps/app_spec.h"

#include <optional>
#include <string>
#include <string_view>

// Small readers that the site setting rules lean on: order types, the owner's design choices and the
// printer list; and the one way a rule rewrites a setting.
namespace harlune {

// "Delivery", "Collection" or "Dine-in" for the words a business or a customer uses; nullopt otherwise.
std::optional<std::string> orderTypeOf(std::string_view text);

// The design choices (mode, corners, density, fonts) in their normal "key=value;..." form, read and
// written by DesignChoice; nullopt when none is set.
std::optional<std::string> normalDesign(std::string_view text);

// The "printers" setting: its valid printer entries in their normal form, the first of each id, at most
// 6, written compactly; nullopt for text that is not such a list or keeps no valid printer.
std::optional<std::string> cleanPrinterSetting(std::string_view text);

// Replaces the setting in place, or adds it at the end; nullopt removes it.
void putSiteValue(SiteSettings& site, std::string_view key, const std::optional<std::string>& value);

} // namespace harlune
