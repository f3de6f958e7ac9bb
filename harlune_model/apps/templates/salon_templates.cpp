/*
 * Builds two complete app templates, each an AppTemplate holding setup questions, a plan and
 * example rows. salon() and barber() call their own site, tables, pages and example functions, and
 * these lean on the shared builders at the top for whatever the two shops have in common. No state
 * is shared: each call makes new values, so the order of calls does not matter. What ties the
 * pieces together is plain strings. Table ids, field names and page ids are repeated in link
 * fields, page blocks, setup questions and example rows, so a rename has to be made in each of
 * those places.
 */
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/sample_parts.h"
#include "harlune_model/apps/templates/service_pieces.h"
#include "harlune_model/apps/templates/template_groups.h"
#include "harlune_model/apps/templates/template_pieces.h"

#include <optional>
#include <utility>

// The two appointment templates: a hair and beauty salon and a barber shop. Both list services with
// times and prices, present the staff, take appointments at free times, sell packages or memberships
// and gift vouchers.
namespace harlune::templates {

namespace appointment_shops {

// ---- What both appointment templates share -----------------------------------------------------------

// The staff's names (they replace the sample staff), the opening hours and the usual appointment length.
std::vector<SetupQuestion> appointmentQuestions(std::string namesQuestion, std::string staffTable,
                                                std::string exampleNames, std::string hours) {
    // The questions come out in this order: names, opening hours, appointment length. The
    // staffTable string must equal the id of the template's staff table, "stylists" or "barbers",
    // because the names question points at that table through it. The example names go only into
    // the hint, one per line, as in "Camille\nElla"; they are not a preset answer.
    return {{.question = std::move(namesQuestion),
             .kind = "names",
             .hint = std::move(exampleNames),
             .table = std::move(staffTable)},
            parts::hoursQuestion(std::move(hours)),
            parts::siteQuestion("How long is a usual appointment (minutes)?", "booking_minutes", "e.g. 30")};
}

// The id is fixed at "services" because the appointment form's service link, the price list and
// the home page's popular list all name it. The categories become the options of the choice field,
// so the category of each example row has to repeat one of them letter for letter, such as "Cut &
// style". Name is the one required field.
Json servicesTable(std::string title, std::string purpose, std::vector<std::string> categories) {
    return specTable("services", std::move(title), std::move(purpose), "see",
                     {specField("name", "Service", "text", {.req = true}),
                      specField("category", "Category", "choice", {.options = std::move(categories)}),
                      specField("description", "Description", "longtext"),
                      specField("duration", "Minutes", "number"), specField("price", "Price", "money"),
                      specField("photo", "Photo", "image"), specField("popular", "Popular", "yesno")});
}

// The people clients book: the field naming what each is best at is `speciality`.
Json staffTable(std::string id, std::string title, std::string purpose, std::string speciality) {
    // The speciality argument is a field name, not a value: the salon passes "role" and the barber
    // shop "speciality", while the label reads "Speciality" in both. The rows made by staffRow
    // must be given the same word, or their text lands under a key this table does not have.
    return specTable(std::move(id), std::move(title), std::move(purpose), "see",
                     {specField("name", "Name", "text", {.req = true}),
                      specField(std::move(speciality), "Speciality", "text"),
                      specField("bio", "About", "longtext"), specField("photo", "Photo", "image"),
                      specField("instagram", "Instagram", "text")});
}

// Who books what and when; `staff` is the optional pick of a person, `more` what only one template asks.
Json appointmentsTable(std::string purpose, Json staff, std::vector<std::string> statuses, const Json& more) {
    // The staff field is placed between service and date, so it is asked before the time. Both
    // callers build it with a link and no req, which leaves the pick of a person optional, while
    // service, date and time are required. The service link relies on the template also having the
    // table that servicesTable makes.
    Json fields = Json::array({specField("name", "Your name", "text", {.req = true}),
                               specField("phone", "Phone", "phone", {.req = true}),
                               specField("service", "Service", "link", {.req = true, .link = "services"}),
                               std::move(staff), specField("date", "Date", "date", {.req = true}),
                               specField("time", "Time", "time", {.req = true}),
                               specField("notes", "Anything we should know?", "longtext"),
                               parts::statusField(std::move(statuses))});
    // Extra fields go in after the status field, in the order given. The salon passes one,
    // first_visit, which makes nine fields; the barber shop passes an empty array, so the loop
    // does nothing and the eight common fields remain. The array is taken by const reference, so
    // its elements are copied here.
    for (const Json& field : more)
        fields.push_back(field);
    // This table passes "add" where the other specTable calls in these templates pass "see". Its
    // fixed id is the one that both the availability block and the form in bookPage refer to.
    return specTable("appointments", "Appointments", std::move(purpose), "add", std::move(fields));
}

// The button's link is the id of the page that bookPage makes. If that id changes, this has to
// change with it, or the home page button points at a page that is not there.
Json bookNowHero(std::string title, std::string text, std::string button) {
    return heroBlock(std::move(title), std::move(text), {.button = std::move(button), .link = "book"});
}

// The page id is left to the caller, "services" for the salon and "prices" for the barber shop,
// but the page title is "Prices" in both and the list is drawn from the "services" table. Page ids
// and table ids are separate, even where the salon uses the same word for both.
Json pricesPage(std::string id, std::string heroTitle, std::string heroText) {
    return page(std::move(id), "Prices",
                {heroBlock(std::move(heroTitle), std::move(heroText)), priceList("services", "Price list")});
}

// The second argument is a table id and must match the one given to the staffTable function. All
// five arguments are strings, so two of them swapped would still compile.
Json teamPage(std::string title, std::string staffTable, std::string heroTitle, std::string heroText,
              std::string listTitle) {
    return page("team", std::move(title),
                {heroBlock(std::move(heroTitle), std::move(heroText)),
                 listBlock(std::move(staffTable), std::move(listTitle), false)});
}

// The visitor first sees the free times and then the form, and both blocks work on the
// "appointments" table. The page id is fixed at "book" because bookNowHero links to it.
Json bookPage(std::string heroTitle, std::string heroText, std::string findTitle, std::string submit,
              std::string thanks) {
    return page("book", "Book",
                {heroBlock(std::move(heroTitle), std::move(heroText)),
                 availabilityBlock("appointments", std::move(findTitle)),
                 formBlock("appointments", "Your appointment", std::move(submit), std::move(thanks))});
}

// Packages or memberships, and a gift voucher to buy.
Json packagesPage(std::string id, std::string title, Json hero, std::string listTitle, std::string thanks) {
    // The hero arrives as a finished block, unlike in the other page builders here, which take its
    // title and text and build it themselves. The ids "packages" and "vouchers" are fixed, so a
    // template using this page has to define both tables, whatever id the page itself gets.
    return page(std::move(id), std::move(title),
                {std::move(hero), listBlock("packages", std::move(listTitle), false),
                 formBlock("vouchers", "Buy a gift voucher", "Request voucher", std::move(thanks))});
}

// The keys written here must match the field names in servicesTable; note that the minutes are
// stored as "duration". Prices are whole numbers, so a row cannot carry pence. The photo comes
// before the popular flag, so a popular service without a photo needs an explicit {} in its place.
Json serviceRow(std::string name, std::string category, std::string description, int minutes, int price,
                std::optional<std::string> photo = {}, bool popular = false) {
    Json row{{"name", std::move(name)},
             {"category", std::move(category)},
             {"description", std::move(description)},
             {"duration", minutes},
             {"price", price}};
    // Without a photo the key is left out altogether rather than stored as an empty string or
    // null. The Olaplex treatment, for example, ends up with just the five keys above.
    if (photo)
        row["photo"] = std::move(*photo);
    // The flag is written only when true; a row that is not popular has no "popular" key, so code
    // reading the row has to cope with its absence.
    if (popular)
        row["popular"] = true;
    return row;
}

// The photo comes first here, while serviceRow takes it near the end. All six arguments are
// strings, so a wrong order compiles and shows up only as misplaced text. The specialityField
// argument is used as a key: with "role", the text "Curl specialist" is stored under "role", which
// is the name the salon's staff table declares.
Json staffRow(std::string photo, std::string name, const std::string& specialityField, std::string speciality,
              std::string bio, std::string instagram) {
    return Json{{"photo", std::move(photo)},
                {"name", std::move(name)},
                {specialityField, std::move(speciality)},
                {"bio", std::move(bio)},
                {"instagram", std::move(instagram)}};
}

// A package row; `countField` is "sessions" or "visits".
Json packageRow(std::string name, std::string description, const std::string& countField, int count,
                int price) {
    // The count is stored under the caller's key, which must be the number field of that
    // template's packages table: "sessions" for the salon, "visits" for the barber shop. The Fade
    // club row, for instance, becomes visits 2 and price 38.
    return Json{{"name", std::move(name)},
                {"description", std::move(description)},
                {countField, count},
                {"price", price}};
}

// Both examples use this single row for six days, since the days are free text and not one row per
// day. Sunday gets no row of its own. The row is wrapped in an array because each table in an
// example maps to a list of rows.
Json weekdayHours() {
    return Json::array({parts::openingHoursRow("09:00", "19:00", "Monday \u2013 Saturday")});
}

// ---- Salon ---------------------------------------------------------------------------------------------

Json salonSite() {
    return Json{
        {"style", "salon"},
        {"tagline", "Hair, colour & care"},
        {"hero", "unsplash:1560066984-138dadb4c035"},
        {"about", "A calm, light-filled studio where every appointment starts with a proper consultation."},
        {"address", "48 King\u2019s Road"},
        {"phone", "020 7946 0456"},
        {"email", "hello@studiolumiere.example"},
        {"currency", "\u00a3"},
        {"footer", "Organic colour \u00b7 Step-free entrance \u00b7 Free Wi-Fi"}};
}

// The id "stylists" appears again as the link of the stylist field, on the team page, in the setup
// question and as a key in salonExample, and all of these must stay the same. The "role" field
// name likewise has to match the staff rows there, and "sessions" the package rows. The stylist
// link has no req, so a client can book without choosing anyone.
Json salonTables() {
    return Json::array(
        {servicesTable("Services", "Treatments and prices", {"Cut & style", "Colour", "Treatments", "Nails"}),
         staffTable("stylists", "Our team", "Stylists and specialists", "role"),
         appointmentsTable("Appointment requests",
                           specField("stylist", "Stylist", "link", {.link = "stylists"}),
                           {"Confirmed", "Done", "Cancelled", "No-show"},
                           Json::array({specField("first_visit", "First visit to us", "yesno")})),
         openingHoursTable(),
         specTable("packages", "Packages & courses", "Bundles of treatments and courses, with prices", "see",
                   {specField("name", "Package", "text", {.req = true}),
                    specField("description", "What\u2019s included", "longtext"),
                    specField("sessions", "Sessions", "number"), specField("price", "Price", "money"),
                    specField("photo", "Photo", "image")}),
         vouchersTable("Gift vouchers people buy for someone"), reviewsTable("clients"), closedDaysTable()});
}

// The blocks find their data by table id, so each id named here has to exist in salonTables. Each
// feature is one string holding a short heading, a colon and a sentence; keep that shape and avoid
// a second colon when adding one. The order of the array is home, prices, team, booking, packages,
// contact.
Json salonPages() {
    return Json::array(
        {page("home", "Home",
              {bookNowHero("Look and feel your best",
                           "Expert cuts, beautiful colour and treatments that leave your hair healthier.",
                           "Book now"),
               featuresBlock(
                   "Why clients love us",
                   {"Consultation first: Every appointment starts with a proper chat about what you want.",
                    "Kind to your hair: Organic colour and bond-building care as standard.",
                    "Book in seconds: See who\u2019s free and pick a time online, day or night.",
                    "Every texture welcome: Straight, wavy, curly or coily \u2014 we know it."}),
               popularList("services", "Client favourites"), parts::testimonialsBlock("What our clients say"),
               parts::contactBlock("Find the studio",
                                   "Five minutes from Sloane Square. Tea, coffee and a quiet "
                                   "chair are always waiting.")}),
         pricesPage("services", "Services & prices",
                    "Every price includes a consultation. Not sure what you need? Book a free chat with any "
                    "stylist."),
         teamPage("Our team", "stylists", "Meet the team", "Experienced, friendly and always learning.",
                  "Stylists"),
         bookPage("Book an appointment", "See who\u2019s free, pick a time, and you\u2019re booked.",
                  "Find a free stylist", "Book appointment",
                  "You\u2019re booked! We\u2019ll text you a reminder the day before."),
         packagesPage(
             "packages", "Packages & gifts",
             heroBlock("Packages, courses & gift vouchers",
                       "Save on the treatments you love, or give someone an afternoon of pampering."),
             "Packages & courses",
             "Thank you! We\u2019ll call to take payment and then text you the voucher code."),
         contactPage("Open six days a week. Call us, drop in, or book online any time.")});
}

// Each key is a table id and each value that table's rows, so the keys have to follow salonTables.
// There are no rows for appointments or vouchers. Prices are typed in, not worked out: the
// Blow-dry club offers five for 150, against 5 x 35 = 175 bought singly, so changing the price of
// a blow-dry means checking the package by hand. All four categories have at least one service, so
// none looks empty in the sample.
Json salonExample() {
    return Json{
        {"services",
         Json::array(
             {serviceRow("Women\u2019s cut & blow-dry", "Cut & style",
                         "Consultation, wash, precision cut and finish.", 60, 58,
                         "unsplash:1562322140-8baeececf3df", true),
              serviceRow("Men\u2019s cut", "Cut & style", "Consultation, wash, cut and style.", 30, 32,
                         "unsplash:1622286342621-4bd786c2447c"),
              serviceRow("Blow-dry", "Cut & style", "Wash and a smooth, bouncy blow-dry that lasts.", 45, 35,
                         "unsplash:1522337360788-8b13dee7a37e", true),
              serviceRow("Full head colour", "Colour",
                         "Rich, even colour from roots to ends, finished with a gloss.", 120, 95,
                         "unsplash:1595476108010-b4d1f102b1b1"),
              serviceRow("Balayage", "Colour", "Hand-painted, sun-kissed lightness, toned to suit you.", 180,
                         160, "unsplash:1605497788044-5a32c7078486", true),
              serviceRow("Olaplex treatment", "Treatments", "Bond-building care for stronger, shinier hair.",
                         30, 30),
              serviceRow("Gel manicure", "Nails", "Shape, cuticle care and long-lasting gel colour.", 45,
                         28)})},
        {"stylists",
         Json::array(
             {staffRow(
                  "unsplash:1580618672591-eb180b1a973f", "Camille", "role", "Creative director \u00b7 colour",
                  "Twelve years in Paris and London salons; balayage is her signature.", "@camille.colours"),
              staffRow("unsplash:1494790108377-be9c29b29330", "Ella", "role", "Senior stylist \u00b7 cuts",
                       "Precision bobs and soft layers that grow out beautifully.", "@ella.cuts"),
              staffRow("unsplash:1500648767791-00dcc994a43e", "Noah", "role", "Curl specialist",
                       "Trained in curly cutting: every texture is welcome in his chair.", "@noah.curls")})},
        {"opening_hours", weekdayHours()},
        {"packages",
         Json::array(
             {packageRow("Bridal hair", "A trial run and styling on the day.", "sessions", 2, 220),
              packageRow("Blow-dry club", "Five blow-dries to use within two months.", "sessions", 5, 150),
              packageRow("Colour refresh course", "Three gloss and toner visits to keep your colour bright.",
                         "sessions", 3, 120),
              packageRow("Curl confidence class", "A one-to-one lesson in caring for and styling your curls.",
                         "sessions", 1, 85)})},
        {"reviews",
         Json::array(
             {parts::reviewRow("Hannah L.", 5,
                               "Camille\u2019s balayage is the best colour I\u2019ve ever had. I get stopped "
                               "in the street.",
                               "Google"),
              parts::reviewRow("Grace O.", 5,
                               "Noah finally understood my curls. I left feeling like myself again.",
                               "Google"),
              parts::reviewRow("Rachel D.", 5,
                               "Such a calm studio, lovely tea and a blow-dry that lasted all week.",
                               "Instagram")})},
        {"closures", parts::usualClosedDays()},
    };
}

// ---- Barber --------------------------------------------------------------------------------------------

Json barberSite() {
    // The booking_minutes field is the one that the appointment length question names. It is held
    // as the string "30" and not as a number, unlike the durations in the service rows, so keep
    // the quotes when changing it.
    return Json{{"style", "barber"},
                {"tagline", "Sharp fades, classic cuts, hot towel shaves"},
                {"hero", "unsplash:1503951914875-452162b0f3f1"},
                {"about",
                 "A proper neighbourhood barber: walk-ins welcome, bookings guaranteed, and the kettle is "
                 "always on."},
                {"address", "7 Market Lane"},
                {"phone", "020 7946 0789"},
                {"currency", "\u00a3"},
                {"booking_minutes", "30"},
                {"footer", "Walk-ins welcome \u00b7 Card or cash"}};
}

// This follows the same plan as salonTables, with its own words. Staff live in "barbers" under the
// field "speciality", bookings start their list of statuses with "Booked", and packages count
// "visits". The packages table has no photo field. The empty array means that no extra question is
// added to the booking form.
Json barberTables() {
    return Json::array(
        {servicesTable("Cuts & prices", "Haircuts, beard work and prices",
                       {"Haircuts", "Beard", "Shaves", "Kids"}),
         staffTable("barbers", "Our barbers", "The barbers", "speciality"),
         appointmentsTable("Booked chairs", specField("barber", "Barber", "link", {.link = "barbers"}),
                           {"Booked", "Done", "Cancelled", "No-show"}, Json::array()),
         openingHoursTable(),
         specTable("packages", "Memberships & bundles", "Monthly memberships and bundles, with prices", "see",
                   {specField("name", "Plan", "text", {.req = true}),
                    specField("description", "What you get", "longtext"),
                    specField("visits", "Visits", "number"), specField("price", "Price", "money")}),
         vouchersTable("Gift vouchers people buy for someone"), reviewsTable("clients"), closedDaysTable()});
}

// The page ids "prices" and "club" differ from the salon's, but the tables behind them are still
// "services" and "packages", because pricesPage and packagesPage fix those names. A link to a page
// must therefore use the page id and not the table id.
Json barberPages() {
    return Json::array(
        {page("home", "Home",
              {bookNowHero("Look sharp",
                           "Fades, scissor cuts, beard trims and hot towel shaves by barbers who care.",
                           "Book a chair"),
               featuresBlock(
                   "Why the street comes here",
                   {"Booked means booked: Your chair is ready at your time \u2014 no waiting around.",
                    "Twenty years of fades: Skin fades, tapers and textured crops done properly.",
                    "Hot towels, straight razors: A traditional shave the way it should be.",
                    "Kids welcome: Patient barbers and a lollipop for the brave."}),
               popularList("services", "Most booked"), parts::testimonialsBlock("What clients say"),
               parts::contactBlock("Find the shop",
                                   "On the corner of Market Lane, opposite the bakery. Street "
                                   "parking after 6pm.")}),
         pricesPage("prices", "Cuts & prices",
                    "Straightforward prices. Every cut finished with a hot towel and a proper style."),
         teamPage("Barbers", "barbers", "Meet the barbers", "Pick your favourite or take whoever is free.",
                  "Barbers"),
         bookPage("Book a chair", "See which barber is free, pick a time, and you\u2019re in.",
                  "Find a free barber", "Book my chair", "You\u2019re booked! See you soon."),
         // The hero keeps the words "Kings Cut" when the business's own name replaces the sample name.
         packagesPage(
             "club", "Club & gifts",
             heroBlock("The Kings Cut club",
                       "Stay sharp all month for less, or treat someone to a cut and a hot towel shave."),
             "Memberships & bundles",
             "Cheers! We\u2019ll call to take payment and text you the voucher code."),
         contactPage("Walk in any time we\u2019re open, or book a chair online so you never wait.")});
}

// The keys follow the table ids in barberTables, and the staff rows pass "speciality" where the
// salon passes "role". As in the salon, package prices are typed in: the Fade club gives two skin
// fades for 38, against 2 x 22 = 44, and Cut & beard monthly costs 25 against 28 for a single one.
// A new service price can make these offers pointless, so compare them after any change.
Json barberExample() {
    return Json{
        {"services",
         Json::array(
             {serviceRow("Skin fade", "Haircuts",
                         "Clipper fade down to the skin, blended by hand and finished with a hot towel.", 30,
                         22, "unsplash:1599351431202-1e0f0137899a", true),
              serviceRow("Classic cut", "Haircuts", "Scissor or clipper cut, styled the way you like it.", 30,
                         18),
              serviceRow("Buzz cut", "Haircuts", "One grade all over and a neat neckline.", 15, 12),
              serviceRow("Beard trim", "Beard", "Shape, line-up and beard oil.", 15, 10),
              serviceRow("Cut & beard", "Beard", "Any cut plus a full beard shape and line-up.", 45, 28,
                         "unsplash:1621605815971-fbc98d665033", true),
              serviceRow("Hot towel shave", "Shaves", "Hot towels, a straight razor and a cooling balm.", 30,
                         20, "unsplash:1585747860715-2ba37e788b70", true),
              serviceRow("Kids cut", "Kids", "Under 12s.", 20, 12)})},
        {"barbers",
         Json::array(
             {staffRow("unsplash:1507003211169-0a1dd7228f2d", "Marcus", "speciality", "Fades & skin fades",
                       "Twenty years behind the chair and still the sharpest fade on the street.",
                       "@marcus.fades"),
              staffRow("unsplash:1506794778202-cad84cf45f1d", "Jay", "speciality",
                       "Beards & hot towel shaves",
                       "A straight-razor man who takes his time over every line.", "@jay.shaves"),
              staffRow("unsplash:1531427186611-ecfd6d936c79", "Leon", "speciality",
                       "Textured crops & kids cuts", "Patient with first haircuts and brilliant with curls.",
                       "@leon.cuts")})},
        {"opening_hours", weekdayHours()},
        {"packages",
         Json::array(
             {packageRow("Fade club", "Two skin fades a month to stay sharp.", "visits", 2, 38),
              packageRow("Cut & beard monthly", "A cut & beard every month, plus 10% off products.", "visits",
                         1, 25),
              packageRow("Dad & lad", "A cut for you and one for your boy, side by side.", "visits", 1, 27),
              packageRow("Groom\u2019s morning",
                         "Cut, hot towel shave and styling for the groom on the big day.", "visits", 1,
                         150)})},
        {"reviews",
         Json::array(
             {parts::reviewRow("Dan P.", 5,
                               "Best skin fade I\u2019ve had, and my chair was ready on the dot.", "Google"),
              parts::reviewRow("Kwame A.", 5,
                               "The hot towel shave is worth every penny. Proper old-school barbering.",
                               "Google"),
              parts::reviewRow("Liam S.", 4, "Great cuts and good banter. Busy on Saturdays, so book ahead.",
                               "Facebook")})},
        {"closures", parts::usualClosedDays()},
    };
}

} // namespace appointment_shops

// The using directive stays inside the function, so helper names such as staffTable do not spill
// into harlune::templates. The designated initialisers must keep the order in which AppTemplate
// declares its members, or the code does not compile. The example is a separate member and not
// part of the plan.
AppTemplate salon() {
    using namespace appointment_shops;
    return {.id = "salon",
            .name = "Hair & beauty salon",
            .summary =
                "Services and prices, your team, packages, gift vouchers and booking a stylist at a time "
                "that\u2019s free.",
            .setup = appointmentQuestions("Who works with you? Their names, one a line", "stylists",
                                          "Camille\nElla", "09:00-18:00"),
            .plan = parts::plan("Studio Lumi\u00e8re",
                                "Clients see services and stylists and book an appointment.", salonSite(),
                                salonTables(), salonPages()),
            .example = salonExample()};
}

// The id here is the singular "barber", while the staff table given to the names question is the
// plural "barbers"; mixing them up would point the question at a table that does not exist. The
// suggested hours, 09:00-19:00, are the same as those in the sample row from weekdayHours.
AppTemplate barber() {
    using namespace appointment_shops;
    return {.id = "barber",
            .name = "Barber shop",
            .summary =
                "Cuts and prices, your barbers, memberships and gift vouchers, and booking a chair at a time "
                "that\u2019s free.",
            .setup = appointmentQuestions("Who are your barbers? Their names, one a line", "barbers",
                                          "Marcus\nJay", "09:00-19:00"),
            .plan = parts::plan("Kings Cut Barbers",
                                "Clients see cuts and prices, pick a barber and book a free time.",
                                barberSite(), barberTables(), barberPages()),
            .example = barberExample()};
}

} // namespace harlune::templates
