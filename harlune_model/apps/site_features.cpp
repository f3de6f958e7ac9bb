/*
 * Reads a template's plan and derives which features its website can offer, from the shape of its
 * tables and pages. The order table is found first, because its options decide collection and
 * delivery and because it must not count as a booking table. Tables that customers may add to and
 * that hold a date and a time then count as bookings. siteFeaturesOf puts these findings together
 * in a fixed offer order. The tests work on loose JSON, so a list that is absent or of another
 * type is read as empty.
 */
#include "harlune_model/apps/site_features.h"

#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/utf8.h"

#include <QString>

namespace harlune {

namespace {

// Access comes in two shapes: the plain text "add", or an object whose "add" is true.
bool customersAdd(const Json& table) {
    const Json& access = at(table, "access");
    return access == "add" || (access.is_object() && at(access, "add") == true);
}

const Json& listAt(const Json& map, const char* key) {
    // Static, so the returned reference stays valid after the call when there is no list to refer
    // to.
    static const Json empty = Json::array();
    const Json& list = at(map, key);
    return list.is_array() ? list : empty;
}

// Goes through QString so that letters outside ASCII are lower-cased too; this text is shown to
// the owner.
std::string lowerText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

// "pick", at most one character that is not a line break, then "up", at `at` of lower-cased text.
bool pickUpAt(std::string_view text, std::size_t at) {
    // `at` must not be past the end of the text, or substr throws; the caller passes only
    // positions that find returned.
    if (!text.substr(at).starts_with("pick"))
        return false;
    std::size_t next = at + 4;
    if (text.substr(next).starts_with("up"))
        return true;
    // Nothing follows "pick", so there is no character to decode.
    if (next >= text.size())
        return false;
    const utf8::Point between = utf8::decode(text, next);
    const bool lineBreak =
        between.code == '\n' || between.code == '\r' || between.code == 0x2028 || between.code == 0x2029;
    // One UTF-16 unit: characters beyond the basic plane are two, as the pattern counts them.
    return !lineBreak && between.code <= 0xFFFF && text.substr(next + between.size).starts_with("up");
}

// Copies only the objects, so the loops over the result can read every entry as a table.
Json tableMaps(const Json& tables) {
    Json maps = Json::array();
    if (tables.is_array())
        for (const Json& table : tables)
            if (table.is_object())
                maps.push_back(table);
    return maps;
}

bool anyOption(const std::vector<Json>& options, bool (*test)(const Json&)) {
    for (const Json& option : options)
        if (test(option))
            return true;
    return false;
}

std::string duzDescription(bool orders, bool bookings) {
    std::string text = "Your AI answers your calls: it knows your menu, prices and hours";
    if (orders)
        text += ", and takes orders";
    if (bookings)
        text += " and bookings";
    return text + ".";
}

} // namespace

bool isCollectOption(const Json& option) {
    const std::string text = lowerAscii(renderedText(option));
    if (text.find("collect") != std::string::npos || text.find("takeaway") != std::string::npos)
        return true;
    // Every "pick" is tried, not just the first: in "pick a time to pick-up" the first one fails
    // and the second matches.
    for (std::size_t at = text.find("pick"); at != std::string::npos; at = text.find("pick", at + 1))
        if (pickUpAt(text, at))
            return true;
    return false;
}

bool isDeliverOption(const Json& option) {
    // Only the start counts: "Delivered" matches, "Home delivery" does not.
    return lowerAscii(renderedText(option).substr(0, 7)) == "deliver";
}

// An order table is one customers may add to, with a links field that carries quantities; its id
// and title play no part.
bool isOrderTable(const Json& table) {
    if (!customersAdd(table))
        return false;
    for (const Json& field : listAt(table, "fields"))
        if (field.is_object() && at(field, "type") == "links" && at(field, "qty") == true)
            return true;
    return false;
}

// The first match wins. The pointer leads into `tables`, so it is valid only while that array
// lives unchanged.
const Json* orderTableOf(const Json& tables) {
    if (!tables.is_array())
        return nullptr;
    for (const Json& table : tables)
        if (isOrderTable(table))
            return &table;
    return nullptr;
}

// A single collection or delivery option is enough, so a choice of "Dine-in" and "Collection"
// qualifies.
bool isOrderTypeField(const Json& field) {
    if (at(field, "type") != "choice")
        return false;
    for (const Json& option : listAt(field, "options"))
        if (isCollectOption(option) || isDeliverOption(option))
            return true;
    return false;
}

const Json* orderTypeFieldOf(const Json& table) {
    // Fields kept for the manager are passed over, as the customer would not be the one choosing
    // there.
    for (const Json& field : listAt(table, "fields"))
        if (field.is_object() && at(field, "manager_only") != true && isOrderTypeField(field))
            return &field;
    return nullptr;
}

std::vector<Json> orderOptionsOf(const Json& orderTable) {
    const Json* field = orderTypeFieldOf(orderTable);
    // An order table without such a field is taken as collection only, so siteFeaturesOf still
    // offers collection for it.
    if (!field)
        return {Json("Collection")};
    const Json& options = listAt(*field, "options");
    return {options.begin(), options.end()};
}

std::vector<Json> bookingTablesOf(const Json& tables) {
    std::vector<Json> bookings;
    if (!tables.is_array())
        return bookings;
    const Json* orders = orderTableOf(tables);
    for (const Json& table : tables) {
        // The order table is told apart by address, which works because orderTableOf searched this
        // same array. Without this, an order table with a date and a time would also count as
        // bookings.
        if (!customersAdd(table) || &table == orders)
            continue;
        bool date = false;
        bool time = false;
        for (const Json& field : listAt(table, "fields"))
            if (field.is_object()) {
                const std::string type = renderedText(at(field, "type"));
                // The date and the time may come from different fields, in any order; a datetime
                // field counts as the time.
                date = date || type == "date";
                time = time || type == "time" || type == "datetime";
            }
        if (date && time)
            bookings.push_back(table);
    }
    return bookings;
}

bool isDecorationBlock(const Json& block) {
    const Json& type = at(block, "type");
    return type == "hero" || type == "text" || type == "features";
}

bool isEntryBlock(const Json& block) {
    const Json& type = at(block, "type");
    return type == "form" || type == "availability";
}

bool isGalleryBlock(const Json& block) {
    return at(block, "type") == "gallery";
}

bool isReviewsTable(const Json& table) {
    return at(table, "id") == "reviews";
}

bool isTableBookingTable(const Json& table) {
    const std::string text =
        lowerAscii(renderedText(at(table, "id")) + " " + renderedText(at(table, "purpose")));
    return text.find("reservation") != std::string::npos || text.find("table") != std::string::npos;
}

// The id is matched with its case as it stands: "menu_items" counts, "Menu" does not.
bool isMenuTable(const Json& table) {
    return renderedText(at(table, "id")).find("menu") != std::string::npos;
}

std::vector<SiteFeature> siteFeaturesOf(const AppTemplate& from, bool marketAllowed) {
    const Json tables = tableMaps(at(from.plan, "tables"));
    // This copy must stay alive through the function, since `orders` points into it.
    const Json* orders = orderTableOf(tables);
    // Without an order table the options stay empty, so the "Collection" default of orderOptionsOf
    // does not apply.
    const std::vector<Json> options = orders ? orderOptionsOf(*orders) : std::vector<Json>{};
    const std::vector<Json> bookings = bookingTablesOf(tables);

    std::vector<SiteFeature> features;
    if (anyOption(options, isCollectOption))
        features.push_back(
            {"collection", "Orders to collect", "Customers order on your website and pick it up."});
    // Separate from the collection test, so a template whose options are "Collection" and
    // "Delivery" gets both features.
    if (anyOption(options, isDeliverOption)) {
        features.push_back(
            {"delivery", "Delivery",
             "Customers order on your website and you bring it to them. You set the fee, the minimum "
             "order and how far you go."});
        features.push_back(
            {"drivers_take", "Drivers pick deliveries themselves",
             "Your drivers see new deliveries and take them. Off: you give each one to a driver.", false,
             "delivery"});
    }
    if (orders)
        features.push_back(
            {"pay_online", "Pay by card online",
             "Customers can pay when they order; the money goes to your bank. You connect your bank on "
             "the Payments page; until then they pay when they collect or on delivery.",
             false});
    if (!bookings.empty()) {
        bool forTables = false;
        // One table-booking table decides the wording for all of them, as there is a single
        // "booking" feature however many tables take bookings.
        for (const Json& table : bookings)
            forTables = forTables || isTableBookingTable(table);
        if (forTables) {
            features.push_back({"booking", "Table bookings",
                                "Customers book a table on your website and see which tables are free."});
        } else {
            // The list is not empty here, so front() is valid. The first booking table gives the
            // words, its title standing in for an empty purpose, lower-cased because they come
            // mid-sentence.
            const std::string purpose = textOf(at(bookings.front(), "purpose"));
            const std::string what = purpose.empty() ? textOf(at(bookings.front(), "title")) : purpose;
            features.push_back(
                {"booking", "Online bookings", "Customers book on your website: " + lowerText(what) + "."});
        }
    }
    bool reviews = false;
    bool menu = false;
    for (const Json& table : tables) {
        reviews = reviews || isReviewsTable(table);
        menu = menu || isMenuTable(table);
    }
    if (reviews)
        features.push_back({"reviews", "Reviews", "A section with the reviews you choose to show."});
    bool gallery = false;
    // One gallery block on any page is enough.
    for (const Json& page : listAt(from.plan, "pages"))
        for (const Json& block : listAt(page, "blocks"))
            gallery = gallery || isGalleryBlock(block);
    if (gallery)
        features.push_back({"gallery", "Photo gallery", "A section with your photos."});
    // Needs both the caller's permission and a menu table.
    if (marketAllowed && menu)
        features.push_back({"market", "Listed on Brenvik",
                            "Customers nearby find you in the Brenvik app and order from you there."});
    // Added without a condition, so the result is never empty; only its description depends on
    // orders and bookings.
    features.push_back(
        {"duz", "AI receptionist on your phone", duzDescription(orders != nullptr, !bookings.empty())});
    return features;
}

} // namespace harlune
