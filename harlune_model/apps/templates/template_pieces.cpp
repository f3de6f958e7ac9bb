/*
 * Builds the tables, the field and the contact page from the specTable, specField and block
 * helpers. Pieces that take no wording of the caller's are mostly function-local statics, built on
 * the first call and handed out by reference; those with a caller's text in them, and the
 * addresses table, are made anew each time. Fields that staff fill in carry the manager flag,
 * among them the status of orders and vouchers.
 */
#include "harlune_model/apps/templates/template_pieces.h"

#include <utility>

namespace harlune {

const Json& openingHoursTable() {
    static const Json table =
        specTable("opening_hours", "Opening hours", "When you are open", "see",
                  {specField("opens", "Opens", "time"), specField("closes", "Closes", "time"),
                   specField("days", "Days", "text")},
                  true);
    return table;
}

// Each caller gets the same object, so a template that needs other options has to change a copy.
const Json& platformField() {
    static const Json field =
        specField("platform", "Platform", "choice",
                  {.options = {"Website", "Phone", "Brenvik", "Deliveroo", "Just Eat", "Uber Eats", "Other"},
                   .manager = true});
    return field;
}

const Json& cakeOrdersTable() {
    static const Json table =
        specTable("cake_orders", "Cake orders", "Celebration cakes ordered ahead", "add",
                  {specField("name", "Your name", "text", {.req = true}),
                   specField("phone", "Phone", "phone", {.req = true}),
                   specField("date", "For which day", "date", {.req = true}),
                   specField("cake", "What cake", "longtext", {.req = true}),
                   specField("people", "How many people", "number"),
                   specField("message", "Writing on the cake", "text"),
                   specField("status", "Status", "choice",
                             {.options = {"Requested", "Confirmed", "Ready", "Collected", "Cancelled"},
                              .manager = true})});
    return table;
}

// `who` lands in the middle of a sentence: "guests" gives "What guests say (you choose which to
// show)".
Json reviewsTable(std::string who) {
    return specTable(
        "reviews", "Reviews", "What " + who + " say (you choose which to show)", "see",
        {specField("name", "Name", "text", {.req = true}), specField("rating", "Stars", "number"),
         specField("quote", "Review", "longtext", {.req = true}), specField("source", "Where", "text")});
}

// The id "closures" is also written in contactPage, so the two must change together. "until" isn't
// required: a closure of a single day has just its date.
Json closedDaysTable(std::string title, std::string purpose) {
    return specTable("closures", std::move(title), std::move(purpose), "see",
                     {specField("reason", "Closed for", "text", {.req = true}),
                      specField("date", "Date", "date", {.req = true}),
                      specField("until", "Until (for several days)", "date")});
}

// The customer fills in the name, phone, amount and message; the code and status are added by
// staff.
Json vouchersTable(std::string purpose) {
    return specTable(
        "vouchers", "Gift vouchers", std::move(purpose), "add",
        {specField("name", "Your name", "text", {.req = true}),
         specField("phone", "Phone", "phone", {.req = true}),
         specField("amount", "Amount", "money", {.req = true}),
         specField("recipient", "Who it\u2019s for", "text"),
         specField("message", "Message for them", "longtext"),
         specField("code", "Voucher code", "text", {.manager = true}),
         specField("status", "Status", "choice",
                   {.options = {"Requested", "Paid", "Sent", "Redeemed", "Cancelled"}, .manager = true})});
}

// Only the name and the address itself are required, so an address can be stored before its place
// on the map is known.
Json addressesTable() {
    return specTable(
        "addresses", "Addresses",
        "Delivery addresses: who lives there, notes for the driver, where it is on the map", "manager",
        {specField("name", "Name", "text", {.req = true}), specField("phone", "Phone", "phone"),
         specField("address", "Address", "text", {.req = true}), specField("postcode", "Postcode", "text"),
         specField("notes", "Notes for the driver (door code, ring twice\u2026)", "longtext"),
         specField("lat", "Latitude", "number", {.manager = true}),
         specField("lng", "Longitude", "number", {.manager = true})});
}

// The options are taken by value, so their texts and blocks can be moved into the page without
// touching the caller's.
Json contactPage(std::string directions, ContactOptions options) {
    Json blocks = Json::array();
    // The directions become the hero's text; the contact block below carries only its type and
    // title.
    blocks.push_back(heroBlock(std::move(options.hero), std::move(directions)));
    blocks.push_back(Json{{"type", "contact"}, {"title", "Contact & directions"}});
    if (options.hours)
        blocks.push_back(hoursBlock("Opening hours"));
    if (options.closed)
        blocks.push_back(listBlock("closures", "Days we are closed", false));
    // A `more` that isn't an array is ignored; otherwise its blocks close the page in the order
    // given.
    if (options.more.is_array())
        for (Json& block : options.more)
            blocks.push_back(std::move(block));
    return page("contact", "Contact", std::move(blocks));
}

} // namespace harlune
