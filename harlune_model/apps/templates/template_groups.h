#pragma once

#include "harlune_model/apps/templates/app_template.h"

#include <vector>

// The built-in templates, one maker per template (the food ones come as one group); each builds a fresh
// value, which the template list keeps.
namespace harlune::templates {

AppTemplate restaurant();
AppTemplate pizza();
AppTemplate salon();
AppTemplate barber();
AppTemplate gym();
AppTemplate shop();
AppTemplate clinic();
AppTemplate hotel();
AppTemplate garage();
AppTemplate tutoring();
AppTemplate events();
AppTemplate realestate();
AppTemplate cardealer();
AppTemplate trades();
// cafe, coffee, bakery, dessert, juice, takeaway, foodtruck
std::vector<AppTemplate> foodTemplates();

// Every template freshly built, in offer order (`appTemplates` keeps one such list).
std::vector<AppTemplate> allTemplates();

} // namespace harlune::templates
