/*
 * Builds two ready-made app descriptions, one for a restaurant and one for a pizza shop, as plain
 * data held in Json values and setup questions. Small builders make fields, tables and page
 * blocks; larger ones gather these into site settings, a table list, a page list and sample rows,
 * and the two functions at the end join the results into an AppTemplate. The pieces refer to each
 * other by string id alone: a form names its table, a link names a table, a button names a page, a
 * sample row names its fields. The compiler checks none of these ids, so a rename has to be
 * carried through by hand. No state is kept between calls.
 */
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/sample_parts.h"
#include "harlune_model/apps/templates/service_pieces.h"
#include "harlune_model/apps/templates/template_groups.h"
#include "harlune_model/apps/templates/template_pieces.h"

#include <utility>

// The two ordering templates: a sit-down restaurant (collection, delivery, to the table, bookings,
// private dining, vouchers) and a pizza shop (collection and delivery with sizes and deals).
namespace harlune::templates {

namespace food_service {

// ---- What both ordering templates share --------------------------------------------------------------

// Delivery and collection settings; all start empty so that an app made without answers charges no
// fee and promises no times.
std::vector<SetupQuestion> deliveryQuestions() {
    using parts::siteQuestion;
    // The second argument is the id of the setting. pizzaSite fills in delivery_fee and min_order
    // under these same ids, so a rename here has to be made there as well. The "e.g." texts are
    // hints for the person answering, not values.
    return {siteQuestion("Delivery fee (leave empty if you don\u2019t deliver, or delivery is free)",
                         "delivery_fee", "e.g. 2.50"),
            siteQuestion("Minimum order for delivery (or leave empty)", "min_order", "e.g. 15"),
            siteQuestion("How long does delivery take?", "delivery_time", "e.g. 30\u201345 minutes"),
            siteQuestion("Where do you deliver to?", "delivery_area",
                         "e.g. Within 3 miles, or these postcodes: LS1, LS2"),
            siteQuestion("How long until a collection order is ready?", "collection_time",
                         "e.g. 15\u201320 minutes")};
}

// Shorthand for the many on/off fields of the two menus, so that the "yesno" kind is spelled in
// one place.
Json yesno(std::string id, std::string label) {
    return specField(std::move(id), std::move(label), "yesno");
}

// The menu: name, category, description and price first, then the template's own details, then what
// the home page and the kitchen switch on and off.
Json menuItemsTable(std::string purpose, std::string nameLabel, std::vector<std::string> categories,
                    const Json& details) {
    // Name and price are the two required fields, so a sample row may leave out the rest; the cola
    // in pizzaMenuRows has no description, for instance. The category choices come from the
    // caller, and the sample rows have to use the same spellings.
    Json fields =
        Json::array({specField("name", std::move(nameLabel), "text", {.req = true}),
                     specField("category", "Category", "choice", {.options = std::move(categories)}),
                     specField("description", "Description", "longtext"),
                     specField("price", "Price", "money", {.req = true})});
    // `details` has to be an array of fields, since the loop copies its elements in the order
    // given. Callers pass a brace list of several fields; for a single field spell out
    // Json::array, because a brace list of one can be taken as the field itself.
    for (const Json& field : details)
        fields.push_back(field);
    // These two are added after the loop so that they close the menu in both templates, however
    // many details a template brings.
    fields.push_back(yesno("popular", "Popular"));
    fields.push_back(yesno("available", "Available today"));
    // The id "menu_items" is repeated in the basket link, the price list, the order page, the
    // popular list, the gallery and the keys of both examples. Tables built here that a page form
    // fills (orders, reservations, private_events) pass "add" in the next-to-last place, while the
    // menu, dining tables and deals pass "see".
    return specTable("menu_items", "Menu", std::move(purpose), "see", std::move(fields));
}

// Asked only while the order is for delivery.
Json deliveryOnly(std::string id, std::string label) {
    // The condition names the "type" field of ordersTable and one of its choices, letter for
    // letter. If either is respelled there, the address and postcode no longer match any order
    // type. Designated initializers must follow the order in which the struct declares its
    // members, so keep .req before .when.
    return specField(std::move(id), std::move(label), "text",
                     {.req = true, .when = Json{{"type", {"Delivery"}}}});
}

// The kind is "links", in the plural, because one order holds several dishes, each with a
// quantity; the dine-in table uses "link" for a single choice. An order without a basket is
// refused by .req.
Json basketField() {
    return specField("items", "Your order", "links", {.req = true, .link = "menu_items", .qty = true});
}

// Shared so that both order tables use the same id for this time, although they place it
// differently: before the basket in the restaurant, after the pizza size in the shop.
Json readyAtField() {
    return specField("ready_at", "Ready / delivered at", "time");
}

// Customer, order type and delivery address come first; `choices` are the template's own fields before
// the notes; staff's status, payment, total and platform close it.
Json ordersTable(std::string purpose, std::vector<std::string> types, const Json& choices,
                 std::string notesLabel, std::vector<std::string> statuses) {
    // The id "type" is what the conditional fields test, here and in restaurantOrders. `types` has
    // to contain "Delivery" for the address and postcode to be asked: with Collection, Delivery
    // and Dine-in, choosing Delivery brings up both, and the other two choices bring up neither.
    Json fields = Json::array(
        {specField("name", "Your name", "text", {.req = true}),
         specField("phone", "Phone", "phone", {.req = true}),
         specField("type", "Collection or delivery", "choice", {.req = true, .options = std::move(types)}),
         deliveryOnly("address", "Delivery address"), deliveryOnly("postcode", "Postcode")});
    // The template's fields are copied in between the postcode and the notes. They may carry
    // conditions on "type", since that field already stands before them.
    for (const Json& field : choices)
        fields.push_back(field);
    fields.push_back(specField("notes", std::move(notesLabel), "longtext"));
    fields.push_back(parts::statusField(std::move(statuses)));
    // Payment and total carry .manager and no .req, so an order can be sent in before either is
    // filled in.
    fields.push_back(specField("payment", "Payment", "choice",
                               {.options = {"Unpaid", "Paid card", "Paid cash"}, .manager = true}));
    fields.push_back(specField("total", "Total", "money", {.manager = true}));
    fields.push_back(platformField());
    return specTable("orders", "Orders", std::move(purpose), "add", std::move(fields));
}

// The button leads to the page with the id "order", which orderPage builds. A template that uses
// this hero therefore needs orderPage in its page list, as both have.
Json orderNowHero(std::string title, std::string text) {
    return heroBlock(std::move(title), std::move(text), {.button = "Order now", .link = "order"});
}

// Prices and dishes come from the menu_items rows rather than from text in the page, so an edit to
// the menu shows here without touching the page.
Json menuPage(std::string heroText) {
    return page("menu", "Menu",
                Json::array({heroBlock("Our menu", std::move(heroText)), priceList("menu_items", "Menu")}));
}

// The menu stands above the form so that customers can read the dishes before filling in the
// basket. The form is tied to the "orders" table, so its questions are the fields that ordersTable
// lists, in that order.
Json orderPage(std::string heroText, std::string submit, std::string thanks) {
    return page("order", "Order",
                Json::array({heroBlock("Order online", std::move(heroText)), listBlock("menu_items", "Menu"),
                             formBlock("orders", "Your order", std::move(submit), std::move(thanks))}));
}

// ---- Restaurant ----------------------------------------------------------------------------------------

Json restaurantSite() {
    // Delivery fee, minimum order and the delivery times are absent here, which leaves them to the
    // answers given to deliveryQuestions. The currency is a bare symbol, so prices in the rows
    // stay plain numbers such as 9.5.
    return Json{{"style", "bistro"},
                {"tagline", "Wood-fired pizza & handmade pasta"},
                {"hero", "unsplash:1555396273-367ea4eb4db5"},
                {"about",
                 "A family trattoria serving the food of Naples since 1998: slow-proved dough, fresh pasta "
                 "every morning and wine from small Italian growers."},
                {"address", "12 Harbour Street"},
                {"phone", "020 7946 0123"},
                {"email", "ciao@trattoriabella.example"},
                {"currency", "\u00a3"},
                {"footer", "Free Wi-Fi \u00b7 Dogs welcome on the terrace"}};
}

// Puts the questions about tables and hours first, then the shared delivery ones, then the QR
// question. The first two write to dining_tables, so their .field names have to match the ids
// "number" and "seats" in diningTablesTable. Starting answers are text even where they stand for a
// number, such as "10" and "4".
std::vector<SetupQuestion> restaurantQuestions() {
    std::vector<SetupQuestion> questions{
        {.question = "How many tables do you have?",
         .kind = "count",
         .table = "dining_tables",
         .field = "number",
         .prefix = "Table",
         .answer = "10"},
        {.question = "How many seats does a table usually have?",
         .kind = "value",
         .table = "dining_tables",
         .field = "seats",
         .answer = "4"},
        parts::hoursQuestion("12:00-22:00"),
    };
    // deliveryQuestions returns a fresh vector that lives until the loop ends and that nobody else
    // reads, so its elements can be moved out instead of copied.
    for (SetupQuestion& question : deliveryQuestions())
        questions.push_back(std::move(question));
    // Added after the loop so that it comes last. It names a field but no table, unlike the two
    // questions about dining tables. The pizza shop does not ask it, having no dining tables to
    // put a code on.
    questions.push_back({.question =
                             "Guests order from their table by scanning a QR code on it (you print the "
                             "codes from the manager page)",
                         .kind = "yesno",
                         .field = "table_qr",
                         .answer = "yes"});
    return questions;
}

// Orders and reservations both link here by the id "dining_tables". The "number" field is text,
// not a number, so a table can carry a label with letters in it; the sample rows accordingly give
// "1", not 1.
Json diningTablesTable() {
    return specTable("dining_tables", "Tables", "Tables in the restaurant", "see",
                     {specField("number", "Table", "text", {.req = true}),
                      specField("seats", "Seats", "number"),
                      specField("area", "Area", "choice", {.options = {"Inside", "Terrace", "Window"}})});
}

Json restaurantOrders() {
    // The dine-in condition works as in deliveryOnly: "Dine-in" has to be spelled the same in the
    // type list and in .when. A Dine-in order must name a table and is not asked for an address, a
    // Delivery order is the reverse, and a Collection order is asked for neither.
    return ordersTable(
        "Food orders: collection, delivery or to a table", {"Collection", "Delivery", "Dine-in"},
        {specField("table", "Your table", "link",
                   {.req = true, .link = "dining_tables", .when = Json{{"type", {"Dine-in"}}}}),
         readyAtField(), basketField()},
        "Notes for the kitchen (allergies\u2026)",
        {"New", "Preparing", "Ready", "Out for delivery", "Done", "Cancelled"});
}

Json reservationsTable() {
    // Name, phone, date, time and guests are required, but the table link is not, so a booking can
    // exist before a table is settled. The deposit is an amount marked for the manager, not
    // something the guest has to fill in.
    return specTable("reservations", "Reservations", "Table bookings", "add",
                     {specField("name", "Name", "text", {.req = true}),
                      specField("phone", "Phone", "phone", {.req = true}),
                      specField("date", "Date", "date", {.req = true}),
                      specField("time", "Time", "time", {.req = true}),
                      specField("guests", "Guests", "number", {.req = true}),
                      specField("table", "Table", "link", {.link = "dining_tables"}),
                      specField("requests", "Special requests", "longtext"),
                      parts::statusField({"Confirmed", "Seated", "Finished", "Cancelled", "No-show"}),
                      specField("occasion", "Occasion", "choice",
                                {.options = {"Birthday", "Anniversary", "Business", "Date night", "Other"}}),
                      specField("deposit", "Deposit", "money", {.manager = true})});
}

Json privateEventsTable() {
    // These are enquiries rather than bookings: no time is asked and nothing links to
    // dining_tables, so a party recorded here holds no table in reservations. The deposit is
    // tracked as a status step, not as an amount of money.
    return specTable(
        "private_events", "Private dining", "Parties and private dining enquiries", "add",
        {specField("name", "Your name", "text", {.req = true}),
         specField("phone", "Phone", "phone", {.req = true}),
         specField("date", "Date", "date", {.req = true}),
         specField("guests", "Guests", "number", {.req = true}),
         specField("event_type", "Occasion", "choice",
                   {.req = true, .options = {"Birthday", "Corporate", "Wedding", "Anniversary", "Other"}}),
         specField("notes", "Tell us more", "longtext"),
         parts::statusField({"Enquiry", "Confirmed", "Deposit paid", "Cancelled"})});
}

Json restaurantTables() {
    // Tables that other tables link to have to be in this list: menu_items for the basket,
    // dining_tables for orders and reservations. The forms on the pages need theirs as well,
    // namely orders, reservations, vouchers and private_events. The braces after the categories
    // become the `details` array of menuItemsTable.
    return Json::array(
        {menuItemsTable("Dishes and drinks with prices", "Dish",
                        {"Starters", "Pizza", "Pasta", "Desserts", "Drinks", "Sides"},
                        {specField("photo", "Photo", "image"), yesno("vegetarian", "Vegetarian"),
                         yesno("spicy", "Spicy"), specField("allergens", "Allergens", "text"),
                         yesno("vegan", "Vegan"), yesno("gluten_free", "Gluten free")}),
         diningTablesTable(), restaurantOrders(), reservationsTable(), openingHoursTable(),
         closedDaysTable("Closed days", "Days we are closed (holidays, private hire): no bookings then"),
         vouchersTable("Gift vouchers people buy for someone"), privateEventsTable(), reviewsTable("guests"),
         addressesTable()});
}

Json restaurantHome() {
    // Blocks are listed from top to bottom of the page. Each feature is one string written as a
    // heading, a colon and then the text, so keep that shape when adding one. The favourites are
    // drawn from menu_items, while the other wording is fixed here.
    return page(
        "home", "Home",
        {orderNowHero("Real Neapolitan cooking, right by the harbour",
                      "Wood-fired pizza, fresh pasta made every morning and a warm welcome."),
         featuresBlock(
             "Why guests come back",
             {"Wood-fired oven: Pizzas baked in ninety seconds at 450\u00b0, the Naples way.",
              "Pasta made every morning: Rolled and cut by hand before we open.",
              "Small Italian growers: Wine, olive oil and cheese from families we know.",
              "Delivery & collection: Order online and pick it up hot, or have it brought to you."}),
         popularList("menu_items", "Guest favourites"), parts::testimonialsBlock("What our guests say"),
         parts::contactBlock(
             "Find us", "Two minutes from the harbour car park. Step-free entrance and a heated terrace.")});
}

Json bookPage() {
    // The availability block and the form name the same table, so the bookings that the form
    // stores are the ones the search for a free table looks at. Pointing only one of them
    // elsewhere would let the two drift apart.
    return page(
        "book", "Book a table",
        {heroBlock("Book a table", "Pick a day and time, see which tables are free, and it\u2019s yours."),
         availabilityBlock("reservations", "Find a free table"),
         formBlock("reservations", "Your booking", "Book this table",
                   "Your table is booked \u2014 we look forward to seeing you!")});
}

Json privateDiningPage() {
    // The hero is kept in a local variable because its picture is set after heroBlock has built
    // it.
    Json hero =
        heroBlock("Private dining & parties", "Birthdays, team dinners and family celebrations: the whole "
                                              "terrace or our private room for up to 30.");
    // Assigning by key adds the entry, or replaces it if heroBlock already set one. This has to
    // happen before the hero is moved into the page below.
    hero["image"] = "unsplash:1414235077428-338989a2e8c0";
    // The gallery is written out as a plain object with its type, table and title. It draws on
    // menu_items, where six of the fourteen sample dishes have a photo.
    return page(
        "private_dining", "Private dining",
        {std::move(hero),
         featuresBlock("How it works", {"Your own space: The private room seats 30, the terrace 40.",
                                        "A menu for the day: Sharing feasts from \u00a335 a head, built with "
                                        "the chef.",
                                        "Everything arranged: Cake, flowers, a playlist: just ask."}),
         Json{{"type", "gallery"}, {"table", "menu_items"}, {"title", "From our kitchen"}},
         formBlock("private_events", "Tell us about your event", "Send enquiry",
                   "Thank you! We\u2019ll call you within a day to plan it together.")});
}

Json vouchersPage() {
    // The form records a request; payment and the code follow by phone and text, as the closing
    // message says. The name of the sample business is written into the hero text and again in
    // restaurant(), so both change together.
    return page(
        "vouchers", "Gift vouchers",
        {heroBlock("Give a dinner to remember",
                   "A Trattoria Bella gift voucher: for any amount, valid for a year, on food and wine."),
         featuresBlock("Good to know",
                       {"Any amount: From \u00a320, spent over one visit or several.",
                        "Valid for 12 months: Lunch, dinner, takeaway or delivery.",
                        "Sent your way: We text the code to you, ready to print or forward."}),
         formBlock("vouchers", "Buy a gift voucher", "Request voucher",
                   "Thank you! We\u2019ll call to take payment and then text you the voucher code.")});
}

Json restaurantPages() {
    // Every table that a guest fills through a form has its page here: order, book, private dining
    // and vouchers. Leaving out the order page would strand the button on the home page.
    return Json::array(
        {restaurantHome(),
         menuPage("Seasonal, simple and made here. Tell us about any allergy and the kitchen will look after "
                  "you."),
         orderPage("Pick your dishes, then collect them, have them delivered, or eat in and we\u2019ll bring "
                   "them to "
                   "your table.",
                   "Send to the kitchen",
                   "Thank you! The kitchen has your order and it will be with you shortly."),
         bookPage(), privateDiningPage(), vouchersPage(),
         contactPage("Lunch and dinner from Tuesday to Sunday. Call us, drop in, or book a table online.")});
}

Json restaurantMenuRows() {
    // Each inner list turns into an object because its entries are pairs that begin with a string;
    // an entry with a third value would turn the whole row into an array. Keys have to be field
    // ids of menu_items, and each category one of the six in restaurantTables. Flags that do not
    // apply are left out rather than set to false. Vegan dishes set vegetarian too, since nothing
    // here derives one from the other.
    return Json::array({
        {{"name", "Burrata & heritage tomatoes"},
         {"category", "Starters"},
         {"description", "Creamy Puglian burrata with heritage tomatoes, basil oil and sea salt."},
         {"price", 9.5},
         {"photo", "unsplash:1608897013039-887f21d8c804"},
         {"vegetarian", true},
         {"gluten_free", true},
         {"allergens", "Milk"}},
        {{"name", "Fritto misto"},
         {"category", "Starters"},
         {"description", "Lightly fried squid, prawns and courgette with lemon aioli."},
         {"price", 11},
         {"allergens", "Gluten, crustaceans, molluscs, egg"}},
        {{"name", "Margherita"},
         {"category", "Pizza"},
         {"description", "San Marzano tomato, fior di latte, basil, extra-virgin olive oil."},
         {"price", 10.5},
         {"photo", "unsplash:1574071318508-1cdbab80d002"},
         {"vegetarian", true},
         {"popular", true},
         {"allergens", "Gluten, milk"}},
        {{"name", "Diavola"},
         {"category", "Pizza"},
         {"description", "Tomato, fior di latte, spicy salami, chilli and oregano."},
         {"price", 13},
         {"photo", "unsplash:1628840042765-356cda07504e"},
         {"spicy", true},
         {"popular", true},
         {"allergens", "Gluten, milk"}},
        {{"name", "Tartufo"},
         {"category", "Pizza"},
         {"description", "White pizza with mozzarella, wild mushrooms and black truffle."},
         {"price", 15},
         {"vegetarian", true},
         {"allergens", "Gluten, milk"}},
        {{"name", "Cacio e pepe"},
         {"category", "Pasta"},
         {"description", "Fresh tonnarelli, pecorino romano and cracked black pepper."},
         {"price", 12.5},
         {"photo", "unsplash:1612874742237-6526221588e3"},
         {"vegetarian", true},
         {"popular", true},
         {"allergens", "Gluten, milk, egg"}},
        {{"name", "Linguine allo scoglio"},
         {"category", "Pasta"},
         {"description", "Linguine with mussels, clams, prawns, cherry tomatoes and white wine."},
         {"price", 18},
         {"allergens", "Gluten, crustaceans, molluscs, sulphites"}},
        {{"name", "Tiramis\u00f9"},
         {"category", "Desserts"},
         {"description", "Savoiardi soaked in espresso, mascarpone cream and cocoa."},
         {"price", 7},
         {"photo", "unsplash:1571877227200-a0d98ea607e9"},
         {"vegetarian", true},
         {"popular", true},
         {"allergens", "Gluten, milk, egg"}},
        {{"name", "Limoncello sorbet"},
         {"category", "Desserts"},
         {"description", "Amalfi lemon sorbet with a splash of limoncello."},
         {"price", 6},
         {"vegetarian", true},
         {"vegan", true},
         {"gluten_free", true}},
        {{"name", "Aperol spritz"},
         {"category", "Drinks"},
         {"description", "Aperol, prosecco and a splash of soda over ice."},
         {"price", 9},
         {"photo", "unsplash:1560512823-829485b8bf24"},
         {"vegetarian", true},
         {"vegan", true},
         {"gluten_free", true},
         {"allergens", "Sulphites"}},
        {{"name", "San Pellegrino"},
         {"category", "Drinks"},
         {"description", "Sparkling mineral water, 750 ml."},
         {"price", 4},
         {"vegetarian", true},
         {"vegan", true},
         {"gluten_free", true}},
        {{"name", "Garlic focaccia"},
         {"category", "Sides"},
         {"description", "Warm focaccia with garlic, rosemary and olive oil."},
         {"price", 5},
         {"vegetarian", true},
         {"vegan", true},
         {"allergens", "Gluten"}},
        {{"name", "Rocket & parmesan salad"},
         {"category", "Sides"},
         {"description", "Wild rocket, shaved parmesan and balsamic."},
         {"price", 5.5},
         {"vegetarian", true},
         {"gluten_free", true},
         {"allergens", "Milk"}},
        {{"name", "Rosemary potatoes"},
         {"category", "Sides"},
         {"description", "Crisp roast potatoes with rosemary and sea salt."},
         {"price", 4.5},
         {"vegetarian", true},
         {"vegan", true},
         {"gluten_free", true}},
    });
}

Json diningTableRows() {
    Json rows = Json::array();
    // The first element spells out std::tuple because the loop takes its element type from there:
    // text, int, text. The bare brace lists after it are converted to that type and could not be
    // deduced by themselves. Each area has to be one of the choices in diningTablesTable.
    for (const auto& [number, seats, area] : {std::tuple{"1", 2, "Window"},
                                              {"2", 2, "Window"},
                                              {"3", 4, "Inside"},
                                              {"4", 4, "Inside"},
                                              {"5", 6, "Inside"},
                                              {"6", 4, "Terrace"},
                                              {"7", 8, "Terrace"}})
        rows.push_back(Json{{"number", number}, {"seats", seats}, {"area", area}});
    // Seven rows, numbered "1" to "7", with 30 seats in all (2 + 2 + 4 + 4 + 6 + 4 + 8). The array
    // was created explicitly, so it would still be an array, not null, if the list were emptied.
    return rows;
}

Json restaurantExample() {
    // Keys are table ids and values are arrays of rows, so even the single opening-hours row is
    // wrapped in Json::array. Orders, reservations, vouchers and private events have no sample
    // rows, so the example holds no made-up customers waiting for an answer.
    return Json{
        {"menu_items", restaurantMenuRows()},
        {"dining_tables", diningTableRows()},
        {"opening_hours", Json::array({parts::openingHoursRow("12:00", "22:30", "Tuesday \u2013 Sunday")})},
        {"closures", parts::usualClosedDays()},
        {"reviews",
         Json::array({parts::reviewRow(
                          "Sophie M.", 5,
                          "The best pizza outside Naples: light, blistered dough and staff who remember your "
                          "name.",
                          "Google"),
                      parts::reviewRow(
                          "James T.", 5,
                          "We had Mum\u2019s seventieth in the private room and they thought of everything, "
                          "right down to the cake.",
                          "Tripadvisor"),
                      parts::reviewRow(
                          "Priya K.", 4,
                          "Lovely terrace, fresh pasta and a proper tiramis\u00f9. Delivery arrived hot too.",
                          "Google")})},
    };
}

// ---- Pizza
// -------------------------------------------------------------------------------------------------

Json pizzaSite() {
    // Unlike restaurantSite, this sets a delivery fee and a minimum order from the start, as text
    // and without the currency symbol. It gives no address, phone or email.
    return Json{{"style", "pizzeria"},
                {"tagline", "Hot, fresh pizza, made to order"},
                {"hero", "unsplash:1513104890138-7c749659a591"},
                {"about",
                 "Fresh dough every day, real mozzarella and toppings cut to order. Collect it hot or have "
                 "it delivered."},
                {"currency", "\u00a3"},
                {"delivery_fee", "2.50"},
                {"min_order", "12"}};
}

std::vector<SetupQuestion> pizzaQuestions() {
    // Begins as a vector with one element, so opening hours come before the delivery questions.
    // The hours are the same as in the sample row of pizzaExample, 16:00 to 23:00.
    std::vector<SetupQuestion> questions{parts::hoursQuestion("16:00-23:00")};
    // The elements are moved out of the temporary vector, as in restaurantQuestions.
    for (SetupQuestion& question : deliveryQuestions())
        questions.push_back(std::move(question));
    return questions;
}

Json dealsTable() {
    // "days" is free text such as "Every lunchtime", so it informs the reader but cannot be
    // compared with a date. The basket links to menu_items, not to this table: a deal is shown to
    // customers, not picked as an order line. Its price may be left empty.
    return specTable("deals", "Deals", "Meal deals and offers", "see",
                     {specField("name", "Deal", "text", {.req = true}),
                      specField("description", "What you get", "longtext"),
                      specField("price", "Price", "money"), specField("days", "When", "text"),
                      specField("photo", "Photo", "image")});
}

Json pizzaTables() {
    // "price" is the regular price and "price_large" an optional second one, so sides and drinks
    // need just the first. The pizza size in the orders table is a single answer for the whole
    // order, not one per basket line, and it is not required, since an order may hold no pizza.
    // There is no Dine-in type here and so no link to a table.
    return Json::array(
        {menuItemsTable("Pizzas, sides, desserts and drinks with prices", "Item",
                        {"Pizza", "Sides", "Desserts", "Drinks", "Dips"},
                        {specField("price_large", "Large price", "money"),
                         specField("photo", "Photo", "image"), yesno("vegetarian", "Vegetarian"),
                         yesno("vegan", "Vegan"), yesno("gluten_free", "Gluten free"),
                         yesno("spicy", "Spicy"), specField("allergens", "Allergens", "text")}),
         dealsTable(),
         ordersTable("Pizza orders for collection or delivery", {"Collection", "Delivery"},
                     {basketField(),
                      specField("size", "Pizza size", "choice", {.options = {"Regular", "Large"}}),
                      readyAtField()},
                     "Notes (extra toppings, allergies\u2026)",
                     {"New", "Preparing", "In the oven", "Ready", "Out for delivery", "Done", "Cancelled"}),
         openingHoursTable(), closedDaysTable(), reviewsTable("customers"), addressesTable()});
}

Json pizzaHome() {
    // The deals shown here come from the same rows as the deals page, so a change to a deal
    // appears in both places. The promise of about 20 minutes is fixed text and does not follow
    // the collection_time answer.
    return page("home", "Home",
                {orderNowHero("Hot, fresh pizza, made to order",
                              "Fresh dough every day and real mozzarella. Collect it or have it delivered."),
                 featuresBlock("Why people order from us",
                               {"Fresh dough daily: Proved for 48 hours for a light, crisp base.",
                                "Real mozzarella: And toppings cut fresh for every order.",
                                "Collection or delivery: Ready in about 20 minutes, delivered hot.",
                                "Deals every day: Something for a quick lunch or a family night in."}),
                 popularList("menu_items", "Most popular"), listBlock("deals", "Today\u2019s deals", false),
                 parts::testimonialsBlock("What customers say"),
                 parts::contactBlock("Find us", "Collect from the shop, or we deliver to your door.")});
}

Json pizzaPages() {
    // "deals" is both the id of this page and the id of the table it lists; the two are separate
    // names that happen to match. The contact page passes its own hero title, where the restaurant
    // leaves that option unset.
    return Json::array(
        {pizzaHome(), menuPage("Pizzas in regular and large, plus sides, dips, desserts and drinks."),
         orderPage("Choose your pizzas and sides, then collect them or have them delivered.", "Send my order",
                   "Thank you! Your order is in the kitchen. We\u2019ll call you if anything changes."),
         page("deals", "Deals",
              {heroBlock("Deals", "Meal deals and offers, every day of the week."),
               listBlock("deals", "Deals", false)}),
         contactPage("Collection from the shop, or delivery to your door. Call us any time we\u2019re open.",
                     {.hero = "Find us"})});
}

Json pizzaMenuRows() {
    // The pizzas carry both prices, for example 9 regular and 12 large, while the garlic bread and
    // the cola have just "price". Categories have to match those in pizzaTables; Desserts and Dips
    // are valid there but have no sample row.
    return Json::array({
        {{"name", "Margherita"},
         {"category", "Pizza"},
         {"description", "Tomato, mozzarella, basil."},
         {"price", 9},
         {"price_large", 12},
         {"photo", "unsplash:1604068549290-dea0e4a305ca"},
         {"vegetarian", true},
         {"allergens", "Gluten, milk"},
         {"popular", true},
         {"available", true}},
        {{"name", "Pepperoni"},
         {"category", "Pizza"},
         {"description", "Tomato, mozzarella and plenty of pepperoni."},
         {"price", 10.5},
         {"price_large", 14},
         {"photo", "unsplash:1534308983496-4fabb1a015ee"},
         {"popular", true},
         {"available", true}},
        {{"name", "Veggie Supreme"},
         {"category", "Pizza"},
         {"description", "Peppers, mushrooms, red onion, black olives and sweetcorn."},
         {"price", 10.5},
         {"price_large", 14},
         {"photo", "unsplash:1511689660979-10d2b1aada49"},
         {"vegetarian", true},
         {"available", true}},
        {{"name", "Garlic bread"},
         {"category", "Sides"},
         {"description", "Baked with garlic butter and parsley."},
         {"price", 4},
         {"vegetarian", true},
         {"available", true}},
        {{"name", "Cola 330 ml"},
         {"category", "Drinks"},
         {"price", 1.5},
         {"vegan", true},
         {"gluten_free", true},
         {"available", true}},
    });
}

Json pizzaExample() {
    // With a single deal, the array and the object inside it are both spelled out, so that the
    // value stays a list of one row instead of collapsing into the row itself. Orders get no
    // sample rows here either.
    return Json{
        {"menu_items", pizzaMenuRows()},
        {"deals", Json::array({Json{{"name", "Pizza & drink"},
                                    {"description", "Any regular pizza and a can."},
                                    {"price", 10},
                                    {"days", "Every lunchtime"}}})},
        {"opening_hours", Json::array({parts::openingHoursRow("16:00", "23:00", "Every day")})},
        {"closures", parts::usualClosedDays()},
        {"reviews",
         Json::array(
             {parts::reviewRow("Tom R.", 5, "Best pizza in town, and it actually arrives hot.", "Google"),
              parts::reviewRow("Aisha B.", 5, "The Pizza & drink deal is our Friday lunch every week.",
                               "Google"),
              parts::reviewRow("Ben W.", 4,
                               "Great crust and proper mozzarella. Busy on Saturdays, so order early.",
                               "Tripadvisor")})},
    };
}

} // namespace food_service

// The using directive is kept inside the function, so that short helper names such as page
// builders and yesno stay out of the wider templates namespace, where another template could
// define the same ones.
AppTemplate restaurant() {
    using namespace food_service;
    // The parts have to agree with each other: the setup questions name fields of the tables in
    // the plan, the pages name its tables, and the example is keyed by the same table ids. Each
    // call builds the whole template anew, so a caller may change its copy without affecting the
    // next one.
    return {.id = "restaurant",
            .name = "Restaurant",
            .summary = "Menu with photos, orders for collection, delivery or to your table, reservations and "
                       "opening hours.",
            .setup = restaurantQuestions(),
            .plan =
                parts::plan("Trattoria Bella", "Guests browse the menu, order to their table and book ahead.",
                            restaurantSite(), restaurantTables(), restaurantPages()),
            .example = restaurantExample()};
}

AppTemplate pizza() {
    using namespace food_service;
    // Put together like restaurant(), with its own site, tables, pages and rows. A change to a
    // shared builder such as ordersTable or menuItemsTable reaches both templates, so check the
    // ids and sample rows of each after making one.
    return {.id = "pizza",
            .name = "Pizza shop",
            .summary =
                "Pizzas in sizes, sides and deals; orders for collection or delivery with a kitchen board, "
                "and opening hours.",
            .setup = pizzaQuestions(),
            .plan = parts::plan(
                "Napoli Pizza",
                "Customers order pizza for collection or delivery; the kitchen follows each order.",
                pizzaSite(), pizzaTables(), pizzaPages()),
            .example = pizzaExample()};
}

} // namespace harlune::templates
