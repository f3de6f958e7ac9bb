/*
 * Builds four complete AppTemplate values, one per function, out of literal text and numbers. Each
 * builder assembles the site map, the tables and the pages as Json, then sample rows through the
 * care_rows helpers, and finally joins them with setup questions in the returned record. The parts
 * refer to one another only by plain strings: a block names a table id, a hero button names a page
 * id, a link field names a table, and a sample row uses field ids as keys. None of the builders
 * checks those strings, so a renamed id has to be changed wherever it is spelled. They share no
 * state; each call builds everything again, and appTemplates() keeps the one result it gets
 * through allTemplates().
 */
#include "harlune_model/apps/templates/sample_parts.h"
#include "harlune_model/apps/templates/template_groups.h"
#include "harlune_model/apps/templates/template_pieces.h"

#include <optional>
#include <string>
#include <utility>

// Businesses that work by appointment or booking: a dental clinic, a guesthouse, a garage and a tutoring
// school. Each takes one kind of request from the public and shows everything else read-only.
namespace harlune::templates {

namespace care_rows {

// What a sample row may carry beyond its own values: the popular mark and a stock photo, in that order.
struct Shown {
    // False means the key is left out of the row altogether; shown() never writes "popular" as
    // false.
    bool popular = false;
    // The bare photo id, without the "unsplash:" prefix that the site's hero value spells out.
    // Left empty, the row gets no "photo" key at all.
    std::optional<std::string> photo = {};
};

// Adds the optional keys to a finished row and hands it back. The row comes in by value, so the
// caller's temporary is changed here and no other copy of the data is touched. Use it only for
// tables that declare a "popular" or "photo" field matching what is passed, since the keys are
// written without looking at any table.
Json shown(Json row, Shown extras) {
    // Written only when true: the sample white filling passes no extras, so its row holds just the
    // five values that treatment() sets, while the check-up row gains "popular" and "photo".
    if (extras.popular)
        row["popular"] = true;
    // The optional is read only after this test. An empty string would still count as set and
    // would be passed on to parts::photo, so a row without a picture must leave the member out
    // rather than pass "".
    if (extras.photo)
        row["photo"] = parts::photo(*extras.photo);
    // Returning a by-value parameter moves it, so the row's contents are not copied on the way
    // out.
    return row;
}

// Makes one row for the clinic's "treatments" table; the keys have to stay equal to the field ids
// declared there. Minutes are a whole number, while the price is a Json so that a caller may write
// 65 or 14.5 alike. The category must be spelled exactly as one of that table's options, "&"
// included.
Json treatment(std::string name, std::string description, int minutes, Json price, std::string category,
               Shown extras = {}) {
    // The text parameters are taken by value and moved into the row, so none of them may be read
    // after this expression.
    return shown(Json{{"name", std::move(name)},
                      {"description", std::move(description)},
                      {"duration", minutes},
                      {"price", std::move(price)},
                      {"category", std::move(category)}},
                 std::move(extras));
}

// Makes one row for "doctors". The photo comes first and is required, unlike in the helpers that
// take it as a trailing optional, so this row has no need of shown(). Five neighbouring strings
// make it easy to swap two without an error; the order is photo id, name, role, bio,
// qualifications.
Json doctor(std::string photo, std::string name, std::string role, std::string bio,
            std::string qualifications) {
    // The photo id goes through parts::photo here too, so that a doctor's picture is stored in the
    // same form as one added by shown().
    return Json{{"photo", parts::photo(photo)},
                {"name", std::move(name)},
                {"role", std::move(role)},
                {"bio", std::move(bio)},
                {"qualifications", std::move(qualifications)}};
}

// Makes one row for the clinic's "plans" table, whose price is a monthly one. That table declares
// "popular" but no photo field, so extras should carry only the mark. Note that the price comes
// before the description here, the other way round from treatment().
Json carePlan(std::string name, Json price, std::string description, Shown extras = {}) {
    // The outer braces hold key and value pairs and so form an object, whatever order the
    // parameters came in.
    return shown(
        Json{{"name", std::move(name)}, {"description", std::move(description)}, {"price", std::move(price)}},
        std::move(extras));
}

// Every room comes with breakfast and can be booked for a single night.
Json room(std::string photo, std::string name, std::string description, int guests, std::string bed,
          Json price, bool seaView, int squareMetres) {
    // "guests" here is the most people the room sleeps. The bookings table has a field of the same
    // id that holds the size of one party, so the two are not interchangeable.
    Json row{{"photo", parts::photo(photo)},
             {"name", std::move(name)},
             {"description", std::move(description)},
             {"guests", guests},
             {"bed", std::move(bed)},
             {"price", std::move(price)}};
    // The key is left out for a room without the view, as shown() does for "popular": the sample
    // twin room has no "sea_view" key, and the other three hold true.
    if (seaView)
        row["sea_view"] = true;
    // A plain number of square metres; the unit appears only in the field's label.
    row["size_sqm"] = squareMetres;
    // The same for all sample rooms, so it is not a parameter. A room without breakfast would need
    // one added here and at each call.
    row["breakfast"] = true;
    // A count of nights, so 1 admits the shortest stay that two different dates can describe.
    row["min_nights"] = 1;
    return row;
}

// Makes one row for the hotel's "amenities" table. It offers a photo but no popular mark because
// that table has no such field; half of the sample rows leave the photo out.
Json amenity(std::string name, std::string description, std::optional<std::string> photo = {}) {
    // Naming just .photo leaves popular at its default of false, so shown() adds at most one key.
    return shown(Json{{"name", std::move(name)}, {"description", std::move(description)}},
                 {.photo = std::move(photo)});
}

// Makes one row for the garage's "services" table. `takes` is free text such as "1.5 hours" or "1
// day", not a number, and is stored under "time", the id of the text field labelled "Takes".
Json service(std::string name, std::string description, Json price, std::string takes, std::string category,
             Shown extras = {}) {
    // Because "time" holds words, nothing can add up the length of several services from these
    // rows; the clinic's treatments differ, keeping whole minutes under "duration".
    return shown(Json{{"name", std::move(name)},
                      {"description", std::move(description)},
                      {"price", std::move(price)},
                      {"time", std::move(takes)},
                      {"category", std::move(category)}},
                 std::move(extras));
}

// Makes one row for the "tutors" table. The name does double duty, as it is also the value that
// course rows store to point at this tutor, so a change of spelling here has to be repeated in the
// courses.
Json tutor(std::string name, std::string subjects, std::string bio, std::string qualifications,
           std::optional<std::string> photo = {}) {
    // `subjects` is free text and may name several at once, such as a language and a programming
    // one. It is not tied to the fixed subject options of the "courses" table.
    return shown(Json{{"name", std::move(name)},
                      {"subjects", std::move(subjects)},
                      {"bio", std::move(bio)},
                      {"qualifications", std::move(qualifications)}},
                 {.photo = std::move(photo)});
}

// `tutor` holds the name of the tutor row, the value a link field stores.
Json course(std::string name, std::string subject, std::string level, std::string schedule,
            std::string description, Json price, std::string startDate, int seats, std::string tutor,
            std::optional<std::string> photo = {}) {
    // Inside this function the name `tutor` means the parameter and hides the row helper above, so
    // a tutor row cannot be built here by calling it unqualified. The subject and level must each
    // match an option of the "courses" table, and the start date is text in year-month-day order.
    return shown(Json{{"name", std::move(name)},
                      {"subject", std::move(subject)},
                      {"level", std::move(level)},
                      {"schedule", std::move(schedule)},
                      {"description", std::move(description)},
                      {"price", std::move(price)},
                      {"start_date", std::move(startDate)},
                      {"seats", seats},
                      {"tutor", std::move(tutor)}},
                 {.photo = std::move(photo)});
}

// A block over `table` written inline: free times, the room finder, a gallery.
Json tableBlock(std::string type, std::string table, std::string title) {
    // Sets only the three keys these blocks share. It is called with the types "availability",
    // "stay" and "gallery", for which the shared header declares no builder; the type string is
    // passed on unchecked, so a misspelt one would go straight into the plan.
    return Json{{"type", std::move(type)}, {"table", std::move(table)}, {"title", std::move(title)}};
}

// Makes one row for the closed-days table, for templates whose breaks are their own; the clinic
// and the garage take parts::usualClosedDays() instead. Both dates are text in year-month-day
// order, the first day in "date" and the end in "until". Neither their form nor their order is
// checked.
Json closedDayRow(std::string reason, std::string date, std::string until) {
    return Json{{"reason", std::move(reason)}, {"date", std::move(date)}, {"until", std::move(until)}};
}

// Marks a list block with the yes/no field that picks its rows. The home pages pass "popular", the
// key shown() writes, so the field name, the table's declaration and the row helper must all
// agree.
Json onlyWith(Json list, std::string yesNoField) {
    // An existing "only" would be replaced, so a block can name just one such field.
    list["only"] = std::move(yesNoField);
    return list;
}

} // namespace care_rows

// Builds the dental clinic, the one template here with membership plans, gift vouchers and an FAQ
// page. Its appointments ask for both a date and a time, which sets them apart from the hotel's
// stays and the garage's drop-off days. The sections below must stay in step: tables first define
// the ids, then pages and sample rows use them.
AppTemplate clinic() {
    using namespace care_rows;
    // Facts about the business as a whole, kept apart from the tables. The currency sign is held
    // only here and sample prices are bare numbers, so another currency changes one value. The
    // hero is written with its "unsplash:" prefix because it does not pass through parts::photo.
    const Json site{{"style", "studio"},
                    {"tagline", "Gentle, modern dental care"},
                    {"hero", "unsplash:1629909613654-28e377c37b09"},
                    {"about", "Family dentistry with the latest technology and a calm, unhurried approach."},
                    {"address", "27 River Lane"},
                    {"phone", "0131 496 0654"},
                    {"email", "hello@riversidedental.example"},
                    {"currency", "£"},
                    {"footer", "NHS & private patients · Step-free access · Nervous patients welcome"}};

    // Of the tables written out here only "appointments" has "add" access. Its two link fields
    // name "treatments" and "doctors" by id; the treatment is required, while the dentist is
    // optional so that a patient need not have a preference. The .manager flag on the medical
    // notes becomes "manager_only" in the field map, and dropping it would remove the one thing
    // that marks the field as staff-only. The status list opens with "Confirmed", in keeping with
    // the form's closing words, "You’re booked!".
    const Json tables = Json::array({
        specTable("treatments", "Treatments", "What you offer", "see",
                  {specField("name", "Treatment", "text", {.req = true}),
                   specField("description", "Description", "longtext"),
                   specField("duration", "Minutes", "number"), specField("price", "From", "money"),
                   specField("category", "Category", "choice",
                             {.options = {"Check-ups & hygiene", "Cosmetic", "Fillings & repairs",
                                          "Orthodontics", "Emergency"}}),
                   specField("photo", "Photo", "image"), specField("popular", "Popular", "yesno")}),
        specTable("doctors", "Our dentists", "Doctors and hygienists", "see",
                  {specField("name", "Name", "text", {.req = true}), specField("role", "Role", "text"),
                   specField("bio", "About", "longtext"), specField("photo", "Photo", "image"),
                   specField("qualifications", "Qualifications", "text")}),
        // Medical notes are health data: staff write them, the public form never asks.
        specTable("appointments", "Appointments", "Appointment requests", "add",
                  {specField("name", "Patient name", "text", {.req = true}),
                   specField("phone", "Phone", "phone", {.req = true}), specField("email", "Email", "email"),
                   specField("treatment", "Treatment", "link", {.req = true, .link = "treatments"}),
                   specField("doctor", "Preferred dentist", "link", {.link = "doctors"}),
                   specField("date", "Date", "date", {.req = true}),
                   specField("time", "Time", "time", {.req = true}),
                   specField("reason", "Reason for visit", "longtext"),
                   parts::statusField({"Confirmed", "Completed", "Cancelled", "No-show"}),
                   specField("new_patient", "New patient", "yesno"),
                   specField("nhs_private", "NHS or private", "choice", {.options = {"NHS", "Private"}}),
                   specField("medical_notes", "Medical notes", "longtext", {.manager = true})}),
        openingHoursTable(),
        specTable("plans", "Membership plans", "Monthly plans for regular care", "see",
                  {specField("name", "Plan", "text", {.req = true}),
                   specField("description", "What’s included", "longtext"),
                   specField("price", "Per month", "money"), specField("popular", "Most popular", "yesno")}),
        vouchersTable("Gift vouchers for whitening and hygiene visits"),
        reviewsTable("patients"),
        closedDaysTable(),
    });

    // The hero's link "book" is the id of the appointments page, so both change together. The
    // "availability" block and the form on that page name the same table, "appointments", whose
    // required date and time fit a search for a free slot. The home page's treatment list turns
    // search off and is narrowed to "popular", while the treatments page leaves search on and
    // shows the whole table. The FAQ tells people to tick “New patient”, which is the label of the
    // "new_patient" field, so rewording one means rewording the other.
    const Json pages = Json::array({
        page("home", "Home",
             {heroBlock("Healthy smiles, without the worry",
                        "Friendly dentists, clear prices and appointments that suit you.",
                        {.button = "Request an appointment", .link = "book"}),
              featuresBlock(
                  "Care that puts you at ease",
                  {"Nervous patients welcome: Gentle, unhurried appointments — we explain everything first.",
                   "Clear prices: Every treatment priced up front, with NHS and private options.",
                   "Same-day emergencies: In pain? Call before 10am and we’ll see you today.",
                   "Family friendly: Children seen free with a parent on a membership plan."}),
              onlyWith(listBlock("treatments", "Popular treatments", false), "popular"),
              parts::testimonialsBlock("What our patients say"),
              parts::contactBlock("Find the practice",
                                  "Ground-floor practice with step-free access. Free parking for "
                                  "patients behind the building.")}),
        page("treatments", "Treatments",
             {heroBlock("Treatments & prices",
                        "From check-ups to clear aligners. Prices are a guide: your dentist "
                        "confirms yours at your visit."),
              listBlock("treatments", "Treatments")}),
        page("team", "Our dentists",
             {heroBlock("Meet our team", "Experienced, gentle and here to help."),
              listBlock("doctors", "Dentists", false)}),
        page("book", "Appointments",
             {heroBlock("Book an appointment", "Choose a day and see when our dentists are free."),
              tableBlock("availability", "appointments", "Find a free appointment"),
              formBlock("appointments", "Your appointment", "Book appointment",
                        "You’re booked! We’ll send a reminder the day before.")}),
        page(
            "plans", "Plans & gifts",
            {heroBlock("Membership plans",
                       "Spread the cost of regular check-ups and hygiene visits, with savings on treatment."),
             listBlock("plans", "Plans", false),
             formBlock("vouchers", "Give a brighter smile", "Request voucher",
                       "Thank you! We’ll call to take payment and then send the voucher code.")}),
        page("faq", "FAQ",
             {heroBlock("Questions patients ask", "If yours isn’t here, call us — a real person answers."),
              textBlock(
                  "## Appointments\n"
                  "### How do I register as a new patient?\n"
                  "Book any appointment online and tick “New patient”. Arrive ten minutes early to fill in "
                  "your medical history.\n"
                  "### What if I need to cancel?\n"
                  "Please give us 24 hours’ notice, by phone or with the link in your reminder, so someone "
                  "else can have the time.\n"
                  "### Do you see emergencies?\n"
                  "Yes. Call before 10am and we keep same-day slots for pain, swelling and broken teeth."),
              textBlock(
                  "## Costs\n"
                  "### Do you take NHS patients?\n"
                  "Yes, for check-ups and treatment that is clinically needed. Cosmetic treatments such as "
                  "whitening are private.\n"
                  "### Can I spread the cost?\n"
                  "Our membership plans cover check-ups and hygiene visits for a monthly fee, and larger "
                  "treatments can be paid in instalments."),
              textBlock(
                  "## Your visit\n"
                  "### I’m nervous about the dentist. Can you help?\n"
                  "Many of our patients are. Tell us when you book: we take it slowly, explain each step and "
                  "you can stop at any time.\n"
                  "### Is there parking?\n"
                  "Free patient parking behind the practice, and the number 23 bus stops outside.")}),
        contactPage("Monday to Friday. Call us, drop in, or book online any time."),
    });

    // Keys are table ids and each value is an array of rows. Appointments and vouchers get no
    // sample rows, so a new app starts without invented patients. Three of the seven treatments
    // carry the popular mark that the home page's list names; with none marked, that list would
    // have no row to pick. A single opening-hours row is wrapped in Json::array to make plain that
    // the value is still an array, not the row itself.
    Json example{
        {"treatments",
         {treatment("Check-up & clean", "Full examination, scale and polish.", 40, 65, "Check-ups & hygiene",
                    {.popular = true, .photo = "1588776814546-1ffcf47267a5"}),
          treatment("Teeth whitening", "Custom trays and professional gel for a brighter smile at home.", 30,
                    299, "Cosmetic", {.popular = true}),
          treatment("White filling", "A tooth-coloured filling that matches your smile.", 45, 120,
                    "Fillings & repairs"),
          // Free: the price is a real zero, not a missing one.
          treatment("Invisalign consultation",
                    "A free scan and a chat about straightening with clear aligners.", 30, 0, "Orthodontics",
                    {.popular = true, .photo = "1606811971618-4486d14f3f99"}),
          treatment("Emergency appointment", "Same-day help for pain, swelling or a broken tooth.", 30, 85,
                    "Emergency", {.photo = "1609840114035-3c981b782dfe"}),
          treatment("Hygienist visit", "A deep clean and advice to keep your gums healthy.", 30, 55,
                    "Check-ups & hygiene"),
          treatment("Composite bonding", "Reshape chipped or uneven teeth in a single visit.", 60, 250,
                    "Cosmetic")}},
        {"doctors",
         {doctor("1559839734-2b71ea197ec2", "Dr Sarah Patel", "Principal dentist",
                 "Sarah founded the practice and is known for putting nervous patients at ease.",
                 "BDS (Edinburgh), PG Cert Conscious Sedation"),
          doctor("1612349317150-e413f6a5b16d", "Dr James Okafor", "Dentist · implants",
                 "James places and restores implants and loves a complex smile makeover.",
                 "BDS, MSc Implant Dentistry"),
          doctor("1594824476967-48c8b964273f", "Emma Clarke", "Hygienist",
                 "Emma keeps gums healthy with gentle, thorough cleans and honest advice.",
                 "Dip Dental Hygiene & Therapy")}},
        {"opening_hours", Json::array({parts::openingHoursRow("08:30", "18:00", "Monday – Friday")})},
        {"plans",
         {carePlan("Essential care", 14.5,
                   "Two check-ups and two hygienist visits a year, plus 10% off treatment."),
          carePlan("Complete care", 22,
                   "Everything in Essential, plus emergency cover and 20% off treatment.", {.popular = true}),
          carePlan("Family plan", 42, "Complete care for two adults; children seen free.")}},
        {"reviews",
         {parts::reviewRow(
              "Laura B.", 5,
              "I was terrified of dentists. Dr Patel was so patient that I actually look forward "
              "to check-ups now.",
              "Google"),
          parts::reviewRow("Mohammed A.", 5,
                           "Seen the same day with a broken tooth and out pain-free within the hour.",
                           "Google"),
          parts::reviewRow("Karen T.", 5, "Friendly reception, clear prices and the best clean I’ve had.",
                           "NHS website")}},
        {"closures", parts::usualClosedDays()},
    };

    // Designated initialisers have to follow the order in which AppTemplate declares its members,
    // and the same goes for the nested SetupQuestion. The names question leaves .field out and so
    // falls back to "name", the required field of "doctors". The three plan parts are const and
    // stay intact when passed on; the example is moved, so nothing may read it afterwards. The
    // range given to hoursQuestion is separate from the sample hours row, and changing one does
    // not change the other.
    return {.id = "clinic",
            .name = "Clinic · appointments",
            .summary =
                "Treatments by category, dentists, membership plans, FAQs and appointments at a time that’s "
                "free.",
            .setup = {{.question = "Who are your dentists or doctors? Their names, one a line",
                       .kind = "names",
                       .hint = "e.g. Dr Sarah Patel\nDr James Okafor",
                       .table = "doctors"},
                      parts::hoursQuestion("08:30-17:30")},
            .plan = parts::plan("Riverside Dental",
                                "Patients see treatments and doctors and request an appointment.", site,
                                tables, pages),
            .example = std::move(example)};
}

// Builds the guesthouse, where a booking covers a span of nights rather than a moment. It writes
// its own "opening_hours" table instead of calling openingHoursTable(), because it needs two extra
// times, and that choice is why the sample hours row is completed by hand further down.
AppTemplate hotel() {
    using namespace care_rows;
    // The tagline and the home page text both speak of eight rooms, and the rooms question in the
    // setup list carries "8" as its answer. These are separate literals, so a change to the number
    // has to be made in each.
    const Json site{
        {"style", "coast"},
        {"tagline", "Eight rooms by the sea"},
        {"hero", "unsplash:1566073771259-6a8506099945"},
        {"about",
         "A small boutique guesthouse with sea views, local breakfasts and the beach two minutes away."},
        {"address", "1 Quay Road, St Ives"},
        {"phone", "01736 496 0987"},
        {"email", "stay@harbourhouse.example"},
        {"currency", "£"},
        {"footer", "Dogs welcome · Free parking permits · Check-in from 3pm"}};

    // Both dates, the room and the party size are required, so each booking says which room is
    // taken and for which nights. The hours table keeps the id "opening_hours" although its title
    // differs, because hoursBlock() reads that id; its last argument, true, makes it a "single"
    // table holding one record instead of a list. Deposit and total are marked for the manager, so
    // amounts are kept apart from what a guest fills in. The closed-days table gets its own title
    // and purpose, since here a closed day rules out a stay and not a visit.
    const Json tables = Json::array({
        specTable("rooms", "Rooms", "Rooms and nightly prices", "see",
                  {specField("name", "Room", "text", {.req = true}),
                   specField("description", "Description", "longtext"),
                   specField("guests", "Sleeps up to", "number"),
                   specField("bed", "Bed", "choice", {.options = {"Double", "King", "Twin", "Family"}}),
                   specField("price", "Per night", "money"), specField("sea_view", "Sea view", "yesno"),
                   specField("photo", "Photo", "image"), specField("size_sqm", "Size (m²)", "number"),
                   specField("breakfast", "Breakfast included", "yesno"),
                   specField("min_nights", "Minimum nights", "number")}),
        // Two dates and a room, no time: a stay of some nights, which the room finder reads.
        specTable("bookings", "Bookings", "Booking requests", "add",
                  {specField("name", "Your name", "text", {.req = true}),
                   specField("phone", "Phone", "phone", {.req = true}), specField("email", "Email", "email"),
                   specField("room", "Room", "link", {.req = true, .link = "rooms"}),
                   specField("check_in", "Check-in", "date", {.req = true}),
                   specField("check_out", "Check-out", "date", {.req = true}),
                   specField("guests", "Guests", "number", {.req = true}),
                   specField("requests", "Requests", "longtext"),
                   parts::statusField({"Requested", "Confirmed", "Checked in", "Cancelled"}),
                   specField("arrival", "Arriving around", "choice",
                             {.options = {"Before 3pm", "3pm – 6pm", "6pm – 9pm", "After 9pm"}}),
                   specField("deposit", "Deposit", "money", {.manager = true}),
                   specField("total", "Total", "money", {.manager = true})}),
        // The hotel's own hours table: reception times and the check-in and check-out times.
        specTable("opening_hours", "Reception & check-in",
                  "When reception is open, and check-in and check-out times", "see",
                  {specField("opens", "Reception opens", "time"),
                   specField("closes", "Reception closes", "time"), specField("days", "Days", "text"),
                   specField("checkin_from", "Check-in from", "time"),
                   specField("checkout_by", "Check-out by", "time")},
                  true),
        specTable("amenities", "Amenities", "What guests can enjoy", "see",
                  {specField("name", "Amenity", "text", {.req = true}),
                   specField("description", "Description", "longtext"),
                   specField("photo", "Photo", "image")}),
        reviewsTable("guests"),
        closedDaysTable("Closed dates", "Dates we are closed (holidays, winter break): no stays then"),
    });

    // The word "stay" serves two ends: it is the id of the page about breakfast and parking, and
    // the type of the block on the "book" page that finds free rooms. Renaming one must not touch
    // the other. The "stay" block runs over "bookings", not "rooms", as the taken dates are held
    // there. The room list on the home page is not narrowed with onlyWith(), because "rooms" has
    // no popular field to narrow by.
    const Json pages = Json::array({
        page(
            "home", "Home",
            {heroBlock("Wake up to the sea", "Eight calm, light rooms a short walk from the beach.",
                       {.button = "Check availability", .link = "book"}),
             textBlock("## A small hotel with a big welcome\n"
                       "Local breakfasts, sea air and quiet nights. Everything you need, nothing you don’t."),
             featuresBlock("Why guests return",
                           {"Sea views: Most rooms look straight over the harbour and lighthouse.",
                            "Cornish breakfast: Local eggs, smoked fish and bread from the bakery next door.",
                            "Two minutes to the beach: Towels, buckets and spades waiting by the door.",
                            "Dogs welcome: Beds, bowls and treats for four-legged guests."}),
             listBlock("rooms", "Rooms", false), parts::testimonialsBlock("What guests say"),
             parts::contactBlock(
                 "Find us",
                 "On the harbour front. Parking permits for the Island car park are free for guests.")}),
        page("rooms", "Rooms",
             {heroBlock("Our rooms",
                        "Every room has a king-size or twin beds, a rain shower, fast Wi-Fi and Cornish "
                        "toiletries."),
              listBlock("rooms", "Rooms", false), tableBlock("gallery", "rooms", "A look inside")}),
        page("book", "Book",
             {heroBlock("Book your stay",
                        "Choose your dates, see which rooms are free and what the stay costs; "
                        "we’ll confirm by email."),
              tableBlock("stay", "bookings", "Find a free room"),
              formBlock("bookings", "Your stay", "Request booking",
                        "Thank you! We’ll email you to confirm your stay.")}),
        page(
            "stay", "Your stay",
            {heroBlock("Your stay with us",
                       "Breakfast, beach kit, parking and a few things that make a weekend by the sea easy."),
             listBlock("amenities", "Amenities", false), hoursBlock("Reception & check-in")}),
        contactPage("Reception is open every day. Call, email or drop by — we love to help plan your stay.",
                    {.hero = "Get in touch"}),
    });

    // Starts from the shared hours row and is then extended, which is why it is a named, non-const
    // variable. The other templates with opening hours can use the helper's result directly.
    Json reception = parts::openingHoursRow("08:00", "22:00", "Every day");
    // Matches the extra "checkin_from" field of this template's own hours table. It is a time of
    // day, unlike "check_in" in "bookings", which is the date a guest arrives.
    reception["checkin_from"] = "15:00";
    // This and the line above must run before the example is built, since the row is moved into it
    // there; keys set later would be missing from the sample.
    reception["checkout_by"] = "11:00";
    // The rows cover all four bed options, with three rooms on the sea side and one without, so
    // both cases of "sea_view" appear. Bookings have no sample rows. The closure is wrapped in
    // Json::array for the same reason as the reception row: there is just one, and the value still
    // has to be an array of rows.
    Json example{
        {"rooms",
         {room("1590490360182-c33d57733427", "Harbour View",
               "Our favourite: a king bed facing the boats and lighthouse.", 2, "King", 165, true, 24),
          room("1505693416388-ac5ce068fe85", "The Loft",
               "Up in the eaves, with a skylight over the bed and a window seat on the bay.", 2, "Double",
               145, true, 22),
          room("1595576508898-0ad5c879a061", "Garden Twin",
               "Quiet twin room at the back, opening onto our little walled garden.", 2, "Twin", 115, false,
               18),
          room("1611892440504-42a792e24d32", "Family Suite",
               "Two rooms, a king bed and bunks, with the whole harbour from the window.", 4, "Family", 210,
               true, 38)}},
        {"opening_hours", Json::array({std::move(reception)})},
        {"amenities",
         {amenity("Cornish breakfast", "Local eggs, smoked fish and fresh bread, served until ten.",
                  "1533089860892-a7c6f0a88666"),
          amenity("Beach two minutes away", "Towels, buckets and spades are waiting by the door.",
                  "1507525428034-b723cf961d3e"),
          amenity("Free parking permits",
                  "A free permit for the Island car park for every night of your stay."),
          amenity("Dogs welcome", "Beds, bowls and treats for four-legged guests in every room."),
          amenity("Fast Wi-Fi", "Fibre broadband in every room, fast enough for video calls."),
          amenity("Late check-out", "Stay until 1pm on Sundays when the room is free; just ask.")}},
        {"reviews",
         {parts::reviewRow(
              "Claire D.", 5,
              "Waking up to the harbour was magical, and the breakfast was the best of our trip.",
              "Tripadvisor"),
          parts::reviewRow("Ben H.", 5, "Spotless room, warm welcome and our dog was spoiled rotten.",
                           "Booking.com"),
          parts::reviewRow("Sophie L.", 4,
                           "Lovely spot two minutes from the beach. The Loft is small but so cosy.",
                           "Google")}},
        {"closures", Json::array({closedDayRow("Winter break", "2027-01-11", "2027-01-14")})},
    };

    // The count question pairs the table with the prefix "Room" and leaves .field at "name",
    // whereas the value question sets .field to "guests", the capacity in "rooms" and not the
    // party size in "bookings". Answers are strings even when they are numbers, as the member's
    // type requires. The site questions use the keys "check_in" and "check_out", which are
    // distinct from the sample row's "checkin_from" and "checkout_by", so editing either pair
    // leaves the other as it was.
    return {
        .id = "hotel",
        .name = "Hotel · guesthouse",
        .summary = "Rooms with photos and prices, free rooms for any dates, rooms by night for the manager, "
                   "amenities and booking requests.",
        .setup = {{.question = "How many rooms do you have?",
                   .kind = "count",
                   .table = "rooms",
                   .prefix = "Room",
                   .answer = "8"},
                  {.question = "How many guests does a room usually sleep?",
                   .kind = "value",
                   .table = "rooms",
                   .field = "guests",
                   .answer = "2"},
                  parts::hoursQuestion("07:00-23:00"),
                  parts::siteQuestion("Check-in time", "check_in", "e.g. from 15:00"),
                  parts::siteQuestion("Check-out time", "check_out", "e.g. by 11:00")},
        .plan = parts::plan("The Harbour House", "Guests see rooms and request a stay.", site, tables, pages),
        .example = std::move(example)};
}

// Builds the repair garage. A customer leaves a car for a day and may ask for several jobs at
// once, so a booking has a drop-off date without a time and a list of services instead of a single
// one.
AppTemplate garage() {
    using namespace care_rows;
    // The address, the workshop paragraph on the home page and the footer's promises are separate
    // literals; a change to one of these facts has to be carried through the page texts by hand.
    const Json site{{"style", "clean"},
                    {"tagline", "Honest servicing & repairs"},
                    {"hero", "unsplash:1487754180451-c456f719a1fc"},
                    {"about", "Independent garage with main-dealer skills and fair, fixed prices."},
                    {"address", "Unit 9, Riverside Industrial Estate"},
                    {"phone", "0113 496 0246"},
                    {"email", "workshop@precisionmotors.example"},
                    {"currency", "£"},
                    {"footer", "Courtesy cars · Free local collection · 12-month parts warranty"}};

    // The name "services" is used twice: as the table of work on offer and as the field in
    // "bookings" that links to it. The field's type is "links", in the plural, where the other
    // templates' bookings use "link"; changing it to "link" would limit a booking to one job. The
    // quote and the workshop notes carry the manager flag, while mileage and the courtesy car do
    // not and so are left open to the customer. The status steps follow the car from "Booked" to
    // "Collected", with "Cancelled" last.
    const Json tables = Json::array({
        specTable("services", "Services", "Work and prices", "see",
                  {specField("name", "Service", "text", {.req = true}),
                   specField("description", "What’s included", "longtext"),
                   specField("price", "From", "money"), specField("time", "Takes", "text"),
                   specField("category", "Category", "choice",
                             {.options = {"MOT", "Servicing", "Brakes & tyres", "Repairs", "Diagnostics"}}),
                   specField("photo", "Photo", "image"), specField("popular", "Popular", "yesno")}),
        // A booking picks several services, without quantities: it is not an order basket.
        specTable("bookings", "Bookings", "Cars booked in", "add",
                  {specField("name", "Your name", "text", {.req = true}),
                   specField("phone", "Phone", "phone", {.req = true}),
                   specField("car", "Car (make & model)", "text", {.req = true}),
                   specField("plate", "Registration", "text", {.req = true}),
                   specField("services", "Services", "links", {.req = true, .link = "services"}),
                   specField("date", "Drop-off date", "date", {.req = true}),
                   specField("notes", "Describe the problem", "longtext"),
                   parts::statusField({"Booked", "In the workshop", "Ready", "Collected", "Cancelled"}),
                   specField("mileage", "Mileage", "number"),
                   specField("courtesy_car", "I need a courtesy car", "yesno"),
                   specField("quote", "Quote", "money", {.manager = true}),
                   specField("job_notes", "Workshop notes", "longtext", {.manager = true})}),
        openingHoursTable(),
        reviewsTable("drivers"),
        closedDaysTable(),
    });

    // The "book" page holds only a hero and the form, with no "availability" block as in the
    // clinic, because "bookings" has no time field to look up. The hero button's "book" must match
    // that page's id. The home list names "popular" through onlyWith() and has search off; the
    // services page lists the same table whole, with search left at its default of on.
    const Json pages = Json::array({
        page("home", "Home",
             {heroBlock("Expert car care at fair prices",
                        "Servicing, MOT and repairs for every make — with no surprises on the bill.",
                        {.button = "Book your car in", .link = "book"}),
              featuresBlock("Why drivers trust us",
                            {"No surprises: We call with a quote before any extra work, every time.",
                             "Main-dealer skills: Trained technicians and the latest diagnostic kit.",
                             "Courtesy cars: Keep moving while we look after yours.",
                             "12-month warranty: On every part we fit and every job we do."}),
              onlyWith(listBlock("services", "Most booked", false), "popular"),
              parts::testimonialsBlock("What drivers say"),
              parts::contactBlock("Find the workshop",
                                  "Unit 9 on the Riverside estate, signposted from the A65. Free "
                                  "collection within five miles.")}),
        page("services", "Services",
             {heroBlock("Services & prices",
                        "Fixed prices for the jobs we do most. Anything else, we quote first."),
              listBlock("services", "Services & prices")}),
        page("book", "Book",
             {heroBlock(
                  "Book your car in",
                  "Tell us about your car and pick a day. We’ll call with a quote before any extra work."),
              formBlock("bookings", "Booking", "Book in", "Thank you! We’ll call to confirm your booking.")}),
        contactPage("Monday to Friday and Saturday mornings. Call the workshop or book online."),
    });

    // The eight rows use each of the five category options at least once, and each category has to
    // be spelled as in the table. Three rows have the popular mark: the MOT test, the full service
    // and the diagnostics. Prices mix whole numbers with 54.85, which works because service()
    // takes the price as a Json. Each photo is given on the row that needs it; the full service
    // has the mark but no photo, which shows that the two extras are independent.
    Json example{
        {"services",
         {service("MOT test", "Full MOT with free retest within 10 days.", 54.85, "1 hour", "MOT",
                  {.popular = true, .photo = "1486262715619-67b85e0b08d3"}),
          service("Interim service", "Oil, filter and a 40-point check for cars that do high mileage.", 129,
                  "1.5 hours", "Servicing", {.photo = "1619642751034-765dfdf7c58e"}),
          service("Full service", "Every filter, plugs and fluids, with a stamped service book.", 229,
                  "3 hours", "Servicing", {.popular = true}),
          service("Brake pads (front)", "New front pads fitted and the discs checked.", 140, "1.5 hours",
                  "Brakes & tyres"),
          service("Air-con re-gas", "Refill and test so your air-con blows cold again.", 69, "45 minutes",
                  "Repairs"),
          service("Diagnostics", "We read the fault codes and tell you what the warning light means.", 45,
                  "30 minutes", "Diagnostics", {.popular = true, .photo = "1530046339160-ce3e530c7d2f"}),
          service("Tyre fitting", "Fitting, balancing and valves; we source the tyres too.", 65, "30 minutes",
                  "Brakes & tyres"),
          service("Clutch replacement", "A new clutch kit fitted and road-tested.", 495, "1 day",
                  "Repairs")}},
        {"opening_hours",
         Json::array({parts::openingHoursRow("08:00", "17:30", "Monday – Friday, Saturday mornings")})},
        {"reviews",
         {parts::reviewRow(
              "Gareth J.", 5,
              "They called before doing anything extra and the bill matched the quote to the penny.",
              "Google"),
          parts::reviewRow(
              "Nadia F.", 5,
              "Courtesy car waiting when I dropped off, and my car was ready the same afternoon.", "Google"),
          parts::reviewRow("Chris O.", 4, "Honest advice and fair prices. Busy, so book a few days ahead.",
                           "Facebook")}},
        {"closures", parts::usualClosedDays()},
    };

    // There is no names or count question, since no table here lists staff or rooms. Two of the
    // questions may be left empty, as their wording says, and their keys "courtesy_car" and
    // "warranty" are not in the site map above. "courtesy_car" is also the id of a yes/no field in
    // "bookings", where it records one customer's wish and not the garage's offer. The example is
    // moved into the result and must not be used after this.
    return {.id = "garage",
            .name = "Car repair garage",
            .summary =
                "Services with prices, bookings with car details and a workshop board, quotes and courtesy "
                "cars.",
            .setup = {parts::hoursQuestion("08:00-18:00"),
                      parts::siteQuestion("Do you offer courtesy cars? (say how, or leave empty)",
                                          "courtesy_car", "e.g. Free courtesy car, book ahead"),
                      parts::siteQuestion("Warranty on your work (or leave empty)", "warranty",
                                          "e.g. 12 months on parts and labour")},
            .plan = parts::plan("Precision Motors", "Drivers see services and book their car in.", site,
                                tables, pages),
            .example = std::move(example)};
}

// Builds the tutoring school, the only template here with no opening hours. That absence runs
// through the whole function: no hours table, no sample hours row, no hours question, and .hours =
// false on the contact page. Adding hours means changing all four places.
AppTemplate tutoring() {
    using namespace care_rows;
    // The footer promises groups of ten or fewer, and the home page repeats it. Class sizes
    // themselves are kept per course in "seats", so these texts do not follow when a course's
    // number changes.
    const Json site{{"style", "studio"},
                    {"tagline", "Confidence in every subject"},
                    {"hero", "unsplash:1523240795612-9a054b0db644"},
                    {"about", "Small-group and one-to-one tutoring from qualified teachers."},
                    {"address", "14 Library Walk"},
                    {"email", "hello@brightminds.example"},
                    {"phone", "020 7946 0777"},
                    {"currency", "£"},
                    {"footer", "Qualified teachers · DBS checked · Groups of 10 or fewer"}};

    // Links run in a chain: an enrolment points to a course, and a course to a tutor. "courses"
    // names "tutors" before that table appears in the list, which works here because a link is
    // only an id string. The course is required on an enrolment, while the parent is optional, as
    // one of the levels is "Adults". Payment combines fixed options with the manager flag;
    // .options has to come before .manager, the order in which FieldFlags declares them.
    const Json tables = Json::array({
        specTable(
            "courses", "Courses", "Courses on offer", "see",
            {specField("name", "Course", "text", {.req = true}),
             specField("subject", "Subject", "choice",
                       {.options = {"Maths", "English", "Science", "Languages", "Coding"}}),
             specField("level", "Level", "choice", {.options = {"Primary", "GCSE", "A-level", "Adults"}}),
             specField("schedule", "When", "text"), specField("description", "About", "longtext"),
             specField("price", "Per term", "money"), specField("photo", "Photo", "image"),
             specField("start_date", "Starts", "date"), specField("seats", "Places", "number"),
             specField("tutor", "Tutor", "link", {.link = "tutors"})}),
        specTable("enrolments", "Enrolments", "Students who signed up", "add",
                  {specField("student", "Student name", "text", {.req = true}),
                   specField("parent", "Parent / guardian", "text"),
                   specField("phone", "Phone", "phone", {.req = true}), specField("email", "Email", "email"),
                   specField("course", "Course", "link", {.req = true, .link = "courses"}),
                   specField("notes", "Anything we should know?", "longtext"),
                   parts::statusField({"New", "Confirmed", "Waiting list", "Cancelled"}),
                   specField("year_group", "School year", "text"),
                   specField("payment", "Payment", "choice",
                             {.options = {"Unpaid", "Part paid", "Paid"}, .manager = true})}),
        specTable("tutors", "Tutors", "Our teachers", "see",
                  {specField("name", "Name", "text", {.req = true}), specField("subjects", "Teaches", "text"),
                   specField("bio", "About", "longtext"), specField("photo", "Photo", "image"),
                   specField("qualifications", "Qualifications", "text")}),
        reviewsTable("parents and students"),
        closedDaysTable("Term breaks", "Holidays and term breaks, when there are no lessons"),
    });

    // The "enrol" page puts the course list above the form so that a student can compare courses
    // before picking one in the form's link field. That list keeps search on, while the home page
    // shows the same table with search off. The hero button's "enrol" is a page id and the form's
    // "enrolments" a table id; they look alike but are not interchangeable.
    const Json pages = Json::array({
        page("home", "Home",
             {heroBlock("Learning that clicks",
                        "Patient, qualified tutors who build real understanding and confidence.",
                        {.button = "Enrol now", .link = "enrol"}),
              featuresBlock("Why families choose us",
                            {"Qualified teachers: Every tutor is a qualified, DBS-checked teacher.",
                             "Small groups: Ten students or fewer, so nobody gets left behind.",
                             "Progress you can see: A short report to parents every half term.",
                             "Exam ready: Past papers, mock exams and technique that wins marks."}),
              listBlock("courses", "Courses starting soon", false),
              parts::testimonialsBlock("What families say"),
              parts::contactBlock("Find us",
                                  "Upstairs at 14 Library Walk, next to the central library. Parents are "
                                  "welcome to wait in our café corner.")}),
        page("tutors", "Tutors",
             {heroBlock("Meet the tutors", "Experienced classroom teachers who love their subjects."),
              listBlock("tutors", "Tutors", false)}),
        page("enrol", "Enrol",
             {heroBlock("Enrol a student", "Choose a course and we’ll be in touch with everything you need."),
              listBlock("courses", "Choose a course"),
              formBlock("enrolments", "Enrolment", "Enrol",
                        "Thank you! We’ll email you the details within a day.")}),
        // No opening-hours table here: lessons run to the timetable of each course.
        contactPage("Questions about a course or which level is right? Call or email and a tutor will help.",
                    {.hero = "Talk to us", .hours = false}),
    });

    // Each course's last name argument repeats a tutor's name exactly as written in the rows above
    // it, since the name is what the link stores; a different spelling would point to nobody.
    // Start dates fall on the weekday given in the schedule, so the Tuesday maths course begins on
    // a Tuesday, and they all come after the Christmas closure ends. Moving one date means
    // checking both. Enrolments have no sample rows.
    Json example{
        {"tutors",
         {tutor("Mr Hughes", "Maths", "Twelve years teaching secondary maths, and a patient explainer.",
                "BSc Mathematics, PGCE", "1560250097-0b93528c311a"),
          tutor("Dr Okoro", "Chemistry & biology",
                "A research chemist turned teacher who makes the periodic table make sense.",
                "PhD Chemistry, QTS", "1573497019940-1c28c88b4f3e"),
          tutor("Mrs Bennett", "English & reading",
                "A primary teacher who turns reluctant readers into bookworms.", "BA English, PGCE Primary",
                "1580894732444-8ecded7900cd"),
          tutor("Ms Garcia", "Spanish & Python",
                "Teaches languages by day and code by night, with the same calm, step-by-step style.",
                "BA Modern Languages, MSc Computing")}},
        {"courses",
         {course("GCSE Maths booster", "Maths", "GCSE", "Tuesdays 17:00",
                 "Fill the gaps and practise exam questions before the summer papers.", 180, "2027-01-12", 10,
                 "Mr Hughes", "1596495578065-6e0763fa1178"),
          course("A-level Chemistry", "Science", "A-level", "Thursdays 18:00",
                 "Organic, inorganic and physical chemistry, with past-paper practice every week.", 220,
                 "2027-01-14", 8, "Dr Okoro"),
          course("Reading confidence", "English", "Primary", "Saturdays 10:00",
                 "Phonics, stories and games that make reading fun for ages 6 to 9.", 150, "2027-01-16", 8,
                 "Mrs Bennett", "1503676260728-1c00da094a0b"),
          course("Python for beginners", "Coding", "Adults", "Wednesdays 19:00",
                 "Write your first programs and automate everyday tasks, no experience needed.", 200,
                 "2027-01-13", 12, "Ms Garcia", "1515879218367-8466d910aaa4"),
          course("Conversational Spanish", "Languages", "Adults", "Mondays 19:00",
                 "Relaxed speaking practice for holidays, work and making friends.", 160, "2027-01-11", 10,
                 "Ms Garcia")}},
        {"reviews",
         {parts::reviewRow("Parent of Year 11 student", 5,
                           "Two grades up in maths in one term. Mr Hughes gave our son his confidence back.",
                           "Google"),
          parts::reviewRow("Olivia N.", 5,
                           "My daughter now reads at bedtime without being asked. Thank you, Mrs Bennett!",
                           "Facebook"),
          parts::reviewRow(
              "Ravi K.", 5,
              "The Python course was clear, friendly and practical. I use it at work every week.",
              "Google")}},
        {"closures",
         {closedDayRow("Christmas holidays", "2026-12-19", "2027-01-04"),
          closedDayRow("February half term", "2027-02-13", "2027-02-21")}},
    };

    // The one question fills "tutors" by name. Course rows refer to tutors by name as well, so the
    // sample courses match the sample tutors and not whatever names an answer brings. As .field is
    // not set, the answer goes with the default, "name". The line break inside .hint shows the
    // one-name-a-line form that the question asks for.
    return {.id = "tutoring",
            .name = "Tutoring & courses",
            .summary = "Courses with start dates and places left, tutors, and student enrolments.",
            .setup = {{.question = "Who are your tutors? Their names, one a line",
                       .kind = "names",
                       .hint = "e.g. Mr Hughes\nDr Okoro",
                       .table = "tutors"}},
            .plan = parts::plan("Bright Minds Tutoring", "Parents and students see courses and enrol.", site,
                                tables, pages),
            .example = std::move(example)};
}

} // namespace harlune::templates
