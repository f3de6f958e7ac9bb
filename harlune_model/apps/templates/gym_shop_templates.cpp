/*
 * Builds two ready-made app templates, one for a gym and one for a shop, as `AppTemplate` values
 * made almost entirely of literal data. `gym()` and `shop()` work the same way: site settings,
 * tables and pages are assembled first and handed to `parts::plan`, while sample rows go
 * separately into `example`. Small row builders in `gym_rows` and `shop_rows` keep the keys of
 * those sample rows uniform. The pieces refer to one another by plain strings, such as table ids,
 * field ids, page ids and choice values, so renaming one means changing each place that repeats
 * it. No state is shared between the two functions.
 */
#include "harlune_model/apps/templates/sample_parts.h"
#include "harlune_model/apps/templates/template_groups.h"
#include "harlune_model/apps/templates/template_pieces.h"

#include <optional>
#include <string>
#include <utility>

// The fitness club and the local shop.
namespace harlune::templates {

namespace gym_rows {

// Every parameter is a string, so two arguments in the wrong order still compile and simply land
// under the wrong keys. The keys written here repeat the field ids of the `trainers` table in
// `gym()`.
Json trainer(std::string photo, std::string name, std::string speciality, std::string bio,
             std::string instagram) {
    // `photo` takes the bare picture id, without the `unsplash:` prefix that the site's `hero`
    // value spells out, because `parts::photo` turns it into the stored value. The other strings
    // are taken by value and moved in, so they must not be read after this statement.
    return Json{{"photo", parts::photo(photo)},
                {"name", std::move(name)},
                {"speciality", std::move(speciality)},
                {"bio", std::move(bio)},
                {"instagram", std::move(instagram)}};
}

// `trainer` holds the coach's name, the value a link field stores.
Json fitnessClass(std::string name, std::string day, std::string time, std::string level, std::string trainer,
                  std::string description, int spots, int minutes, std::optional<std::string> photo = {}) {
    // The `trainer` parameter hides the row builder of the same name inside this function, so here
    // it is only a string. `minutes` is stored under `duration`, the id the `classes` table gives
    // its "Minutes" field. `spots` and `minutes` are both ints side by side: 14, 60 means fourteen
    // places for an hour, and swapping them would compile.
    Json row{{"name", std::move(name)},
             {"day", std::move(day)},
             {"time", std::move(time)},
             {"level", std::move(level)},
             {"trainer", std::move(trainer)},
             {"description", std::move(description)},
             {"spots", spots},
             {"duration", minutes}};
    // Without a photo the key is left out altogether rather than stored as null or empty text. The
    // test is whether the optional holds a value, so an empty string passed in would still count
    // as a photo.
    if (photo)
        row["photo"] = parts::photo(*photo);
    return row;
}

// The argument order is name, price, description, then the flag. `price` is a `Json`, so a whole
// number such as 25 and a decimal both go in as numbers without conversion to text.
Json membership(std::string name, Json price, std::string description, bool popular = false) {
    // `popular` is written only when true, so a missing key stands for "no". Of the three sample
    // plans only Unlimited carries it.
    Json row{{"name", std::move(name)}, {"description", std::move(description)}, {"price", std::move(price)}};
    if (popular)
        row["popular"] = true;
    return row;
}

} // namespace gym_rows

// Assembles the gym template. The local blocks are built in the order they are needed: tables and
// pages before the plan, and the timetable block before the pages that contain it.
AppTemplate gym() {
    using namespace gym_rows;
    // The values are sample text for the invented club named in the plan below. The `hero` picture
    // is written with its full prefix because it does not pass through `parts::photo`.
    const Json site{
        {"style", "midnight"},
        {"tagline", "Stronger every week"},
        {"hero", "unsplash:1534438327276-14e5300c3a48"},
        {"about",
         "Strength, conditioning and community. Coached classes for every level, seven days a week."},
        {"address", "Unit 4, Canal Works"},
        {"phone", "0161 496 0789"},
        {"email", "hello@forgefitness.example"},
        {"currency", "£"},
        {"footer", "Free parking · Showers & lockers · First class free"}};

    // The first argument of each `specTable` is the id that links, blocks and sample rows use; the
    // second is only its title. Tables that pages list, such as `classes` and `trainers`, are
    // marked "see", while `signups` and `joins`, which the forms fill, are marked "add". A `.link`
    // names the target table, so `trainer` on a class points at `trainers`, and `class` on a
    // sign-up points at `classes`. A sign-up must name a class, but a membership enquiry may leave
    // the plan open, since that link is not marked required.
    const Json tables = Json::array({
        specTable("classes", "Classes", "Weekly class timetable", "see",
                  {specField("name", "Class", "text", {.req = true}),
                   specField("day", "Day", "choice",
                             {.options = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                                          "Sunday"}}),
                   specField("time", "Time", "time"),
                   specField("level", "Level", "choice", {.options = {"All levels", "Beginner", "Advanced"}}),
                   specField("trainer", "Trainer", "link", {.link = "trainers"}),
                   specField("description", "About", "longtext"), specField("spots", "Spots", "number"),
                   specField("photo", "Photo", "image"), specField("duration", "Minutes", "number")}),
        specTable("trainers", "Trainers", "Coaches", "see",
                  {specField("name", "Name", "text", {.req = true}),
                   specField("speciality", "Speciality", "text"), specField("bio", "About", "longtext"),
                   specField("photo", "Photo", "image"), specField("instagram", "Instagram", "text")}),
        specTable("memberships", "Memberships", "Plans and prices", "see",
                  {specField("name", "Plan", "text", {.req = true}),
                   specField("description", "What you get", "longtext"),
                   specField("price", "Price per month", "money"),
                   specField("popular", "Most popular", "yesno")}),
        specTable("signups", "Sign-ups", "Class bookings", "add",
                  {specField("name", "Your name", "text", {.req = true}),
                   specField("phone", "Phone", "phone", {.req = true}), specField("email", "Email", "email"),
                   specField("class", "Class", "link", {.req = true, .link = "classes"}),
                   specField("date", "Date", "date", {.req = true}),
                   parts::statusField({"Booked", "Attended", "No-show", "Cancelled"})}),
        specTable("joins", "Membership enquiries", "People who want to join", "add",
                  {specField("name", "Your name", "text", {.req = true}),
                   specField("phone", "Phone", "phone", {.req = true}), specField("email", "Email", "email"),
                   specField("membership", "Membership", "link", {.link = "memberships"}),
                   specField("start", "When would you like to start?", "date"),
                   specField("notes", "Your goals or questions", "longtext"),
                   parts::statusField({"New", "Contacted", "Joined", "Cancelled"})}),
        openingHoursTable(),
        reviewsTable("members"),
        closedDaysTable(),
    });

    // Kept in a variable, and not const, because the layout key has to be added after `listBlock`
    // returns. The other list blocks need no such change and are created in place.
    Json timetable = listBlock("classes", "Timetable");
    // This must happen before `pages` is built: the block's content is taken at that point, and a
    // later change to `timetable` would not reach the page.
    timetable["layout"] = "timetable";
    // The home button's `classes` link matches the id of the second page. Each list or form block
    // names a table from above: for example, the classes page shows `classes` and then a form that
    // adds to `signups`, so visitors see the timetable before they book. Memberships are listed
    // twice, on the home page and on the join page, both times from the same table.
    const Json pages = Json::array({
        page("home", "Home",
             {heroBlock("Train hard. Feel unstoppable.",
                        "Coached classes for every level, in a gym that feels like a team.",
                        {.button = "Book a class", .link = "classes"}),
              featuresBlock("Why members stay",
                            {"Coached, every class: Qualified coaches who know your name and your lifts.",
                             "Every level welcome: Scaled workouts, from first session to competition.",
                             "Small classes: Places are limited, so you are never just a face in the crowd.",
                             "Open early till late: Train before work, at lunch or after the school run."}),
              listBlock("memberships", "Memberships", false), parts::testimonialsBlock("What members say"),
              parts::contactBlock(
                  "Find the gym",
                  "Free parking in the Canal Works yard. Showers, lockers and towels on site.")}),
        page("classes", "Classes",
             {heroBlock("This week’s classes",
                        "Find your class and save your spot. Places are limited, so book ahead."),
              timetable,
              formBlock("signups", "Save my spot", "Book my place", "You’re in! See you in class.")}),
        page("trainers", "Trainers",
             {heroBlock("Your coaches", "Qualified, motivating and here for you."),
              listBlock("trainers", "Trainers", false)}),
        page("join", "Join",
             {heroBlock(
                  "Join Forge",
                  "Pick a plan, tell us your goals, and a coach will call to book your free first session."),
              listBlock("memberships", "Memberships", false),
              formBlock("joins", "I’d like to join", "Send",
                        "Welcome aboard! A coach will call you within a day to book your first session.")}),
        contactPage("Open every day. Drop in for a look around, or book your first class online.",
                    {.hero = "Come and train with us"}),
    });

    // Sample rows are grouped under table ids, with none for `signups` or `joins`. A class names
    // its coach by the exact text of the trainer's `name`, so renaming "Jess" means changing her
    // three classes too; days and levels must likewise match the choices in the `classes` table.
    // The length should agree with the description: Spin & core has thirty minutes on the bike
    // plus fifteen on the mat, hence 45. `opening_hours` uses `Json::array` explicitly because a
    // brace list with a single element could be read as that element instead of a list of one.
    Json example{
        {"trainers",
         {trainer("1571019614242-c5c5dee9f50b", "Jess", "Strength & Olympic lifting",
                  "A former competitive lifter who loves teaching a clean, confident barbell.",
                  "@jess.lifts"),
          trainer("1567013127542-490d757e51fc", "Marcus", "HIIT & conditioning",
                  "Ex-rugby player who makes every interval count.", "@marcus.moves"),
          trainer("1518611012118-696072aa579a", "Priya", "Yoga & mobility",
                  "Helps lifters and runners move better and recover faster.", "@priya.flows")}},
        {"classes",
         {fitnessClass("Barbell strength", "Monday", "18:30", "All levels", "Jess",
                       "Squat, press and deadlift, coached rep by rep.", 14, 60,
                       "1517836357463-d25dfeac3438"),
          fitnessClass("HIIT blast", "Tuesday", "07:00", "All levels", "Marcus",
                       "Short, sharp intervals to start the day buzzing.", 20, 45, "1549060279-7e168fcee0c2"),
          fitnessClass("Mobility flow", "Wednesday", "19:00", "Beginner", "Priya",
                       "Gentle flows for stiff hips, backs and shoulders.", 16, 45,
                       "1506126613408-eca07ce68773"),
          fitnessClass("Olympic lifting", "Thursday", "18:30", "Advanced", "Jess",
                       "Snatch and clean & jerk technique for confident lifters.", 10, 75,
                       "1541534741688-6078c6bfb5c5"),
          fitnessClass("Saturday sweat", "Saturday", "09:00", "All levels", "Marcus",
                       "A team workout in pairs to finish the week strong.", 24, 50,
                       "1540497077202-7c8a3999166f"),
          fitnessClass("Kettlebell circuit", "Wednesday", "06:30", "All levels", "Jess",
                       "Swings, carries and presses in a fast circuit.", 12, 45),
          fitnessClass("Spin & core", "Friday", "07:00", "All levels", "Marcus",
                       "Thirty minutes on the bike, then fifteen on the mat.", 16, 45),
          fitnessClass("Sunday stretch", "Sunday", "10:00", "Beginner", "Priya",
                       "Slow stretching and breathing to reset for the week.", 18, 60)}},
        {"memberships",
         {membership("Off-peak", 25, "Gym access 10:00–16:00 and weekends."),
          membership("Unlimited", 45, "Gym any time plus every class.", true),
          membership("Class pass", 80, "10 classes to use within three months.")}},
        {"opening_hours",
         Json::array({parts::openingHoursRow("06:00", "22:00", "Every day (weekends 08:00 – 18:00)")})},
        {"reviews",
         {parts::reviewRow("Hannah W.", 5, "Jess fixed my squat in one session. I’ve never felt stronger.",
                           "Google"),
          parts::reviewRow("Tom R.", 5, "Marcus’s HIIT classes are tough but the best start to my day.",
                           "Google"),
          parts::reviewRow("Aisha K.", 5,
                           "Friendly, clean and never too busy. The community keeps me coming back.",
                           "Facebook")}},
        {"closures", parts::usualClosedDays()},
    };

    // The `trainers` question names the table its answers belong to, and the hint shows the
    // expected form, one name per line. `example` is moved out because it is a large tree that is
    // not used again; this is why it is the one top-level block here that is neither const nor
    // changed after it is built.
    return {.id = "gym",
            .name = "Gym & fitness classes",
            .summary =
                "Weekly class timetable with places left, trainers, memberships, join enquiries and class "
                "sign-ups.",
            .setup = {{.question = "Who are your trainers? Their names, one a line",
                       .kind = "names",
                       .hint = "Jess\nMarcus",
                       .table = "trainers"},
                      parts::hoursQuestion("06:00-22:00")},
            .plan = parts::plan("Forge Fitness",
                                "Members see classes and sign up; the manager runs the timetable.", site,
                                tables, pages),
            .example = std::move(example)};
}

namespace shop_rows {

// Holds the optional parts of a product so that calls can name just what they need, as in
// `{.salePrice = 2.5}`, instead of filling in positional arguments. Designated initializers have
// to follow the declaration order: photo, then featured, then sale price. Reordering the members
// would break calls that set more than one.
struct Extras {
    // Empty means the product has no picture. When set, it is the bare picture id, as for the gym
    // rows.
    std::optional<std::string> photo = {};
    // Marks a product for the home page favourites; see the `only` key in `shop()`.
    bool featured = false;
    // Null means "not on offer". Using null rather than 0 as the marker keeps zero available as a
    // real price.
    Json salePrice = nullptr;
};

// A product is in stock while any are left.
Json product(std::string name, std::string category, std::string description, Json price, std::string sku,
             int stock, Extras extras = {}) {
    // `in_stock` is worked out once from `stock`, so the two agree when the row is made: 24 loaves
    // give true, and the washing-up liquid with 0 gives false. They are separate values in the
    // row, so editing `stock_qty` afterwards does not change `in_stock` by itself.
    Json row{{"name", std::move(name)},
             {"category", std::move(category)},
             {"description", std::move(description)},
             {"price", std::move(price)},
             {"in_stock", stock > 0},
             {"sku", std::move(sku)},
             {"stock_qty", stock}};
    // As with the classes, a product without a picture gets no `photo` key at all.
    if (extras.photo)
        row["photo"] = parts::photo(*extras.photo);
    // Written only when true, so an absent key reads as not featured.
    if (extras.featured)
        row["featured"] = true;
    // The normal `price` stays in the row beside the offer. The honey, for instance, keeps 7.5 as
    // `price` and gains 5.99 as `sale_price`, while a product without an offer has no `sale_price`
    // key.
    if (!extras.salePrice.is_null())
        row["sale_price"] = std::move(extras.salePrice);
    return row;
}

} // namespace shop_rows

// Assembles the shop template in the same steps as `gym()`, with two helper values of its own: the
// delivery condition used by the orders table and the favourites block used on the home page.
AppTemplate shop() {
    using namespace shop_rows;
    // Delivery details such as the fee and the area are not set here. They come from the setup
    // questions at the end of this function, which use keys of their own.
    const Json site{{"style", "clean"},
                    {"tagline", "Order online, collect in minutes"},
                    {"hero", "unsplash:1604719312566-8912e9227c6a"},
                    {"about", "Your local shop for fresh bread, groceries and everyday essentials."},
                    {"address", "3 Market Square"},
                    {"phone", "0117 496 0321"},
                    {"email", "hello@cornerstore.example"},
                    {"currency", "£"},
                    {"footer", "Local suppliers · Refill station · Same-day delivery"}};

    // A condition that maps a field id to the values it accepts: `type` has to be "Delivery". Both
    // strings must stay the same as the `type` field and its option in the orders table below.
    const Json forDelivery{{"type", {"Delivery"}}};
    // `.manager` marks the fields that belong to the shop's side: product code, exact stock count,
    // payment and order total. The yes/no `in_stock` field is not marked, unlike the count behind
    // it. In `orders`, `address` and `postcode` are required but tied to `forDelivery`, so a
    // collection order is not meant to need them, while `pickup` is required without a condition.
    // `items` links to several products and carries `.qty`, so one basket can hold different
    // products with an amount for each.
    const Json tables = Json::array({
        specTable("products", "Products", "Things for sale", "see",
                  {specField("name", "Product", "text", {.req = true}),
                   specField("category", "Category", "choice",
                             {.options = {"Bakery", "Fresh", "Pantry", "Drinks", "Household"}}),
                   specField("description", "Description", "longtext"),
                   specField("price", "Price", "money", {.req = true}), specField("photo", "Photo", "image"),
                   specField("in_stock", "In stock", "yesno"), specField("sale_price", "Sale price", "money"),
                   specField("featured", "Featured", "yesno"),
                   specField("sku", "Product code (SKU)", "text", {.manager = true}),
                   specField("stock_qty", "Number in stock", "number", {.manager = true})}),
        // Collection and delivery orders alike need a time; the shop keeps no platform field.
        specTable("orders", "Orders", "Orders to collect or deliver", "add",
                  {specField("name", "Your name", "text", {.req = true}),
                   specField("phone", "Phone", "phone", {.req = true}),
                   specField("items", "Your basket", "links", {.req = true, .link = "products", .qty = true}),
                   specField("type", "Collect or deliver", "choice",
                             {.req = true, .options = {"Collection", "Delivery"}}),
                   specField("address", "Delivery address", "text", {.req = true, .when = forDelivery}),
                   specField("postcode", "Postcode", "text", {.req = true, .when = forDelivery}),
                   specField("pickup", "Collect / deliver at", "datetime", {.req = true}),
                   specField("notes", "Notes", "longtext"),
                   parts::statusField({"New", "Packing", "Ready", "Out for delivery", "Collected",
                                       "Delivered", "Cancelled"}),
                   specField("payment", "Payment", "choice",
                             {.options = {"Unpaid", "Paid card", "Paid cash"}, .manager = true}),
                   specField("total", "Total", "money", {.manager = true})}),
        openingHoursTable(),
        reviewsTable("customers"),
        closedDaysTable(),
    });

    // Built separately because it needs one more key than `listBlock` sets, and it must be
    // complete before `pages` takes it in.
    Json favourites = listBlock("products", "This week’s favourites", false);
    // The value is the id of the yes/no field in `products`, not a title. Five of the ten sample
    // products set it: the sourdough, the croissant, the veg box, the coffee and the honey.
    favourites["only"] = "featured";
    // The home button's `order` link matches the id of the order page. That page lists `products`
    // above the form for `orders`, because the form's required basket field is made up of links to
    // those products. The separate "Shop" page, whose id is `products`, shows the same table for
    // browsing without a form.
    const Json pages = Json::array({
        page("home", "Home",
             {heroBlock("Fresh, local and ready when you are",
                        "Order online: collect in minutes or have it delivered.",
                        {.button = "Start your order", .link = "order"}),
              featuresBlock("Why shop with us",
                            {"Baked this morning: Bread and pastries from the bakery round the corner.",
                             "Local suppliers: Eggs, veg and honey from farms within twenty miles.",
                             "Ready in minutes: Order online and collect it packed at the counter.",
                             "Delivered to your door: Same-day delivery across town."}),
              favourites, parts::testimonialsBlock("What neighbours say"),
              parts::contactBlock(
                  "Find the shop",
                  "On the market square, next to the post box. Bikes welcome at the rack outside.")}),
        page("products", "Shop",
             {heroBlock("Everything in store",
                        "Browse by aisle, see what’s on offer, and add it to your order."),
              listBlock("products", "Products")}),
        page("order", "Order",
             {heroBlock("Order online",
                        "Add products, choose collection or delivery and a time, and we’ll have it packed."),
              listBlock("products", "Products"),
              formBlock("orders", "Your basket", "Place order",
                        "Thank you! We’ll text you when your order is ready.")}),
        contactPage("Open every day from early till late. Pop in, call us, or order online."),
    });

    // Categories have to match the choices of the `products` table exactly. Product codes follow a
    // pattern: the first three letters of the category and a number counted within it, so the four
    // Pantry items run from PAN-001 to PAN-004, and a new one would be PAN-005. The samples cover
    // the different cases on purpose-built rows: sold out, on offer with and without a picture,
    // and featured without a picture. `orders` gets no sample rows, and the single opening hours
    // row again needs an explicit array.
    Json example{
        {"products",
         {product("Sourdough loaf", "Bakery", "Slow-proved for 24 hours, baked fresh every morning.", 4.2,
                  "BAK-001", 24, {.photo = "1509440159596-0249088772ff", .featured = true}),
          product("Butter croissant", "Bakery", "Flaky, golden and made with French butter.", 1.8, "BAK-002",
                  40, {.photo = "1555507036-ab1f4038808a", .featured = true}),
          product("Free-range eggs (6)", "Fresh", "Large eggs from a farm ten miles away.", 2.6, "FRE-001",
                  30),
          product("Seasonal veg box", "Fresh", "A week of local vegetables, picked for the season.", 14,
                  "FRE-002", 12, {.photo = "1540420773420-3366772f4999", .featured = true}),
          product("Extra-virgin olive oil", "Pantry", "Cold-pressed Greek olive oil, 500 ml.", 8.5, "PAN-001",
                  18),
          product("Ground coffee", "Pantry", "Medium roast from our local roastery, 250 g.", 6.4, "PAN-002",
                  20, {.featured = true}),
          product("Sparkling lemonade", "Drinks", "Cloudy lemonade made with real lemons, 750 ml.", 2.9,
                  "DRI-001", 36),
          product("Eco washing-up liquid", "Household", "Plant-based and refillable at our refill station.",
                  3.2, "HOU-001", 0),
          product("Wildflower honey", "Pantry", "Raw honey from hives on the edge of town.", 7.5, "PAN-003",
                  15, {.photo = "1587049352846-4a222e784d38", .featured = true, .salePrice = 5.99}),
          product("Dark chocolate (70%)", "Pantry", "Single-origin bar, rich and smooth, 100 g.", 3.2,
                  "PAN-004", 28, {.salePrice = 2.5})}},
        {"opening_hours", Json::array({parts::openingHoursRow("07:00", "21:00", "Every day")})},
        {"reviews",
         {parts::reviewRow("Rachel P.", 5,
                           "The sourdough is the best in town and my order is always ready on time.",
                           "Google"),
          parts::reviewRow("Dev S.", 5, "Friendly staff and same-day delivery when I can’t get out.",
                           "Nextdoor"),
          parts::reviewRow("Lucy M.", 4, "Great local produce. Gets busy on Saturday mornings.", "Google")}},
        {"closures", parts::usualClosedDays()},
    };

    // The second argument of each `siteQuestion` is the key for its answer, such as `delivery_fee`
    // or `min_order`; none of these keys appears in `site`, so the sample settings give no value
    // for them. The third argument is only an example of an answer. The wording of the first two
    // delivery questions allows them to be left empty, so an absent fee or minimum is a normal
    // case.
    return {
        .id = "shop",
        .name = "Shop · online orders",
        .summary = "Product catalogue with photos, offers and stock that counts down; orders to collect or "
                   "delivered to your door.",
        .setup = {parts::hoursQuestion("09:00-17:30"),
                  parts::siteQuestion("Delivery fee (leave empty if you don’t deliver, or delivery is free)",
                                      "delivery_fee", "e.g. 2.50"),
                  parts::siteQuestion("Minimum order for delivery (or leave empty)", "min_order", "e.g. 15"),
                  parts::siteQuestion("How long does delivery take?", "delivery_time", "e.g. 30–45 minutes"),
                  parts::siteQuestion("Where do you deliver to?", "delivery_area",
                                      "e.g. Within 3 miles, or these postcodes: LS1, LS2"),
                  parts::siteQuestion("How long until an order is ready to collect?", "collection_time",
                                      "e.g. Same day")},
        .plan = parts::plan("Corner Store", "Customers browse products and order to collect or for delivery.",
                            site, tables, pages),
        .example = std::move(example)};
}

} // namespace harlune::templates
