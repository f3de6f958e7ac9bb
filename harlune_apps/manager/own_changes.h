#pragma once

#include "platform/json/json.h"

namespace harlune {

// What `ours` changed from `base`, put over `current` (the same value as saved meanwhile by others): a part
// ours left as it was takes current's; objects go key by key and lists of objects with distinct "id"s id
// by id, so changes to different parts both stay; where both changed one part, ours wins.
Json withOwnChanges(const Json& base, const Json& ours, const Json& current);

} // namespace harlune
