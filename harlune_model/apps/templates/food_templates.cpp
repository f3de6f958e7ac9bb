/*
 * Builds seven ready-made app templates for food counters, each made of a plan, sample rows and
 * setup questions. A business function fills a FoodInputs with its words, menu and reviews, and
 * foodTemplate turns that into tables, pages, site settings and an example, moving the texts along
 * as it goes. Extras travel in an Additions value, made by cakeAdditions or stopsAdditions, and
 * are slotted in at fixed places. The parts refer to one another by plain strings, so a table,
 * field or page name has to be spelled alike wherever it appears. foodTemplates is the single
 * function here with external linkage.
 */
#include "harlune_model/apps/templates/sample_parts.h"
#include "harlune_model/apps/templates/template_groups.h"
#include "harlune_model/apps/templates/template_pieces.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Places that sell food and drink over a counter. All of them share one shape (a menu with photos and
// dietary flags, orders ahead, opening hours, closed days and reviews) and differ in the business, its
// menu and a few words; some add cake orders or the truck's weekly stops, and the takeaway delivers.
namespace harlune::templates {
namespace counter_food {
namespace {

using namespace parts;

// The optional parts of a sample dish; a flag that does not hold is left out of the row.
struct DishFlags {
    // The dish rows below name these members with designated initializers, which C++ accepts only
    // in declaration order, so moving a member here stops them compiling. The text is written by
    // hand for each dish, and no flag is worked out from it.
    std::string allergens = {};
    std::string desc = {};
    // False means that nothing is claimed: dishRow writes no key at all, rather than a "no".
    bool glutenFree = false;
    bool popular = false;
    bool spicy = false;
    // Setting this alone is enough for a vegan dish, because dishRow adds the vegetarian mark
    // itself. The sample vegan dishes rely on that and leave vegetarian out.
    bool vegan = false;
    bool vegetarian = false;
    // An unset value, not an empty string, stands for a dish without a photo. An empty string
    // would still count as set and be passed to parts::photo.
    std::optional<std::string> photo = {}; // a stock photo id
};

// Makes one row of the menu_items table, so the keys written here must match the field names in
// menuTable. The category must be one of the strings the template lists in FoodInputs::categories;
// nothing here checks it. Fries at 2.8 with glutenFree and vegan set becomes name, category,
// price, vegetarian, vegan, gluten_free and available, with no description, photo, popular, spicy
// or allergens key. The arguments are taken by value so that their strings can be moved into the
// row.
Json dishRow(std::string name, std::string category, double price, DishFlags flags = {}) {
    // Each inner pair starts with a string, which makes the braces an object rather than an array.
    // These three keys are present in each row, whatever the flags say.
    Json row{{"name", std::move(name)}, {"category", std::move(category)}, {"price", price}};
    if (!flags.desc.empty())
        row["description"] = std::move(flags.desc);
    // The optional is tested before it is dereferenced, since reading an unset one is undefined
    // behaviour.
    if (flags.photo)
        row["photo"] = parts::photo(*flags.photo);
    // homePage picks its list by this key, so a dish without it appears on the menu and order
    // pages but not among the favourites.
    if (flags.popular)
        row["popular"] = true;
    // A vegan dish is vegetarian too.
    if (flags.vegetarian || flags.vegan)
        row["vegetarian"] = true;
    // A vegan dish ends up with both keys, so a search for vegetarian dishes finds it without
    // knowing about vegan ones.
    if (flags.vegan)
        row["vegan"] = true;
    if (flags.glutenFree)
        row["gluten_free"] = true;
    if (flags.spicy)
        row["spicy"] = true;
    if (!flags.allergens.empty())
        row["allergens"] = std::move(flags.allergens);
    // Written without a flag, so sample dishes start out as available today. The field is an
    // ordinary yes/no one in menuTable and can be switched per dish later.
    row["available"] = true;
    return row;
}

// The templates fill this by position, in the order title, text, button. All three are strings, so
// a changed order here would still compile and put the words in the wrong places.
struct Hero {
    std::string title = {}, text = {}, button = {};
};

// What a template adds to the common shape: tables after the orders, pages after the order page, sample
// rows (replacing those of the same table) and questions after the usual ones.
struct Additions {
    // An array of whole tables as specTable or a similar helper returns them. Left empty, the loop
    // in foodTemplate adds nothing, which is how a template without extras works.
    Json tables = Json::array();
    // A page that lists or fills a table needs that table in the member above, as the cakes and
    // stops additions show.
    Json pages = Json::array();
    // An object that maps a table name to an array of its rows. A key that the common example
    // already has takes the place of those rows instead of adding to them.
    Json rows = Json::object();
    std::vector<SetupQuestion> setup = {};
};

// The one argument of foodTemplate. Members have defaults, so a template names just what it needs,
// but in the order declared here, as designated initializers demand. Strings passed by mistake to
// the wrong member are not detected, since nearly all members are text or lists of text.
struct FoodInputs {
    std::string id = {}, name = {}, summary = {}, about = {};
    // These become the options of the menu's category field. The dish rows repeat the strings by
    // hand, so renaming "Cakes & bakes" here means renaming it in the rows as well.
    std::vector<std::string> categories = {};
    std::string days = {};      // the sample opening days, "Monday – Saturday"
    std::string heroPhoto = {}; // a stock photo id
    // Each entry is written as a short title, a colon and a sentence, such as "Baked here: Cakes
    // and cookies fresh every morning."
    std::vector<std::string> features = {};
    // Serves twice: whole in the setup question, and cut at the hyphen for the sample opening row.
    // In "07:30-17:00" the hyphen is at index 5, so the first part is characters 0 to 4, "07:30",
    // and the second starts at 6, "17:00". It must be a plain hyphen, not the long dash used in
    // days: with none found, both searches give npos, npos + 1 wraps to 0, and both times become
    // the whole text.
    std::string hours = {}; // "07:30-17:00"
    // Rows made with dishRow, in the order they should be stored in the example.
    Json menu = Json::array();
    // The invented trading name of the sample business, handed to the plan. It is separate from
    // name, which titles the template itself: "Corner Café" against "Café & brunch".
    std::string business = {};
    Json reviews = Json::array();
    std::string style = {}, tagline = {};
    Hero hero = {};
    // One switch with effects in many places: the fields and stages of the orders table, the
    // addresses table, the words on the order page, four extra questions, two site settings and
    // the plan's summary. A new part that depends on delivery should read this same flag so that
    // they stay in step.
    bool delivery = false;
    // The heading over the popular dishes on the home page. It changes the words only; which
    // dishes appear still depends on their popular mark.
    std::string favourites = "Customer favourites";
    Additions additions = {};
};

// The field names are relied on elsewhere: dishRow writes them, homePage filters on "popular", and
// the order basket links to the table name "menu_items". Renaming one means changing those places
// too. The labels beside them are free to change. Only the name and price are required, so a dish
// can be saved without a category or photo.
Json menuTable(std::vector<std::string> categories) {
    return specTable("menu_items", "Menu", "What we sell, with prices", "see",
                     {specField("name", "Item", "text", {.req = true}),
                      specField("category", "Category", "choice", {.options = std::move(categories)}),
                      specField("description", "Description", "longtext"),
                      specField("price", "Price", "money", {.req = true}),
                      specField("photo", "Photo", "image"), specField("vegetarian", "Vegetarian", "yesno"),
                      specField("vegan", "Vegan", "yesno"), specField("gluten_free", "Gluten free", "yesno"),
                      specField("spicy", "Spicy", "yesno"), specField("allergens", "Allergens", "text"),
                      specField("popular", "Popular", "yesno"),
                      specField("available", "Available today", "yesno")});
}

// Customers add orders from the website; the basket of menu items with quantities makes it the order
// table, and with delivery the collection-or-delivery choice is its order type.
Json ordersTable(bool delivery) {
    // The list is grown step by step because the delivery fields belong between the phone and the
    // basket, where a single fixed list could not hold them conditionally.
    Json fields = Json::array({specField("name", "Your name", "text", {.req = true}),
                               specField("phone", "Phone", "phone", {.req = true})});
    // Without delivery there is no type field at all, so code reading an order must not expect one
    // in the collect-only templates.
    if (delivery) {
        // Names a field and the value it must have. "Delivery" has to equal the option of the type
        // field below letter for letter, or the condition would refer to a choice that does not
        // exist.
        const Json onDelivery{{"type", {"Delivery"}}};
        fields.push_back(specField("type", "Collection or delivery", "choice",
                                   {.req = true, .options = {"Collection", "Delivery"}}));
        // The address and the postcode are required and conditional at once. The condition ties
        // them to the delivery choice; without it, an order to collect would carry a mandatory
        // address too.
        fields.push_back(specField("address", "Delivery address", "text", {.req = true, .when = onDelivery}));
        fields.push_back(specField("postcode", "Postcode", "text", {.req = true, .when = onDelivery}));
    }
    // The link holds a table name, so it must equal the name given in menuTable. Being required,
    // it rules out an order with an empty basket as far as the table's definition goes.
    fields.push_back(
        specField("items", "Your order", "links", {.req = true, .link = "menu_items", .qty = true}));
    // Just the label depends on delivery. The field name stays ready_at in both cases, so whatever
    // reads the time needs no separate case.
    fields.push_back(specField("ready_at", delivery ? "Ready / delivered at" : "Collect at", "time"));
    fields.push_back(specField("notes", "Anything we should know (allergies…)", "longtext"));
    // The two kinds share the first three stages and the last one. A collect-only shop gets New,
    // Preparing, Ready, Collected, Cancelled; with delivery it is New, Preparing, Ready, Out for
    // delivery, Done, Cancelled. With delivery the end stage is "Done" because it has to suit a
    // collected order as well.
    std::vector<std::string> stages{"New", "Preparing", "Ready"};
    if (delivery)
        stages.insert(stages.end(), {"Out for delivery", "Done"});
    else
        stages.push_back("Collected");
    // Added after the branch so that it closes the list in both cases, behind the normal course of
    // an order.
    stages.push_back("Cancelled");
    fields.push_back(statusField(std::move(stages)));
    // Payment and total carry the manager mark, which the other fields built with specField in
    // this function do not. Neither is required, so an order can be placed before anything is
    // known about its payment.
    fields.push_back(specField("payment", "Payment", "choice",
                               {.options = {"Unpaid", "Paid card", "Paid cash"}, .manager = true}));
    fields.push_back(specField("total", "Total", "money", {.manager = true}));
    fields.push_back(platformField());
    // The name "orders" is what orderPage gives its form, so the two must change together. The
    // description follows the same flag as the fields, and "add" in place of the menu's "see" is
    // what lets customers create rows.
    return specTable("orders", "Orders", delivery ? "Orders to collect or deliver" : "Orders to collect",
                     "add", std::move(fields));
}

// Puts the page together from the template's own hero, features and heading plus fixed reviews and
// contact blocks. The hero's button links to "order", which must remain the name of the page built
// by orderPage. The features come by reference because they are only read, while the other texts
// are moved into their blocks.
Json homePage(Hero hero, const std::vector<std::string>& features, std::string favourites) {
    // Built ahead of the page because it needs one more key, which has to be set before the block
    // is moved into the list.
    Json popular = listBlock("menu_items", std::move(favourites), false);
    // The value is the name of a yes/no field of menu_items and narrows the list to rows marked
    // with it. In the café that leaves three of eleven dishes: the flat white, the avocado on
    // sourdough and the chocolate fudge cake.
    popular["only"] = "popular";
    return page("home", "Home",
                {heroBlock(std::move(hero.title), std::move(hero.text),
                           {.button = std::move(hero.button), .link = "order"}),
                 featuresBlock("Why people come back", features), std::move(popular),
                 testimonialsBlock("What customers say"), contactBlock("Find us")});
}

// The same for each template, since what differs is held in the menu_items rows and not in the
// page. It takes no delivery flag, so its words must suit shops with and without delivery.
Json menuPage() {
    Json menu = listBlock("menu_items", "Menu");
    // Sets this list apart from the one on the order page, which shows the same table without a
    // layout key.
    menu["layout"] = "menu";
    return page("menu", "Menu",
                {heroBlock("Our menu", "Everything we make, with what’s in it. Ask us about any allergy."),
                 std::move(menu)});
}

// The menu comes before the form so that customers can read it before filling in the basket.
// Delivery changes nothing but the hero here: the extra address fields reach the form through the
// orders table it names. The thank-you text has to fit both collecting and delivery.
Json orderPage(bool delivery) {
    Json hero =
        delivery ? heroBlock("Order online", "Choose, then collect it hot or have it delivered.")
                 : heroBlock("Order ahead", "Choose, pick a time, and it’s ready when you arrive: no queue.");
    return page("order", "Order",
                {std::move(hero), listBlock("menu_items", "Menu"),
                 formBlock("orders", "Your order", "Place my order",
                           "Thank you! We’ve got your order and we’ll have it ready.")});
}

// Returns the questions that come before a template's own. The second argument of siteQuestion is
// the key of a site setting, so it must match the key used wherever that setting is read or given
// a sample value. Collect-only templates get two questions, those with delivery six.
std::vector<SetupQuestion> questions(const std::string& hours, bool delivery) {
    std::vector<SetupQuestion> list{
        hoursQuestion(hours),
        siteQuestion("How long until an order is ready to collect?", "collection_time", "e.g. 10 minutes")};
    // The first two keys, delivery_fee and min_order, are the ones foodTemplate fills with sample
    // values. The delivery time and area have no sample value there and start from the question
    // alone.
    if (delivery) {
        list.push_back(siteQuestion("Delivery fee (leave empty if you don’t deliver, or delivery is free)",
                                    "delivery_fee", "e.g. 2.50"));
        list.push_back(siteQuestion("Minimum order for delivery (or leave empty)", "min_order", "e.g. 12"));
        list.push_back(siteQuestion("How long does delivery take?", "delivery_time", "e.g. 30–45 minutes"));
        list.push_back(siteQuestion("Where do you deliver to?", "delivery_area", "e.g. Within 3 miles"));
    }
    return list;
}

// Assembles a template in the order site, tables, pages, example, questions, summary. It owns its
// argument and moves most members out of it, so a member must not be read again after its move; a
// new use belongs before that point. The hours, the features and the delivery flag are not moved,
// which is why later steps can still read them.
AppTemplate foodTemplate(FoodInputs in) {
    // Style, tagline, photo and about text come from the template, while the currency is fixed to
    // pounds for all of them. Sample prices are therefore plain numbers without a sign.
    Json site{{"style", std::move(in.style)},
              {"tagline", std::move(in.tagline)},
              {"hero", photo(in.heroPhoto)},
              {"about", std::move(in.about)},
              {"currency", "£"}};
    // Stored as text, like an owner's typed answer, under the same keys the delivery questions
    // use. In a collect-only template the keys are missing, so a reader has to cope with their
    // absence.
    if (in.delivery) {
        site["delivery_fee"] = "2.50";
        site["min_order"] = "12";
    }

    // The menu goes first and the orders that link to it second. For the food truck the full order
    // is menu, orders, stops, opening hours, closed days and reviews.
    Json tables = Json::array({menuTable(std::move(in.categories)), ordersTable(in.delivery)});
    // The loop variable is a non-const reference so that each table can be moved instead of
    // copied; the additions hold emptied values afterwards.
    for (Json& table : in.additions.tables)
        tables.push_back(std::move(table));
    tables.push_back(openingHoursTable());
    tables.push_back(closedDaysTable());
    tables.push_back(reviewsTable("customers"));
    // Goes with the address fields that ordersTable adds under the same flag. Collect-only
    // templates ask for no address and do without this table.
    if (in.delivery)
        tables.push_back(addressesTable());

    // These three are common to all the templates. The extra pages follow, then the contact page:
    // the café gets home, menu, order, cakes and contact.
    Json pages = Json::array({homePage(std::move(in.hero), in.features, std::move(in.favourites)), menuPage(),
                              orderPage(in.delivery)});
    // Extra pages are pushed before the contact page is, which keeps contact at the end whatever a
    // template adds.
    for (Json& extra : in.additions.pages)
        pages.push_back(std::move(extra));
    pages.push_back(contactPage("Pop in, call us, or order ahead online.", {.hero = "Find us"}));

    // The hours text is two times joined by a hyphen; the sample row takes them as they are.
    Json example{{"menu_items", std::move(in.menu)},
                 {"opening_hours", Json::array({openingHoursRow(in.hours.substr(0, in.hours.find('-')),
                                                                in.hours.substr(in.hours.rfind('-') + 1),
                                                                std::move(in.days))})},
                 {"closures", usualClosedDays()},
                 {"reviews", std::move(in.reviews)}};
    // Assigning by key either adds a new table's rows, as with "stops", or overwrites the whole
    // array of a table filled above, for instance "reviews". It must run after the common rows are
    // in place, or they would win instead. The names returned by items() refer into the additions,
    // so the values can be moved from there.
    for (auto& [table, rows] : in.additions.rows.items())
        example[table] = std::move(rows);

    // The hours are still whole here, because the example took copies of their two halves with
    // substr.
    std::vector<SetupQuestion> setup = questions(in.hours, in.delivery);
    // A template's own questions come last, so the café asks about opening hours, then the
    // collection time, then the notice for cakes.
    for (SetupQuestion& question : in.additions.setup)
        setup.push_back(std::move(question));

    // Describes the finished app and goes into the plan, unlike in.summary, which describes the
    // template. A collect-only shop gets "Customers see the menu and order ahead to collect; the
    // kitchen follows each order." With delivery, "or have it delivered" stands before the
    // semicolon, so the pieces must be added in this order.
    std::string summary = "Customers see the menu and order ahead to collect";
    if (in.delivery)
        summary += " or have it delivered";
    summary += "; the kitchen follows each order.";

    // The in.summary moved here and the local summary given to the plan are two different texts
    // that share a name. Each local is moved exactly once, so the unspecified order in which the
    // plan's arguments are evaluated does not matter.
    return {.id = std::move(in.id),
            .name = std::move(in.name),
            .summary = std::move(in.summary),
            .setup = std::move(setup),
            .plan = plan(std::move(in.business), std::move(summary), std::move(site), std::move(tables),
                         std::move(pages)),
            .example = std::move(example)};
}

// The form fills a table called "cake_orders", so this page is of use only together with the table
// from cakeOrdersTable; cakeAdditions delivers the two as a pair. The steps and the thank-you text
// promise a call to confirm, since a cake has no fixed price on the menu. Only the introduction
// differs between shops.
Json cakesPage(std::string text) {
    return page("cakes", "Cakes",
                {heroBlock("Celebration cakes", std::move(text)),
                 featuresBlock("How it works", {"Tell us your idea: Flavour, size and the words on top.",
                                                "We call to confirm: The price and the day to collect.",
                                                "Collect it fresh: Boxed and ready on the day."}),
                 formBlock("cake_orders", "Order a cake", "Send my request",
                           "Thank you! We’ll call you to confirm your cake.")});
}

// Celebration cakes ordered ahead, with their own page and a question on the notice needed.
Additions cakeAdditions(std::string pageText) {
    // No rows are given, so a template with cakes starts with no sample cake orders from here. The
    // notice is a site setting under its own key, asked after the common questions.
    return {
        .tables = Json::array({cakeOrdersTable()}),
        .pages = Json::array({cakesPage(std::move(pageText))}),
        .setup = {siteQuestion("How many days ahead for a celebration cake?", "cake_notice", "e.g. 3 days")}};
}

// Where the truck stands on each day of the week.
Additions stopsAdditions() {
    // Returns the stops table, the page that shows it and a sample week. The name "stops" appears
    // three times, in the list block, the table and the key of the rows, and must be the same in
    // each.
    Json where = listBlock("stops", "This week", false);
    where["layout"] = "timetable";
    // The keys must match the table's field names below, and the day must be one of its seven
    // options. Times are written as "HH:MM" text, the same form as in the opening hours.
    auto stop = [](const char* place, const char* day, const char* from, const char* until) {
        return Json{{"place", place}, {"day", day}, {"from", from}, {"until", until}};
    };
    // Made ahead of the other stops because it alone has a note, which the helper has no parameter
    // for. It is then moved into its place between Thursday and Saturday.
    Json brewery = stop("Brewery Yard", "Friday", "17:00", "21:00");
    brewery["notes"] = "Live music";
    return {.tables = Json::array(
                {specTable("stops", "Where we are", "Where the truck is each day", "see",
                           {specField("place", "Where", "text", {.req = true}),
                            specField("day", "Day", "choice",
                                      {.req = true,
                                       .options = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                                   "Saturday", "Sunday"}}),
                            specField("from", "From", "time"), specField("until", "Until", "time"),
                            specField("notes", "Notes", "text")})}),
            .pages = Json::array(
                {page("where", "Where we are",
                      {heroBlock("Where to find us", "Our stops this week. We post changes here first."),
                       std::move(where)})}),
            .rows = {{"stops", Json::array({stop("Riverside Market", "Wednesday", "11:30", "15:00"),
                                            stop("Tech Park, Gate B", "Thursday", "11:30", "14:30"),
                                            std::move(brewery),
                                            stop("Saturday Food Market", "Saturday", "10:00", "16:00"),
                                            stop("Park Lane Green", "Sunday", "12:00", "18:00")})}}};
}

// A collect-only shop with cake orders. It sets neither delivery nor favourites, so the home page
// keeps the default heading. Its tea shows the vegan rule at work: the sample sets glutenFree and
// vegan, and the row also gets vegetarian. The daily menu and the celebration cakes are separate
// routes: a slice of fudge cake goes in the basket, a birthday cake through the cakes form.
AppTemplate cafe() {
    return foodTemplate({
        .id = "cafe",
        .name = "Café & brunch",
        .summary = "Coffee, brunch, cakes and lunch: the menu with photos, orders to collect, cake orders "
                   "and opening "
                   "hours.",
        .about = "A neighbourhood café: coffee from a local roaster, brunch all day and cakes baked here "
                 "every morning.",
        .categories = {"Coffee", "Tea & other drinks", "Breakfast & brunch", "Lunch", "Cakes & bakes"},
        .days = "Monday – Saturday",
        .heroPhoto = "1554118811-1e0d58224f24",
        .features = {"Local roaster: Coffee roasted ten miles away, every week.",
                     "Brunch all day: Eggs, sourdough and pancakes until close.",
                     "Baked here: Cakes and cookies fresh every morning.",
                     "Order ahead: It’s ready when you arrive."},
        .hours = "07:30-17:00",
        .menu = Json::array(
            {dishRow("Flat white", "Coffee", 3.3,
                     {.allergens = "Milk",
                      .desc = "A double ristretto with silky steamed milk.",
                      .glutenFree = true,
                      .popular = true,
                      .vegetarian = true,
                      .photo = "1541167760496-1628856ab772"}),
             dishRow("Cappuccino", "Coffee", 3.4,
                     {.allergens = "Milk",
                      .glutenFree = true,
                      .vegetarian = true,
                      .photo = "1572442388796-11668a67e53d"}),
             dishRow("Iced latte", "Coffee", 3.6,
                     {.allergens = "Milk", .glutenFree = true, .vegetarian = true}),
             dishRow("English breakfast tea", "Tea & other drinks", 2.6, {.glutenFree = true, .vegan = true}),
             dishRow("Fresh orange juice", "Tea & other drinks", 3.5,
                     {.desc = "Squeezed to order.", .glutenFree = true, .vegan = true}),
             dishRow("Avocado on sourdough", "Breakfast & brunch", 8.5,
                     {.allergens = "Gluten, sesame",
                      .desc = "Smashed avocado, chilli flakes and toasted seeds on sourdough.",
                      .popular = true,
                      .vegan = true,
                      .photo = "1588137378633-dea1336ce1e2"}),
             dishRow("Full breakfast", "Breakfast & brunch", 11.5,
                     {.allergens = "Gluten, egg",
                      .desc = "Sausage, bacon, eggs, beans, mushrooms and toast.",
                      .photo = "1533089860892-a7c6f0a88666"}),
             dishRow("Soup of the day", "Lunch", 6.5,
                     {.allergens = "Gluten, milk, celery",
                      .desc = "Made here every morning, with sourdough and butter.",
                      .vegetarian = true}),
             dishRow("Chocolate fudge cake", "Cakes & bakes", 4.2,
                     {.allergens = "Gluten, egg, milk",
                      .desc = "Three layers of fudge sponge with a dark chocolate ganache.",
                      .popular = true,
                      .vegetarian = true,
                      .photo = "1578985545062-69928b1d9587"}),
             dishRow(
                 "Butter croissant", "Cakes & bakes", 2.6,
                 {.allergens = "Gluten, egg, milk", .vegetarian = true, .photo = "1555507036-ab1f4038808a"}),
             dishRow("Chocolate chip cookie", "Cakes & bakes", 2.2,
                     {.allergens = "Gluten, egg, milk, soya", .vegetarian = true})}),
        .business = "Corner Café",
        .reviews = Json::array(
            {reviewRow("Emma L.", 5, "The best flat white in town and the avocado toast is perfect.",
                       "Google"),
             reviewRow("Dan H.", 5, "Ordered a birthday cake here: beautiful and delicious.", "Google"),
             reviewRow("Sophie R.", 4, "Lovely brunch and friendly staff. It gets busy at weekends.",
                       "Tripadvisor")}),
        .style = "cafe",
        .tagline = "Good coffee, brunch and homemade cakes",
        .hero = {"Coffee, brunch & homemade cakes",
                 "Order ahead and skip the queue, or come in and stay a while.", "Order to collect"},
        .additions = cakeAdditions("Birthdays, weddings and the office: tell us what you’d like and when."),
    });
}

// Adds nothing to the common shape, so it has no cakes page and two setup questions. "Espresso" is
// both a category and a dish here; the two strings live in different fields and do not clash.
// Dishes that other templates also sell are written out again with their own prices and photos, so
// a change to the flat white here leaves the café's alone.
AppTemplate coffee() {
    return foodTemplate({
        .id = "coffee",
        .name = "Coffee shop",
        .summary =
            "Specialty coffee and bakes: the menu with photos, orders ahead to collect, opening hours.",
        .about = "A small coffee bar serving single-origin espresso and filter, roasted in small batches, "
                 "with pastries "
                 "from the bakery next door.",
        .categories = {"Espresso", "Filter & cold", "Not coffee", "Bakes"},
        .days = "Every day",
        .heroPhoto = "1495474472287-4d71bcdd2085",
        .features = {"Roasted in small batches: Single origins that change with the season.",
                     "Ready when you are: Order ahead and walk straight in.",
                     "Oat, almond or whole: Every milk at no extra charge."},
        .hours = "07:00-16:00",
        .menu = Json::array(
            {dishRow("Flat white", "Espresso", 3.4,
                     {.allergens = "Milk",
                      .desc = "A double shot with silky steamed milk.",
                      .glutenFree = true,
                      .popular = true,
                      .vegetarian = true,
                      .photo = "1577968897966-3d4325b36b61"}),
             dishRow("Cappuccino", "Espresso", 3.4,
                     {.allergens = "Milk",
                      .glutenFree = true,
                      .vegetarian = true,
                      .photo = "1534778101976-62847782c213"}),
             dishRow("Espresso", "Espresso", 2.6,
                     {.desc = "This season’s single origin, pulled short and sweet.",
                      .glutenFree = true,
                      .vegan = true,
                      .photo = "1510591509098-f4fdc6d0ff04"}),
             dishRow("Latte", "Espresso", 3.5,
                     {.allergens = "Milk",
                      .glutenFree = true,
                      .popular = true,
                      .vegetarian = true,
                      .photo = "1561882468-9110e03e0f78"}),
             dishRow("Batch brew", "Filter & cold", 3.0,
                     {.desc = "Filter coffee from this week’s single origin.",
                      .glutenFree = true,
                      .vegan = true}),
             dishRow("Iced latte", "Filter & cold", 3.8,
                     {.allergens = "Milk",
                      .glutenFree = true,
                      .popular = true,
                      .vegetarian = true,
                      .photo = "1517701604599-bb29b565090c"}),
             dishRow("Hot chocolate", "Not coffee", 3.5,
                     {.allergens = "Milk",
                      .glutenFree = true,
                      .vegetarian = true,
                      .photo = "1542990253-0d0f5be5f0ed"}),
             dishRow("Chai latte", "Not coffee", 3.5,
                     {.allergens = "Milk", .glutenFree = true, .vegetarian = true}),
             dishRow("Almond croissant", "Bakes", 3.2,
                     {.allergens = "Gluten, egg, milk, nuts",
                      .desc = "Twice-baked with almond cream, from the bakery next door.",
                      .vegetarian = true,
                      .photo = "1623334044303-241021148842"}),
             dishRow("Cinnamon bun", "Bakes", 3.0, {.allergens = "Gluten, egg, milk", .vegetarian = true})}),
        .business = "Ground Coffee Co.",
        .reviews = Json::array(
            {reviewRow("Oliver K.", 5, "Proper specialty coffee and the baristas really know their beans.",
                       "Google"),
             reviewRow("Maya T.", 5,
                       "I order on my way to the station and it’s always ready. Perfect flat white.",
                       "Google"),
             reviewRow("Ben A.", 4, "Great coffee and a lovely almond croissant. Only a few seats inside.",
                       "Instagram")}),
        .style = "roastery",
        .tagline = "Specialty coffee, roasted in small batches",
        .hero = {"Specialty coffee, made with care",
                 "Order ahead on your phone and it’s waiting at the bar: no queue.", "Order ahead"},
        .favourites = "Most ordered",
    });
}

// Uses the cake additions with its own introduction. The days text is a label for a single opening
// row, so leaving out Monday closes nothing by itself. The heading "Fresh this morning" stands
// over whatever is marked popular: the sourdough, the croissant and the cinnamon bun, whatever the
// time of day.
AppTemplate bakery() {
    return foodTemplate({
        .id = "bakery",
        .name = "Bakery",
        .summary =
            "Bread, pastries and celebration cakes: the counter with photos, orders to collect and cakes "
            "ordered ahead.",
        .about = "A family bakery: slow sourdough, butter pastries and cakes made by hand from 4 am, six "
                 "days a week.",
        .categories = {"Bread", "Pastries", "Cakes", "Cookies & treats", "Drinks"},
        .days = "Tuesday – Sunday",
        .heroPhoto = "1509440159596-0249088772ff",
        .features = {"Slow sourdough: Fermented for 36 hours, baked in a stone oven.",
                     "Butter pastries: Laminated by hand with French butter.",
                     "Cakes for your day: Birthdays and weddings, made to order.",
                     "Reserve ahead: Your loaf is kept for you."},
        .hours = "07:00-15:00",
        .menu = Json::array(
            {dishRow("Country sourdough", "Bread", 4.5,
                     {.allergens = "Gluten",
                      .desc = "Fermented for 36 hours and baked in our stone oven.",
                      .popular = true,
                      .vegan = true,
                      .photo = "1585478259715-876acc5be8eb"}),
             dishRow("Seeded rye", "Bread", 4.8,
                     {.allergens = "Gluten", .vegan = true, .photo = "1598373182133-52452f7691ef"}),
             dishRow("Baguette", "Bread", 2.2,
                     {.allergens = "Gluten", .vegan = true, .photo = "1568471173242-461f0a730452"}),
             dishRow("Butter croissant", "Pastries", 2.4,
                     {.allergens = "Gluten, egg, milk",
                      .desc = "Laminated by hand with French butter over three days.",
                      .popular = true,
                      .vegetarian = true,
                      .photo = "1555507036-ab1f4038808a"}),
             dishRow("Cinnamon bun", "Pastries", 2.9,
                     {.allergens = "Gluten, egg, milk",
                      .popular = true,
                      .vegetarian = true,
                      .photo = "1509365465985-25d11c17e812"}),
             dishRow("Pain au chocolat", "Pastries", 2.7,
                     {.allergens = "Gluten, egg, milk, soya",
                      .vegetarian = true,
                      .photo = "1530610476181-d83430b64dcd"}),
             dishRow("Chocolate fudge cake (slice)", "Cakes", 3.8,
                     {.allergens = "Gluten, egg, milk",
                      .desc = "A rich fudge sponge with a dark chocolate ganache.",
                      .vegetarian = true,
                      .photo = "1578985545062-69928b1d9587"}),
             dishRow("Vanilla cupcake", "Cakes", 2.8, {.allergens = "Gluten, egg, milk", .vegetarian = true}),
             dishRow("Chocolate chip cookie", "Cookies & treats", 2.0,
                     {.allergens = "Gluten, egg, milk, soya", .vegetarian = true}),
             dishRow("Filter coffee", "Drinks", 2.5, {.glutenFree = true, .vegan = true})}),
        .business = "Rise & Crumb Bakery",
        .reviews = Json::array(
            {reviewRow("Claire D.", 5, "The sourdough is the best I have had outside Paris. Get there early!",
                       "Google"),
             reviewRow("Mark S.", 5, "They made our wedding cake and it was perfect.", "Facebook"),
             reviewRow("Aisha N.", 5, "Warm cinnamon buns on a Saturday morning: worth the queue.",
                       "Google")}),
        .style = "bakery",
        .tagline = "Real bread and pastries, baked every morning",
        .hero = {"Real bread, baked this morning",
                 "Reserve your loaf or pastries and collect them warm: they sell out fast.",
                 "Reserve to collect"},
        .favourites = "Fresh this morning",
        .additions = cakeAdditions(
            "Birthdays, weddings, christenings: tell us what you’d like and when, and we’ll bake it."),
    });
}

// The menu table has no field for a portion, so the size is part of the name: "Glazed doughnuts
// (3)" at 5.0 is the price of all three, and a quantity of 2 in the basket means six doughnuts for
// 10.0. The "Cakes" category holds items sold from the counter, while ice-cream cakes are
// requested through the page that cakeAdditions brings.
AppTemplate dessert() {
    return foodTemplate({
        .id = "dessert",
        .name = "Dessert & ice cream shop",
        .summary =
            "Gelato, sundaes, waffles and cakes: the menu with photos, orders to collect and cakes ordered "
            "ahead.",
        .about =
            "Gelato churned here every day from real fruit and Sicilian pistachios, with waffles, crêpes and "
            "sundaes until late.",
        .categories = {"Gelato", "Sundaes", "Waffles & crêpes", "Cakes", "Shakes"},
        .days = "Every day",
        .heroPhoto = "1501443762994-82bd5dace89a",
        .features = {"Churned here: Small batches of gelato every morning.",
                     "Vegan scoops: Fruit sorbets and an oat-milk chocolate.",
                     "Party cakes: Ice-cream cakes made to order."},
        .hours = "12:00-22:00",
        .menu = Json::array(
            {dishRow("Two scoops", "Gelato", 4.5,
                     {.allergens = "Milk",
                      .desc = "Any two flavours from the counter, in a cup.",
                      .glutenFree = true,
                      .popular = true,
                      .vegetarian = true,
                      .photo = "1497034825429-c343d7c6a68f"}),
             dishRow("Pistachio gelato", "Gelato", 3.2,
                     {.allergens = "Milk, nuts",
                      .desc = "Made with roasted Sicilian pistachios.",
                      .glutenFree = true,
                      .vegetarian = true,
                      .photo = "1560008581-09826d1de69e"}),
             dishRow("Mango sorbet", "Gelato", 3.0,
                     {.glutenFree = true, .vegan = true, .photo = "1488900128323-21503983a07e"}),
             dishRow("Brownie sundae", "Sundaes", 7.5,
                     {.allergens = "Gluten, egg, milk, soya",
                      .desc = "Warm brownie, two scoops, hot fudge sauce and cream.",
                      .popular = true,
                      .vegetarian = true,
                      .photo = "1563805042-7684c019e1cb"}),
             dishRow("Strawberry crêpe", "Waffles & crêpes", 6.5,
                     {.allergens = "Gluten, egg, milk",
                      .vegetarian = true,
                      .photo = "1519676867240-f03562e64548"}),
             dishRow("Glazed doughnuts (3)", "Waffles & crêpes", 5.0,
                     {.allergens = "Gluten, egg, milk, soya", .vegetarian = true}),
             dishRow("Tiramisu slice", "Cakes", 4.8,
                     {.allergens = "Gluten, egg, milk",
                      .desc = "Made here with espresso and mascarpone.",
                      .popular = true,
                      .vegetarian = true,
                      .photo = "1571877227200-a0d98ea607e9"}),
             dishRow("Cupcakes (box of 4)", "Cakes", 9.0,
                     {.allergens = "Gluten, egg, milk", .vegetarian = true}),
             dishRow("Oreo shake", "Shakes", 5.5, {.allergens = "Gluten, milk, soya", .vegetarian = true})}),
        .business = "Scoops & Sprinkles",
        .reviews = Json::array(
            {reviewRow("Lily P.", 5, "The pistachio gelato tastes like Sicily. We come every Friday.",
                       "Google"),
             reviewRow("James F.", 5, "They made an ice-cream cake for my son’s birthday and it was a hit.",
                       "Facebook"),
             reviewRow("Nadia C.", 4, "Amazing sundaes. Busy on summer evenings, so order ahead.",
                       "Google")}),
        .style = "dessert",
        .tagline = "Gelato, waffles and sweet treats",
        .hero = {"Made fresh every day", "Gelato, waffles and sundaes: order ahead and skip the queue.",
                 "Order a treat"},
        .favourites = "Most loved",
        .additions =
            cakeAdditions("Ice-cream cakes and celebration cakes for any day: tell us what you’d like."),
    });
}

// The plainest use of foodTemplate: no delivery, additions or heading of its own, which makes it a
// good pattern to start a new template from. "Add protein" is an ordinary dish row, because the
// basket links to menu rows and has no notion of an extra; a customer picks it as a separate item
// beside the smoothie.
AppTemplate juice() {
    return foodTemplate({
        .id = "juice",
        .name = "Juice & smoothie bar",
        .summary = "Fresh juices, smoothies and bowls: the menu with photos, orders ahead to collect and "
                   "opening hours.",
        .about = "Fruit and vegetables pressed to order, smoothies with nothing added and bowls piled high "
                 "with fresh "
                 "fruit.",
        .categories = {"Smoothies", "Fresh juices", "Bowls", "Shots & extras"},
        .days = "Monday – Saturday",
        .heroPhoto = "1622597467836-f3285f2131b8",
        .features = {"Pressed to order: Never from a bottle or concentrate.",
                     "Nothing added: No syrups, no added sugar.",
                     "Plant-based: Every smoothie can be vegan."},
        .hours = "08:00-18:00",
        .menu =
            Json::array({dishRow("Berry blast", "Smoothies", 5.5,
                                 {.allergens = "Oats",
                                  .desc = "Strawberries, blueberries, banana and oat milk.",
                                  .glutenFree = true,
                                  .popular = true,
                                  .vegan = true,
                                  .photo = "1553530666-ba11a7da3888"}),
                         dishRow("Mango sunrise", "Smoothies", 5.5,
                                 {.desc = "Mango, pineapple, orange and a squeeze of lime.",
                                  .glutenFree = true,
                                  .popular = true,
                                  .vegan = true,
                                  .photo = "1623065422902-30a2d299bbe4"}),
                         dishRow("Banana & peanut shake", "Smoothies", 5.8,
                                 {.allergens = "Peanuts, milk", .glutenFree = true, .vegetarian = true}),
                         dishRow("Fresh orange", "Fresh juices", 4.2,
                                 {.desc = "Six oranges, pressed to order.",
                                  .glutenFree = true,
                                  .vegan = true,
                                  .photo = "1600271886742-f049cd451bba"}),
                         dishRow("Green machine", "Fresh juices", 5.0,
                                 {.allergens = "Celery",
                                  .desc = "Apple, celery, cucumber, spinach and ginger.",
                                  .glutenFree = true,
                                  .vegan = true,
                                  .photo = "1610970881699-44a5587cabec"}),
                         dishRow("Fruit bowl", "Bowls", 7.5,
                                 {.allergens = "Gluten, milk, oats",
                                  .desc = "Yoghurt and granola under a pile of fresh fruit.",
                                  .popular = true,
                                  .vegetarian = true,
                                  .photo = "1590301157890-4810ed352733"}),
                         dishRow("Ginger shot", "Shots & extras", 2.5, {.glutenFree = true, .vegan = true}),
                         dishRow("Add protein", "Shots & extras", 1.0,
                                 {.allergens = "Soya", .glutenFree = true, .vegan = true})}),
        .business = "Squeeze Juice Bar",
        .reviews = Json::array(
            {reviewRow("Grace O.", 5, "The berry blast is my post-gym treat. Always fresh and quick.",
                       "Google"),
             reviewRow("Leo V.", 5, "Gorgeous bowls and you can taste there is nothing added.", "Instagram"),
             reviewRow("Hannah J.", 4, "Great juices. A little pricey, but worth it.", "Google")}),
        .style = "juice",
        .tagline = "Cold-pressed juice, smoothies and bowls",
        .hero = {"Fresh, made to order",
                 "Juices, smoothies and bowls with nothing added: order ahead and grab it on the go.",
                 "Order ahead"},
    });
}

// The one template that sets delivery, so a change to any delivery branch shows up here and
// nowhere else in the group. It gets the sample fee and minimum, the address fields, six order
// stages, the addresses table and six setup questions. The burger meal is a row with its own price
// of 11.0, not a sum: the burger, fries and cola cost 12.8 apart, and changing one of them leaves
// the deal as it is.
AppTemplate takeaway() {
    return foodTemplate({
        .id = "takeaway",
        .name = "Takeaway & fast food",
        .summary = "Burgers, fried chicken, wraps and deals: the menu with photos, orders for collection or "
                   "delivery "
                   "with a kitchen board.",
        .about = "Burgers smashed to order, chicken fried fresh and fries cut every day. Collect it hot or "
                 "have it "
                 "delivered.",
        .categories = {"Burgers", "Chicken", "Wraps", "Sides", "Drinks", "Deals"},
        .days = "Every day",
        .heroPhoto = "1561758033-d89a9ad46330",
        .features = {"Smashed to order: Fresh beef, never frozen.",
                     "Ready in 15 minutes: Collect it hot from the counter.",
                     "Delivered to you: Hot to your door.",
                     "Deals every day: Meals for one or the whole family."},
        .hours = "11:30-23:00",
        .menu =
            Json::array({dishRow("Classic smash burger", "Burgers", 8.5,
                                 {.allergens = "Gluten, milk, egg, mustard, sesame",
                                  .desc = "Two smashed beef patties, cheese, pickles and our house sauce.",
                                  .popular = true,
                                  .photo = "1568901346375-23c9450c58cd"}),
                         dishRow("Double bacon burger", "Burgers", 10.5,
                                 {.allergens = "Gluten, milk, egg, mustard, sesame",
                                  .desc = "Two patties, crispy bacon and double cheese.",
                                  .photo = "1553979459-d2229ba7433b"}),
                         dishRow("Crispy chicken (3 pieces)", "Chicken", 7.5,
                                 {.allergens = "Gluten, milk",
                                  .desc = "Buttermilk chicken, fried fresh to order.",
                                  .popular = true,
                                  .photo = "1626645738196-c2a7c87a8f58"}),
                         dishRow("Spicy chicken wrap", "Wraps", 7.0,
                                 {.allergens = "Gluten, egg",
                                  .desc = "Crispy chicken, hot sauce, slaw and lettuce in a warm tortilla.",
                                  .spicy = true,
                                  .photo = "1626700051175-6818013e1d4f"}),
                         dishRow("Loaded fries", "Sides", 4.5,
                                 {.allergens = "Milk, gluten",
                                  .desc = "Fries with cheese sauce, jalapeños and crispy onions.",
                                  .popular = true,
                                  .spicy = true,
                                  .vegetarian = true,
                                  .photo = "1585109649139-366815a0d713"}),
                         dishRow("Fries", "Sides", 2.8, {.glutenFree = true, .vegan = true}),
                         dishRow("Cola 330 ml", "Drinks", 1.5, {.glutenFree = true, .vegan = true}),
                         dishRow("Burger meal", "Deals", 11.0,
                                 {.allergens = "See each item",
                                  .desc = "A classic smash burger, fries and a drink.",
                                  .photo = "1594212699903-ec8a3eca50f5"})}),
        .business = "Grill Street",
        .reviews = Json::array(
            {reviewRow("Chris W.", 5, "Best smash burger around and it arrived hot.", "Google"),
             reviewRow("Amira Z.", 5, "The crispy chicken is amazing and the loaded fries are a must.",
                       "Google"),
             reviewRow("Paul G.", 4, "Great food and quick delivery. Fries could be a bit crispier.",
                       "Tripadvisor")}),
        .style = "street",
        .tagline = "Smash burgers, crispy chicken and loaded fries",
        .hero = {"Hot, fresh and fast",
                 "Smash burgers, crispy chicken and loaded fries. Collect it or have it delivered.",
                 "Order now"},
        .delivery = true,
        .favourites = "Bestsellers",
    });
}

// The one template that supplies extra sample rows, through stopsAdditions. The days text names
// the same span as the sample stops, Wednesday to Sunday, but the two are separate strings, so a
// changed week has to be edited in both places. Its pages are home, menu, order, where and
// contact.
AppTemplate foodtruck() {
    return foodTemplate({
        .id = "foodtruck",
        .name = "Food truck",
        .summary =
            "Where the truck is this week, the menu with photos, and orders ahead to collect from the hatch.",
        .about = "Corn tortillas pressed by hand and slow-cooked fillings, served from our blue truck at "
                 "markets around "
                 "town.",
        .categories = {"Tacos", "Burritos & bowls", "Sides", "Drinks"},
        .days = "Wednesday – Sunday",
        .heroPhoto = "1565123409695-7b5ef63a2efb",
        .features = {"Pressed by hand: Fresh corn tortillas, every service.",
                     "Slow-cooked: Fillings cooked for hours, not minutes.",
                     "Skip the queue: Order ahead and collect from the hatch."},
        .hours = "11:30-20:00",
        .menu =
            Json::array({dishRow("Al pastor tacos (3)", "Tacos", 8.5,
                                 {.desc = "Marinated pork, pineapple, onion and coriander.",
                                  .glutenFree = true,
                                  .popular = true,
                                  .spicy = true,
                                  .photo = "1565299585323-38d6b0865b47"}),
                         dishRow("Chicken tinga tacos (3)", "Tacos", 8.0,
                                 {.allergens = "Milk",
                                  .desc = "Chipotle chicken, crema and pickled red onion.",
                                  .glutenFree = true,
                                  .popular = true,
                                  .photo = "1551504734-5ee1c4a1479b"}),
                         dishRow("Mushroom tacos (3)", "Tacos", 7.5,
                                 {.desc = "Roasted mushrooms, salsa verde and toasted pumpkin seeds.",
                                  .glutenFree = true,
                                  .vegan = true,
                                  .photo = "1613514785940-daed07799d9b"}),
                         dishRow("Burrito bowl", "Burritos & bowls", 9.0,
                                 {.desc = "Rice, black beans, your choice of filling and all the salsas.",
                                  .glutenFree = true}),
                         dishRow("Totopos & guacamole", "Sides", 4.5, {.glutenFree = true, .vegan = true}),
                         dishRow("Horchata", "Drinks", 3.0,
                                 {.allergens = "Milk", .glutenFree = true, .vegetarian = true})}),
        .business = "Taco Wagon",
        .reviews = Json::array(
            {reviewRow("Rosa M.", 5, "The al pastor tacos are the real deal. We follow the truck every week.",
                       "Instagram"),
             reviewRow("Kieran B.", 5, "Ordered ahead and skipped a huge queue at the market. Great tacos.",
                       "Google"),
             reviewRow("Yusuf A.", 4, "Delicious and fresh. Wish they came to our side of town more often.",
                       "Google")}),
        .style = "street",
        .tagline = "Street tacos on wheels",
        .hero = {"Street tacos on wheels",
                 "See where we are this week, order ahead and collect from the hatch.", "Order ahead"},
        .favourites = "Fan favourites",
        .additions = stopsAdditions(),
    });
}

} // namespace
} // namespace counter_food

// The only way to reach the templates from outside, since the functions above sit in an unnamed
// namespace. A new business function has no effect until it is listed here, and its id should
// differ from the seven in use.
std::vector<AppTemplate> foodTemplates() {
    using namespace counter_food;
    // The list order is the order callers receive. Every call builds all the templates afresh, and
    // a braced list copies its elements into the vector, so a caller that needs them often does
    // better to keep the result.
    return {cafe(), coffee(), bakery(), dessert(), juice(), takeaway(), foodtruck()};
}

} // namespace harlune::templates
