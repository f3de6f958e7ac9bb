#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/build_job.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's own vocabulary of business kinds, features, setup questions and currencies, which the
// builder offers around the model's answers when a new app is planned.
namespace harlune {

// The plan as sent back to the model for a change: name, summary, the tables (id, title, purpose, kind,
// access) and the pages (id, title, purpose). Fields, blocks, site settings and the look are left out.
Json planOutline(const AppSpec& spec);

// The currency of a new app: the model's own answer when it is a currency symbol or a three-letter code
// (upper-cased), else the first currency the words of `text` name; nullopt when nothing tells.
std::optional<std::string> guessCurrency(std::string_view answer, std::string_view text);

// The four questions that fill in when the model asks too few, in the order they are offered.
const std::vector<BuildQuestion>& starterQuestions();

// The features that suit the kinds of business the request speaks of, then the general ones.
std::vector<std::string> kindFeatures(std::string_view request);

} // namespace harlune
