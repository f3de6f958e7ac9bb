#pragma once

#include "harlune_model/apps/templates/app_template.h"

#include <string>

// Pieces that the food-service and appointment templates (restaurant, pizza, salon, barber) share: the
// opening-hours question, the holiday closures of their samples and the blocks they lay out alike.
namespace harlune::templates {

// "When are you open?" with `hours` ("12:00-22:00") as the example and the answer filled in.
SetupQuestion openingHoursQuestion(const std::string& hours);
// Christmas and New Year's Day of the coming winter, as "closures" rows.
Json holidayClosures();
// One "opening_hours" row: "HH:MM" times and the days in words.
Json openingHoursRow(std::string opens, std::string closes, std::string days);
// One "reviews" row.
Json reviewRow(std::string name, int stars, std::string quote, std::string source);

// A list without a search box that shows only the rows whose yes/no field "popular" is set.
Json popularList(std::string table, std::string title);
// A searchable list laid out as a priced menu.
Json priceList(std::string table, std::string title);
// The reviews table shown as quotes.
Json testimonialsBlock(std::string title);
// The free times of a booking table.
Json availabilityBlock(std::string table, std::string title);
// The address and map block with the way to find the business.
Json findUsBlock(std::string title, std::string directions);

} // namespace harlune::templates
