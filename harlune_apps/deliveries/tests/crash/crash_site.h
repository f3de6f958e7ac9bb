/*
 * Supplies the crash worker's site as JSON text, which the worker parses into the spec of its
 * AppData.
 */
#pragma once

namespace harlune {

// The delivery site the crash test's worker runs: a menu in two categories, orders with every delivery
// field, and an address book.
inline const char* crashSiteLayout() {
    // Names in this text are used elsewhere as plain strings. The worker adds rows to "orders" and
    // holds the category "Pizza"; the crash test selects rows by the tables "orders" and "menu"
    // and compares statuses with "Out for delivery" and "Delivered". A changed id or option has to
    // be changed there too. "items" links to "menu", where the worker orders dishes 1 and 2.
    return R"({"name": "Quay Pizza", "tables": [
      {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
         {"id": "category", "label": "Category", "type": "choice", "options": ["Pizza", "Sides"]},
         {"id": "price", "label": "Price", "type": "money"}]},
      {"id": "orders", "title": "Orders", "access": "add", "fields": [
         {"id": "name", "label": "Name", "type": "text"},
         {"id": "phone", "label": "Phone", "type": "phone"},
         {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
         {"id": "address", "label": "Address", "type": "text"},
         {"id": "postcode", "label": "Postcode", "type": "text"},
         {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
         {"id": "status", "label": "Status", "type": "choice", "manager_only": true,
          "options": ["New", "Out for delivery", "Delivered", "Cancelled"]},
         {"id": "total", "label": "Total", "type": "money", "manager_only": true},
         {"id": "platform", "label": "Platform", "type": "choice", "options": ["Just Eat", "Other"]}]},
      {"id": "addresses", "title": "Addresses", "fields": [{"id": "name", "label": "Name", "type": "text"},
         {"id": "phone", "label": "Phone", "type": "phone"}, {"id": "address", "label": "Address", "type": "text"},
         {"id": "postcode", "label": "Postcode", "type": "text"},
         {"id": "lat", "label": "Lat", "type": "number"}, {"id": "lng", "label": "Lng", "type": "number"}]}
    ]})";
}

} // namespace harlune
