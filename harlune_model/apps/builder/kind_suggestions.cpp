/*
 * Supplies ready-made suggestions for planning an app and turns a plan into a short JSON outline.
 * Request text is lower-cased and run against tables of regular expressions: kindFeatures gathers
 * the features of the business kinds that match, while guessCurrency falls back on the first
 * currency row that matches. The tables, like the starter questions, are function-local statics,
 * built on first use and then handed out by reference. The patterns are written in lower case and
 * set no case option, so matching text that was not lower-cased would miss words such as "Hotel".
 */
#include "harlune_model/apps/builder/kind_suggestions.h"

#include "harlune_model/apps/spec_text.h"

#include <QRegularExpression>
#include <QString>

namespace harlune {

namespace {

QString qOf(std::string_view text) {
    // The size is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// One kind of business: when words is found in the lower-cased request, its features are offered
// in the order written. Kinds can overlap, so one request may match several of them.
struct BusinessKind {
    QRegularExpression words;
    std::vector<std::string> features;
};

// Each pattern needs a word start only, so it also matches the start of longer words ("caf" finds
// "café", "room" finds "rooms").
const std::vector<BusinessKind>& businessKinds() {
    // Compiling happens once, on the first call, since this list is walked for each request; C++
    // makes the initialisation of a local static thread-safe.
    static const std::vector<BusinessKind> kinds = [] {
        // The order of the rows matters: kindFeatures adds the features of matching rows from top
        // to bottom, wherever the words stand in the request.
        const std::pair<const char*, std::vector<std::string>> table[] = {
            {"\\b(restaurant|caf|food|pizza|kitchen|bar|takeaway|bakery|diner|bistro)",
             {"Online menu with photos and prices", "Table reservations", "Online ordering",
              "Takeaway and collection", "Delivery with fees and areas", "Kitchen display for orders",
              "Table and floor plan", "Allergens and dietary labels", "Special offers of the day"}},
            {"\\b(salon|barber|hair|beauty|spa|nail|massage|clinic|dentist|doctor|therap|physio|vet)",
             {"Online appointments", "Services and price list", "Choose your stylist or practitioner",
              "Staff rota and availability", "Appointment reminders", "Client records and notes",
              "Packages and courses"}},
            {"\\b(hotel|b&b|guest|apartment|holiday|room|hostel|stay)",
             {"Room booking with check-in and check-out", "Rooms with photos and prices",
              "Availability calendar", "Housekeeping list", "Guest requests", "Minimum stay rules"}},
            {"\\b(gym|fitness|yoga|class|studio|dance|martial|swim|course|school|tutor|lesson)",
             {"Class timetable", "Book a place in a class", "Places left on each class",
              "Memberships and passes", "Trainers or teachers", "Waiting list"}},
            {"\\b(shop|store|boutique|sell|product|retail|florist|butcher|grocer)",
             {"Product catalogue", "Online orders", "Stock levels", "Click and collect", "Delivery",
              "Discount codes"}},
            {"\\b(travel|tour|umrah|hajj|trip|agency|flight|visa)",
             {"Tour and package catalogue", "Online bookings for trips", "Departure dates and places left",
              "Traveller details and documents", "Visa and paperwork checklist", "Payment plans and deposits",
              "Group bookings"}},
            {"\\b(garage|mechanic|car|repair|mot|tyre|plumb|electric|clean|builder|handyman)",
             {"Service bookings", "Quotes and estimates", "Jobs board for the team",
              "Vehicle or property details", "Parts and stock"}},
            {"\\b(event|wedding|venue|party|concert|ticket|conference)",
             {"Events calendar", "Tickets and RSVPs", "Seating and capacity", "Guest lists",
              "Venue hire enquiries"}},
            {"\\b(estate|property|letting|rent|realtor)",
             {"Property listings", "Viewings booking", "Enquiries", "Landlord and tenant records"}},
        };
        std::vector<BusinessKind> compiled;
        for (const auto& [pattern, features] : table)
            compiled.push_back({QRegularExpression(QString::fromUtf8(pattern)), features});
        return compiled;
    }();
    return kinds;
}

// Features that kindFeatures appends whatever the request says, so a request that matches no kind
// still gets suggestions.
const std::vector<std::string>& generalFeatures() {
    static const std::vector<std::string> features{
        "Staff and user management (roles)",
        "Customer list (CRM)",
        "Contact form and enquiries",
        "Opening hours and closed days",
        "Photo gallery",
        "Reviews and testimonials",
        "Gift vouchers",
        "Loyalty points",
        "News and announcements",
        "Frequently asked questions",
        "Newsletter sign-up",
        "Dashboard with sales and bookings",
    };
    return features;
}

// Places and money words, tested in this order: the first that matches names the currency.
const std::vector<std::pair<QRegularExpression, std::string>>& currencyWords() {
    static const std::vector<std::pair<QRegularExpression, std::string>> words = [] {
        // Unlike the business kinds, these words need a boundary at both ends, so "uk" is not
        // found in "ukraine". Row order decides between several matches: "a paris cafe that takes
        // dollars" gives "$", because the dollar row stands before the euro row, although "paris"
        // comes first in the text.
        const std::pair<const char16_t*, const char*> table[] = {
            {u"\\b(london|uk|united "
             u"kingdom|britain|british|england|scotland|wales|manchester|birmingham|£|gbp|"
             u"pounds?)\\b",
             "£"},
            {u"\\b(usa|united states|america|new york|california|texas|chicago|dollars?|usd)\\b", "$"},
            {u"\\b(dubai|uae|abu dhabi|aed|dirham)\\b", "AED"},
            {u"\\b(saudi|riyadh|jeddah|sar|riyal)\\b", "SAR"},
            {u"\\b(euro|eur|germany|france|spain|italy|ireland|netherlands|paris|berlin|madrid|dublin)\\b",
             "€"},
        };
        std::vector<std::pair<QRegularExpression, std::string>> compiled;
        for (const auto& [pattern, currency] : table)
            compiled.emplace_back(QRegularExpression(QString::fromUtf16(pattern)), currency);
        return compiled;
    }();
    return words;
}

} // namespace

// Uses the key names that the plan prompt asks the model to answer with, so a changed plan can
// come back in the same shape. The single flag becomes the word "single" or "list" for the same
// reason.
Json planOutline(const AppSpec& spec) {
    Json tables = Json::array();
    for (const TableSpec& table : spec.tables)
        tables.push_back(Json{{"id", table.id},
                              {"title", table.title},
                              {"purpose", table.purpose},
                              {"kind", table.single ? "single" : "list"},
                              {"access", table.access.toJson()}});
    Json pages = Json::array();
    for (const PageSpec& page : spec.pages)
        pages.push_back(Json{{"id", page.id}, {"title", page.title}, {"purpose", page.purpose}});
    return Json{{"name", spec.name}, {"summary", spec.summary}, {"tables", tables}, {"pages", pages}};
}

// The answer is trimmed and must match as a whole: " aed " gives "AED" and "£" stays as it is, but
// "pounds" fails and is then ignored, since only text is searched for currency words.
std::optional<std::string> guessCurrency(std::string_view answer, std::string_view text) {
    static const QRegularExpression ownAnswer(QString::fromUtf16(u"^([£$€¥₹]|[A-Za-z]{3})$"));
    const QString given = qOf(trimView(answer));
    // Each accepted symbol is one UTF-16 unit long, so a length of 3 can only mean a letter code,
    // the one case that needs upper-casing.
    if (ownAnswer.match(given).hasMatch())
        return given.size() == 3 ? given.toUpper().toStdString() : given.toStdString();
    const QString lower = qOf(text).toLower();
    for (const auto& [words, currency] : currencyWords())
        if (words.match(lower).hasMatch())
            return currency;
    return std::nullopt;
}

// The values stand in the order multi, options, text. The order of the questions matters too,
// because questionsOf takes them from the front and stops once it has enough.
const std::vector<BuildQuestion>& starterQuestions() {
    static const std::vector<BuildQuestion> questions{
        {true,
         {"My customers", "My staff", "Only me (the manager)", "Suppliers or partners"},
         "Who will use the app?"},
        {true,
         {"Book or reserve", "Order and pay on collection", "Ask a question", "See prices and photos",
          "Leave a review"},
         "What should customers be able to do online?"},
        {false, {"Just me", "2 to 5 people", "6 to 20 people", "More than 20"}, "How big is your team?"},
        {false,
         {"On the manager page", "By phone call from Duz", "Both"},
         "How do you want to hear about new bookings or orders?"},
    };
    return questions;
}

// Joins the features of the matching kinds without removing repeats; featuresOf in
// plan_prompts.cpp does the merging. "A hotel with a restaurant" gives the 9 restaurant features,
// then the 6 hotel ones, then the 12 general ones, 27 in all.
std::vector<std::string> kindFeatures(std::string_view request) {
    const QString lower = qOf(request).toLower();
    std::vector<std::string> features;
    for (const BusinessKind& kind : businessKinds())
        if (kind.words.match(lower).hasMatch())
            features.insert(features.end(), kind.features.begin(), kind.features.end());
    // The general features go last so that a caller that cuts the list short loses them before the
    // ones that fit the business.
    features.insert(features.end(), generalFeatures().begin(), generalFeatures().end());
    return features;
}

} // namespace harlune
