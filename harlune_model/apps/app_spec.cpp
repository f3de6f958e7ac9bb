/*
 * Builds an app's layout from loosely written JSON and writes it back in one regular form. Reading
 * collects each part through its own tolerant reader, keeps the member defaults where a value is
 * missing or refused, and runs clean() over the whole at the end. The lookups walk the lists from
 * the front and return pointers into this spec, which hold only while the spec lives and the list
 * searched is not changed.
 */
#include "harlune_model/apps/app_spec.h"

#include "harlune_model/apps/named_entries.h"
#include "harlune_model/apps/spec_text.h"

#include <QString>

namespace harlune {

namespace {

// The length test comes first, so the indexes 0 to 6 below exist. "#12ab9F" passes; "#12a" and
// "#1f6feb" do not, and the caller then leaves the theme empty.
bool isThemeColour(const std::string& theme) {
    if (theme.size() != 7 || theme[0] != '#')
        return false;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = theme[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    // The design's default accent is the same as none.
    return !equalsIgnoringCase(theme, "#1F6FEB");
}

// Walks the known keys, not the given object, so the settings come out in siteKeys() order
// whatever order the JSON had, and unknown keys drop out.
SiteSettings readSite(const Json& site, const Json& topTagline) {
    SiteSettings settings;
    for (const std::string& key : AppSpec::siteKeys()) {
        std::optional<std::string> value = AppSpec::cleanSiteValue(key, textOf(at(site, key.c_str())));
        // The outer tagline steps in both when the site has none and when its own is refused.
        if (!value && key == "tagline")
            value = AppSpec::cleanSiteValue(key, textOf(topTagline));
        if (value)
            settings.emplace_back(key, std::move(*value));
    }
    return settings;
}

} // namespace

AppSpec AppSpec::fromJson(const Json& value) {
    AppSpec spec;
    spec.tables = readNamedEntries<TableSpec>(
        at(value, "tables"), 12, [](const Json& element) { return TableSpec::fromJson(element); });
    spec.pages = readNamedEntries<PageSpec>(at(value, "pages"), 10,
                                            [](const Json& element) { return PageSpec::fromJson(element); });
    const std::string theme = textOf(at(value, "theme"));
    const Json& look = at(value, "look");
    // A tagline given beside the site settings counts as one, in its own place and under its own rule,
    // so that writing and reading again gives the same settings.
    spec.site = readSite(at(value, "site"), at(value, "tagline"));
    const Json& dark = at(look, "dark");
    spec.dark = dark.is_boolean() && dark.get<bool>();
    const Json& font = at(look, "font");
    // A font that is no text equals neither name, so get<std::string>() runs on texts only and any
    // other value leaves "sans".
    if (font == "serif" || font == "rounded")
        spec.font = font.get<std::string>();
    // An empty or missing name keeps the default "My app".
    if (std::string name = textOf(at(value, "name")); !name.empty())
        spec.name = std::move(name);
    spec.summary = textOf(firstOf(value, {"summary", "description"}));
    if (isThemeColour(theme))
        spec.theme = theme;
    spec.features = Features::fromJson(at(value, "features"));
    spec.core = CoreSpec::fromJson(at(value, "core"));
    // Has to come last: it repairs references between the parts, so all of them must have been
    // read.
    spec.clean();
    return spec;
}

Json AppSpec::toJson() const {
    Json json = Json::object();
    json["name"] = name;
    if (!summary.empty())
        json["summary"] = summary;
    // Written even when empty; isThemeColour refuses "", so it reads back as no colour.
    json["theme"] = theme;
    json["look"] = Json{{"dark", dark}, {"font", font}};
    Json siteMap = Json::object();
    for (const auto& [key, text] : site)
        siteMap[key] = text;
    json["site"] = std::move(siteMap);
    json["features"] = features.toJson();
    Json tableList = Json::array();
    for (const TableSpec& table : tables)
        tableList.push_back(table.toJson());
    json["tables"] = std::move(tableList);
    Json pageList = Json::array();
    for (const PageSpec& page : pages)
        pageList.push_back(page.toJson());
    json["pages"] = std::move(pageList);
    if (core)
        json["core"] = core->toJson();
    return json;
}

const TableSpec* AppSpec::table(std::string_view id) const {
    for (const TableSpec& table : tables)
        if (table.id == id)
            return &table;
    return nullptr;
}

const PageSpec* AppSpec::page(std::string_view id) const {
    for (const PageSpec& page : pages)
        if (page.id == id)
            return &page;
    return nullptr;
}

// nullptr tells an unset key from one whose value is an empty text.
const std::string* AppSpec::siteValue(std::string_view key) const {
    for (const auto& [siteKey, text] : site)
        if (siteKey == key)
            return &text;
    return nullptr;
}

} // namespace harlune
