#pragma once

#include "harlune_model/apps/templates/app_template.h"
#include "platform/json/json.h"

#include <optional>
#include <string>
#include <vector>

// The template's page texts that tell its own sample business's story (the home page's headline, the hero
// lines, the "why us" points, the story and questions of text blocks, the directions): true of the sample
// business, false of the owner's. A text
// counts while it stands as the template wrote it, or with the sample business's name replaced by one of
// the names the app has gone by.
namespace harlune {

// The block with the template's story taken off: a headline of the template's first page becomes `name`,
// hero and contact texts go. Nullopt for a features or text block of the template's, which holds nothing
// else. A block the owner wrote, or changed, comes back as it is.
std::optional<Json> withoutSampleTexts(const AppTemplate& from, Json block, const std::string& name,
                                       const std::vector<std::string>& earlierNames = {});

} // namespace harlune
