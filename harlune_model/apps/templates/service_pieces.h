#pragma once

#include "harlune_model/apps/templates/app_template.h"

#include <string>

// Blocks that the food-service and appointment templates (restaurant, pizza, salon, barber) lay out alike.
namespace harlune::templates {

// A list without a search box that shows only the rows whose yes/no field "popular" is set.
Json popularList(std::string table, std::string title);
// A searchable list laid out as a priced menu.
Json priceList(std::string table, std::string title);
// The free times of a booking table.
Json availabilityBlock(std::string table, std::string title);

} // namespace harlune::templates
