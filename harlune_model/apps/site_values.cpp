/*
 * Names the keys a site's settings may use and turns a raw value into one normal form, or refuses
 * it. AppSpec::cleanSiteValue trims the value and sends it, by key, either to a check that accepts
 * or refuses it as it stands, or to a helper that rewrites it, for example as a list in fixed
 * order or a number in fixed format. The helpers share split, joined and decimalOf and keep no
 * changing state between calls. An empty optional means that nothing usable was left.
 */
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/image_ref.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/social_link.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace harlune {

// cleanSiteValue does not consult this list: a key added here without a branch there takes any
// non-empty text, cut at 1500. The branches compare against these exact spellings, so a renamed
// key must change in both places. The vector is built on the first call and shared by reference.
const std::vector<std::string>& AppSpec::siteKeys() {
    static const std::vector<std::string> keys{"style",
                                               "design",
                                               "tagline",
                                               "about",
                                               "logo",
                                               "hero",
                                               "address",
                                               "phone",
                                               "email",
                                               "footer",
                                               "currency",
                                               "booking_minutes",
                                               "delivery_fee",
                                               "min_order",
                                               "language",
                                               "hero_height",
                                               "hero_focus",
                                               "hero_shade",
                                               "trade",
                                               "delivery_time",
                                               "delivery_area",
                                               "collection_time",
                                               "service_area",
                                               "emergency",
                                               "finance",
                                               "part_exchange",
                                               "warranty",
                                               "courtesy_car",
                                               "cake_notice",
                                               "check_in",
                                               "check_out",
                                               "table_qr",
                                               "drivers_take",
                                               "share_driver_location",
                                               "delivery_assignment",
                                               "delivery_capacity",
                                               "order_types",
                                               "auto_accept",
                                               "hide_unavailable",
                                               "printers",
                                               "print_orders",
                                               "pay_online",
                                               "mcp",
                                               "lat",
                                               "lng",
                                               "delivery_radius_km",
                                               "combine_tables",
                                               "cuisine",
                                               "market",
                                               "app_banner",
                                               "setup",
                                               "extras",
                                               "instagram",
                                               "facebook",
                                               "tiktok",
                                               "x",
                                               "youtube",
                                               "linkedin"};
    return keys;
}

namespace {

using Result = std::optional<std::string>;

// Splits at any of the separators; pieces come back untrimmed.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
    // The pieces are views into `text`, which must outlive them. There is always one piece more
    // than there are separators: "a,,b" gives "a", "" and "b", and an empty text gives one empty
    // piece, so callers have to cope with empty ones.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of(separators, start);
        pieces.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

// Parts must not be empty, because the comma is written only once the text holds something. The
// three callers keep to this: two pass fixed words and setupSteps drops empty ids.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += ',';
        text += part;
    }
    return text;
}

// Keeps, in the order of `allowed`, each word that some trimmed piece names.
Result chosenWords(std::string_view value, std::initializer_list<const char*> allowed) {
    // Running over `allowed` on the outside makes the result independent of how the value was
    // typed: "team, other,customers" becomes "customers,team" for the "mcp" setting. Unknown words
    // are dropped without refusing the rest.
    const std::vector<std::string_view> pieces = split(value, ",");
    std::vector<std::string> kept;
    for (const char* word : allowed)
        for (const std::string_view piece : pieces)
            if (trimView(piece) == word) {
                kept.emplace_back(word);
                // Stopping at the first hit keeps a word that was typed twice from being written
                // twice.
                break;
            }
    if (kept.empty())
        return std::nullopt;
    return joined(kept);
}

// Ticks off the types that orderTypeOf recognises and writes them in the fixed order below, so a
// repeat changes nothing and a Delivery piece before a Collection piece still gives
// "Collection,Delivery". Pieces it does not recognise are passed over.
Result orderTypes(std::string_view value, bool withDineIn) {
    bool named[3] = {false, false, false};
    static const char* const order[3] = {"Collection", "Delivery", "Dine-in"};
    for (const std::string_view piece : split(value, ",;/\n"))
        if (const std::optional<std::string> type = orderTypeOf(piece))
            for (int i = 0; i < 3; ++i)
                named[i] = named[i] || *type == order[i];
    // "auto_accept" comes here without dine-in. A value that names Dine-in alone then has nothing
    // left and is refused as a whole.
    if (!withDineIn)
        named[2] = false;
    std::vector<std::string> kept;
    for (int i = 0; i < 3; ++i)
        if (named[i])
            kept.emplace_back(order[i]);
    if (kept.empty())
        return std::nullopt;
    return joined(kept);
}

// Keeps well-formed ids in the order they first appear and skips the others one by one: "menu,
// Menu,photos,menu" becomes "menu,photos". At most 30 ids of at most 20 bytes are kept, so the
// result stays under 630 bytes.
Result setupSteps(std::string_view value) {
    std::vector<std::string> kept;
    for (const std::string_view piece : split(value, ",")) {
        const std::string_view id = trimView(piece);
        if (id.empty() || id.size() > 20)
            continue;
        bool valid = true;
        for (const char c : id)
            valid = valid && ((c >= 'a' && c <= 'z') || c == '_');
        if (!valid)
            continue;
        bool seen = false;
        for (const std::string& earlier : kept)
            seen = seen || earlier == id;
        if (!seen && kept.size() < 30)
            kept.emplace_back(id);
    }
    if (kept.empty())
        return std::nullopt;
    return joined(kept);
}

// A plain decimal number (sign, digits, point, exponent); no hex, no words such as NaN or Infinity.
std::optional<double> decimalOf(std::string_view text) {
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // This pass refuses letters other than the exponent's, which keeps out the "inf" and "nan"
    // that from_chars would read. It also demands a digit, so "-" or "." stops here.
    std::size_t digits = 0;
    for (std::size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+')
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end check refuses text that is a number only at its start: "1-2" passes the character
    // test above, but from_chars stops after the 1. A number too large for a double, such as
    // "1e999", comes back as an error.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The limit itself is allowed, in both directions. Six decimals are always written, so "51.5" and
// "+51.50" both become "51.500000" and equal places compare equal as text.
Result coordinate(std::string_view value, double limit) {
    const std::optional<double> number = decimalOf(value);
    if (!number || std::fabs(*number) > limit)
        return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", *number);
    // A value that rounds to nothing is written without a sign.
    if (std::string_view(text) == "-0.000000")
        return "0.000000";
    return std::string(text);
}

// Accepts a number of kilometres with or without "km" in any case, and writes at most one decimal:
// "3.14 km" gives 31 tenths and so "3.1", while "5 KM" gives 50 tenths and so "5".
Result radius(std::string_view value) {
    const std::string lower = lowerAscii(value);
    if (lower.size() >= 2 && lower.compare(lower.size() - 2, 2, "km") == 0)
        value = trimView(value.substr(0, value.size() - 2));
    const std::optional<double> number = decimalOf(value);
    // The range is tested before rounding, so 0.46 is refused although it would round to 0.5. What
    // passes still lies between 0.5 and 50 once rounded: 49.96 becomes "50".
    if (!number || *number < 0.5 || *number > 50)
        return std::nullopt;
    const double tenths = std::round(*number * 10);
    char text[32];
    if (std::fmod(tenths, 10) == 0)
        std::snprintf(text, sizeof text, "%.0f", tenths / 10);
    else
        std::snprintf(text, sizeof text, "%.1f", tenths / 10);
    return std::string(text);
}

bool isCurrency(std::string_view value) {
    // Length is counted in UTF-16 units, not bytes, so a sign such as "€", three bytes in UTF-8,
    // counts as one.
    const std::size_t length = utf16Length(value);
    if (length < 1 || length > 4)
        return false;
    // Walks whole code points, because a space may take several bytes. The refused signs are those
    // with a meaning in HTML text and attributes.
    for (std::size_t i = 0; i < value.size();) {
        const utf8::Point p = utf8::decode(value, i);
        if (utf8::isSpace(p.code) || p.code == '<' || p.code == '>' || p.code == '"' || p.code == '\'' ||
            p.code == '&')
            return false;
        i += p.size;
    }
    return true;
}

// Tests the form alone, not whether the site has words in that language: "de" passes here, and
// siteLanguage later finds no entry for it and goes by the site's text.
bool isLanguage(std::string_view value) {
    return value.size() == 2 && value[0] >= 'a' && value[0] <= 'z' && value[1] >= 'a' && value[1] <= 'z';
}

// Accepts the whole numbers 1 to 20 as plain text, without parsing: "7", "10" and "20" pass, while
// "0", "07" and "21" do not.
bool isCapacity(std::string_view value) {
    if (value.empty() || value.size() > 2 || value[0] < '1' || value[0] > '9')
        return false;
    if (value.size() == 1)
        return true;
    return (value[0] == '1' && value[1] >= '0' && value[1] <= '9') || value == "20";
}

// A setting that holds exactly one word, or nothing.
bool onlyWord(std::string_view key, std::string_view value, bool& refused) {
    static const std::vector<std::pair<const char*, std::vector<const char*>>> words{
        {"table_qr", {"yes"}},
        {"hide_unavailable", {"yes"}},
        {"print_orders", {"no"}},
        {"drivers_take", {"yes"}},
        {"share_driver_location", {"no"}},
        {"delivery_assignment", {"auto"}},
        {"pay_online", {"yes", "only"}},
        {"market", {"no"}},
        {"app_banner", {"no"}},
    };
    for (const auto& [name, allowed] : words) {
        if (key != name)
            continue;
        // `refused` is written only for a key in the table, and the return value says whether it
        // was. It starts true and turns false at the first word that fits: "only" for "pay_online"
        // passes, "Yes" does not, since case counts.
        refused = true;
        for (const char* word : allowed)
            refused = refused && value != word;
        return true;
    }
    return false;
}

} // namespace

// Some branches refuse a bad value and let a good one run on to the end, where it is cut like
// plain text; others return the helper's rewritten form at once. A new rule must stand before the
// final cutText, which accepts whatever reaches it.
std::optional<std::string> AppSpec::cleanSiteValue(std::string_view key, std::string_view raw) {
    const std::string_view value = trimView(raw);
    if (value.empty())
        return std::nullopt;
    if ((key == "hero" || key == "logo") && !isImageRef(value))
        return std::nullopt;
    if (key == "currency" && !isCurrency(value))
        return std::nullopt;
    if (key == "language" && !isLanguage(value))
        return std::nullopt;
    if (key == "design")
        return normalDesign(value);
    if (key == "order_types" || key == "auto_accept")
        return orderTypes(value, key == "order_types");
    if (key == "printers")
        return cleanPrinterSetting(value);
    if (key == "setup")
        return setupSteps(value);
    if (key == "delivery_capacity" && !isCapacity(value))
        return std::nullopt;
    if (key == "extras")
        return chosenWords(value, {"accounts", "look2"});
    if (key == "mcp")
        return chosenWords(value, {"customers", "team"});
    if (key == "instagram" || key == "facebook" || key == "tiktok" || key == "x" || key == "youtube" ||
        key == "linkedin")
        return socialLink(key, value);
    // Latitude runs to 90 degrees either side of the equator, longitude to 180 either side of the
    // prime meridian.
    if (key == "lat" || key == "lng")
        return coordinate(value, key == "lat" ? 90 : 180);
    if (key == "delivery_radius_km")
        return radius(value);
    bool refused = false;
    if (onlyWord(key, value, refused) && refused)
        return std::nullopt;
    return cutText(value, 1500);
}

} // namespace harlune
