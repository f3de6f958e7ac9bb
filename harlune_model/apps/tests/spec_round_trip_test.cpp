/*
 * Builds 400 pseudo-random JSON specs, one per seed, and checks that a spec which has been read
 * once is stable: writing it out and reading it again gives an equal spec, and cleaning it changes
 * nothing. SpecMaker works from the top down, with tables drawing their fields and pages drawing
 * their blocks. All of them take their numbers from one random engine, so the order of the draws
 * decides the whole spec and the seed alone is enough to rebuild a failing one. The test compares
 * parsed specs with each other and not with the raw input, so it does not show which values the
 * parser keeps.
 */
#include "harlune_model/apps/app_spec.h"

#include <gtest/gtest.h>

#include <random>

using namespace harlune;

namespace {

// Specs as a language model might write them: loose types, synonyms, repeated ids, lists past the caps,
// references that miss, and texts in several scripts.
class SpecMaker {
public:
    explicit SpecMaker(unsigned seed)
        : _random(seed) {}

    // Each call carries on from where the engine stopped, so a given seed stands for the first
    // call on a new maker. Adding, removing or moving a draw changes the specs that the existing
    // seeds give.
    Json spec() {
        Json spec = Json::object();
        // A key that fails its chance is left out rather than set to null, so missing keys are
        // covered as well as odd values.
        if (chance(90))
            spec["name"] = pick(_texts);
        if (chance(50))
            spec["summary"] = pick(_texts);
        if (chance(50))
            spec["theme"] = pick({"#C0392B", "#1f6feb", "red", " #abcdef ", ""});
        if (chance(50))
            spec["look"] = Json{{"dark", pick({Json(true), Json("true"), Json(false)})},
                                {"font", pick({"serif", "rounded", "Serif", "mono"})}};
        if (chance(30))
            spec["tagline"] = pick(_texts);
        Json site = Json::object();
        // The same key can be drawn more than once, and a repeat just writes the same value again.
        // Drawing currency, lat and currency gives a site with two keys.
        for (int i = upTo(8); i > 0; --i) {
            // upTo includes its upper end, so the size less one keeps the index inside the list.
            const auto& [key, value] = _siteValues[upTo(int(_siteValues.size()) - 1)];
            site[key] = value;
        }
        spec["site"] = site;
        if (chance(40))
            spec["features"] = Json{{"website", pick({Json(false), Json(true), Json("no")})},
                                    {"duz", pick({Json(false), Json(1)})}};
        Json tables = Json::array();
        // Up to 15 tables are drawn from 17 ids, so larger specs are likely to repeat an id.
        for (int i = upTo(15); i > 0; --i)
            tables.push_back(table());
        spec["tables"] = tables;
        Json pages = Json::array();
        for (int i = upTo(12); i > 0; --i)
            pages.push_back(page());
        spec["pages"] = pages;
        // This text is fixed, so its core names the page "home" and the table "menu" whether or
        // not the spec around it has them.
        if (chance(20))
            spec["core"] = Json::parse(
                R"({"template":"cafe","pages":["home"],"tables":{"menu":["name"]},"blocks":{"home":[{"type":"list","table":"menu"}]},"off":["x"]})");
        return spec;
    }

private:
    // The remainder runs from 0 to 99, so chance(20) is true for 0 to 19. A call uses up one draw
    // whether it succeeds or not, but the draws inside the branch it guards happen only on
    // success.
    bool chance(int percent) { return int(_random() % 100) < percent; }
    // Both ends are included: upTo(8) gives 0 to 8, so a loop that starts from it may not run at
    // all. The argument must not be -1, which would make the divisor zero.
    int upTo(int most) { return int(_random() % unsigned(most + 1)); }
    // A braced list at the call lands here, and the member lists go to the overload below. Neither
    // may be empty, because the remainder is taken by the size.
    Json pick(std::initializer_list<Json> values) {
        auto it = values.begin();
        std::advance(it, _random() % values.size());
        return *it;
    }
    Json pick(const std::vector<Json>& values) { return values[_random() % values.size()]; }

    // One table in ten is a bare text instead of an object, and one object in five carries its id
    // under "name".
    Json table() {
        if (chance(10))
            return pick(_tableIds);
        Json table = Json::object();
        table[chance(80) ? "id" : "name"] = pick(_tableIds);
        if (chance(50))
            table["title"] = pick(_texts);
        if (chance(40))
            table["purpose"] = pick(_texts);
        if (chance(70))
            table["kind"] = pick({"list", "single", "one record", "none", "many", "settings"});
        if (chance(85))
            table["access"] =
                pick({Json("see"), Json("add"), Json("see+add"), Json::array({"see", "add"}), Json("none"),
                      Json("customers can't see"), Json("private, add"), Json("public")});
        Json fields = Json::array();
        // There are only 22 field ids, so a table that draws more than 22 fields must repeat at
        // least one.
        for (int i = upTo(28); i > 0; --i)
            fields.push_back(field());
        table["fields"] = fields;
        return table;
    }

    // The type and the extras are drawn independently, so a date field may come with options and a
    // text field with a link.
    Json field() {
        if (chance(5))
            return pick(_fieldIds);
        Json field = Json::object();
        field["id"] = pick(_fieldIds);
        if (chance(60))
            field["label"] = pick(_texts);
        field["type"] =
            pick({"text", "Long text", "money", "Yes/No", "yesno", "date", "time", "datetime", "choice",
                  "select", "link", "links", "tel", "email", "Image URL", "chillies", "colour", "number"});
        if (chance(50)) {
            Json options = Json::array();
            for (int i = upTo(35); i > 0; --i)
                options.push_back(chance(20) ? Json{{"label", pick(_texts)}} : pick(_options));
            // The list is built before this choice, so its draws are used up even when the single
            // text with mixed separators takes its place.
            field["options"] = chance(80) ? options : Json("Small, Medium | Large/ XL");
        }
        // The target is any table id, whether or not this spec holds such a table.
        if (chance(40))
            field["link"] = pick(_tableIds);
        if (chance(20))
            field["required"] = pick({Json("Yes"), Json(true), Json(1), Json(" yes")});
        if (chance(20))
            field["manager_only"] = true;
        if (chance(10))
            field["qty"] = "true";
        // The key has to be a string, which holds because _fieldIds contains nothing else; the
        // same call on _texts could throw on its number. The blank second entry tests an allowed
        // value with no content.
        if (chance(15))
            field["when"] = Json{{pick(_fieldIds).get<std::string>(), Json::array({pick(_options), " "})}};
        return field;
    }

    // Eight page ids serve up to 12 pages, so a spec with more than eight pages has repeats.
    Json page() {
        Json page = Json::object();
        page["id"] = pick({"home", "menu", "order", "book", "admin", "about", "Contact Us", "rooms"});
        if (chance(50))
            page["title"] = pick(_texts);
        if (chance(30))
            page["manager"] = pick({Json(true), Json("yes")});
        Json blocks = Json::array();
        for (int i = upTo(14); i > 0; --i)
            blocks.push_back(block());
        page["blocks"] = blocks;
        return page;
    }

    Json block() {
        // A bare text becomes a text block as it stands, so only tidy ones are written that way.
        if (chance(5))
            return pick({"Come and see us", "\u0633\u0644\u0627\u0645 \U0001F339"});
        Json block = Json::object();
        block["type"] = pick({"hero", "banner", "text", "list", "menu", "cards", "form", "booking", "info",
                              "hours", "availability", "schedule", "stay", "gallery", "photos", "reviews",
                              "contact", "features", "carousel-2"});
        // The table reference goes under one of three keys, and it is written even for block types
        // such as "hero" or "text".
        block[pick({"table", "source", "data"}).get<std::string>()] = pick(_tableIds);
        if (chance(60))
            block["title"] = pick(_texts);
        if (chance(40))
            block["text"] = pick(_texts);
        // Both draws may give the same id, so a block can list one field twice.
        if (chance(30))
            block["fields"] = Json::array({pick(_fieldIds), pick(_fieldIds)});
        if (chance(20))
            block["only"] = pick(_fieldIds);
        if (chance(20))
            block["layout"] = pick({"menu", "timetable", "weekly", "grid"});
        if (chance(20))
            block["search"] = pick({Json(false), Json("no"), Json(true)});
        // No page above has the id "nowhere", so that link always misses; the other two hit only
        // if their page was drawn.
        if (chance(20))
            block["link"] = pick({"menu", "home", "nowhere"});
        if (chance(20))
            block["images"] = Json::array({"https://x.example/a.jpg", "ftp://no", "/files/ab1.png"});
        if (chance(15))
            block["items"] = Json::array({Json{{"title", "Fast"}, {"text", "Quick"}}, pick(_texts)});
        return block;
    }

    // The C++ standard fixes the numbers this engine gives for a seed. The helpers take plain
    // remainders of them instead of using the library's distributions, whose results may differ
    // between standard libraries.
    std::mt19937 _random;
    const std::vector<Json> _tableIds{
        "menu",          "Menu Items",        "menu_item", "orders",        "order",
        "bookings",      "customers",         "customer",  "staff_members", "rooms",
        "stays",         "opening_hours",     "settings",  "reviews",       "photos",
        "2 for 1 deals", "\u0645\u0646\u0648"};
    const std::vector<Json> _fieldIds{"name",         "price", "spicy",      "status",     "phone", "email",
                                      "home_address", "notes", "photo",      "date",       "time",  "day",
                                      "room",         "items", "customer",   "created_at", "id",    "type",
                                      "vegan",        "quote", "birth_date", "size"};
    const std::vector<Json> _texts{"Caf\u00e9 Rosa",
                                   " spaced ",
                                   "\u0645\u0646\u0648\u06cc \u0645\u0627",
                                   "\u0627\u0644\u0642\u0627\u0626\u0645\u0629",
                                   "Fresh \U0001F336 food",
                                   "Orders",
                                   "",
                                   42,
                                   "Monday",
                                   "Book a table",
                                   "Order online",
                                   std::string(2100, 'x')};
    const std::vector<Json> _options{
        "Small",    "Large",    "Monday",     "Tuesday", "Wednesday", "Thursday", "Friday",
        "Saturday", "Delivery", "Collection", "New",     "Done",      "",         "\u06a9\u0648\u0686\u06a9",
        3,          nullptr};
    // The footer is 1499 letters and an emoji, 1501 UTF-16 units in all, so a cut after 1500 units
    // would fall inside the emoji.
    const std::vector<std::pair<std::string, Json>> _siteValues{
        {"about", std::string(1600, 'a') + " b"},
        {"currency", "\u00a3"},
        {"language", "fa"},
        {"lat", "51.5"},
        {"lng", -0.12},
        {"delivery_radius_km", "2.55 km"},
        {"order_types", "delivery, pick up"},
        {"instagram", "@cafe"},
        {"facebook", "facebook.com/cafe/?x=1"},
        {"design", "mode=dark;fonts=Serif_Modern"},
        {"setup", "hours,menu,hours"},
        {"extras", "look2,accounts"},
        {"mcp", "team"},
        {"table_qr", "Yes"},
        {"hero", "/files/a1.jpg"},
        {"printers", R"([{"id":"bar","name":"Bar","link":"network","address":"10.0.0.2","copies":2}])"},
        {"tagline", " Hi \U0001F600 "},
        {"footer", std::string(1499, 'f') + "\U0001F600"},
        {"unknown", "x"},
        {"delivery_capacity", "05"},
        {"pay_online", "only"}};
};

} // namespace

// Reading what was written gives the same spec, and cleaning a cleaned spec changes nothing.
TEST(SpecRoundTrip, WrittenSpecsReadBackUnchanged) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const AppSpec read = AppSpec::fromJson(SpecMaker(seed).spec());
        const AppSpec again = AppSpec::fromJson(read.toJson());
        // The assertion ends the test at the first bad seed and prints both JSON forms, so they
        // can be compared without running it again.
        ASSERT_EQ(again, read) << "seed " << seed << "\n"
                               << read.toJson().dump() << "\n"
                               << again.toJson().dump();
        // This covers the other path: cleaned() on a spec that came from fromJson must have
        // nothing left to change.
        ASSERT_EQ(read.cleaned(), read) << "seed " << seed;
    }
}
