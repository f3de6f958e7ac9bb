#pragma once

#include <QString>

#include <optional>

namespace cloud_standin {

// Whether a business's rewards scanning is on (off until a test turns it on). The hub's control route lays
// it too; nullopt turns it off again.
bool rewardsEnabled(const QString& business);
void layRewardsEnabled(const QString& business, std::optional<bool> on);

} // namespace cloud_standin
