#pragma once

#include "harlune_model/apps/templates/app_template.h"

#include <optional>
#include <string>
#include <vector>

// Small parts that the venue, trade and food templates repeat: their usual setup questions, inline blocks
// and sample rows. Their own namespace keeps them apart from other template files in a unity batch.
namespace harlune::templates::parts {

// "unsplash:" and the id: a stock photo that app creation fetches.
std::string photo(std::string_view id);

// "When are you open?", suggesting and pre-filling `range` ("08:00-18:00").
SetupQuestion hoursQuestion(std::string range);
// A site setting `field` the owner may leave empty.
SetupQuestion siteQuestion(std::string question, std::string field, std::string hint);

// The staff-only "status" choice of a request table, its stages in order.
Json statusField(std::vector<std::string> stages);

// The reviews table's quotes under a title.
Json testimonialsBlock(std::string title);
// Contact details, with the way to find the place when there is one.
Json contactBlock(std::string title, std::optional<std::string> directions = {});

// {"name","summary","site","tables","pages"}
Json plan(std::string name, std::string summary, Json site, Json tables, Json pages);

Json reviewRow(std::string name, int rating, std::string quote, std::string source);
Json openingHoursRow(std::string opens, std::string closes, std::string days);
// Christmas and New Year's Day, the closures the sample sites show.
Json usualClosedDays();

} // namespace harlune::templates::parts
