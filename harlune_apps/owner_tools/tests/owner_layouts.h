#pragma once

#include "platform/json/json.h"

namespace harlune::testing {

// A restaurant with a menu (descriptions, older allergen texts, diet marks and pictures), dining tables, and
// orders taken for collection, delivery and at the table, with a card-payment total.
inline Json restaurantLayout() {
    return Json::parse(R"({"name": "Rosa’s Kitchen", "tables": [
        {"id": "menu", "title": "Menu", "access": "see", "fields": [
            {"id": "name", "type": "text"}, {"id": "price", "type": "money"},
            {"id": "category", "type": "text"}, {"id": "description", "type": "longtext"},
            {"id": "allergens", "type": "text"}, {"id": "vegetarian", "type": "bool"},
            {"id": "photo", "type": "image"}]},
        {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"}]},
        {"id": "orders", "title": "Orders", "access": "add", "fields": [
            {"id": "type", "type": "choice", "options": ["Collection", "Delivery", "Dine-in"]},
            {"id": "table", "type": "link", "link": "tables"},
            {"id": "name", "type": "text"}, {"id": "phone", "type": "phone"},
            {"id": "address", "type": "text"},
            {"id": "items", "type": "links", "link": "menu", "qty": true},
            {"id": "status", "type": "choice", "manager_only": true, "options": ["New", "Done"]},
            {"id": "total", "type": "money", "manager_only": true}]}]})");
}

} // namespace harlune::testing
