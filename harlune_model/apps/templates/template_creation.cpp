/*
 * Both public functions build the same draft from the template and the owner's answers, then walk
 * its stock photos: one records the references, the other puts file paths in their place. The
 * draft holds copies, so the template itself stays unchanged. Its site settings are worked on
 * apart and go back into the plan once the feature switches have been applied. Renaming to the
 * owner's business follows, because the earlier steps still compare with the sample's name; only
 * then is the plan read into a spec, from which the core is made.
 */
#include "harlune_model/apps/templates/template_creation.h"

#include "harlune_model/apps/app_core.h"
#include "harlune_model/apps/social_link.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/templates/sample_texts.h"
#include "harlune_model/apps/templates/template_setup.h"
#include "harlune_model/apps/templates/template_switches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace harlune {

namespace {

const char* const socialNetworks[] = {"instagram", "facebook", "tiktok", "x", "youtube", "linkedin"};
// Site settings that go together when delivery is switched off.
const char* const deliveryKeys[] = {"delivery_fee", "min_order", "delivery_time", "delivery_area",
                                    "delivery_radius_km"};

// The app before its photos are resolved and its name is put in.
struct Draft {
    Json plan;
    Json rows;
    // Ids of the features answered "off", in id order; a feature the answers don't mention is not
    // listed.
    std::vector<std::string> off;
};

// Outer spaces and letter case don't matter: " Unsplash:abc" counts as a stock photo too.
bool isStockPhoto(const Json& value) {
    return value.is_string() &&
           lowerAscii(trimView(value.get_ref<const std::string&>())).starts_with("unsplash:");
}

// An empty answer removes the key instead of storing "", so the sample business's phone or address
// never passes for the owner's.
void setOrErase(Json& site, const char* key, const std::string& value) {
    if (value.empty())
        site.erase(key);
    else
        site[key] = value;
}

// Fixed to six decimals, so 51.5 becomes "51.500000"; a missing, infinite or NaN value gives
// nullopt.
std::optional<std::string> coordinateText(const std::optional<double>& value) {
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", *value);
    return std::string(text);
}

void applyDetails(Json& site, const SetupAnswers& details) {
    setOrErase(site, "phone", trimText(details.phone));
    setOrErase(site, "address", trimText(details.address));
    setOrErase(site, "email", trimText(details.email));
    const std::optional<std::string> lat = coordinateText(details.lat);
    const std::optional<std::string> lng = coordinateText(details.lng);
    // Both coordinates or neither: one alone marks no place, so a missing half clears the other as
    // well.
    setOrErase(site, "lat", lat && lng ? *lat : "");
    setOrErase(site, "lng", lat && lng ? *lng : "");
    for (const char* network : socialNetworks) {
        // The answer for Instagram, for example, is stored under "__social__instagram"; one that
        // socialLink turns down removes the setting.
        const std::string answer = textOf(at(details.setup, ("__social__" + std::string(network)).c_str()));
        setOrErase(site, network, socialLink(network, answer).value_or(""));
    }
}

// Without the samples the sample story goes: the about, footer and slogan texts, and the template's story on
// its pages (features blocks, hero and contact texts; the home headline becomes the business's name).
void dropSampleTexts(const AppTemplate& from, Json& site, Json& pages) {
    site.erase("about");
    site.erase("footer");
    site.erase("tagline");
    if (!pages.is_array())
        return;
    // The sample's name serves as the headline for now; appFromTemplate later replaces it with the
    // owner's, like the other mentions in the plan.
    const std::string sampleName = textOf(at(from.plan, "name"));
    for (Json& page : pages) {
        if (!at(page, "blocks").is_array())
            continue;
        Json kept = Json::array();
        for (Json& block : page["blocks"])
            if (std::optional<Json> left = withoutSampleTexts(from, std::move(block), sampleName))
                kept.push_back(std::move(*left));
        page["blocks"] = std::move(kept);
    }
}

void applySwitchSettings(Json& site, const Json& plan, const FeatureSwitches& switches, const Json& answers) {
    // A switch has three states: on, off and not mentioned. The last leaves the template's setting
    // as it stands, so `on` being false is not enough to treat a feature as switched off.
    const auto mentioned = [&](const char* id) { return switches.find(id) != switches.end(); };
    const auto on = [&](const char* id) { return mentioned(id) && switches.find(id)->second; };
    const bool deliveryOff = mentioned("delivery") && !on("delivery");
    if (mentioned("pay_online"))
        setOrErase(site, "pay_online", on("pay_online") ? "yes" : "");
    if (mentioned("market") && !on("market"))
        site["market"] = "no";
    if (const std::optional<std::string> types = orderTypesFromSwitches(plan, switches))
        site["order_types"] = *types;
    // Drivers can take orders only where there is delivery: with delivery off this is cleared even
    // when its own switch is on.
    if (mentioned("drivers_take"))
        setOrErase(site, "drivers_take", on("drivers_take") && !deliveryOff ? "yes" : "");
    if (deliveryOff) {
        for (const char* key : deliveryKeys)
            site.erase(key);
    } else if (const std::string radius = textOf(at(answers, "__delivery_radius_km__")); !radius.empty()) {
        // Reached only while delivery is not switched off, so a radius answered earlier can't
        // bring the setting back.
        site["delivery_radius_km"] = radius;
    }
}

Draft draftOf(const AppTemplate& from, bool keepSamples, const SetupAnswers& details) {
    Draft draft{
        from.plan.is_object() ? from.plan : Json::object(), setupRows(from, details.setup, keepSamples), {}};
    // Kept apart from the plan, which is replaced by the switched one below. The details go in
    // first, so a setup question that sets the same field has the last word.
    Json site = at(draft.plan, "site").is_object() ? draft.plan["site"] : Json::object();
    applyDetails(site, details);
    applySiteAnswers(site, from.setup, details.setup);
    if (!keepSamples) {
        // A plan without pages gets this null in their place: the site texts are still dropped,
        // and the function returns before its page loop.
        Json none;
        dropSampleTexts(from, site, draft.plan.contains("pages") ? draft.plan["pages"] : none);
    }

    const FeatureSwitches switches = featureSwitches(details.setup);
    for (const auto& [id, on] : switches)
        if (!on)
            draft.off.push_back(id);
    applySwitchSettings(site, draft.plan, switches, details.setup);
    SwitchedPlan switched = applySwitches(draft.plan, switches);
    // Rows of a table that the switches took out of the plan must go with it, or the app would
    // start with rows for a table it lacks.
    for (const std::string& table : switched.dropped)
        draft.rows.erase(table);
    draft.plan = std::move(switched.plan);
    draft.plan["site"] = std::move(site);
    // The website is on unless it was switched off explicitly.
    const bool websiteOff = switches.count("website") && !switches.at("website");
    draft.plan["features"] = Json{{"website", !websiteOff}, {"duz", details.duz()}};
    return draft;
}

// Visits every stock photo of the draft: the site settings (the hero large), block images (large) and
// image lists, and row values. The visitor answers the new value; nullopt drops a list entry and empties
// any other value.
using PhotoVisitor = std::function<std::optional<std::string>(const std::string& reference, bool large)>;

void replacePhoto(Json& value, bool large, const PhotoVisitor& visit) {
    if (isStockPhoto(value))
        value = visit(value.get<std::string>(), large).value_or("");
}

void walkPhotos(Draft& draft, const PhotoVisitor& visit) {
    if (draft.plan["site"].is_object())
        for (auto& [key, value] : draft.plan["site"].items())
            replacePhoto(value, key == "hero", visit);
    if (at(draft.plan, "pages").is_array())
        for (Json& page : draft.plan["pages"]) {
            if (!at(page, "blocks").is_array())
                continue;
            for (Json& block : page["blocks"]) {
                if (!block.is_object())
                    continue;
                if (block.contains("image"))
                    replacePhoto(block["image"], true, visit);
                if (!at(block, "images").is_array())
                    continue;
                // The list is rebuilt, not emptied in place, so a photo without a path leaves no
                // gap; entries that aren't stock photos keep their order.
                Json kept = Json::array();
                for (Json& image : block["images"]) {
                    if (isStockPhoto(image)) {
                        if (std::optional<std::string> path = visit(image.get<std::string>(), false))
                            kept.push_back(std::move(*path));
                    } else {
                        kept.push_back(std::move(image));
                    }
                }
                block["images"] = std::move(kept);
            }
        }
    for (auto& [table, rows] : draft.rows.items())
        if (rows.is_array())
            for (Json& row : rows)
                if (row.is_object())
                    for (auto& [field, value] : row.items())
                        replacePhoto(value, false, visit);
}

// Null and "" are left out, while 0 and false stay. A row with nothing but empty values is kept as
// {}, a row that isn't an object is skipped, and a table whose rows aren't an array gets an empty
// one.
Json rowsWithoutEmptyValues(const Json& tables) {
    Json out = Json::object();
    for (const auto& [table, rows] : tables.items()) {
        Json kept = Json::array();
        if (rows.is_array())
            for (const Json& row : rows) {
                if (!row.is_object())
                    continue;
                Json values = Json::object();
                for (const auto& [field, value] : row.items())
                    if (!value.is_null() && value != "")
                        values[field] = value;
                kept.push_back(std::move(values));
            }
        out[table] = std::move(kept);
    }
    return out;
}

} // namespace

std::vector<PhotoNeed> photosNeeded(const AppTemplate& from, bool keepSamples, const SetupAnswers& details) {
    // The same draft as in appFromTemplate, so the list matches what that function will ask for,
    // provided both get the same arguments.
    Draft draft = draftOf(from, keepSamples, details);
    std::vector<PhotoNeed> needs;
    walkPhotos(draft, [&needs](const std::string& reference, bool large) -> std::optional<std::string> {
        const PhotoNeed need{reference, large};
        // Size is part of the comparison: a photo used both as a hero and in a row is listed
        // twice, once large and once small.
        if (std::find(needs.begin(), needs.end(), need) == needs.end())
            needs.push_back(need);
        // Answering the reference itself leaves the draft's values as they were, so the walk goes
        // on as if each photo had been found.
        return reference;
    });
    return needs;
}

TemplateApp appFromTemplate(const AppTemplate& from, bool keepSamples, const SetupAnswers& details,
                            const PhotoLookup& photos) {
    Draft draft = draftOf(from, keepSamples, details);
    walkPhotos(draft, [&photos](const std::string& reference, bool large) -> std::optional<std::string> {
        // Without a lookup, each stock photo counts as not fetched: list entries disappear and
        // other values become empty, to be left out of the rows below.
        return photos ? photos(reference, large) : std::nullopt;
    });
    const std::string sampleName = textOf(at(from.plan, "name"));
    std::string name = trimText(details.name);
    if (!name.empty() && !sampleName.empty() && name != sampleName) {
        std::replace(name.begin(), name.end(), '"', '\'');
        // Only the plan is renamed; the starting rows keep their texts.
        renameTexts(draft.plan, sampleName, name);
    }
    // Written after the answers have been applied, so none of them can replace it.
    draft.plan["site"]["extras"] = "accounts,look2";

    TemplateApp app{AppSpec::fromJson(draft.plan), rowsWithoutEmptyValues(draft.rows), std::move(draft.off)};
    // `off` has been moved into the app by now, so the core must be made from app.off, not
    // draft.off.
    app.spec.core = CoreSpec::of(from.id, app.spec, app.off);
    return app;
}

} // namespace harlune
