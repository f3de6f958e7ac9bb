/*
 * Builds four ready-made apps, each from one function that returns a complete template: the
 * tables, the public pages over them, the site profile and the sample rows. Each function puts
 * these together as local JSON values and moves them into the result, and the functions share no
 * state, so they can be called in any order. What holds a template together is plain text: blocks
 * and link fields name table ids, buttons name page ids, and sample rows name field ids. The
 * compiler checks none of these names, so a renamed id has to be changed everywhere within its
 * function.
 */
#include "harlune_model/apps/templates/sample_parts.h"
#include "harlune_model/apps/templates/template_groups.h"
#include "harlune_model/apps/templates/template_pieces.h"

// Businesses that take requests rather than orders or timed bookings: a music venue, an estate agent, a
// car dealer and a tradesperson. The public only adds rows to the request tables, whose staff-only status
// follows each request; everything else is shown read-only.
namespace harlune::templates {

using namespace parts;

namespace {

// The car dealer and the tradesperson start plainer: no address, phone, e-mail or footer, and the garage's
// workshop photo.
Json plainProfile(std::string style, std::string tagline, std::string about) {
    // Both callers get the same hero photo and currency; only the style and the two texts differ.
    // The strings are taken by value so that they can be moved into the object. Settings that the
    // setup questions of these two templates name, such as "warranty" or "trade", are not among
    // the keys here, so the profile starts without them.
    return Json{{"style", std::move(style)},
                {"tagline", std::move(tagline)},
                {"hero", photo("1487754180451-c456f719a1fc")},
                {"about", std::move(about)},
                {"currency", "£"}};
}

// Reviews that say they are examples, so an owner who keeps the samples sees what to replace.
Json placeholderReviews(const std::string& who) {
    // The word passed in is put before "say", so it has to be a plural: "buyers" gives "replace it
    // with what your buyers say." Each caller passes the same word that it gives to its reviews
    // table. The three names are kept different from one another, and the ratings are 5, 5 and 4.
    return Json::array({reviewRow("Example review", 5,
                                  "An example review: replace it with what your " + who + " say.", "Google"),
                        reviewRow("Example review 2", 5, "Another example review.", "Google"),
                        reviewRow("Example review 3", 4, "A third example review.", "Google")});
}

} // namespace

// The venue template. Shows are rows that visitors read, while ticket requests and private hire
// enquiries are two separate request tables with a form page each. It differs from the other three
// templates in having no setup questions and no tables for opening hours or closed days, since
// each show carries its own door time.
AppTemplate events() {
    // Some of these facts are written out again in the page texts below: the capacity of 200 is in
    // the home page features and the hire hero, and the street address is in the contact block.
    // The step-free access in the footer also comes back on the home and contact pages. Change
    // them together, as nothing derives one from another.
    Json site{{"style", "midnight"},
              {"tagline", "Live music, every week"},
              {"hero", photo("1470229722913-7c0e2dbbafd3")},
              {"about", "An intimate 200-capacity venue for new bands, jazz nights and DJs."},
              {"address", "88 Camden Road"},
              {"phone", "020 7946 0999"},
              {"email", "tickets@basementlive.example"},
              {"currency", "£"},
              {"footer", "Doors open 30 minutes before the show · Step-free access · Bar till late"}};

    // A ticket request points at its show through the "event" field, whose link is the id of the
    // first table here, and the field is required so that a request can't come without a show. The
    // two request tables have their own status lists because the work differs: tickets go from
    // requested to paid and sent, while a hire goes from enquiry to a paid deposit. Both lists end
    // in "Cancelled". The capacity and the total are the two fields marked for managers.
    Json tables = Json::array(
        {specTable("events", "Events", "Upcoming shows", "see",
                   {specField("name", "Event", "text", {.req = true}),
                    specField("date", "Date", "date", {.req = true}), specField("time", "Doors", "time"),
                    specField("genre", "Genre", "choice",
                              {.options = {"Rock", "Jazz", "Electronic", "Comedy", "Folk"}}),
                    specField("description", "About", "longtext"), specField("price", "Ticket", "money"),
                    specField("photo", "Poster", "image"), specField("sold_out", "Sold out", "yesno"),
                    specField("featured", "Featured", "yesno"),
                    specField("age", "Ages", "choice", {.options = {"All ages", "14+", "18+"}}),
                    specField("capacity", "Tickets available", "number", {.manager = true})}),
         specTable("tickets", "Ticket requests", "Ticket orders", "add",
                   {specField("name", "Your name", "text", {.req = true}),
                    specField("phone", "Phone", "phone", {.req = true}), specField("email", "Email", "email"),
                    specField("event", "Event", "link", {.req = true, .link = "events"}),
                    specField("quantity", "Tickets", "number", {.req = true}),
                    statusField({"Requested", "Paid", "Sent", "Cancelled"}),
                    specField("total", "Total", "money", {.manager = true})}),
         specTable("hire", "Private hire", "Parties, launches and private hire enquiries", "add",
                   {specField("name", "Your name", "text", {.req = true}),
                    specField("phone", "Phone", "phone", {.req = true}), specField("email", "Email", "email"),
                    specField("date", "Date", "date", {.req = true}),
                    specField("guests", "Guests", "number", {.req = true}),
                    specField("event_type", "What’s the occasion?", "choice",
                              {.req = true,
                               .options = {"Birthday", "Launch", "Wedding party", "Corporate", "Other"}}),
                    specField("notes", "Tell us more", "longtext"),
                    statusField({"Enquiry", "Confirmed", "Deposit paid", "Cancelled"})}),
         reviewsTable("fans")});

    // Kept in a variable of its own because the picture is added as an extra key after the block
    // is made. That has to be done before the page list below, which takes a copy of the block: a
    // key set later would not reach the page.
    Json hireHero =
        heroBlock("Hire the Basement", "Birthdays, launches, wedding parties and company nights for up "
                                       "to 200, with our sound system and bar.");
    // Gives the hire page a picture of its own, different from the site's hero photo in the
    // profile above.
    hireHero["image"] = photo("1514525253161-7a46d19cd819");

    // The word "tickets" is used here for two things: the hero's button leads to the page with
    // that id, while the form on that page adds rows to the table with that id. The "events" table
    // is used three times, as a list on the home page, as a list above the ticket form and as the
    // source of the gallery on the hire page. The contact page has hours and closed days set to
    // false because this plan has no table for either, and it carries the common questions as one
    // text block instead.
    Json pages = Json::array(
        {page(
             "home", "What’s on",
             {heroBlock("Live music, up close", "New bands, late-night jazz and the best DJs — every week.",
                        {.button = "Get tickets", .link = "tickets"}),
              listBlock("events", "Coming up"),
              featuresBlock("Why Basement Live",
                            {"Up close: 200 people, no barriers — you’re never far from the stage.",
                             "New music first: The bands everyone talks about next year play here this year.",
                             "Fair prices: No booking fees, ever.",
                             "Bar till late: Local beers, proper cocktails and a kitchen till midnight."}),
              testimonialsBlock("What fans say"),
              contactBlock("Find the venue",
                           "Down the stairs at 88 Camden Road, two minutes from Camden Town "
                           "station. Step-free entrance on Pratt Street.")}),
         page("tickets", "Tickets",
              {heroBlock(
                   "Get tickets",
                   "Choose a show and how many tickets; we’ll email you a payment link. No booking fees."),
               listBlock("events", "Choose a show", false),
               formBlock("tickets", "Ticket request", "Request tickets",
                         "Thank you! Check your email for your payment link.")}),
         page("hire", "Private hire",
              {hireHero,
               featuresBlock("What’s included",
                             {"Full sound and lights: With a technician for the night.",
                              "Your own bar: Tabs, drinks packages or a cash bar — your choice.",
                              "Food till late: Street-food sharing boards from our kitchen."}),
               Json{{"type", "gallery"}, {"table", "events"}, {"title", "Nights at the Basement"}},
               formBlock("hire", "Tell us about your event", "Send enquiry",
                         "Thank you! We’ll call within a day to talk it through.")}),
         contactPage("Box office questions, access needs or press: get in touch.",
                     {.hero = "Get in touch",
                      .hours = false,
                      .closed = false,
                      .more = Json::array({textBlock(
                          "## Good to know\n"
                          "### Is there an age limit?\n"
                          "Most gigs are 14+ (under-16s with an adult); club nights are 18+. Each event "
                          "shows its ages.\n"
                          "### Can I get a refund?\n"
                          "Tickets are refundable up to 48 hours before the show, or if we have to cancel.\n"
                          "### Is the venue accessible?\n"
                          "Yes: step-free entrance on Pratt Street, an accessible toilet and a viewing "
                          "platform. Tell us "
                          "when you book and we’ll save you a space.")})})});

    // One sample show, filled in by position, so the order of the members has to match the rows
    // below. Neighbouring members of the same type are the ones to watch: a date and a door time
    // written the wrong way round would still compile and end up in the wrong fields.
    struct Show {
        const char *name, *date, *doors, *genre, *description;
        int price;
        // May be null, and then the row gets no photo at all rather than an empty one.
        const char* poster; // photo id, or nullptr
        bool featured;
        const char* age;
        // Tickets for this one show, which can be fewer than the room holds: the rows range from
        // 120 to the venue's 200.
        int capacity;
    };
    // The genre and the age have to be spelled just as in the choice lists of the "events" table,
    // since they are copied into the rows as plain text. The rows stand in date order, and the
    // dates are fixed text that doesn't move with the day the app is made. Five of the seven shows
    // have a poster and three are featured, so the samples show a listing both with and without
    // each.
    const Show shows[] = {
        {"The Midnight Owls", "2026-10-17", "19:30", "Rock", "Loud, sweaty, joyful garage rock.", 12,
         "1498038432885-c6f3f1b912ee", true, "14+", 200},
        {"Late Jazz Session", "2026-10-22", "21:00", "Jazz",
         "A late trio set of standards and new tunes, by candlelight.", 8, "1511192336575-5a79af67a629",
         false, "18+", 120},
        {"Deep House Friday", "2026-10-24", "22:00", "Electronic",
         "Four DJs and deep house until three in the morning.", 15, "1571266028243-e4733b0f0bb0", true, "18+",
         200},
        {"Stand-up Showcase", "2026-10-29", "20:00", "Comedy",
         "Five rising comics try out their newest material.", 10, nullptr, false, "18+", 150},
        {"Folk in the Round", "2026-11-05", "19:30", "Folk",
         "Three songwriters take turns in the round, unplugged.", 10, nullptr, false, "All ages", 120},
        {"Neon Nights: 80s Disco", "2026-11-14", "21:00", "Electronic",
         "Synth-pop, disco classics and glitter on the dance floor.", 14, "1566737236500-c8ac43014a67", true,
         "18+", 200},
        {"Big Band Christmas Special", "2026-12-18", "19:00", "Jazz",
         "A sixteen-piece big band plays the Christmas swing songbook.", 18, "1415201364774-f6f0bb35f28f",
         false, "All ages", 180},
    };
    // Starts as an explicit array, so it stays a list whatever number of shows is added.
    Json eventRows = Json::array();
    for (const Show& show : shows) {
        // These six fields are set for every show and follow the order of the table's fields. The
        // optional ones come after them. No sample sets "sold_out", so that field is simply absent
        // from the rows.
        Json row{{"name", show.name},
                 {"date", show.date},
                 {"time", show.doors},
                 {"genre", show.genre},
                 {"description", show.description},
                 {"price", show.price}};
        // The null check has to come first, as the photo helper is only meant to see a real id
        // here. The comedy and folk shows skip this step.
        if (show.poster)
            row["photo"] = photo(show.poster);
        // Written only when true. A show that isn't featured has no such key, which is not the
        // same as storing false: code that reads these rows has to treat a missing key as no.
        if (show.featured)
            row["featured"] = true;
        // Set after the optional fields to keep to the table's field order: photo, featured, ages,
        // tickets available.
        row["age"] = show.age;
        row["capacity"] = show.capacity;
        // The row is rebuilt on each turn of the loop, so it can be moved into the list instead of
        // copied.
        eventRows.push_back(std::move(row));
    }

    // The local values are moved out here, so nothing may read them after this point. The keys of
    // the example rows are table ids. Only the shows and the reviews get samples; the ticket and
    // hire tables have no entry, so the template brings no made-up requests for the owner to clear
    // away.
    return {
        .id = "events",
        .name = "Events & tickets",
        .summary = "Upcoming events with tickets left and sold-out shows, ticket requests and private hire.",
        .plan = plan("Basement Live", "Fans see upcoming shows and request tickets.", std::move(site),
                     std::move(tables), std::move(pages)),
        .example = {
            {"events", std::move(eventRows)},
            {"reviews",
             {reviewRow("Jess M.", 5,
                        "Best small venue in London: great sound and you can see the band from "
                        "anywhere.",
                        "Google"),
              reviewRow("Sam K.", 5,
                        "A sweaty, friendly basement where tomorrow’s headliners cut their teeth.",
                        "Time Out"),
              reviewRow("Raj P.", 4, "Brilliant night and fair prices. The bar queue gets long at the break.",
                        "Google")}}}};
}

// The estate agent template. Homes for sale and homes to rent share one table, and visitors can
// send two kinds of request: a viewing, which has to name one of the listed homes, and a
// valuation, which is about a home that isn't in the table and so asks for its address instead.
AppTemplate realestate() {
    // The free valuations in the footer have a page and a request table of their own below, so an
    // owner who stops offering them has to take out all three, along with the point about them on
    // the home page.
    Json site{{"style", "editorial"},
              {"tagline", "Homes worth coming home to"},
              {"hero", photo("1560518883-ce09059eeffa")},
              {"about", "Independent estate agents who know every street in town."},
              {"address", "5 High Street"},
              {"phone", "01865 496 0135"},
              {"email", "hello@oakandstone.example"},
              {"currency", "£"},
              {"footer", "Sales · Lettings · Free valuations · Member of The Property Ombudsman"}};

    // "For" and "Status" are independent choices: the first says whether a home is sold or rented,
    // the second how far it has got, and nothing here stops a rented home from being marked
    // "Sold". The viewing's link field names the listings table and is required. In a valuation
    // the name, phone and property address are required, while the postcode, bedrooms and the rest
    // may be left out, which keeps the form short for an owner who is only thinking about it.
    Json tables = Json::array(
        {specTable(
             "listings", "Properties", "Homes for sale and to rent", "see",
             {specField("title", "Property", "text", {.req = true}),
              specField("type", "For", "choice", {.options = {"Sale", "Rent"}}),
              specField("price", "Price", "money"), specField("bedrooms", "Bedrooms", "number"),
              specField("area", "Area", "text"), specField("description", "Description", "longtext"),
              specField("photo", "Photo", "image"), specField("available", "Available", "yesno"),
              specField("bathrooms", "Bathrooms", "number"), specField("size_sqft", "Size (sq ft)", "number"),
              specField("epc", "EPC rating", "choice", {.options = {"A", "B", "C", "D", "E", "F", "G"}}),
              specField("status", "Status", "choice",
                        {.options = {"For sale", "To let", "Under offer", "Sold", "Let"}}),
              specField("featured", "Featured", "yesno")}),
         specTable("viewings", "Viewing requests", "People who want to see a home", "add",
                   {specField("name", "Your name", "text", {.req = true}),
                    specField("phone", "Phone", "phone", {.req = true}), specField("email", "Email", "email"),
                    specField("property", "Property", "link", {.req = true, .link = "listings"}),
                    specField("date", "Preferred date", "date"), specField("message", "Message", "longtext"),
                    statusField({"New", "Booked", "Viewed", "Offer made", "Closed", "Cancelled"}),
                    specField("position", "Your position", "choice",
                              {.options = {"First-time buyer", "Nothing to sell", "Need to sell first",
                                           "Looking to rent"}})}),
         specTable("valuations", "Valuation requests", "Owners who want their home valued", "add",
                   {specField("name", "Your name", "text", {.req = true}),
                    specField("phone", "Phone", "phone", {.req = true}), specField("email", "Email", "email"),
                    specField("address", "Property address", "text", {.req = true}),
                    specField("postcode", "Postcode", "text"),
                    specField("property_type", "Type of home", "choice",
                              {.options = {"House", "Flat", "Bungalow", "Cottage", "Other"}}),
                    specField("bedrooms", "Bedrooms", "number"),
                    specField("purpose", "Thinking of", "choice", {.options = {"Selling", "Letting"}}),
                    specField("date", "Preferred date", "date"),
                    specField("notes", "Anything we should know?", "longtext"),
                    statusField({"New", "Booked", "Valued", "Instructed", "Cancelled"})}),
         openingHoursTable(), reviewsTable("clients"), closedDaysTable()});

    // Only the homes marked featured reach the home page.
    Json featuredHomes = listBlock("listings", "Featured homes", false);
    // The value is the id of the yes/no field in the listings table, so the two must be renamed
    // together. Three of the six sample homes have it set. The list on the properties page is a
    // block of its own without this key, so the filter doesn't carry over to it.
    featuredHomes["only"] = "featured";

    // Page ids and table ids differ by one letter here: "viewing" and "valuation" are pages,
    // "viewings" and "valuations" are the tables their forms fill. The home page's button needs
    // the page id, the forms need the table ids. The 48 hours promised for a valuation are stated
    // on both the home page and the valuation page, and the six days on the contact page go with
    // the Monday to Saturday row in the samples.
    Json pages = Json::array(
        {page("home", "Home",
              {heroBlock("Find the place you’ll love",
                         "Hand-picked homes to buy and rent, and agents who answer the phone.",
                         {.button = "Book a viewing", .link = "viewing"}),
               featuresBlock("Why move with Oak & Stone",
                             {"Local experts: Born and raised here — we know every street and school.",
                              "Free valuations: An honest price in 48 hours, with no obligation.",
                              "Viewings that suit you: Evenings and Saturdays, at your pace.",
                              "With you to the keys: One agent from first viewing to completion."}),
               featuredHomes, testimonialsBlock("What clients say"),
               contactBlock("Visit the office",
                            "On the High Street opposite the town hall. Pop in for a coffee "
                            "and a chat about moving.")}),
         page("properties", "Properties",
              {heroBlock("Homes to buy and rent",
                         "Search by area, price or bedrooms. New homes are added every week."),
               listBlock("listings", "Available now")}),
         page("viewing", "Book a viewing",
              {heroBlock("Book a viewing", "Choose a property and a day; we’ll confirm a time."),
               formBlock("viewings", "Viewing request", "Request viewing",
                         "Thank you! An agent will call you today.")}),
         page(
             "valuation", "Free valuation",
             {heroBlock("What’s your home worth?",
                        "Book a free, no-obligation valuation with an agent who sells homes on your street."),
              featuresBlock("How it works",
                            {"Tell us about it: A few details about your home and when suits you.",
                             "We visit: Thirty minutes to look round and talk through your plans.",
                             "An honest price: A written valuation within 48 hours, with our evidence."}),
              formBlock("valuations", "Request a valuation", "Book my valuation",
                        "Thank you! An agent will call within a day to arrange a time.")}),
         contactPage(
             "Open six days a week. Call, email or drop in — we’re always happy to talk about moving.",
             {.hero = "Talk to us"})});

    // One sample home, filled in by position. The order differs from the table's, with the picture
    // first, but that doesn't matter because each member is copied to its field by name below.
    // What does matter is the order within a row: price comes before bedrooms and bathrooms before
    // size, and as they are all whole numbers a swap would compile.
    struct Home {
        const char *picture, *title, *type;
        int price, bedrooms;
        const char *area, *description;
        int bathrooms, sizeSqft;
        const char *epc, *status;
        // Decides whether the home is shown on the home page, through the filter on the featured
        // list above.
        bool featured;
    };
    // Rents are per month, and their descriptions say so first.
    const Home homes[] = {
        {"1568605114967-8130f3a36994", "Victorian terrace, Jericho", "Sale", 685000, 3, "Jericho",
         "Light-filled family home with a walled garden, five minutes from the canal.", 2, 1350, "D",
         "For sale", true},
        {"1502672260266-1c1ef2d93688", "Modern flat with balcony", "Rent", 1650, 2, "City centre",
         "Per month. A bright top-floor flat with a south-facing balcony and parking.", 1, 780, "B", "To let",
         true},
        {"1510798831971-661eb04b3739", "Cottage with orchard", "Sale", 520000, 2, "Headington",
         "A stone cottage with beams, a wood burner and its own apple orchard.", 1, 950, "E", "Under offer",
         false},
        {"1522708323590-d24dbb6b0267", "Studio near the station", "Rent", 975, 1, "Botley",
         "Per month. A smart studio three minutes’ walk from the station, bills extra.", 1, 420, "C",
         "To let", false},
        {"1600596542815-ffad4c1539a9", "Family home with garden, Summertown", "Sale", 895000, 4, "Summertown",
         "A roomy detached home with a long garden, close to good schools and shops.", 3, 2100, "C",
         "For sale", true},
        {"1545324418-cc1a3fa10c00", "Riverside apartment", "Rent", 2100, 2, "Osney",
         "Per month. A riverside apartment with two bathrooms and a view of the water.", 2, 910, "B",
         "To let", false},
    };
    // Filled one home at a time below and then moved into the example under the id of the listings
    // table.
    Json listingRows = Json::array();
    for (const Home& home : homes) {
        // Each home has a picture, so there is no null check as there is for the show posters; a
        // home added without one would need it. The price is one plain number for both kinds of
        // listing: 685000 is a sale price and 1650 a monthly rent, and only the type and the
        // description tell them apart. "Available" is true for all six, even for the cottage that
        // is under offer, so it says something different from the status.
        Json row{{"photo", photo(home.picture)},
                 {"title", home.title},
                 {"type", home.type},
                 {"price", home.price},
                 {"bedrooms", home.bedrooms},
                 {"area", home.area},
                 {"description", home.description},
                 {"available", true},
                 {"bathrooms", home.bathrooms},
                 {"size_sqft", home.sizeSqft},
                 {"epc", home.epc},
                 {"status", home.status}};
        // Left out when false, as in the venue's rows, so the homes that are not featured have no
        // such key for the filter to find.
        if (home.featured)
            row["featured"] = true;
        listingRows.push_back(std::move(row));
    }

    // The hours are given twice, once as the suggestion in the setup question and once as the
    // sample row, and both say 09:00 to 17:30, so a change to one belongs in the other too. The
    // viewing and valuation tables get no sample rows. The hours row is wrapped in an explicit
    // array, as a table's samples are a list even when there is only one.
    return {.id = "realestate",
            .name = "Real estate listings",
            .summary =
                "Property listings with photos, status and energy ratings; viewing and valuation requests.",
            .setup = {hoursQuestion("09:00-17:30")},
            .plan = plan("Oak & Stone Estates", "Buyers and renters browse homes and book viewings.",
                         std::move(site), std::move(tables), std::move(pages)),
            .example = {
                {"listings", std::move(listingRows)},
                {"opening_hours", Json::array({openingHoursRow("09:00", "17:30", "Monday – Saturday")})},
                {"reviews",
                 {reviewRow("Helen W.", 5,
                            "They sold our house in two weeks and kept us posted every step of the way.",
                            "Google"),
                  reviewRow("Tom B.", 5, "Found us the perfect flat to rent and sorted everything quickly.",
                            "Rightmove"),
                  reviewRow("Priya S.", 4, "Friendly, honest agents. The valuation was spot on.", "Google")}},
                {"closures", usualClosedDays()}}};
}

// The car dealer template. There is one table of stock and one request table that serves test
// drives, finance, part-exchange and general questions alike. The kind of request is a required
// choice in the form, which is what lets staff tell them apart without a table for each.
AppTemplate cardealer() {
    // The car in an enquiry is a link to the stock table but is not required, unlike the show in a
    // ticket request or the home in a viewing: someone asking about finance may not have picked
    // one yet. "Your car" is plain text because it is the visitor's own car, which has no row in
    // the stock. A car for sale must have a name and a price, and the other details can be filled
    // in later.
    Json tables = Json::array(
        {specTable(
             "cars", "Cars for sale", "The cars in stock", "see",
             {specField("name", "Car", "text", {.req = true}), specField("make", "Make", "text"),
              specField("model", "Model", "text"), specField("year", "Year", "number"),
              specField("mileage", "Mileage", "number"),
              specField("fuel", "Fuel", "choice", {.options = {"Petrol", "Diesel", "Hybrid", "Electric"}}),
              specField("gearbox", "Gearbox", "choice", {.options = {"Manual", "Automatic"}}),
              specField("body", "Body", "choice",
                        {.options = {"Hatchback", "Saloon", "Estate", "SUV", "Coupe", "Convertible", "MPV",
                                     "Van"}}),
              specField("colour", "Colour", "text"), specField("price", "Price", "money", {.req = true}),
              specField("photo", "Photo", "image"), specField("description", "About this car", "longtext"),
              specField("status", "Status", "choice", {.options = {"Available", "Reserved", "Sold"}})}),
         specTable("enquiries", "Enquiries", "Test drives, finance and part-exchange requests", "add",
                   {specField("name", "Your name", "text", {.req = true}),
                    specField("phone", "Phone", "phone", {.req = true}), specField("email", "Email", "email"),
                    specField("car", "Car", "link", {.link = "cars"}),
                    specField("type", "I’d like", "choice",
                              {.req = true,
                               .options = {"A test drive", "Finance", "A part-exchange valuation",
                                           "More information"}}),
                    specField("date", "Preferred day", "date"),
                    specField("your_car", "Your car (for part-exchange)", "text"),
                    specField("message", "Message", "longtext"),
                    statusField({"New", "Called back", "Test drive booked", "Sold", "Closed", "Cancelled"})}),
         openingHoursTable(), reviewsTable("buyers"), closedDaysTable()});

    // The button on the home page leads to the list of cars and not to a form, where the other
    // three templates send visitors straight to the page with their main form. "cars" is both a
    // page id and a table id, while the form page is "enquire" and its table "enquiries". The
    // stock is listed twice, on the home page and on its own page.
    Json pages = Json::array(
        {page("home", "Home",
              {heroBlock("Find your next car", "Every car we sell, with its photos, mileage and price.",
                         {.button = "See the cars", .link = "cars"}),
               featuresBlock("Buying from us", {"Test drives: Book one online or call.",
                                                "Part-exchange: Ask us for a valuation.",
                                                "Finance: Ask about paying monthly."}),
               listBlock("cars", "Cars for sale", false), testimonialsBlock("What buyers say"),
               contactBlock("Visit the showroom")}),
         page("cars", "Cars",
              {heroBlock("Cars for sale", "Search by make, model or price."),
               listBlock("cars", "Cars for sale")}),
         page(
             "enquire", "Test drive",
             {heroBlock("Book a test drive", "Pick a car and a day, or ask about finance or a part-exchange: "
                                             "we’ll call you back."),
              formBlock("enquiries", "Enquiry", "Send", "Thank you! We’ll call you back soon.")}),
         contactPage("Come and see the cars, or call us first and we’ll have yours ready.")});

    // A car's photo, when it has one, sits where the table has it: before the status.
    auto car = [](const char* name, const char* make, const char* model, int year, int mileage,
                  const char* fuel, const char* gearbox, const char* body, const char* colour, int price,
                  const char* status, const char* picture = nullptr) {
        // The full name is stored beside the make and model and is not put together from them: the
        // third sample has "3 Series" as its model, which its name doesn't contain. The year and
        // the mileage are neighbouring whole numbers in the call, so a swap would not be caught by
        // the compiler.
        Json row{{"name", name},       {"make", make},  {"model", model},     {"year", year},
                 {"mileage", mileage}, {"fuel", fuel},  {"gearbox", gearbox}, {"body", body},
                 {"colour", colour},   {"price", price}};
        // The picture is the last parameter so that it can be left out of a call, and it is null
        // then. Only the first of the three sample cars passes one.
        if (picture)
            row["photo"] = photo(picture);
        // Added after the photo even though it comes before the picture in the parameter list. It
        // has to be one of the three texts in the table's status choice.
        row["status"] = status;
        return row;
    };
    // Two cars are available and one is reserved, so the list shows more than one status from the
    // start. Fuel, gearbox and body also have to match the table's choices letter for letter. A
    // new car needs eleven values in this order, with the photo id as an optional twelfth.
    Json cars = Json::array({car("Ford Focus 1.0 Titanium", "Ford", "Focus", 2021, 24000, "Petrol", "Manual",
                                 "Hatchback", "Blue", 13995, "Available", "1494976388531-d1058494cdd8"),
                             car("Toyota Yaris Hybrid", "Toyota", "Yaris", 2022, 15500, "Hybrid", "Automatic",
                                 "Hatchback", "White", 16495, "Available"),
                             car("BMW 320d M Sport", "BMW", "3 Series", 2019, 48000, "Diesel", "Automatic",
                                 "Saloon", "Black", 18750, "Reserved")});

    // The three site questions each name a setting that the plain profile doesn't have, and their
    // wording tells the owner that an empty answer is fine. The page texts are fixed and don't
    // depend on the answers: the home page speaks of finance and part-exchange either way. The
    // suggested hours match the sample row, both 09:00 to 18:00. Enquiries start without samples.
    return {
        .id = "cardealer",
        .name = "Car dealer",
        .summary = "Cars for sale with photos, mileage and prices; test drives, finance and part-exchange "
                   "enquiries.",
        .setup = {hoursQuestion("09:00-18:00"),
                  siteQuestion("Do you offer finance? (say how, or leave empty)", "finance",
                               "e.g. Finance from 9.9% APR, ask us"),
                  siteQuestion("Do you take part-exchanges? (or leave empty)", "part_exchange",
                               "e.g. Yes, any car considered"),
                  siteQuestion("Warranty on the cars you sell (or leave empty)", "warranty",
                               "e.g. 3 months warranty on every car")},
        .plan = plan("Northway Cars", "Buyers see the cars for sale and book a test drive.",
                     plainProfile("midnight", "Quality used cars", "An independent car dealer."),
                     std::move(tables), std::move(pages)),
        .example = {{"cars", std::move(cars)},
                    {"opening_hours", Json::array({openingHoursRow("09:00", "18:00", "Monday – Saturday")})},
                    {"reviews", placeholderReviews("buyers")},
                    {"closures", usualClosedDays()}}};
}

// The tradesperson template. Services are a short price list to read, and a single request table
// takes both quotes and call-outs, told apart by the "urgent" answer. The job itself is described
// in free text, so the request doesn't depend on the list of services being complete.
AppTemplate trades() {
    // The service in a quote request is an optional link, while the description of the job is
    // required: work that isn't on the price list can still be asked for. The address is required
    // too, unlike in the dealer's enquiries, because the work is done at the customer's place. The
    // quoted amount is marked for managers, and the status runs from "New" through "Quoted" to
    // "Done", with "Lost" for a quote that came to nothing.
    Json tables = Json::array(
        {specTable(
             "services", "Services", "The jobs you do and their prices", "see",
             {specField("name", "Service", "text", {.req = true}),
              specField("description", "What’s included", "longtext"), specField("price", "From", "money"),
              specField("category", "Category", "choice",
                        {.options = {"Repairs", "Installations", "Emergencies", "Maintenance", "Other"}}),
              specField("photo", "Photo", "image")}),
         specTable("quotes", "Quote requests", "Customers asking for a quote or a call-out", "add",
                   {specField("name", "Your name", "text", {.req = true}),
                    specField("phone", "Phone", "phone", {.req = true}),
                    specField("address", "Address & postcode", "text", {.req = true}),
                    specField("service", "What you need", "link", {.link = "services"}),
                    specField("job", "Describe the job", "longtext", {.req = true}),
                    specField("photo", "A photo of it", "image"), specField("urgent", "It’s urgent", "yesno"),
                    specField("date", "Best day for a visit", "date"),
                    statusField({"New", "Quoted", "Booked", "Done", "Lost", "Cancelled"}),
                    specField("quote", "Quote", "money", {.manager = true})}),
         openingHoursTable(), reviewsTable("customers"), closedDaysTable()});

    // "quote" has three meanings in this template: the page that the home page's button leads to,
    // the money field in a request, and, as "quotes", the table that the form fills. "services" is
    // both a page and a table. When one of them is renamed, check which of these a text refers to.
    Json pages = Json::array(
        {page("home", "Home",
              {heroBlock("Need a hand?", "Tell us about the job and we’ll get back to you with a quote.",
                         {.button = "Get a quote", .link = "quote"}),
               featuresBlock("Why choose us",
                             {"Free quotes: Tell us about the job.", "Local: We cover the area around us.",
                              "Tidy work: We clean up after ourselves."}),
               listBlock("services", "What we do", false), testimonialsBlock("What customers say"),
               contactBlock("Call us")}),
         page("services", "Services",
              {heroBlock("Services & prices", "The jobs we do most. Anything else, just ask."),
               listBlock("services", "Services")}),
         page("quote", "Get a quote",
              {heroBlock("Get a quote", "Describe the job (a photo helps) and we’ll call you back."),
               formBlock("quotes", "Quote request", "Send", "Thank you! We’ll call you back with a quote.")}),
         contactPage("Call us for urgent jobs, or ask for a quote online.")});

    // Makes a sample service from the three values that differ. The description and photo are left
    // out, so those fields start empty for the owner to fill in.
    auto service = [](const char* name, const char* category, int from) {
        // The amount is stored under "price", but the table labels that field "From", so 80 is
        // read as a starting price and not as a fixed one. The category has to be one of the
        // table's five choices.
        return Json{{"name", name}, {"category", category}, {"price", from}};
    };

    // The trade, the area and the emergency answer are site settings that the plain profile starts
    // without. The name and the sample services are those of a plumber, while the summary and
    // questions cover other trades too, so an electrician would replace both. As in the dealer's
    // template, the suggested hours equal the sample row, here 08:00 to 18:00, and the request
    // table has no samples.
    return {
        .id = "trades",
        .name = "Trades · plumber, electrician, builder",
        .summary = "Services with prices, the areas you cover, quote requests with photos, and call-outs.",
        .setup = {siteQuestion("What is your trade?", "trade",
                               "e.g. Plumber, Electrician, Builder, Locksmith"),
                  siteQuestion("Which areas do you cover?", "service_area", "e.g. Leeds and 15 miles around"),
                  siteQuestion("Do you do emergency call-outs? (say when, or leave empty)", "emergency",
                               "e.g. 24/7 emergency call-outs"),
                  hoursQuestion("08:00-18:00")},
        .plan = plan("Reliable Plumbing", "Customers see the services and ask for a quote.",
                     plainProfile("clean", "Local, reliable, fairly priced", "A local trades business."),
                     std::move(tables), std::move(pages)),
        .example = {{"services", Json::array({service("Leak repair", "Repairs", 80),
                                              service("Boiler service", "Maintenance", 90),
                                              service("Emergency call-out", "Emergencies", 120)})},
                    {"opening_hours", Json::array({openingHoursRow("08:00", "18:00", "Monday – Saturday")})},
                    {"reviews", placeholderReviews("customers")},
                    {"closures", usualClosedDays()}}};
}

} // namespace harlune::templates
