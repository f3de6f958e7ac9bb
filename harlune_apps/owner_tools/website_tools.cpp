/*
 * Offers the owner's assistant five tools for a website: show its settings, change them, change
 * its look, take it on or offline, and update it. Each tool has a function that builds its
 * descriptor from the served layout and a coroutine that carries out the call. The changing calls
 * share one course: work out the result on copies, refuse by throwing AppDataError, return a
 * question when a step needs the owner's yes and confirm is not set, then act, write the audit
 * line and answer. Because the action comes before the audit line, a failed action leaves no
 * record of a change. The descriptors and the handlers use the same feature tests, so a property
 * is offered exactly where it is acted upon.
 */
#include "harlune_apps/owner_tools/website_tools.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/route_inputs.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/deliveries/delivery_shape.h"
#include "harlune_apps/geocode/geocoder.h"
#include "harlune_apps/orders/table_qr.h"
#include "harlune_model/apps/core/look_answers.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/design_check.h"
#include "harlune_model/apps/look/look_words.h"
#include "harlune_model/apps/look/site_look.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace harlune {

namespace {

// The spelling and order used in the schema, in the refusal and when comparing old with new order
// types. The list is static, so the returned reference stays valid.
const QStringList& websiteOrderTypes() {
    static const QStringList types = {QStringLiteral("Collection"), QStringLiteral("Delivery"),
                                      QStringLiteral("Dine-in")};
    return types;
}

// A free text property. It has no enum, so the model may send an empty text, which for the site
// settings means clearing.
Json websiteText(const char* description) {
    Json property = Json::object();
    property["type"] = "string";
    property["description"] = description;
    return property;
}

// A text property limited to the given choices, which must be a JSON array. The enum is set
// between type and description, and that order shows in the serialized descriptor.
Json websiteChoice(Json choices, const char* description) {
    Json property = Json::object();
    property["type"] = "string";
    property["enum"] = std::move(choices);
    property["description"] = description;
    return property;
}

Json websiteTyped(const char* type, const char* description) {
    Json property = Json::object();
    property["type"] = type;
    property["description"] = description;
    return property;
}

Json websitePresetIds() {
    Json ids = Json::array();
    for (const SiteStyle* style : sitePresets())
        ids.push_back(style->id);
    return ids;
}

// Joins at most `count` ids in the order given; a count beyond the list's length gives the whole
// list, which is how the style refusal names every preset with 1000.
QString websiteIdsOf(const std::vector<const SiteStyle*>& styles, std::size_t count) {
    QStringList ids;
    for (std::size_t i = 0; i < styles.size() && i < count; ++i)
        ids.append(QString::fromStdString(styles[i]->id));
    return ids.join(QStringLiteral(", "));
}

// The name is read as Latin-1 because tool names are plain ASCII, while the description arrives as
// a QString since it contains the site's name, which may hold any character.
AppTool websiteTool(const char* name, QString description, bool readOnly) {
    AppTool tool;
    tool.name = QString::fromLatin1(name);
    tool.description = std::move(description);
    tool.readOnly = readOnly;
    return tool;
}

// Decides whether the delivery settings exist for this site. The schema, the listing and the
// change handler all ask here, so they cannot disagree.
bool websiteTakesDeliveries(const AppSpec& spec) {
    return DeliveryShape::of(spec).has_value();
}

// The same kind of gate for table_qr. It tells whether the site can take orders from tables, not
// whether the owner has switched them on; the stored table_qr setting holds that.
bool websiteTakesTableOrders(const AppSpec& spec) {
    return TableQr::of(spec, true).has_value();
}

// Returns a copy, so the result stays valid when the settings are edited afterwards. No value
// means the setting is absent, which is different from one stored as an empty text.
std::optional<std::string> websiteSetting(const SiteSettings& site, const std::string& key) {
    for (const auto& [name, value] : site)
        if (name == key)
            return value;
    return std::nullopt;
}

// A site setting's value, or `missing` when it is not set, or `empty` when it is set to nothing.
QString websiteShown(const AppSpec& spec, const char* key, const char* missing, const char* empty) {
    // The pointer leads into the layout and is null when the setting is absent. Callers pass the
    // default in force as `missing`, so an unset share_driver_location shows as "yes".
    const std::string* value = spec.siteValue(key);
    if (!value)
        return QString::fromUtf8(missing);
    if (value->empty())
        return QString::fromUtf8(empty);
    return QString::fromStdString(*value);
}

// The site settings a change works on, the change lines and the changes that need the owner's yes.
struct WebsiteEdit {
    // Starts as a copy of the stored settings and collects the edits; the served layout is not
    // touched until the copy is stored as a whole.
    SiteSettings site;
    // One line per edit, such as "phone: cleared", in the order the edits were made. The list is
    // joined for both the answer and the audit line, and when it is empty nothing is saved.
    QStringList changes;
    // Verb phrases that fit after "Shall I", for example "clear the phone". One entry is enough to
    // hold back the entire call until the owner confirms.
    QStringList risky;

    // Reads the edited copy, so a later step sees what an earlier one set: the map lookup uses the
    // address given in the same call.
    std::optional<std::string> value(const std::string& key) const { return websiteSetting(site, key); }

    // Overwrites an existing setting where it stands and appends a new one, so the stored order
    // stays stable. It records no change line; set does that.
    void put(const std::string& key, const std::string& value) {
        for (auto& [name, stored] : site)
            if (name == key) {
                stored = value;
                return;
            }
        site.emplace_back(key, value);
    }

    // Removes a setting and notes it. Clearing one that is not stored does nothing and adds no
    // line, so such a call can still end as "Nothing to change". Contact details also go on the
    // risky list, because customers would lose a way to reach the business.
    void clear(const std::string& key) {
        for (auto at = site.begin(); at != site.end(); ++at)
            if (at->first == key) {
                // Erasing makes the loop's iterator unusable, so the method returns right after
                // its notes instead of looping on.
                site.erase(at);
                changes.append(QString::fromStdString(key) + QStringLiteral(": cleared"));
                if (key == "phone" || key == "address" || key == "email")
                    risky.append(QStringLiteral("clear the ") + QString::fromStdString(key));
                return;
            }
    }

    // A value through the setting's own cleaning: stored (and listed) when it differs; an empty one clears.
    void set(const std::string& key, const QString& text) {
        const QString trimmed = platform::fields::trimmed(text);
        // Text made of blanks counts as empty, so an address of " " clears the address.
        if (trimmed.isEmpty()) {
            clear(key);
            return;
        }
        // Cleaning comes before the comparison, so a value that differs from the stored one just
        // in its form is not taken for a change. A phone of " 0113 496 0000 " equals the stored
        // one without the blanks.
        const std::optional<std::string> cleaned = AppSpec::cleanSiteValue(key, trimmed.toStdString());
        // Throwing midway is harmless to the site: the edits made so far are in this object alone
        // and vanish with it.
        if (!cleaned)
            throw AppDataError(refusalFor(key));
        // Compares optionals, so a setting that is not stored yet counts as different and gets
        // added.
        if (value(key) == cleaned)
            return;
        put(key, *cleaned);
        changes.append(QString::fromStdString(key) + QStringLiteral(": ") + QString::fromStdString(*cleaned));
    }

    // Chooses the message for a value the setting's cleaning rejected. Keys with a known form get
    // a hint about it; the others fall through to the general sentence, such as "That value can't
    // be used for hide_unavailable."
    static QString refusalFor(const std::string& key) {
        if (key == "currency")
            return QStringLiteral("The currency should be a symbol or code, like £ or GBP.");
        if (key == "delivery_radius_km")
            return QStringLiteral("How far it delivers is 0.5 to 50 km.");
        if (key == "lat" || key == "lng")
            return QStringLiteral("That isn't a place on the map.");
        // Pairs each key with the name shown to the owner, since a key like x says little in a
        // sentence.
        static const std::vector<std::pair<const char*, const char*>> social = {
            {"instagram", "Instagram"}, {"facebook", "Facebook"}, {"tiktok", "TikTok"},
            {"x", "X (Twitter)"},       {"youtube", "YouTube"},   {"linkedin", "LinkedIn"}};
        for (const auto& [name, label] : social)
            if (key == name)
                return QStringLiteral("That isn't a link to a ") + QString::fromLatin1(label) +
                       QStringLiteral(" page (or an @name).");
        return QStringLiteral("That value can't be used for ") + QString::fromStdString(key) + u'.';
    }
};

// A money or minutes value: one leading £, € or $ and the space after it dropped, then a whole number or a
// decimal, not below zero; none otherwise.
std::optional<QString> websiteNumberText(const QString& text) {
    QString rest = text;
    // Drops one sign only: "£ 2.50" becomes "2.50", while "££5" keeps a sign and fails the
    // patterns below.
    if (rest.startsWith(u'£') || rest.startsWith(u'€') || rest.startsWith(u'$'))
        rest = platform::fields::trimmed(rest.mid(1));
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!integer.match(rest).hasMatch() && !decimal.match(rest).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = rest.toDouble(&ok);
    // "-1" matches the pattern and is turned away here. A run of digits too long for a double is
    // caught by the ok and isfinite tests.
    if (!ok || !std::isfinite(number) || number < 0)
        return std::nullopt;
    // Returns the text and not the number, so "2.50" keeps its final zero when stored.
    return rest;
}

// The first `count` characters, never half of a character written as a surrogate pair.
QString websiteFirstCharacters(const QString& text, qsizetype count) {
    // Counts characters in `seen` and UTF-16 units in `units`. For 79 letters followed by two
    // emoji and a count of 80, the letters take 79 units and the first emoji two, so 81 units are
    // kept; cutting at 80 would leave half an emoji.
    qsizetype units = 0;
    for (qsizetype seen = 0; units < text.size() && seen < count; ++seen)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

// The settings websiteChange handles in its common loop; their order here is the order of the
// change lines. Style, payment, order types, drivers, table orders and coordinates are left out
// because each has rules of its own.
const std::vector<const char*>& websiteTextKeys() {
    static const std::vector<const char*> keys = {"tagline",
                                                  "about",
                                                  "phone",
                                                  "email",
                                                  "address",
                                                  "footer",
                                                  "currency",
                                                  "delivery_fee",
                                                  "min_order",
                                                  "delivery_radius_km",
                                                  "delivery_time",
                                                  "delivery_area",
                                                  "collection_time",
                                                  "booking_minutes",
                                                  "auto_accept",
                                                  "hide_unavailable",
                                                  "cuisine",
                                                  "instagram",
                                                  "facebook",
                                                  "tiktok",
                                                  "x",
                                                  "youtube",
                                                  "linkedin"};
    return keys;
}

// Turns a stored comma list into types. A setting that is not stored means that every type is
// taken, so it gives all three; without that, narrowing an unset list would not be seen as
// stopping anything. Empty pieces are skipped, so "Collection, ,Dine-in" gives two types.
QStringList websiteTypesOf(const std::optional<std::string>& value) {
    if (!value)
        return websiteOrderTypes();
    QStringList types;
    for (const QString& piece : QString::fromStdString(*value).split(u','))
        if (!platform::fields::trimmed(piece).isEmpty())
            types.append(platform::fields::trimmed(piece));
    return types;
}

// Gives an argument as text whatever its JSON type, so min_order may come as 15 or "15". A null
// reads as an empty text.
QString websiteArgText(const Json& args, const char* key) {
    return platform::fields::textForm(platform::fields::member(args, key));
}

// The preset a look change keeps when none is asked for: the style in force when it still is a preset,
// else the newer preset that took its place.
std::string websiteKeptPreset(const AppSpec& spec) {
    const std::string style = spec.style();
    // The lookup returns a preset even for an id it does not have, so the id has to be compared
    // before the answer is believed. A legacy style does not count as a preset to keep.
    const SiteStyle& resolved = SiteStyle::byId(style);
    if (resolved.id == style && !resolved.legacy)
        return style;
    // Maps a replaced style to its successor; a site still on "warm" moves to "cafe" when its look
    // is changed without naming a preset.
    static const std::vector<std::pair<const char*, const char*>> replaced = {
        {"modern", "clean"},  {"elegant", "editorial"}, {"warm", "cafe"},
        {"bold", "midnight"}, {"fresh", "studio"},      {"minimal", "editorial"}};
    for (const auto& [old, preset] : replaced)
        if (style == old)
            return preset;
    // Reached when the style is neither a current preset nor one of the replaced ones.
    return spec.defaultStyle();
}

// Fetches the notes of a waiting update for the settings listing, where a missing or failing hook
// should not spoil the rest of the answer. websiteUpdate calls the hook itself, so there a failure
// does reach the owner.
QCoro::Task<QStringList> websiteNotes(AppServer& server) {
    QStringList notes;
    if (!server.hooks.updateNotes)
        co_return notes;
    try {
        notes = co_await server.hooks.updateNotes();
    } catch (...) {
        notes.clear();
    }
    co_return notes;
}

// The one way changes to settings or look are stored. The layout is taken by value because the
// coroutine may outlive the caller's expression, while the server must stay alive until the task
// ends.
QCoro::Task<void> websiteStore(AppServer& server, AppSpec spec) {
    AppServer* target = &server;
    // Saving is handed over as a function, so storeLiveLayout decides when it runs in relation to
    // serving the new layout. If the save throws, the exception passes through here to the tool,
    // which then neither audits nor answers "Done".
    std::function<QCoro::Task<void>(AppSpec)> save = [target](AppSpec saved) {
        return target->saveSpec(std::move(saved));
    };
    co_await route_inputs::storeLiveLayout(server.data, std::move(spec), std::move(save));
}

} // namespace

// The one descriptor here marked read-only. The description names the site, so it has to be built
// again after a rename.
AppTool WebsiteTools::websiteSettingsTool(AppServer& server) {
    return websiteTool(
        "website_settings",
        QStringLiteral("Shows the settings of the website ") + OwnerTools::siteName(server) +
            QStringLiteral(
                ": name, contact details, address and where it is on the map, delivery fee, minimum "
                "order, how far it delivers, collection time, card payments, whether it is live, and "
                "whether an update is ready."),
        true);
}

// Describes the settings this particular site can change. Payment, delivery and table properties
// are added when the layout has those features, using the same tests websiteChange applies before
// acting on them.
AppTool WebsiteTools::websiteChangeTool(AppServer& server) {
    const AppSpec& spec = server.data.spec();
    AppTool tool = websiteTool(
        "website_change",
        QStringLiteral("Changes settings of the website ") + OwnerTools::siteName(server) +
            QStringLiteral(
                " (give only what changes; an empty text clears one). Opening hours, closures, menu and "
                "tables are changed with their own tools."),
        false);
    // The properties are listed to the client in the order they are added.
    Json& p = tool.properties;
    p["name"] = websiteText("The business's name on the website");
    p["tagline"] = websiteText("One short line under the name, e.g. \"Wood-fired pizza since 1998\"");
    p["about"] = websiteText("A few sentences about the business (shown in the footer)");
    p["phone"] = websiteText("The phone number customers see");
    p["email"] = websiteText("The email address customers see");
    p["address"] =
        websiteText("The address customers see, with the postcode (e.g. \"12 High St, Leeds LS1 4AP\")");
    p["footer"] = websiteText("A short note at the bottom, e.g. \"Free parking at the back\"");
    p["currency"] = websiteText("The currency symbol or code, e.g. £, €, $ or AED");
    p["delivery_fee"] = websiteText("Added to every delivery order, e.g. 2.50 (empty: free delivery)");
    p["min_order"] = websiteText("The minimum order for delivery, e.g. 15 (empty: none)");
    p["delivery_radius_km"] =
        websiteText("How far it delivers, in km from the business (0.5 to 50; empty: 8 km)");
    p["delivery_time"] = websiteText("How long delivery usually takes, e.g. \"30–45 minutes\"");
    p["delivery_area"] =
        websiteText("Where it delivers, in words, e.g. \"Leeds city centre and Headingley\"");
    p["collection_time"] = websiteText("How soon a collection order is ready, e.g. \"15–20 minutes\"");
    // The handler takes a decimal too and rounds it, so 90.6 is stored as 91.
    p["booking_minutes"] = websiteText("How long a booking lasts, in minutes (default 120)");
    p["auto_accept"] =
        websiteText("Brenvik app orders accepted at once, without the team answering: \"Collection\", "
                    "\"Delivery\" or \"Collection,Delivery\" (empty: the team accepts each one)");
    p["hide_unavailable"] = websiteText(
        "\"yes\": dishes sold out or off the menu for now are hidden from customers (empty: shown greyed)");
    p["cuisine"] = websiteText("The kind of food, e.g. \"Persian, Grill\"");
    p["instagram"] = websiteText("Instagram page (@name or link)");
    p["facebook"] = websiteText("Facebook page (link or name)");
    p["tiktok"] = websiteText("TikTok (@name or link)");
    p["x"] = websiteText("X / Twitter (@name or link)");
    p["youtube"] = websiteText("YouTube (@name or link)");
    p["linkedin"] = websiteText("LinkedIn page (link or name)");
    // "yes" and "only" belong to the setting, although websiteChange answers them by sending the
    // owner to the app's card payments first.
    if (SitePay::of(spec))
        p["pay_online"] = websiteChoice(
            Json::array({"no", "yes", "only"}),
            "Card payments for orders: no (pay on collection), yes (card or on collection), only (card "
            "only)");
    if (websiteTakesDeliveries(spec)) {
        // Takes the names from websiteOrderTypes, so the description and the refusal list the same
        // words. The string is a named variable because websiteText wants a plain character
        // pointer.
        const std::string types =
            "Which orders the website takes, of what its order form offers: a comma list of " +
            websiteOrderTypes().join(QStringLiteral(", ")).toStdString() + " (empty: all of them)";
        p["order_types"] = websiteText(types.c_str());
        p["drivers_take"] = websiteChoice(Json::array({"yes", "no"}),
                                          "Drivers may take deliveries nobody was given themselves");
        p["share_driver_location"] =
            websiteChoice(Json::array({"yes", "no"}),
                          "Customers see their driver on a map while their delivery is on the way");
    }
    if (websiteTakesTableOrders(spec))
        p["table_qr"] = websiteChoice(Json::array({"yes", "no"}),
                                      "Guests order from their table by scanning its QR code");
    p["style"] =
        websiteChoice(websitePresetIds(),
                      "The website's design preset (website_look changes the look with its colour, mode and "
                      "fonts)");
    // The two coordinates have to come together. The schema leaves both optional, so websiteChange
    // enforces this itself.
    p["lat"] = websiteTyped("number", "Where the business is on the map: latitude");
    p["lng"] = websiteTyped("number", "Where the business is on the map: longitude");
    p["find_on_map"] = websiteTyped("boolean", "true: put the business on the map from its address");
    // Needed here because some changes are risky: clearing contact details, or stopping payments,
    // order types or table orders.
    p["confirm"] = OwnerTools::confirmProperty();
    return tool;
}

// Describes the choices for the look. The five presets that fit this kind of business best are
// named in the text, while the enum holds them all, so the others can still be chosen.
AppTool WebsiteTools::websiteLookTool(AppServer& server) {
    const AppSpec& spec = server.data.spec();
    const QString best = websiteIdsOf(sitePresetsFor(spec.siteKind()), 5);
    AppTool tool = websiteTool(
        "website_look",
        QStringLiteral("Changes how the website ") + OwnerTools::siteName(server) +
            QStringLiteral(
                " looks, only when the owner asks for a different look. It stays within the design system: "
                "one preset that matches the business (best for it: ") +
            best +
            QStringLiteral(
                "), and within it one main colour (accent: kept readable, so it may be made a little darker "
                "or lighter), light or dark mode, corners, spacing and a font pair; never other colours, "
                "fonts or effects. A wish in words (\"more modern\", \"elegant\", \"darker\") picks the "
                "closest preset when none is given. With nothing given it lists the presets. Then tell the "
                "owner in one short sentence why the look suits them."),
        false);
    // The empty id stands first and means the preset's own fonts; the other optional look choices
    // have an empty entry for the same reason.
    Json fonts = Json::array({""});
    for (const FontPair& pair : fontPairs())
        fonts.push_back(pair.id);
    Json& p = tool.properties;
    p["preset"] = websiteChoice(websitePresetIds(), "The design preset");
    p["wish"] = websiteText("The owner's words about the look, e.g. \"more modern\", \"dark and luxurious\"");
    p["accent"] = websiteText("The main colour as #rrggbb (empty: the preset's own)");
    p["mode"] = websiteChoice(Json::array({"", "light", "dark"}), "light or dark (empty: the preset's own)");
    p["corners"] = websiteChoice(Json::array({"", "sharp", "soft", "round"}),
                                 "Corner roundness (empty: the preset's own)");
    p["density"] =
        websiteChoice(Json::array({"", "compact", "cosy", "airy"}), "Spacing (empty: the preset's own)");
    p["fonts"] = websiteChoice(std::move(fonts), "A font pair (empty: the preset's own)");
    return tool;
}

AppTool WebsiteTools::websitePublishTool(AppServer& server) {
    AppTool tool =
        websiteTool("website_publish",
                    QStringLiteral("Takes the website ") + OwnerTools::siteName(server) +
                        QStringLiteral(" offline (paused: customers can't order or book; asks the owner "
                                       "first) or puts it back online."),
                    false);
    tool.properties["live"] = websiteTyped("boolean", "true: online; false: offline");
    tool.properties["confirm"] = OwnerTools::confirmProperty();
    // Required because the handler reads anything but the boolean true, a missing value included,
    // as a request to go offline.
    tool.required = {QStringLiteral("live")};
    return tool;
}

// Takes nothing but confirm: whether an update is ready is found out when the tool is called, not
// when it is described.
AppTool WebsiteTools::websiteUpdateTool(AppServer& server) {
    AppTool tool = websiteTool(
        "website_update",
        QStringLiteral("Checks whether an update is ready for the website ") + OwnerTools::siteName(server) +
            QStringLiteral(" (newer parts of its template) and, after the owner says yes, "
                           "updates it."),
        false);
    tool.properties["confirm"] = OwnerTools::confirmProperty();
    return tool;
}

// Writes one line per setting. Features the site lacks are left out, and settings that are not
// stored show the default in force where there is one.
QCoro::Task<QString> WebsiteTools::websiteSettings(OwnerCall call) {
    AppServer& server = call.server;
    // A copy, since the pointers from siteValue lead into it and the coroutine pauses later for
    // the update notes; the listing then describes one state throughout.
    const AppSpec spec = server.data.spec();
    QStringList lines;
    std::optional<QString> address;
    // The address is optional twice over: the hook may be missing, and it may return nothing or an
    // empty text. In each case the line ends after the state.
    if (server.publicBase)
        address = server.publicBase();
    lines.append(QStringLiteral("Website ") + OwnerTools::siteName(server) + QStringLiteral(": ") +
                 (server.paused ? QStringLiteral("OFFLINE (paused: customers can't order or book)")
                                : QStringLiteral("live")) +
                 (address && !address->isEmpty() ? QStringLiteral(" at ") + *address : QString()) + u'.');
    for (const char* key : {"phone", "email", "address", "tagline"})
        lines.append(QString::fromLatin1(key) + QStringLiteral(": ") +
                     websiteShown(spec, key, "(not set)", "(not set)"));
    const std::string* lat = spec.siteValue("lat");
    const std::string* lng = spec.siteValue("lng");
    lines.append(QStringLiteral("on the map: ") + (lat ? QString::fromStdString(*lat) + QStringLiteral(", ") +
                                                             (lng ? QString::fromStdString(*lng) : QString())
                                                       : QStringLiteral("(not set)")));
    // The defaults shown match what websiteChange stores: drivers_take is stored just for "yes"
    // and share_driver_location just for "no", so an unset value reads as "no" for the first and
    // "yes" for the second.
    if (websiteTakesDeliveries(spec)) {
        lines.append(QStringLiteral("delivery_fee: ") +
                     websiteShown(spec, "delivery_fee", "(not set)", "(not set)"));
        lines.append(QStringLiteral("min_order: ") +
                     websiteShown(spec, "min_order", "(not set)", "(not set)"));
        lines.append(QStringLiteral("delivery_radius_km: ") +
                     websiteShown(spec, "delivery_radius_km", "(not set: 8 km)", ""));
        lines.append(QStringLiteral("delivery_time: ") +
                     websiteShown(spec, "delivery_time", "(not set)", "(not set)"));
        lines.append(QStringLiteral("drivers_take: ") + websiteShown(spec, "drivers_take", "no", ""));
        lines.append(QStringLiteral("share_driver_location: ") +
                     websiteShown(spec, "share_driver_location", "yes", ""));
        lines.append(QStringLiteral("order_types (the orders it takes): ") +
                     websiteShown(spec, "order_types", "all its order form offers", ""));
    }
    // Shown when stored, even on a site without deliveries; the text for a missing value is empty
    // because that case cannot come up inside this check.
    if (spec.siteValue("collection_time"))
        lines.append(QStringLiteral("collection_time: ") +
                     websiteShown(spec, "collection_time", "", "(not set)"));
    if (SitePay::of(spec))
        lines.append(QStringLiteral("pay_online (card payments for orders): ") +
                     websiteShown(spec, "pay_online", "no", ""));
    if (websiteTakesTableOrders(spec))
        lines.append(QStringLiteral("table_qr (order from the table by QR code): ") +
                     websiteShown(spec, "table_qr", "no", ""));
    lines.append(QStringLiteral("currency: ") + websiteShown(spec, "currency", "£", ""));
    lines.append(QStringLiteral("style: ") + QString::fromStdString(spec.style()) + QStringLiteral(" (") +
                 QString::fromStdString(spec.siteLook().describe()) +
                 QStringLiteral("; website_look changes it)"));
    // Extras with no default worth showing, so those that are not stored are skipped instead of
    // printed as "(not set)".
    for (const char* key : {"cuisine", "footer", "booking_minutes", "instagram", "facebook", "tiktok", "x",
                            "youtube", "linkedin"})
        if (const std::string* value = spec.siteValue(key))
            lines.append(QString::fromLatin1(key) + QStringLiteral(": ") + QString::fromStdString(*value));
    // The single wait in this method. A failure in the hook gives an empty list and therefore
    // "none ready".
    const QStringList notes = co_await websiteNotes(server);
    lines.append(notes.isEmpty() ? QStringLiteral("Update: none ready (up to date).")
                                 : QStringLiteral("An update is ready: ") + notes.join(QStringLiteral("; ")) +
                                       QStringLiteral(" (website_update does it)."));
    co_return lines.join(u'\n');
}

// Collects all edits in a WebsiteEdit, then decides once: nothing changed, ask the owner, or
// store. Any refusal is thrown before the store, so one bad value means that none of the call's
// other values are applied either.
QCoro::Task<QString> WebsiteTools::websiteChange(OwnerCall call) {
    AppServer& server = call.server;
    // Refers into the call, which the coroutine holds by value, so it stays valid across the waits
    // below.
    const Json& args = call.args;
    const AppSpec spec = server.data.spec();
    WebsiteEdit edit{spec.site, {}, {}};
    // The name is not one of the site settings, so it is kept apart and written into the layout
    // just before storing.
    std::optional<std::string> name;

    if (platform::fields::has(args, "name")) {
        QString given = platform::fields::trimmed(websiteArgText(args, "name"));
        if (given.isEmpty())
            throw AppDataError(QStringLiteral("The website needs a name."));
        // Cuts to 80 characters instead of refusing, and the shortened name is what the answer
        // shows.
        given = websiteFirstCharacters(given, 80);
        name = given.toStdString();
        edit.changes.append(QStringLiteral("name: ") + given);
    }
    for (const char* key : websiteTextKeys()) {
        // Looks for the key itself, so a null still counts as given and clears the setting.
        if (!args.is_object() || !args.contains(key))
            continue;
        QString value = platform::fields::trimmed(websiteArgText(args, key));
        const std::string id = key;
        // An empty value skips the number check, because it means clearing and not a malformed
        // number.
        if (!value.isEmpty() && (id == "delivery_fee" || id == "min_order" || id == "booking_minutes")) {
            const std::optional<QString> number = websiteNumberText(value);
            if (!number)
                throw AppDataError(QString::fromLatin1(key) + QStringLiteral(" is a number, e.g. 2.50."));
            // Minutes are rounded to whole ones, 90.6 to 91, and printed without an exponent, so
            // 99999999999999999999.5 gives 100000000000000000000. Prices keep the text as it was
            // typed.
            value =
                id == "booking_minutes" ? QString::number(std::round(number->toDouble()), 'f', 0) : *number;
        }
        edit.set(id, value);
    }
    if (platform::fields::has(args, "style")) {
        const QString style = websiteArgText(args, "style");
        // The style in force is accepted even when it is no longer a preset, so sending the
        // current settings back is not refused.
        bool known = style.toStdString() == spec.style();
        for (const SiteStyle* preset : sitePresets())
            known = known || preset->id == style.toStdString();
        if (!known)
            throw AppDataError(QStringLiteral("Unknown style: pick one of ") +
                               websiteIdsOf(sitePresets(), 1000) + u'.');
        edit.set("style", style);
    }
    if (platform::fields::has(args, "pay_online") && SitePay::of(spec)) {
        const QString pay = websiteArgText(args, "pay_online");
        // Comes before any edit of this setting, so asking for card payments never alters a stored
        // value.
        if (pay == u"yes" || pay == u"only")
            throw AppDataError(
                QStringLiteral("Card payments aren’t set up for the business yet. The owner sets them up "
                               "in the app (Card payments) first; then I can turn them on for orders."));
        // There is something to stop just when a value is stored; otherwise "no" changes nothing
        // and needs no question.
        if (edit.value("pay_online"))
            edit.risky.append(QStringLiteral("stop card payments for orders"));
        // "No" is stored by removing the setting, so the change line reads "pay_online: cleared".
        edit.set("pay_online", QString());
    }
    const bool deliveries = websiteTakesDeliveries(spec);
    // On a site without deliveries the argument is passed over, not refused.
    if (platform::fields::has(args, "order_types") && deliveries) {
        const QString given = platform::fields::trimmed(websiteArgText(args, "order_types"));
        std::optional<std::string> cleaned = AppSpec::cleanSiteValue("order_types", given.toStdString());
        // A cleaned list with nothing in it is treated like no result, so a text that names no
        // known type is refused below, while a text that was empty from the start clears the
        // setting.
        if (cleaned && cleaned->empty())
            cleaned.reset();
        if (!given.isEmpty() && !cleaned)
            throw AppDataError(QStringLiteral("order_types is a comma list of ") +
                               websiteOrderTypes().join(QStringLiteral(", ")) + u'.');
        // Compares the types taken now with those that would remain. With nothing stored all three
        // are taken, so "Collection" gives "stop taking delivery and dine-in orders". Going from
        // "Collection" back to an empty list drops nothing and goes through without a question.
        const QStringList now = websiteTypesOf(edit.value("order_types"));
        const QStringList kept = cleaned ? websiteTypesOf(cleaned) : websiteOrderTypes();
        QStringList gone;
        for (const QString& type : websiteOrderTypes())
            if (now.contains(type) && !kept.contains(type))
                gone.append(type.toLower());
        if (!gone.isEmpty())
            edit.risky.append(QStringLiteral("stop taking ") + gone.join(QStringLiteral(" and ")) +
                              QStringLiteral(" orders"));
        edit.set("order_types", cleaned ? QString::fromStdString(*cleaned) : QString());
    }
    // The default is stored as absence: "yes" is kept and any other value clears the setting.
    // share_driver_location works the other way round, since sharing is its default and "no" is
    // what gets stored.
    if (platform::fields::has(args, "drivers_take") && deliveries)
        edit.set("drivers_take",
                 websiteArgText(args, "drivers_take") == u"yes" ? QStringLiteral("yes") : QString());
    if (platform::fields::has(args, "share_driver_location") && deliveries)
        edit.set("share_driver_location",
                 websiteArgText(args, "share_driver_location") == u"no" ? QStringLiteral("no") : QString());
    if (platform::fields::has(args, "table_qr") && websiteTakesTableOrders(spec)) {
        const bool on = websiteArgText(args, "table_qr") == u"yes";
        // Asks when guests could be ordering from their tables now, that is when a value is
        // stored; turning it on needs no yes.
        if (!on && edit.value("table_qr"))
            edit.risky.append(QStringLiteral("stop ordering from the tables by QR code"));
        edit.set("table_qr", on ? QStringLiteral("yes") : QString());
    }

    const bool findOnMap = platform::fields::member(args, "find_on_map") == Json(true);
    // Coordinates given by the owner take priority: this branch skips the lookup entirely, even
    // when the address changes in the same call. One without the other is refused, since half a
    // position would move the place.
    if (platform::fields::has(args, "lat") || platform::fields::has(args, "lng")) {
        if (!platform::fields::has(args, "lat") || !platform::fields::has(args, "lng"))
            throw AppDataError(QStringLiteral("Give both lat and lng."));
        // The setting's cleaning checks the range, so a latitude of 200 ends as "That isn't a
        // place on the map."
        edit.set("lat", websiteArgText(args, "lat"));
        edit.set("lng", websiteArgText(args, "lng"));
    } else {
        bool addressChanged = false;
        // Tells from the change lines whether this call really altered the address. Sending the
        // stored address again leaves no line and so starts no lookup. "address: cleared" matches
        // as well, but then no address is left and the test below fails.
        for (const QString& change : edit.changes)
            addressChanged = addressChanged || change.startsWith(QStringLiteral("address:"));
        const std::optional<std::string> address = edit.value("address");
        const bool wanted =
            findOnMap || (platform::fields::has(args, "address") && address && addressChanged);
        if (wanted) {
            std::optional<GeoHit> hit;
            // Either the delivery services or their geocoder may be missing; the lookup is then
            // skipped and treated as a miss.
            Geocoder* geocoder = server.deliveryServices ? server.deliveryServices->geocoder() : nullptr;
            if (geocoder && address && !address->empty()) {
                const QString where = QString::fromStdString(*address);
                const QString key = OwnerTools::siteName(server);
                try {
                    hit = co_await geocoder->locate(where, key);
                } catch (...) {
                    // A failed lookup counts as "not found", so trouble with the map service does
                    // not stop the other edits from being saved.
                    hit.reset();
                }
            }
            if (hit) {
                // Six decimals, so 53.7997 becomes "53.799700". When the place is the one already
                // stored, set adds no line.
                edit.set("lat", QString::number(hit->lat, 'f', 6));
                edit.set("lng", QString::number(hit->lng, 'f', 6));
            } else if (findOnMap) {
                // Added when the owner asked for the place. After a plain address change a miss
                // stays unmentioned. Being among the change lines, the note shows in the answer
                // and in the audit line.
                edit.changes.append(
                    QStringLiteral("(the address couldn't be found on the map: set the place on the "
                                   "manager page, Design & texts)"));
            }
        }
    }

    // Checked before the question, so the owner is not asked about a call that would change
    // nothing.
    if (edit.changes.isEmpty())
        co_return QStringLiteral("Nothing to change: those are the settings already.");
    // Holds back the whole call, harmless edits included, which is why the question tells the
    // caller to repeat the same details. Two risky edits become one question: "clear the email and
    // clear the address".
    if (!edit.risky.isEmpty() && !call.confirm)
        co_return OwnerTools::askFirst(edit.risky.join(QStringLiteral(" and ")));
    AppSpec changed = spec;
    if (name)
        changed.name = *name;
    changed.site = edit.site;
    // Has to finish before the audit line is written: when storing throws, neither the line nor
    // the "Done" answer appears.
    co_await websiteStore(server, std::move(changed));
    const QString listed = edit.changes.join(QStringLiteral("; "));
    const QString action = QStringLiteral("changed the website settings: ") + listed;
    co_await OwnerTools::audit(server, action);
    co_return QStringLiteral("Done. Changed on the website (customers see it now): ") + listed + u'.';
}

// Turns the arguments, or a wish in words, into one set of look answers, lets the design check
// test the result against the present layout and stores what the check returns. With nothing given
// it lists the presets and changes nothing.
QCoro::Task<QString> WebsiteTools::websiteLook(OwnerCall call) {
    AppServer& server = call.server;
    const Json& args = call.args;
    const AppSpec spec = server.data.spec();
    const SiteLook current = spec.siteLook();
    const std::string kind = spec.siteKind();
    // Kept as text before any change, because the closing answer quotes the look the site had
    // before.
    const QString currentText = QString::fromStdString(current.describe());

    Json answers = Json::object();
    // Copies just the keys that were given. An empty value is kept as well, since it asks for the
    // preset's own choice, which is different from not mentioning the key.
    for (const char* key : {"preset", "accent", "mode", "corners", "density", "fonts"})
        if (platform::fields::has(args, key))
            answers[key] = platform::fields::trimmed(websiteArgText(args, key)).toStdString();
    const QString wish = platform::fields::trimmed(websiteArgText(args, "wish"));
    if (answers.empty() && wish.isEmpty())
        co_return QStringLiteral("The look now: ") + currentText +
            QStringLiteral(".\nPresets, best for this business "
                           "first:\n") +
            QString::fromStdString(describePresets(kind)) +
            QStringLiteral(
                "\nWithin a preset: accent (#rrggbb), mode (light/dark), corners (sharp/soft/round), "
                "density (compact/cosy/airy), fonts (") +
            QString::fromStdString(fontNames()) + QStringLiteral(").");

    // An empty preset counts as none. The lambda refers to answers, so its second use below also
    // sees a preset the wish has picked.
    const auto presetAnswered = [&answers] {
        return answers.contains("preset") && !answers["preset"].get<std::string>().empty();
    };
    // A preset that was named outright wins, and the wish is then not consulted.
    if (!presetAnswered() && !wish.isEmpty()) {
        const std::optional<StylePick> pick = pickStyle(wish.toStdString(), spec.style(), kind);
        // A wish that matches nothing is refused when it came alone. Next to other answers, such
        // as an accent, it is passed over and those are used.
        if (!pick && answers.empty())
            throw AppDataError(
                QStringLiteral("Say which look: a preset (") + websiteIdsOf(sitePresetsFor(kind), 6) +
                QStringLiteral("…) or a mood such as modern, elegant, warm, bold, fresh, minimal or dark."));
        if (pick) {
            answers["preset"] = pick->preset;
            // An explicit mode beats the one the wish implies: "dark and luxurious" with mode
            // "light" stays light.
            if (!pick->mode.empty() && !answers.contains("mode"))
                answers["mode"] = pick->mode;
        }
    }
    // Keeps the current preset when neither an argument nor a wish chose one, so {"mode": "dark"}
    // changes the mode within the same style.
    if (!presetAnswered())
        answers["preset"] = websiteKeptPreset(spec);
    // The answers are checked for form before withLook builds a layout from them; an unknown
    // preset or a malformed colour ends here.
    if (const std::optional<std::string> problem = checkLookJson(answers))
        throw AppDataError(QString::fromStdString(*problem));
    const DesignCheck check = DesignCheck::of(withLook(spec, answers), spec);
    // Warnings refuse the look, all of them in one message, while notes let it pass and are
    // repeated in the answer.
    if (!check.warnings.empty()) {
        QStringList warnings;
        for (const std::string& warning : check.warnings)
            warnings.append(QString::fromStdString(warning));
        throw AppDataError(warnings.join(u' '));
    }
    // The layout to store is the one the check returns, not the one built from the answers, so any
    // adjustment the check made is kept and described.
    const AppSpec& tested = check.spec;
    const std::string* designBefore = spec.siteValue("design");
    const std::string* designAfter = tested.siteValue("design");
    // Equal when the setting is absent from both layouts or holds the same text in both. The first
    // comparison guarantees that the second pointer is set before it is read.
    const bool sameDesign = (designBefore == nullptr) == (designAfter == nullptr) &&
                            (designBefore == nullptr || *designBefore == *designAfter);
    // Style, theme and design setting together decide whether anything changed. Without this check
    // a repeated request would save the layout again and add another audit line.
    if (tested.style() == spec.style() && tested.theme == spec.theme && sameDesign)
        co_return QStringLiteral("That is the look already: ") + currentText + u'.';

    const SiteLook look = tested.siteLook();
    const QString newText = QString::fromStdString(look.describe());
    QString notes;
    for (const std::string& note : check.notes)
        notes += u' ' + QString::fromStdString(note);
    const QString about = QString::fromStdString(look.style->about);
    co_await websiteStore(server, tested);
    const QString action = QStringLiteral("changed the website's look: ") + newText;
    co_await OwnerTools::audit(server, action);
    co_return QStringLiteral("Done. The website's new look (customers see it now): ") + newText +
        QStringLiteral(". ") + about + notes +
        QStringLiteral(" Tell the owner in one short sentence why it suits them; the look before was ") +
        currentText + u'.';
}

// Switches the site through the setRunning hook. This method reads server.paused but does not set
// it, so the hook has to keep that flag in step.
QCoro::Task<QString> WebsiteTools::websitePublish(OwnerCall call) {
    AppServer& server = call.server;
    // Just the JSON boolean true means online; false, a missing value or the string "true" all
    // mean offline, which leads to a question and not to an unasked change.
    const bool live = platform::fields::member(call.args, "live") == Json(true);
    if (!server.hooks.setRunning)
        throw AppDataError(
            QStringLiteral("Taking the website online or offline is done in the app here (Website)."));
    // paused is the opposite of live, so the two differ exactly when the site is already as asked:
    // live true and paused false is a site that is online.
    if (live != server.paused)
        co_return QStringLiteral("The website is already ") +
            (live ? QStringLiteral("online") : QStringLiteral("offline")) + u'.';
    const QString site = OwnerTools::siteName(server);
    // Going offline stops orders and bookings, so it needs the owner's yes; coming back online
    // does not.
    if (!live && !call.confirm)
        co_return OwnerTools::askFirst(
            QStringLiteral("take the website ") + site +
            QStringLiteral(" offline (customers can't order or book until it's back)"));
    // If the hook throws, the call ends here without an audit line.
    co_await server.hooks.setRunning(live);
    const QString action =
        live ? QStringLiteral("put the website back online") : QStringLiteral("took the website offline");
    co_await OwnerTools::audit(server, action);
    if (live)
        co_return QStringLiteral("Done: ") + site + QStringLiteral(" is online again.");
    co_return QStringLiteral("Done: ") + site +
        QStringLiteral(" is offline (paused). Say when to put it back online.");
}

// Checks, asks, then updates. The notes are fetched again on the confirmed call, so an update that
// is no longer ready is not started.
QCoro::Task<QString> WebsiteTools::websiteUpdate(OwnerCall call) {
    AppServer& server = call.server;
    QStringList notes;
    // Not wrapped like websiteNotes: when the check fails the owner hears why, instead of being
    // told that the site is up to date.
    if (server.hooks.updateNotes)
        notes = co_await server.hooks.updateNotes();
    // Comes before the look at confirm, so a yes with nothing ready has no effect.
    if (notes.isEmpty())
        co_return QStringLiteral("The website is up to date: no update is ready.");
    if (!call.confirm)
        co_return QStringLiteral("An update is ready: ") + notes.join(QStringLiteral("; ")) +
            QStringLiteral(". ") + OwnerTools::askFirst(QStringLiteral("update the website now"));
    // Reached after the owner's yes; without a way to update, the call ends in an error before
    // anything is logged.
    if (!server.hooks.updateWebsite)
        throw std::runtime_error("no way to update the website");
    const QStringList done = co_await server.hooks.updateWebsite();
    const QString action = QStringLiteral("updated the website");
    co_await OwnerTools::audit(server, action);
    QString answer = QStringLiteral("Done: the website is updated");
    // The hook's list of what was updated goes in brackets, as in "(new menu page; new footer)";
    // an empty list leaves out the brackets too.
    if (!done.isEmpty())
        answer += QStringLiteral(" (") + done.join(QStringLiteral("; ")) + u')';
    co_return answer + u'.';
}

} // namespace harlune
