/*
 * Applies a manager's edit of the site to the live spec. siteRoutes takes PUT on "_site", checks
 * the caller and reads the body; edit merges it, puts the result live, stores it and then updates
 * the online tools. merged is the pure part: it copies the current spec, applies settings, theme,
 * pages and name, and has the result cleaned and checked. Until that succeeds nothing live
 * changes, so a refusal needs no undoing. The live spec is reached only through the callbacks
 * given to the constructor.
 */
#include "harlune_apps/app_server/site_routes.h"

#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/app_description.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/design_check.h"
#include "harlune_model/apps/spec_text.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace harlune {

const char* const SiteRoutes::cardPaymentsRefusal =
    "Card payments aren’t set up for the business yet. The owner sets them up in the app (Card payments) "
    "first; then I can turn them on for orders.";

namespace {

// Limits per block list, picture list and site. Extra entries are dropped without an error; only
// the plan's page limit answers with a refusal.
constexpr std::size_t kSiteMaxPageBlocks = 12;
constexpr std::size_t kSiteMaxImages = 12;
constexpr std::size_t kSiteMaxPages = 10;

// Any JSON value as text: texts as they are, everything else as its JSON.
std::string siteTextOf(const Json& value) {
    // Null becomes empty text rather than "null", so callers can treat missing and null alike.
    if (value.is_null())
        return {};
    if (value.is_string())
        return value.get<std::string>();
    return value.dump();
}

std::string siteTrimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// The first `limit` characters (code points) of UTF-8 text.
std::string siteCut(const std::string& text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others are counted. With
        // limit 1 and "é£", the byte at index 2 starts the second character and the first 2 bytes
        // are returned, never half a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit)
                return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

bool sitePictureRef(const std::string& text) {
    // Anchored, so the whole text must match. "/files/a1.png" passes; "/files/A1.PNG", a path in a
    // subfolder and an http address do not.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"re(/files/[a-z0-9]+\.(jpg|jpeg|png|webp|gif)|https://\S+)re")));
    return pattern.match(QString::fromStdString(text)).hasMatch();
}

const Json& siteMember(const Json& object, const char* key) {
    // The shared null lets callers chain lookups through absent or wrongly typed members without
    // checks. The returned reference otherwise points into `object`, which must outlive it.
    static const Json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// The texts an edit may change for each block type; other keys in the edit are ignored. Types not
// named here can change only their title.
std::vector<std::string> siteEditableKeys(const std::string& type) {
    if (type == "hero")
        return {"title", "text", "button", "image"};
    if (type == "text")
        return {"text"};
    if (type == "features" || type == "contact")
        return {"title", "text"};
    return {"title"};
}

// Replaces in place so that a changed setting keeps its position; a new one goes to the end.
void siteSet(SiteSettings& site, const std::string& key, std::string value) {
    for (auto& [k, v] : site) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    site.emplace_back(key, std::move(value));
}

void siteErase(SiteSettings& site, const std::string& key) {
    std::erase_if(site, [&key](const auto& entry) { return entry.first == key; });
}

const std::string* siteGet(const SiteSettings& site, const std::string& key) {
    for (const auto& [k, v] : site)
        if (k == key)
            return &v;
    return nullptr;
}

std::string siteRefusalOf(const std::string& key) {
    if (key == "currency")
        return "The currency should be a symbol or code, like £ or GBP.";
    if (key == "lat" || key == "lng")
        return "Choose the place on the map again.";
    if (key == "hero" || key == "logo")
        return "That picture can’t be used: upload it instead.";
    return "That value can’t be used.";
}

SiteEditResult siteRefused(int status, const std::string& message) {
    SiteEditResult result;
    result.status = status;
    result.answer = Json{{"error", message}};
    return result;
}

std::size_t sitePublicCount(const std::vector<PageSpec>& pages) {
    return static_cast<std::size_t>(
        std::count_if(pages.begin(), pages.end(), [](const PageSpec& page) { return !page.manager; }));
}

// Turns a JSON number into a position below `blocks`. 2 and 2.0 both give 2, while -1, 2.5, a
// text, or 3 on a page with 3 blocks give none.
std::optional<std::size_t> siteBlockIndex(const Json& from, std::size_t blocks) {
    double value = 0;
    if (from.is_number_integer() || from.is_number_unsigned()) {
        // The sign is tested before the unsigned read, which would turn -1 into a huge number.
        if (from.is_number_integer() && from.get<std::int64_t>() < 0)
            return std::nullopt;
        value = static_cast<double>(from.get<std::uint64_t>());
    } else if (from.is_number_float()) {
        value = from.get<double>();
        // Only finite whole numbers from zero up may reach the cast at the end: casting a double
        // that does not fit is undefined.
        if (!std::isfinite(value) || std::floor(value) != value || value < 0)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (value >= static_cast<double>(blocks))
        return std::nullopt;
    return static_cast<std::size_t>(value);
}

} // namespace

SiteRoutes::SiteRoutes(LiveSpec live, MakeLive makeLive, SaveSiteSpec saveSiteSpec, OnlineTools onlineTools,
                       int publicPageLimit)
    : _live(std::move(live))
    , _makeLive(std::move(makeLive))
    , _saveSiteSpec(std::move(saveSiteSpec))
    , _onlineTools(std::move(onlineTools))
    , _publicPageLimit(publicPageLimit) {}

std::optional<Block> SiteRoutes::newBlock(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    // Only these members are copied from the request; others never reach the block.
    static const char* const keys[] = {"type",   "title", "text",   "button", "link",   "image",
                                       "images", "table", "layout", "search", "submit", "thanks"};
    Json copy = Json::object();
    for (const char* key : keys) {
        const Json& member = siteMember(value, key);
        if (member.is_null())
            continue;
        copy[key] = member.is_string() ? Json(siteCut(member.get<std::string>(), 3000)) : member;
    }
    if (copy.contains("images") && copy["images"].is_array()) {
        Json kept = Json::array();
        std::size_t seen = 0;
        for (const Json& image : copy["images"]) {
            // Counts the entries seen, not those kept: of 12 entries with 2 unusable ones 10 stay,
            // and a 13th is not looked at. editBlock counts the kept ones instead.
            if (seen++ == kSiteMaxImages)
                break;
            if (image.is_string() && sitePictureRef(image.get<std::string>()))
                kept.push_back(image);
        }
        copy["images"] = std::move(kept);
    }
    // An unusable picture reference is dropped while the rest of the block stays.
    if (copy.contains("image") && copy["image"].is_string() &&
        !sitePictureRef(copy["image"].get<std::string>()))
        copy.erase("image");
    return Block::fromJson(copy);
}

// Works on a copy of the block's map and returns the original block whenever the result would lack
// what its type needs. One such failure therefore discards the block's whole edit, not just the
// offending field.
Block SiteRoutes::editBlock(const Block& block, const Json& edits) {
    if (!edits.is_object() || edits.empty())
        return block;
    Json copy = block.map;
    const std::string type = block.type();
    if (type == "gallery" && siteMember(edits, "images").is_array()) {
        Json kept = Json::array();
        for (const Json& image : edits["images"]) {
            const std::string text = siteTrimmed(siteTextOf(image));
            if (sitePictureRef(text) && kept.size() < kSiteMaxImages)
                kept.push_back(text);
        }
        if (kept.empty())
            copy.erase("images");
        else
            copy["images"] = std::move(kept);
        // A gallery must keep pictures or a table to draw from; clearing the last pictures of one
        // without a table changes nothing.
        if (!copy.contains("images") && !copy.contains("table"))
            return block;
    }
    for (const std::string& key : siteEditableKeys(type)) {
        if (!edits.contains(key))
            continue;
        // A key that is present with null counts as empty here and clears the text, unlike in the
        // site settings, where null means no change.
        const std::string text = siteTrimmed(siteTextOf(edits[key]));
        if (!text.empty())
            copy[key] = siteCut(text, 2000);
        else if (key == "text" && (type == "text" || type == "features"))
            copy[key] = "";
        else
            copy.erase(key);
    }
    const auto textOf = [&copy](const char* key) {
        return copy.contains(key) ? siteTrimmed(siteTextOf(copy[key])) : std::string();
    };
    if (type == "hero" && textOf("title").empty())
        return block;
    if (type == "features" && textOf("text").empty())
        return block;
    return Block{std::move(copy)};
}

// Builds the next spec from `current` and the edits without touching live state. Absent parts of
// the body keep their current value. On refusal the result has a status and an error but no spec,
// which is how edit knows to stop.
SiteEditResult SiteRoutes::merged(const Json& body, const AppSpec& current, int publicPageLimit) {
    SiteSettings site = current.site;
    const Json& siteEdits = siteMember(body, "site");
    if (siteEdits.is_object()) {
        // Walks the known keys rather than the request's, so unknown settings are ignored.
        for (const std::string& key : AppSpec::siteKeys()) {
            const Json& value = siteMember(siteEdits, key.c_str());
            // Null means no change, and these three settings cannot be changed through this route.
            if (value.is_null() || key == "extras" || key == "printers" || key == "print_orders")
                continue;
            const std::string text = siteTrimmed(siteTextOf(value));
            // Blank text removes the setting: {"currency": " "} deletes it, while leaving
            // "currency" out keeps it.
            if (text.empty()) {
                siteErase(site, key);
                continue;
            }
            std::optional<std::string> cleaned = AppSpec::cleanSiteValue(key, text);
            if (!cleaned)
                return siteRefused(400, siteRefusalOf(key));
            // No card-payment set-up exists, so card payments cannot be switched on; a value already
            // stored is left alone so the rest of the settings can still be saved.
            if (key == "pay_online" && (*cleaned == "yes" || *cleaned == "only")) {
                // With "yes" stored, sending "yes" again passes, but "only" is refused, as is
                // "yes" when nothing is stored.
                const std::string* before = current.siteValue("pay_online");
                if (before == nullptr || *before != *cleaned)
                    return siteRefused(400, cardPaymentsRefusal);
            }
            siteSet(site, key, std::move(*cleaned));
        }
    }
    // Runs after the loop so that it also covers a stored style the request did not mention; one
    // that is no longer a preset is removed rather than refused.
    if (const std::string* style = siteGet(site, "style")) {
        const auto& styles = siteStyles();
        const bool known = std::any_of(styles.begin(), styles.end(),
                                       [style](const SiteStyle& preset) { return preset.id == *style; });
        if (!known)
            siteErase(site, "style");
    }

    const Json& themeValue = siteMember(body, "theme");
    const std::string theme = siteTrimmed(themeValue.is_null() ? current.theme : siteTextOf(themeValue));

    const Json& pageEdits = siteMember(body, "pages");
    std::set<std::string> removed;
    if (const Json& remove = siteMember(body, "removePages"); remove.is_array())
        for (const Json& id : remove)
            removed.insert(siteTextOf(id));

    std::vector<PageSpec> pages;
    for (const PageSpec& page : current.pages) {
        // A manager page stays even when its id is listed for removal.
        if (removed.contains(page.id) && !page.manager)
            continue;
        const Json& edits = siteMember(pageEdits, page.id.c_str());
        const Json& blockEditsValue = siteMember(edits, "blocks");
        const Json blockEdits = blockEditsValue.is_object() ? blockEditsValue : Json::object();
        const std::string title = siteTrimmed(siteTextOf(siteMember(edits, "title")));
        std::vector<Block> blocks;
        const Json& layout = siteMember(edits, "layout");
        // A layout array states the page's whole new order. Blocks it does not name are dropped,
        // one named twice is duplicated, and an empty array leaves the page without blocks.
        // Without a layout the blocks keep their order and are edited in place.
        if (layout.is_array()) {
            for (const Json& item : layout) {
                if (!item.is_object())
                    continue;
                if (item.contains("from")) {
                    // The index refers to the current page, not to the new order, and the block
                    // edits use the same numbering. [{"from":2},{"from":0}] puts old block 2 first
                    // and applies the edits stored under "2" to it. An unusable index falls
                    // through to "add".
                    if (const auto index = siteBlockIndex(item["from"], page.blocks.size())) {
                        blocks.push_back(editBlock(page.blocks[*index],
                                                   siteMember(blockEdits, std::to_string(*index).c_str())));
                        continue;
                    }
                }
                if (std::optional<Block> added = newBlock(siteMember(item, "add")))
                    blocks.push_back(std::move(*added));
            }
        } else {
            for (std::size_t i = 0; i < page.blocks.size(); ++i)
                blocks.push_back(
                    editBlock(page.blocks[i], siteMember(blockEdits, std::to_string(i).c_str())));
        }
        PageSpec kept = page;
        // A blank title keeps the old one, so a page cannot lose its title here.
        if (!title.empty())
            kept.title = siteCut(title, 60);
        if (blocks.size() > kSiteMaxPageBlocks)
            blocks.resize(kSiteMaxPageBlocks);
        kept.blocks = std::move(blocks);
        pages.push_back(std::move(kept));
    }

    if (const Json& added = siteMember(body, "newPages"); added.is_array()) {
        // A negative limit becomes 0; cast directly it would turn into a huge number and lift the
        // limit.
        const std::size_t limit = static_cast<std::size_t>(std::max(0, publicPageLimit));
        for (const Json& item : added) {
            if (!item.is_object())
                continue;
            const std::size_t publicSoFar = sitePublicCount(pages);
            // A site already over its plan may swap pages but not grow. With a limit of 3 and 5
            // public pages, removing 2 and adding 2 passes, since 3 and then 4 are below 5; a
            // third new page is refused.
            if (publicSoFar >= limit && !(publicSoFar < sitePublicCount(current.pages)))
                return siteRefused(403, "Your website plan has room for " + std::to_string(limit) +
                                            " pages. Remove one, or choose a bigger website plan.");
            // Counts manager pages too, and stops without an error, keeping the pages added so
            // far.
            if (pages.size() >= kSiteMaxPages)
                break;
            std::string title = siteTrimmed(siteTextOf(siteMember(item, "title")));
            if (title.empty())
                title = "New page";
            const std::string slug = slugIdOf(title, "page");
            std::string id = slug;
            const auto taken = [&pages](const std::string& candidate) {
                return std::any_of(pages.begin(), pages.end(),
                                   [&candidate](const PageSpec& page) { return page.id == candidate; });
            };
            // Compared with the pages kept and added so far, so the id of a page removed in this
            // request can be used again. If "menu" is taken, "menu_2" is tried, then "menu_3".
            for (int n = 2; taken(id); ++n)
                id = slug + "_" + std::to_string(n);
            PageSpec page;
            page.id = id;
            page.title = siteCut(title, 60);
            if (const Json& blockList = siteMember(item, "blocks"); blockList.is_array())
                for (const Json& value : blockList)
                    if (std::optional<Block> block = newBlock(value);
                        block && page.blocks.size() < kSiteMaxPageBlocks)
                        page.blocks.push_back(std::move(*block));
            pages.push_back(std::move(page));
        }
    }

    const std::string name = siteTrimmed(siteTextOf(siteMember(body, "name")));

    AppSpec next = current;
    next.pages = std::move(pages);
    static const QRegularExpression colour(
        QRegularExpression::anchoredPattern(QStringLiteral("#[0-9a-fA-F]{6}")));
    // "#1a2B3c" is kept; "#fff" or a colour name clears the theme. A stored theme passes through
    // the same test.
    next.theme = colour.match(QString::fromStdString(theme)).hasMatch() ? theme : std::string();
    next.site = std::move(site);
    if (!name.empty())
        next.name = siteCut(name, 80);
    next = next.cleaned();

    // Checks the cleaned spec against the current one. Warnings refuse the whole edit with their
    // texts joined; notes only go along with the success answer. The spec handed back is the one
    // the check returns, not `next`.
    DesignCheck check = DesignCheck::of(next, current);
    if (!check.ok()) {
        std::string joined;
        for (const std::string& warning : check.warnings)
            joined += (joined.empty() ? "" : " ") + warning;
        return siteRefused(400, joined);
    }
    SiteEditResult result;
    result.answer = Json{{"ok", true}};
    if (!check.notes.empty()) {
        Json notes = Json::array();
        for (const std::string& note : check.notes)
            notes.push_back(note);
        result.answer["notes"] = std::move(notes);
    }
    result.spec = std::move(check.spec);
    return result;
}

// Takes the body by value because the coroutine still reads it after its first suspension.
QCoro::Task<SiteEditResult> SiteRoutes::edit(Json body) {
    SiteEditResult result = merged(body, _live(), _publicPageLimit);
    if (!result.spec)
        co_return result;
    // Nothing suspends between the merge and this point, so this is the spec the edit was merged
    // onto.
    AppSpec previous = _live();
    // Goes live before the save is awaited, so an edit arriving meanwhile merges onto this one
    // instead of overwriting it.
    _makeLive(*result.spec);
    const std::uint64_t mine = ++_generation;
    AppSpec toStore = *result.spec;
    try {
        co_await _saveSiteSpec(std::move(toStore));
    } catch (...) {
        // Undone only when no later edit has gone live. If edit 1 fails to save after edit 2 took
        // generation 2, restoring would wipe out edit 2, so the live spec stays. The caller gets
        // the exception either way.
        if (_generation == mine)
            _makeLive(std::move(previous));
        throw;
    }
    // Every edit that names the audiences withdraws the switched-off ones' grants, not only a change: a
    // withdrawal that failed before is then done by sending the same edit again.
    const Json& site = siteMember(body, "site");
    // Reached only after a successful save, so a failed one leaves the grants as they were. The
    // audiences come from the checked spec, not from the request's text.
    if (_onlineTools && site.is_object() && site.contains("mcp")) {
        const std::set<std::string> audiences = mcpAudiences(*result.spec);
        const bool customers = audiences.count("customers") > 0;
        const bool team = audiences.count("team") > 0;
        co_await _onlineTools(customers, team);
    }
    co_return result;
}

// False means the call is not for this route and nothing was sent; true means the reply is
// finished.
QCoro::Task<bool> SiteRoutes::siteRoutes(ApiRequest call) {
    if (call.path != QLatin1String("_site") || call.request.method() != "PUT")
        co_return false;
    // Tested before the body is read, so other callers cannot make the server parse one.
    if (!call.caller.manager) {
        sendJson(call.reply, 403, Json{{"error", "Only the manager can do that."}});
        co_return true;
    }
    Json body;
    try {
        // Only unreadable input becomes a 400 here; an exception from edit, such as a failed save,
        // passes on to the caller.
        body = co_await RequestGuards::readJson(call.request);
    } catch (const AppDataError& error) {
        sendJson(call.reply, 400, Json{{"error", error.message().toStdString()}});
        co_return true;
    }
    const SiteEditResult result = co_await edit(std::move(body));
    sendJson(call.reply, result.status, result.answer);
    co_return true;
}

} // namespace harlune
