#pragma once

#include "harlune_model/apps/menu_dish.h"

#include <QString>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harlune {

struct AppSpec;
struct TableSpec;

// Turning the language model's menu answers into dish records, and the tests around those records.
namespace MenuReader {

// A (label, price in hundredths) pair of a dish's printed prices.
using PricedLabel = std::pair<std::string, std::int64_t>;

// Any value to a price in hundredths: numbers and texts such as "£8.50", "8,50", "1.234,56" or "1,250";
// nullopt unless more than 0 and less than 100000 once rounded to two decimals.
std::optional<std::int64_t> price(const Json& value);
// Lower case, runs of anything but letters and digits (in any script) as one space, trimmed.
std::string nameKey(std::string_view text);
// Whether `candidate` is the same dish as the one being merged (`dish`, whose name key is `key`).
bool sameDish(const MenuDish& candidate, const MenuDish& dish, const std::string& key);
// Dishes with an empty name key go; later copies of a dish merge into the first.
std::vector<MenuDish> mergeSameDishes(const std::vector<MenuDish>& dishes);

// A table that looks like a menu by its id, title or purpose.
bool menuLike(const TableSpec& table);
// A public list table with a price field that looks like a menu.
bool isMenuTable(const TableSpec& table);
const TableSpec* menuTable(const AppSpec& spec);

// "12 dishes in 3 categories; 2 without a price"
std::string summary(const std::vector<MenuDish>& dishes);
// The distinct trimmed categories, in first-seen order ("" counts as one).
std::vector<std::string> distinctTrimmed(const std::vector<MenuDish>& dishes);

// Menu text cut at headings and blank lines into parts of about `size` characters (a piece is never split).
std::vector<std::string> splitText(std::string_view text, std::size_t size = 1800);
// The correction for an answer with neither "categories" nor "dishes" (a check for askForJson).
std::optional<QString> needsSections(const Json& answer);
// The distinct texts after "Prices for every item here:" in one part of menu text.
std::set<std::string> sharedPrices(std::string_view part);
// The dishes of one answer, in answer order; the shared prices go to items without prices when the part
// had exactly one such line.
std::vector<MenuDish> dishesOf(const Json& answer, const std::set<std::string>& shared);

// Smaller steps of reading an answer.
std::vector<PricedLabel> pricesOf(const Json& item);
std::vector<PricedLabel> priceList(std::string_view text);
void applyPrices(MenuDish& dish, const std::vector<PricedLabel>& prices);
std::string sizesText(const std::vector<PricedLabel>& prices);
bool isSizeLabel(std::string_view label);
void readMarks(MenuDish& dish, const Json& item);
std::string markKey(std::string_view mark);
bool isSpicyMark(std::string_view mark);
std::string allergensText(const Json& value);
std::string categoryTitle(std::string_view text);

} // namespace MenuReader

} // namespace harlune
