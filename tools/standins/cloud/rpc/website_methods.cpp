// The business's public website of the hosted engine: "business.setWebsite" keeps the flag in the
// stand-in's own settings row, which the hub's overview reads, and answers the overview as it is then.
// "business.websiteEditor" reads the words and pages of an app's live site layout, and
// "business.saveWebsite" hands the editor's changes to the engine's own site edit, the one its "PUT _site"
// route runs, so layouts, new sections, new pages and removals follow the engine's rules, and answers the
// engine's notes: the design's and which pages of the business's template the store kept.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/site_routes.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/core/keep_core.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/json/json.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <memory>
#include <optional>

namespace cloud_standin {

namespace hub_rows {
QCoro::Task<Json> overview(RpcCall& call);
}

// Named rather than anonymous: the method-row files share unity batches.
namespace website_rows {

// The six words of the site the editor shows, in its order.
const char* const editorSiteKeys[] = {"tagline", "about", "footer", "address", "phone", "email"};

QCoro::Task<Json> setWebsite(RpcCall& call) {
    const bool on = namedBool(call, "on");
    auto writing =
        call.model.db().setSetting(kWebsiteSettingKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    co_await std::move(writing);
    auto reading = hub_rows::overview(call);
    co_return co_await std::move(reading);
}

harlune::AppsManager& websiteApps(RpcCall& call) {
    auto* engine = dynamic_cast<harlune::ui::testing::EngineTestModel*>(&call.model);
    if (!engine)
        throw platform::UserError(QStringLiteral("The business apps aren’t available."));
    return engine->appsManager();
}

// The live data of the app named by "app"; refused for an app the engine does not have.
std::shared_ptr<harlune::AppData> websiteData(RpcCall& call, qint64 app) {
    std::shared_ptr<harlune::AppData> data = websiteApps(call).dataOf(app);
    if (!data)
        throw platform::UserError(QStringLiteral("No such website."));
    return data;
}

QCoro::Task<Json> websiteEditor(RpcCall& call) {
    const qint64 app = namedInt(call, "app");
    const harlune::AppSpec spec = websiteData(call, app)->spec();
    Json site = Json::object();
    for (const char* key : editorSiteKeys) {
        const std::string* value = spec.siteValue(key);
        site[key] = value ? *value : std::string();
    }
    // Manager pages are the staff's own and never on the public website, so the editor leaves them out.
    Json pages = Json::array();
    for (const harlune::PageSpec& page : spec.pages) {
        if (page.manager)
            continue;
        Json blocks = Json::array();
        for (const harlune::Block& block : page.blocks)
            blocks.push_back(block.map);
        pages.push_back(Json{{"id", page.id}, {"title", page.title}, {"blocks", std::move(blocks)}});
    }
    // The engine's site edit takes a removed page off the layout altogether, so no page stays behind
    // hidden.
    co_return Json{{"name", spec.name},
                   {"site", std::move(site)},
                   {"pages", std::move(pages)},
                   {"hidden_pages", Json::array()}};
}

QCoro::Task<void> storeWebsiteSpec(harlune::AppsManager* apps, qint64 app, harlune::AppSpec spec) {
    // As the site's own edit stores it: the engine keeps the core its template relies on.
    auto storing = apps->saveSpec(app, std::move(spec), true);
    co_await std::move(storing);
}

QCoro::Task<Json> saveWebsite(RpcCall& call) {
    const qint64 app = namedInt(call, "app");
    harlune::AppsManager* apps = &websiteApps(call);
    std::shared_ptr<harlune::AppData> data = websiteData(call, app);
    Json body = call.n.is_object() ? call.n : Json::object();
    body.erase("app");
    const harlune::AppSpec before = data->spec();
    harlune::SiteRoutes routes(
        [data]() -> const harlune::AppSpec& { return data->spec(); },
        [data](harlune::AppSpec spec) { data->setSpec(std::move(spec)); },
        [apps, app](harlune::AppSpec spec) { return storeWebsiteSpec(apps, app, spec); });
    auto editing = routes.edit(std::move(body));
    const harlune::SiteEditResult result = co_await std::move(editing);
    if (!result.spec) {
        const Json& error = result.answer.contains("error") ? result.answer["error"] : Json();
        throw platform::UserError(error.is_string() ? QString::fromStdString(error.get<std::string>())
                                                    : QStringLiteral("The website could not be saved."));
    }
    Json notes = result.answer.contains("notes") ? result.answer["notes"] : Json::array();
    // The store puts back the pages and tables the business's template relies on; the owner hears which.
    for (const std::string& note : harlune::keepCore(before, *result.spec).notes)
        notes.push_back(note);
    Json answer = Json::object();
    if (!notes.empty())
        answer["notes"] = std::move(notes);
    co_return answer;
}

} // namespace website_rows

void addWebsiteMethods(RpcMethods& methods) {
    methods[QStringLiteral("business.setWebsite")] = website_rows::setWebsite;
    methods[QStringLiteral("business.websiteEditor")] = website_rows::websiteEditor;
    methods[QStringLiteral("business.saveWebsite")] = website_rows::saveWebsite;
}

} // namespace cloud_standin
