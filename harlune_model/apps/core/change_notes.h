#pragma once

#include "harlune_model/apps/app_spec.h"

#include <string>
#include <vector>

// What a change did to an app, in short sentences for the owner.
namespace harlune {

// The notes on what differs from before to after, in a fixed order: name, style, design, main colour,
// site texts, table ordering, card payments, tables, then pages. Empty when nothing the owner would see
// changed.
std::vector<std::string> describeChanges(const AppSpec& before, const AppSpec& after);

// "", "a", "a and b", "a, b and c".
std::string joinAnd(const std::vector<std::string>& items);

} // namespace harlune
